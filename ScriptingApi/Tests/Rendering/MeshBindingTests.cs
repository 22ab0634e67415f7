using System;
using System.Runtime.Serialization;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class MeshBindingTests
{
    static readonly Vector3[] kTriangle = { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };

    static Mesh Triangle()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = kTriangle;
        mesh.triangles = new int[] { 0, 1, 2 };
        return mesh;
    }

    // A mesh that has gone to the device and is no longer readable.
    static Mesh Unreadable()
    {
        Mesh mesh = Triangle();
        mesh.uv = new Vector2[3];
        mesh.colors32 = new Color32[3];
        mesh.UploadMeshData(true);
        Assert.IsTrue(!mesh.isReadable, "uploaded and unreadable");
        return mesh;
    }

    static void ExpectEmptyMessageNull(Action call, string what)
    {
        NullReferenceException thrown = Assert.Throws<NullReferenceException>(call);
        Assert.AreEqual("", thrown.Message, what);
    }

    [Test]
    public void ADestroyedMeshOrAWrapperOfAnotherClassRaisesWithAnEmptyMessage()
    {
        Mesh destroyed = Triangle();
        Object.DestroyImmediate(destroyed);
        // A Mesh wrapper naming a game object, with no cached pointer.
        Mesh impostor = (Mesh)FormatterServices.GetUninitializedObject(typeof(Mesh));
        typeof(Object).GetField("instanceId", System.Reflection.BindingFlags.NonPublic |
                                              System.Reflection.BindingFlags.Instance)
            .SetValue(impostor, new GameObject("not a mesh").GetInstanceIdentifier());
        foreach (Mesh mesh in new Mesh[] { destroyed, impostor })
        {
            Mesh m = mesh;
            ExpectEmptyMessageNull(delegate { Vector3[] v = m.vertices; }, "vertices");
            ExpectEmptyMessageNull(delegate { int n = m.vertexCount; }, "vertexCount");
            ExpectEmptyMessageNull(delegate { m.subMeshCount = 2; }, "subMeshCount");
            ExpectEmptyMessageNull(delegate { m.Clear(true); }, "Clear");
            ExpectEmptyMessageNull(delegate { m.Optimize(); }, "Optimize");
            ExpectEmptyMessageNull(delegate { m.GetTopology(0); }, "GetTopology");
        }
    }

    [Test]
    public void ANewMeshHasEmptyArraysAndSetVerticesReadBack()
    {
        Mesh mesh = new Mesh();
        string[] log = Rendering.Logged(delegate {
            Assert.AreEqual(0, mesh.vertices.Length, "vertices");
            Assert.AreEqual(0, mesh.normals.Length, "normals");
            Assert.AreEqual(0, mesh.tangents.Length, "tangents");
            Assert.AreEqual(0, mesh.uv.Length, "uv");
            Assert.AreEqual(0, mesh.uv2.Length, "uv2");
            Assert.AreEqual(0, mesh.colors.Length, "colors");
            Assert.AreEqual(0, mesh.colors32.Length, "colors32");
            Assert.AreEqual(0, mesh.triangles.Length, "triangles");
            Assert.AreEqual(0, mesh.boneWeights.Length, "boneWeights");
            Assert.AreEqual(0, mesh.bindposes.Length, "bindposes");
        });
        Assert.AreEqual(0, log.Length, "a new mesh logs nothing");
        mesh.vertices = kTriangle;
        Vector3[] back = mesh.vertices;
        Assert.AreEqual(3, back.Length, "three points");
        for (int i = 0; i < 3; ++i)
            Assert.AreEqual(kTriangle[i], back[i], "point " + i);
        Assert.AreEqual(0, mesh.normals.Length, "still no normals");
        Assert.IsTrue(mesh.vertices != back, "each read is a fresh copy");
    }

    [Test]
    public void ChannelsRoundTripThroughTheirArrays()
    {
        Mesh mesh = Triangle();
        Vector4[] tangents = { new Vector4(1, 0, 0, -1), new Vector4(0, 1, 0, 1), new Vector4(0, 0, 1, 1) };
        Vector2[] uv = { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) };
        Vector2[] uv2 = { new Vector2(0.5f, 0.25f), new Vector2(1, 1), new Vector2(0, 0.75f) };
        Color32[] colors = { new Color32(255, 0, 0, 255), new Color32(0, 128, 0, 64), new Color32(1, 2, 3, 4) };
        mesh.tangents = tangents;
        mesh.uv = uv;
        mesh.uv2 = uv2;
        mesh.colors32 = colors;
        mesh.RecalculateNormals();
        for (int i = 0; i < 3; ++i)
        {
            Assert.AreEqual(tangents[i], mesh.tangents[i], "tangent " + i);
            Assert.AreEqual(uv[i], mesh.uv[i], "uv " + i);
            Assert.AreEqual(uv2[i], mesh.uv2[i], "uv2 " + i);
            Assert.AreEqual(colors[i], mesh.colors32[i], "colors32 " + i);
            Assert.AreEqual(new Vector3(0, 0, 1), mesh.normals[i], "normal " + i);
        }
        Assert.AreEqual(new Color(0, 128 / 255f, 0, 64 / 255f), mesh.colors[1], "colors as floats");
        Bounds bounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 2, 2));
        Rendering.Call(typeof(Mesh), "INTERNAL_set_bounds", mesh, bounds);
        object[] args = { new Bounds() };
        Rendering.Call(typeof(Mesh), "INTERNAL_get_bounds", mesh, args);
        Assert.AreEqual(bounds, args[0], "bounds");
    }

    [Test]
    public void AHalfFloatChannelReadsWidened()
    {
        Vector2[] uv = RenderingNatives.HalfUvMesh().uv;
        Vector2[] expected = { new Vector2(0.5f, 0.25f), new Vector2(1, 2), new Vector2(-1, 0) };
        Assert.AreEqual(3, uv.Length, "one per vertex");
        for (int i = 0; i < 3; ++i)
            Assert.AreEqual(expected[i], uv[i], "uv " + i);
    }

    [Test]
    public void AnUnreadableMeshRefusesItsChannelsWithTheirMessages()
    {
        Mesh mesh = Unreadable();
        object[][] cases = {
            new object[] { "vertices", (Func<int>)delegate { return mesh.vertices.Length; } },
            new object[] { "normals", (Func<int>)delegate { return mesh.normals.Length; } },
            new object[] { "tangents", (Func<int>)delegate { return mesh.tangents.Length; } },
            new object[] { "uv", (Func<int>)delegate { return mesh.uv.Length; } },
            new object[] { "uv2", (Func<int>)delegate { return mesh.uv2.Length; } },
            new object[] { "colors", (Func<int>)delegate { return mesh.colors.Length; } },
            new object[] { "colors", (Func<int>)delegate { return mesh.colors32.Length; } },
            new object[] { "triangles", (Func<int>)delegate { return mesh.triangles.Length; } },
        };
        foreach (object[] row in cases)
        {
            int length = -1;
            Func<int> read = (Func<int>)row[1];
            string[] log = Rendering.Logged(delegate { length = read(); });
            Assert.AreEqual(0, length, (string)row[0] + " is empty");
            Assert.AreEqual(1, log.Length, (string)row[0] + " logs once");
            Assert.Contains("Not allowed to access " + row[0] + " on mesh ''", log[0]);
        }
        string[] calls = Rendering.Logged(delegate {
            mesh.RecalculateBounds();
            mesh.GetTriangles(0);
            mesh.SetIndices(new int[] { 0, 1 }, MeshTopology.Lines, 0);
        });
        Assert.Contains("Not allowed to call RecalculateBounds() on mesh ''", calls[0]);
        Assert.Contains("Not allowed to call GetTriangles() on mesh ''", calls[1]);
        Assert.Contains("Not allowed to call SetIndices() on mesh ''", calls[2]);
    }

    [Test]
    public void WhatWorksOnAnUnreadableMesh()
    {
        Mesh mesh = Unreadable();
        string[] log = Rendering.Logged(delegate {
            Assert.AreEqual(3, mesh.vertexCount, "vertexCount");
            Assert.AreEqual(1, mesh.subMeshCount, "subMeshCount");
            Assert.AreEqual(MeshTopology.Triangles, mesh.GetTopology(0), "topology");
            mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity, Matrix4x4.identity };
            Assert.AreEqual(2, mesh.bindposes.Length, "bindposes");
            BoneWeight weight = new BoneWeight();
            weight.weight0 = 1;
            weight.boneIndex0 = 1;
            mesh.boneWeights = new BoneWeight[] { weight, weight, weight };
            Assert.AreEqual(1, mesh.boneWeights[2].boneIndex0, "boneWeights");
            mesh.SetTriangleStrip(new int[] { 0, 1, 2 }, 0);
            Assert.AreEqual(3, mesh.GetTriangleStrip(0).Length, "the strip of one triangle");
            mesh.MarkDynamic();
            mesh.UploadMeshData(false);
            mesh.subMeshCount = 2;
            Assert.AreEqual(2, mesh.subMeshCount, "subMeshCount set");
            mesh.Clear(false);
            Assert.AreEqual(0, mesh.vertexCount, "cleared");
        });
        Assert.AreEqual(0, log.Length, "nothing refused");
    }

    [Test]
    public void SubMeshIndicesTopologyAndStrips()
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0),
                                        new Vector3(5, 0, 0), new Vector3(6, 0, 0), new Vector3(5, 1, 0) };
        mesh.subMeshCount = 2;
        mesh.SetTriangles(new int[] { 0, 1, 2 }, 0);
        mesh.SetIndices(new int[] { 3, 4, 4, 5 }, MeshTopology.Lines, 1);
        Assert.AreEqual(MeshTopology.Lines, mesh.GetTopology(1), "lines");
        Assert.AreEqual("3 4 4 5", string.Join(" ", Array.ConvertAll(mesh.GetIndices(1), i => i.ToString())),
                        "indices as stored");
        foreach (int index in new int[] { 2, -1, int.MinValue })
        {
            int topology = -1;
            int i = index;
            string[] log = Rendering.Logged(delegate { topology = (int)mesh.GetTopology(i); });
            Assert.AreEqual(0, topology, "topology at " + index);
            Assert.AreEqual(1, log.Length, "one message at " + index);
            Assert.Contains("Failed getting topology. Submesh index is out of bounds.", log[0]);
        }
        string[] negative = Rendering.Logged(delegate { mesh.subMeshCount = -1; });
        Assert.Contains("subMeshCount can't be set to negative value", negative[0]);
        Assert.AreEqual(2, mesh.subMeshCount, "count kept");

        // The stripifier joins two separate triangles into one strip through degenerate ones; the
        // strip expands back to the two.
        mesh.SetTriangles(new int[] { 0, 1, 2, 3, 4, 5 }, 0);
        int[] joined = mesh.GetTriangleStrip(0);
        mesh.SetTriangleStrip(joined, 0);
        Assert.AreEqual(6, mesh.GetTriangles(0).Length, "the joined strip is the two triangles");
        mesh.SetTriangles(new int[0], 0);
        Assert.AreEqual(0, mesh.GetTriangleStrip(0).Length, "no triangles give an empty strip");
        mesh.SetTriangleStrip(new int[] { 0, 1, 2, 5 }, 0);
        Assert.AreEqual(6, mesh.GetTriangles(0).Length, "a strip of four is two triangles");
        mesh.triangles = new int[] { 0, 1, 2 };
        Assert.AreEqual(1, mesh.subMeshCount, "triangles leave one sub-mesh");
    }

    [Test]
    public void BlendShapeQueriesOfAMeshWithoutShapes()
    {
        Mesh mesh = Triangle();
        Assert.AreEqual(0, mesh.blendShapeCount, "no shapes");
        Assert.AreEqual(-1, mesh.GetBlendShapeIndex("smile"), "no such name");
        foreach (int index in new int[] { 0, -1, 1000000 })
        {
            string name = null;
            int i = index;
            string[] log = Rendering.Logged(delegate { name = mesh.GetBlendShapeName(i); });
            Assert.AreEqual("", name, "name at " + index);
            Assert.AreEqual(1, log.Length, "refused at " + index);
            Assert.Contains("out of bounds", log[0]);
        }
    }

    [Test]
    public void ACombineInstanceResolvesItsMeshEveryRead()
    {
        Mesh mesh = Triangle();
        CombineInstance instance = new CombineInstance();
        Assert.IsTrue(instance.mesh == null, "no mesh for 0");
        instance.mesh = mesh;
        Assert.IsTrue(instance.mesh == mesh, "the mesh itself");
        Object.DestroyImmediate(mesh);
        Assert.IsTrue(instance.mesh == null, "a destroyed mesh reads as null");
        instance.mesh = mesh;
        Assert.IsTrue(instance.mesh == null, "setting a destroyed mesh stores none");
    }
}
}
