using System;
using System.Collections.Generic;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Static batching from scripts, over real meshes, filters and renderers.
public class StaticBatchingTests
{
    const string kShader = "Shader \"Test/Batch\" { SubShader { Pass { Color (1,1,1,1) } } }";

    // A mesh of that many vertices in a row along x from the given start, one triangle a sub-mesh.
    static Mesh RowMesh(int vertexCount, int subMeshes, float start)
    {
        Mesh mesh = new Mesh();
        Vector3[] vertices = new Vector3[vertexCount];
        for (int i = 0; i < vertexCount; ++i)
            vertices[i] = new Vector3(start + i % 3, i % 2, 0);
        mesh.vertices = vertices;
        mesh.subMeshCount = subMeshes;
        for (int s = 0; s < subMeshes; ++s)
            mesh.SetTriangles(new int[] { 0, 1, 2 }, s);
        return mesh;
    }

    static GameObject Tile(string name, Mesh mesh, params Material[] materials)
    {
        GameObject tile = new GameObject(name);
        ((MeshFilter)tile.AddComponent(typeof(MeshFilter))).sharedMesh = mesh;
        Renderer renderer = (Renderer)tile.AddComponent(typeof(MeshRenderer));
        renderer.sharedMaterials = materials;
        return tile;
    }

    static GameObject Tile(string name, int vertexCount, Material material)
    {
        return Tile(name, RowMesh(vertexCount, 1, 0), material);
    }

    static Mesh MeshOf(GameObject go) { return go.GetComponent<MeshFilter>().sharedMesh; }

    static Transform RootOf(GameObject go)
    {
        return (Transform)Rendering.Call(typeof(Renderer), "get_staticBatchRootTransform", go.renderer);
    }

    static void DestroyAll(IEnumerable<GameObject> objects)
    {
        foreach (GameObject go in objects)
            if (go != null)
                Object.DestroyImmediate(go);
    }

    [Test]
    public void CombineSortsTheCallersArrayByMaterial()
    {
        Material first = new Material(kShader), second = new Material(kShader);
        Material low = first.GetInstanceIdentifier() < second.GetInstanceIdentifier() ? first : second;
        Material high = low == first ? second : first;
        GameObject[] gos = { Tile("b", 4, high), Tile("a", 4, low), Tile("d", 4, high), Tile("c", 4, low) };
        GameObject[] made = (GameObject[])gos.Clone();
        StaticBatchingUtility.Combine(gos, null);
        Assert.IsTrue(gos[0].renderer.sharedMaterial == low && gos[1].renderer.sharedMaterial == low, "low first");
        Assert.IsTrue(gos[2].renderer.sharedMaterial == high && gos[3].renderer.sharedMaterial == high, "high last");
        Mesh combined = MeshOf(gos[0]);
        Assert.AreEqual("Combined Mesh (root: scene)", combined.name, "one batch in world space");
        foreach (GameObject go in gos)
        {
            Assert.IsTrue(MeshOf(go) == combined, go.name + " draws the combined mesh");
            Assert.IsTrue(go.renderer.isPartOfStaticBatch, go.name + " batched");
            Assert.IsTrue(RootOf(go) == null, go.name + ": no root transform");
        }
        Assert.AreEqual(16, combined.vertexCount, "every tile's vertices");
        Assert.AreEqual(4, combined.subMeshCount, "one sub-mesh a tile");
        DestroyAll(made);
    }

    [Test]
    public void NoneOrOneQualifyingObjectChangesNothing()
    {
        Material material = new Material(kShader);
        GameObject root = new GameObject("empty root");
        new GameObject("bare child").transform.parent = root.transform;
        StaticBatchingUtility.Combine(root);
        Assert.AreEqual(1, root.transform.childCount, "nothing made");

        GameObject single = Tile("single", 4, material);
        Mesh own = MeshOf(single);
        GameObject bare = new GameObject("no filter");
        StaticBatchingUtility.Combine(new GameObject[] { single, bare }, null);
        Assert.IsTrue(MeshOf(single) == own, "a single object keeps its mesh");
        Assert.IsTrue(!single.renderer.isPartOfStaticBatch, "not batched");
        StaticBatchingUtility.Combine(new GameObject[0], null);
        DestroyAll(new GameObject[] { root, single, bare });
    }

    // Materials in the order the batching sorts them: by instance ID.
    static Material[] SortedMaterials(int count)
    {
        Material[] materials = new Material[count];
        for (int i = 0; i < count; ++i)
            materials[i] = new Material(kShader);
        Array.Sort(materials, (x, y) => x.GetInstanceIdentifier().CompareTo(y.GetInstanceIdentifier()));
        return materials;
    }

    [Test]
    public void BatchesHoldAtMostSixtyFourThousandVertices()
    {
        const string floor = "Combined Mesh (root: Floor)";
        // vertex counts in batch order, then the mesh name of each object ("own": not batched)
        object[][] cases = {
            new object[] { new int[] { 32000, 32000 }, new string[] { floor, floor } },
            new object[] { new int[] { 32000, 32000, 1, 3 }, new string[] { floor, floor, floor + " 2", floor + " 2" } },
            new object[] { new int[] { 4, 4, 64001 }, new string[] { floor, floor, "own" } },
            // The oversize mesh first closes an empty batch, then fills one alone: the next pair is
            // the third.
            new object[] { new int[] { 64001, 4, 4 }, new string[] { "own", floor + " 3", floor + " 3" } },
        };
        foreach (object[] row in cases)
        {
            int[] counts = (int[])row[0];
            string[] names = (string[])row[1];
            string what = string.Join("+", Array.ConvertAll(counts, c => c.ToString())) + ": ";
            Material[] materials = SortedMaterials(counts.Length);
            GameObject root = new GameObject("Floor");
            GameObject[] gos = new GameObject[counts.Length];
            for (int i = 0; i < counts.Length; ++i)
            {
                gos[counts.Length - 1 - i] = Tile("tile " + i, RowMesh(counts[i], 1, 0), materials[i]);
                MeshOf(gos[counts.Length - 1 - i]).name = "own";
                gos[counts.Length - 1 - i].transform.parent = root.transform;
            }
            StaticBatchingUtility.Combine(gos, root);
            for (int i = 0; i < gos.Length; ++i)
                Assert.AreEqual(names[i], MeshOf(gos[i]).name, what + "tile " + i);
            DestroyAll(gos);
            Object.DestroyImmediate(root);
        }
    }

    [Test]
    public void SurplusMaterialsAreDroppedWithOneWarningAndMissingOnesGiveFewerSubMeshes()
    {
        Material a = new Material(kShader), b = new Material(kShader), c = new Material(kShader);
        GameObject surplus = Tile("surplus", RowMesh(4, 2, 0), a, b, c);
        GameObject missing = Tile("missing", RowMesh(4, 3, 5), a);
        string[] logged = Rendering.Logged(() => StaticBatchingUtility.Combine(new GameObject[] { surplus, missing }, null));
        Assert.AreEqual(1, logged.Length, "one warning");
        Assert.Contains("Static batching: renderer has more materials than its mesh has submeshes; the extra materials " +
                            "are dropped. Materials: 3, submeshes: 2.",
                        logged[0]);
        Material[] kept = surplus.renderer.sharedMaterials;
        Assert.AreEqual(2, kept.Length, "the surplus renderer keeps one material a sub-mesh");
        Assert.IsTrue(kept[0] == a && kept[1] == b, "the first two");
        Assert.AreEqual(3, MeshOf(surplus).subMeshCount, "two sub-meshes for the first, one for the second");
        Assert.IsTrue(MeshOf(missing) == MeshOf(surplus), "both in one batch");
        DestroyAll(new GameObject[] { surplus, missing });
    }

    [Test]
    public void UnbatchableObjectsNullsAndDestroyedOnesArePassedOverSilently()
    {
        Material material = new Material(kShader);
        GameObject first = Tile("first", 4, material), second = Tile("second", 4, material);
        StaticBatchingUtility.Combine(new GameObject[] { first, second }, null);
        Mesh earlier = MeshOf(first);

        GameObject disabled = Tile("disabled", 4, material);
        disabled.renderer.enabled = false;
        // A combined mesh is one scripts may not read.
        GameObject unreadable = Tile("unreadable", earlier, material);
        GameObject bare = new GameObject("no filter");
        GameObject gone = Tile("gone", 4, material);
        Object.DestroyImmediate(gone);
        GameObject a = Tile("a", 4, material), b = Tile("b", 4, material);
        Mesh disabledMesh = MeshOf(disabled);

        GameObject[] gos = { first, null, disabled, unreadable, bare, gone, a, second, b };
        string[] logged = Rendering.Logged(() => StaticBatchingUtility.Combine(gos, null));
        Assert.AreEqual(0, logged.Length, "no message");
        Assert.IsTrue(MeshOf(first) == earlier && MeshOf(second) == earlier, "already batched: kept");
        Assert.IsTrue(MeshOf(disabled) == disabledMesh, "disabled: kept");
        Assert.IsTrue(!unreadable.renderer.isPartOfStaticBatch, "unreadable: not batched");
        Assert.IsTrue(MeshOf(a) == MeshOf(b) && MeshOf(a) != earlier, "the two batchable ones share a new mesh");
        Assert.AreEqual(8, MeshOf(a).vertexCount, "only theirs");
        DestroyAll(new GameObject[] { first, second, disabled, unreadable, bare, a, b });
    }

    [Test]
    public void TheBatchSpaceIsTheRootsOrTheWorldAndCombinedMeshesAreNotReadable()
    {
        Material material = new Material(kShader);
        foreach (bool withRoot in new bool[] { false, true })
        {
            GameObject root = new GameObject("Stage");
            root.transform.position = new Vector3(10, 0, 0);
            GameObject a = Tile("a", 4, material), b = Tile("b", 4, material);
            a.transform.parent = root.transform;
            b.transform.parent = root.transform;
            a.transform.localPosition = Vector3.zero;
            b.transform.localPosition = new Vector3(0, 5, 0);
            StaticBatchingUtility.Combine(new GameObject[] { a, b }, withRoot ? root : null);
            string what = withRoot ? "root: " : "world: ";
            Mesh combined = MeshOf(a);
            Assert.AreEqual(withRoot ? "Combined Mesh (root: Stage)" : "Combined Mesh (root: scene)", combined.name, what + "name");
            Assert.AreNear(withRoot ? 1.0f : 11.0f, combined.bounds.center.x, 1e-4f, what + "vertices in batch space");
            Assert.AreNear(3.0f, combined.bounds.center.y, 1e-4f, what + "the second tile raised");
            Assert.IsTrue(RootOf(a) == (withRoot ? root.transform : null), what + "the renderer's root transform");
            Assert.IsTrue(!combined.isReadable, what + "not readable");
            Assert.IsTrue(!(bool)Rendering.Call(typeof(Mesh), "get_canAccess", combined), what + "scripts may not read it");
            DestroyAll(new GameObject[] { a, b, root });
        }
    }

    [Test]
    public void CombineUnderARootTakesEveryDescendantStaticOrNotUnlessOnlyStaticIsAsked()
    {
        Material material = new Material(kShader);
        Type combiner = typeof(StaticBatchingUtility).Assembly.GetType("OrvunEngine.StaticBatchCombiner");
        foreach (bool onlyStatic in new bool[] { true, false })
        {
            GameObject root = new GameObject("Tiles");
            GameObject a = Tile("a", 4, material), b = Tile("b", 4, material), outside = Tile("outside", 4, material);
            a.transform.parent = root.transform;
            b.transform.parent = a.transform;
            Mesh own = MeshOf(a);
            combiner.GetMethod("Combine", BindingFlags.Public | BindingFlags.Static, null,
                               new Type[] { typeof(GameObject), typeof(bool) }, null)
                .Invoke(null, new object[] { root, onlyStatic });
            string what = onlyStatic ? "only static: " : "every object: ";
            Assert.IsTrue(!a.isStaticBatchable, what + "objects made by scripts are not static-batchable");
            Assert.AreEqual(!onlyStatic, MeshOf(a) != own, what + "a batched");
            Assert.AreEqual(!onlyStatic, MeshOf(a) == MeshOf(b), what + "the grandchild with it");
            Assert.IsTrue(!outside.renderer.isPartOfStaticBatch, what + "the object outside the root is left");
            DestroyAll(new GameObject[] { b, a, outside, root });
        }
        GameObject top = new GameObject("Top");
        GameObject c = Tile("c", 4, material), d = Tile("d", 4, material);
        c.transform.parent = top.transform;
        d.transform.parent = top.transform;
        StaticBatchingUtility.Combine(top);
        Assert.AreEqual("Combined Mesh (root: Top)", MeshOf(c).name, "the one-argument form takes every descendant");
        DestroyAll(new GameObject[] { c, d, top });
    }
}
}
