using System;
using System.Runtime.InteropServices;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class LineTrailAndCombineTests
{
    static Mesh Quad(float x)
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(x, 0, 0), new Vector3(x + 1, 0, 0), new Vector3(x + 1, 1, 0),
                                        new Vector3(x, 1, 0) };
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        return mesh;
    }

    static CombineInstance Instance(Mesh mesh, Matrix4x4 transform)
    {
        CombineInstance instance = new CombineInstance();
        instance.mesh = mesh;
        instance.transform = transform;
        return instance;
    }

    [Test]
    public void CombineMeshesReadsEachInstanceOfTheManagedArray()
    {
        Matrix4x4 moved = Matrix4x4.TRS(new Vector3(0, 5, 0), Quaternion.identity, Vector3.one);
        CombineInstance[] inputs = { Instance(Quad(0), Matrix4x4.identity), Instance(Quad(10), moved) };
        Mesh combined = new Mesh();
        combined.CombineMeshes(inputs, true, true);
        Assert.AreEqual(8, combined.vertexCount, "both quads' vertices");
        Assert.AreEqual(1, combined.subMeshCount, "merged");
        Assert.AreEqual(new Vector3(11, 6, 0), combined.vertices[6], "the second quad moved by its matrix");
        int[] triangles = combined.triangles;
        Assert.AreEqual(12, triangles.Length, "both quads' triangles");
        Assert.AreEqual(4, triangles[6], "the second quad's indices follow the first's vertices");

        Mesh apart = new Mesh();
        apart.CombineMeshes(inputs, false, false);
        Assert.AreEqual(2, apart.subMeshCount, "one sub-mesh an instance");
        Assert.AreEqual(new Vector3(11, 1, 0), apart.vertices[6], "without matrices the vertices are copied");
    }

    [Test]
    public void TheCombineRecordsHaveTheSizesTheEngineReads()
    {
        Assert.AreEqual(72, Marshal.SizeOf(typeof(CombineInstance)), "CombineInstance");
        Assert.AreEqual(84, Marshal.SizeOf(RecordType("MeshInstance")), "MeshInstance");
        Assert.AreEqual(80, Marshal.SizeOf(RecordType("SubMeshInstance")), "SubMeshInstance");
    }

    [Test]
    public void ANullCombineArrayRaisesAndLeavesTheMesh()
    {
        Mesh quad = Quad(0);
        Assert.Throws<NullReferenceException>(() => quad.CombineMeshes(null, true, true));
        Assert.AreEqual(4, quad.vertexCount, "unchanged");
    }

    [Test]
    public void CombiningAMeshIntoItselfIsRefused()
    {
        Mesh quad = Quad(0);
        quad.name = "looped";
        string[] logged = Rendering.Logged(() => quad.CombineMeshes(new CombineInstance[] { Instance(quad, Matrix4x4.identity) }, true, true));
        Assert.AreEqual(1, logged.Length, "one error");
        Assert.Contains("Cannot combine into a mesh that is also in the CombineInstances input: looped", logged[0]);
        Assert.AreEqual(4, quad.vertexCount, "unchanged");
    }

    static LineRenderer NewLine()
    {
        return (LineRenderer)new GameObject("line").AddComponent(typeof(LineRenderer));
    }

    [Test]
    public void LineColoursAreClampedRoundedBytes()
    {
        LineRenderer line = NewLine();
        Color start = new Color(1.5f, -0.5f, 0.5f, 1);
        Color end = new Color(0, 0.25f, 1, 0);
        Rendering.Call(typeof(LineRenderer), "INTERNAL_CALL_SetColors", null, line, start, end);
        int startWord, endWord, positions;
        float startWidth, endWidth;
        RenderingNatives.LineState(line, out startWord, out endWord, out positions, out startWidth, out endWidth);
        Assert.AreEqual(unchecked((int)0xFF8000FF), startWord, "(255, 0, 128, 255)");
        Assert.AreEqual(0x00FF4000, endWord, "(0, 64, 255, 0)");
    }

    [Test]
    public void LineCountsPositionsWidthsAndSpaceReachTheRenderer()
    {
        LineRenderer line = NewLine();
        Rendering.Call(typeof(LineRenderer), "INTERNAL_CALL_SetVertexCount", null, line, 5);
        Rendering.Call(typeof(LineRenderer), "INTERNAL_CALL_SetWidth", null, line, 0.5f, 3.0f);
        Vector3 far = new Vector3(1, 2, 3);
        string[] logged = Rendering.Logged(
            () => Rendering.Call(typeof(LineRenderer), "INTERNAL_CALL_SetPosition", null, line, 5, far));
        Assert.AreEqual(1, logged.Length, "index 5 of 5 is refused");
        Assert.Contains("LineRenderer.SetPosition index out of bounds!", logged[0]);
        int startWord, endWord, positions;
        float startWidth, endWidth;
        RenderingNatives.LineState(line, out startWord, out endWord, out positions, out startWidth, out endWidth);
        Assert.AreEqual(5, positions, "vertex count");
        Assert.AreEqual(0.5f, startWidth, "start width");
        Assert.AreEqual(3.0f, endWidth, "end width");
        Assert.IsTrue(line.useWorldSpace, "a new line is in world space");
        line.useWorldSpace = false;
        Assert.IsTrue(!line.useWorldSpace, "set to local space");
    }

    [Test]
    public void TrailPropertiesArePlainReadsAndWrites()
    {
        TrailRenderer trail = (TrailRenderer)new GameObject("trail").AddComponent(typeof(TrailRenderer));
        Assert.AreEqual(5.0f, trail.time, "default lifetime");
        trail.time = 0.75f;
        trail.startWidth = 2.5f;
        trail.endWidth = -1.0f;
        trail.autodestruct = true;
        Assert.AreEqual(0.75f, trail.time, "time");
        Assert.AreEqual(2.5f, trail.startWidth, "startWidth");
        Assert.AreEqual(-1.0f, trail.endWidth, "endWidth kept as given");
        Assert.IsTrue(trail.autodestruct, "autodestruct");
    }

    // The batching records are the engine's own types: made here through reflection.
    static Type RecordType(string name)
    {
        return typeof(StaticBatchingUtility).Assembly.GetType("OrvunEngine.MeshSubsetCombineUtility+" + name);
    }

    static object Record(string type, params object[] namesAndValues)
    {
        Type recordType = RecordType(type);
        object record = Activator.CreateInstance(recordType);
        for (int i = 0; i < namesAndValues.Length; i += 2)
            recordType.GetField((string)namesAndValues[i]).SetValue(record, namesAndValues[i + 1]);
        return record;
    }

    static Array Records(string type, params object[] records)
    {
        Array array = Array.CreateInstance(RecordType(type), records.Length);
        for (int i = 0; i < records.Length; ++i)
            array.SetValue(records[i], i);
        return array;
    }

    static object MeshRecord(Mesh mesh, Vector3 offset)
    {
        return Record("MeshInstance", "meshInstanceID", mesh.GetInstanceIdentifier(), "transform",
                      Matrix4x4.TRS(offset, Quaternion.identity, Vector3.one), "lightmapTilingOffset",
                      new Vector4(1, 1, 0, 0));
    }

    static object SubMeshRecord(Mesh mesh, int vertexOffset)
    {
        return Record("SubMeshInstance", "meshInstanceID", mesh.GetInstanceIdentifier(), "vertexOffset", vertexOffset,
                      "transform", Matrix4x4.identity);
    }

    [Test]
    public void StaticBatchingCombinesVerticesThenIndicesAndLeavesTheMeshUnreadable()
    {
        Mesh a = Quad(0), b = Quad(0);
        Mesh combined = (Mesh)Rendering.Call(typeof(StaticBatchingUtility), "InternalCombineVertices", null,
                                             Records("MeshInstance", MeshRecord(a, Vector3.zero),
                                                     MeshRecord(b, new Vector3(0, 0, 2))),
                                             "Combined Mesh");
        Assert.AreEqual("Combined Mesh", combined.name, "named");
        Assert.AreEqual(8, combined.vertexCount, "both meshes' vertices");
        Assert.AreEqual(new Vector3(1, 1, 2), combined.vertices[6], "placed by its matrix");
        Rendering.Call(typeof(StaticBatchingUtility), "InternalCombineIndices", null,
                       Records("SubMeshInstance", SubMeshRecord(a, 0), SubMeshRecord(b, 4)),
                       combined);
        Assert.IsTrue(!combined.isReadable, "no longer readable by scripts");
        Assert.AreEqual(2, combined.subMeshCount, "one sub-mesh a record");
    }

    [Test]
    public void StaticBatchIndicesPastTheMeshAreSkippedAndANullTargetRaises()
    {
        Mesh a = Quad(0);
        Mesh combined = (Mesh)Rendering.Call(typeof(StaticBatchingUtility), "InternalCombineVertices", null,
                                             Records("MeshInstance", MeshRecord(a, Vector3.zero)),
                                             "batch");
        string[] logged = Rendering.Logged(() => Rendering.Call(
            typeof(StaticBatchingUtility), "InternalCombineIndices", null,
            Records("SubMeshInstance", SubMeshRecord(a, 0), SubMeshRecord(a, 1)), combined));
        Assert.AreEqual(1, logged.Length, "the record starting at vertex 1 reaches vertex 4 of 4");
        Assert.Contains("Cannot combine the indices of mesh", logged[0]);

        Mesh destroyed = new Mesh();
        Object.DestroyImmediate(destroyed);
        foreach (Mesh target in new Mesh[] { null, destroyed })
        {
            Mesh t = target;
            Assert.Throws<NullReferenceException>(() => Rendering.Call(
                typeof(StaticBatchingUtility), "InternalCombineIndices", null,
                Records("SubMeshInstance", SubMeshRecord(a, 0)), t));
        }
        Assert.AreEqual(6, a.triangles.Length, "the source is untouched");
    }
}
}
