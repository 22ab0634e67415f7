using System;
using System.Runtime.InteropServices;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class MeshApiTests
{
    static Mesh WithChannels()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[3];
        mesh.normals = new Vector3[] { Vector3.up, Vector3.up, Vector3.up };
        mesh.uv = new Vector2[3];
        return mesh;
    }

    [Test]
    public void ClearKeepsTheChannelLayoutUnlessAskedNotTo()
    {
        Mesh kept = WithChannels();
        kept.Clear();
        Assert.AreEqual(0, kept.vertexCount, "no vertices");
        Assert.AreEqual(1, kept.subMeshCount, "one empty sub-mesh");
        kept.vertices = new Vector3[3];
        Assert.AreEqual(3, kept.normals.Length, "the normals channel stayed");
        Assert.AreEqual(3, kept.uv.Length, "the uv channel stayed");

        Mesh dropped = WithChannels();
        dropped.Clear(false);
        Assert.AreEqual(1, dropped.subMeshCount, "one empty sub-mesh");
        dropped.vertices = new Vector3[3];
        Assert.AreEqual(0, dropped.normals.Length, "no normals channel");
        Assert.AreEqual(0, dropped.uv.Length, "no uv channel");
    }

    [Test]
    public void AMeshTakesAtMost65535Vertices()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[65535];
        Assert.AreEqual(65535, mesh.vertexCount, "the largest mesh");
        string[] log = Rendering.Logged(delegate { mesh.vertices = new Vector3[65536]; });
        Assert.AreEqual(1, log.Length, "one error");
        Assert.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", log[0]);
        Assert.AreEqual(65535, mesh.vertexCount, "the old vertices stay");
    }

    [Test]
    public void RefusedIndexCountsChangeNothing()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[4];
        mesh.SetTriangles(new int[] { 0, 1, 2 }, 0);
        string[] log = Rendering.Logged(delegate { mesh.SetTriangles(new int[] { 0, 1, 2, 3 }, 0); });
        Assert.AreEqual(1, log.Length, "one error");
        Assert.Contains("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", log[0]);
        Assert.AreEqual(3, mesh.GetTriangles(0).Length, "the old triangle stays");
        mesh.SetIndices(new int[] { 0, 1, 1, 2 }, MeshTopology.Lines, 0);
        Assert.AreEqual(4, mesh.GetIndices(0).Length, "lines need no multiple of 3");
    }

    [Test]
    public void AnUnreadableMeshNamesItselfAndStillCountsItsVertices()
    {
        Mesh mesh = new Mesh();
        mesh.name = "Uploaded";
        mesh.vertices = new Vector3[5];
        mesh.UploadMeshData(true);
        Vector3[] vertices = null;
        string[] log = Rendering.Logged(delegate { vertices = mesh.vertices; });
        Assert.AreEqual(0, vertices.Length, "no vertices to read");
        Assert.Contains("Not allowed to access vertices on mesh 'Uploaded'", log[0]);
        Assert.AreEqual(5, mesh.vertexCount, "the count is still there");
    }

    [Test]
    public void BoundsAndTheSecondUvAliasReachTheNativeMesh()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(-1, 0, 0), new Vector3(3, 2, 0), new Vector3(0, 0, 4) };
        mesh.RecalculateBounds();
        Assert.AreEqual(new Bounds(new Vector3(1, 1, 2), new Vector3(4, 2, 4)), mesh.bounds, "recalculated");
        Bounds set = new Bounds(Vector3.one, new Vector3(2, 4, 6));
        mesh.bounds = set;
        Assert.AreEqual(set, mesh.bounds, "stored as given");
        mesh.uv2Alias = new Vector2[] { new Vector2(0.25f, 0.5f), Vector2.zero, Vector2.one };
        Assert.AreEqual(new Vector2(0.25f, 0.5f), mesh.uv2[0], "the alias writes uv2");
        Assert.AreEqual(Vector2.one, mesh.uv2Alias[2], "and reads it");
        mesh.Optimize();
        Assert.AreEqual(set, mesh.bounds, "Optimize changes nothing");
        Assert.AreEqual(3, mesh.vertexCount, "Optimize keeps the vertices");
    }
}

public class MeshValueTypeTests
{
    [Test]
    public void LayoutsMatchTheNativeRecords()
    {
        Assert.AreEqual(72, Marshal.SizeOf(typeof(CombineInstance)), "a combine instance");
        Assert.AreEqual(32, Marshal.SizeOf(typeof(BoneWeight)), "a bone weight");
    }

    [Test]
    public void ACombineInstanceHoldsItsFields()
    {
        CombineInstance instance = new CombineInstance();
        Assert.IsTrue(instance.mesh == null, "no mesh");
        Assert.AreEqual(0, instance.subMeshIndex, "sub-mesh 0");
        Assert.AreEqual(new Matrix4x4(), instance.transform, "the zero matrix");
        Matrix4x4 moved = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
        instance.subMeshIndex = 2;
        instance.transform = moved;
        Mesh mesh = new Mesh();
        instance.mesh = mesh;
        Assert.AreEqual(2, instance.subMeshIndex, "sub-mesh");
        Assert.AreEqual(moved, instance.transform, "matrix");
        Assert.IsTrue(instance.mesh == mesh, "the mesh");
        Object.DestroyImmediate(mesh);
        instance.mesh = mesh;
        Assert.IsTrue(instance.mesh == null, "a destroyed mesh is stored as none");
    }

    static BoneWeight Weight(int i0, int i1, int i2, int i3, float w0)
    {
        BoneWeight weight = new BoneWeight();
        weight.boneIndex0 = i0;
        weight.boneIndex1 = i1;
        weight.boneIndex2 = i2;
        weight.boneIndex3 = i3;
        weight.weight0 = w0;
        return weight;
    }

    [Test]
    public void BoneWeightHashes()
    {
        object[][] cases = {
            new object[] { "indices 1 to 4", Weight(1, 2, 3, 4, 0), 11 },
            new object[] { "weight0 one", Weight(0, 0, 0, 0, 1), -268435456 },
            new object[] { "negative indices shifted with their sign", Weight(0, 0, -8, -4, 0), 0 },
        };
        foreach (object[] row in cases)
            Assert.AreEqual(row[2], ((BoneWeight)row[1]).GetHashCode(), (string)row[0]);
    }

    [Test]
    public void EqualityOperatorsTolerateRoundingWhereEqualsDoesNot()
    {
        BoneWeight a = Weight(1, 2, 3, 4, 0.5f);
        BoneWeight b = Weight(1, 2, 3, 4, 0.500001f);
        Assert.IsTrue(a == b, "== tolerates a tiny difference");
        Assert.IsTrue(!(a != b), "!= is its negation");
        Assert.IsTrue(!a.Equals(b), "Equals is exact");
        Assert.IsTrue(a.Equals(Weight(1, 2, 3, 4, 0.5f)), "Equals of the same values");
        Assert.IsTrue(a != Weight(1, 2, 3, 5, 0.5f), "another bone");
        Assert.IsTrue(!a.Equals(new Vector4(0.5f, 0, 0, 0)), "a boxed vector is not a bone weight");
        Assert.IsTrue(!a.Equals(null), "nor is null");
    }
}
}
