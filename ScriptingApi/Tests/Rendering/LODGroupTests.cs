using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class LODGroupTests
{
    const string kOrderError =
        "SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.";
    const string kClampWarning = "SetLODs: Attempting to set more then the maximum number of LODS (8) clamping";
    const string kForceWarning = "SetLODs: Attempting to force a LOD outside the number available LODs";

    static LODGroup NewGroup()
    {
        return new GameObject("group").AddComponent<LODGroup>();
    }

    static Renderer NewRenderer()
    {
        return new GameObject("part", typeof(MeshRenderer)).GetComponent<Renderer>();
    }

    static LOD[] Levels(params float[] heights)
    {
        LOD[] lods = new LOD[heights.Length];
        for (int i = 0; i < heights.Length; ++i)
            lods[i] = new LOD(heights[i], new Renderer[0]);
        return lods;
    }

    static float[] StoredHeights(LODGroup group)
    {
        float[] heights = new float[group.lodCount];
        for (int i = 0; i < heights.Length; ++i)
            heights[i] = RenderingNatives.LODHeight(group, i);
        return heights;
    }

    static string Joined(float[] values)
    {
        return string.Join(" ", Array.ConvertAll(values, v => v.ToString("R")));
    }

    [Test]
    public void SetLODSAcceptsFallingHeightsAndRefusesTheRestWhole()
    {
        LODGroup group = NewGroup();
        group.SetLODS(Levels(0.9f, 0.5f));
        // heights given, heights stored afterwards, message logged ("" for none)
        object[][] cases = {
            new object[] { new float[] { 0.6f, 0.3f, 0.1f }, new float[] { 0.6f, 0.3f, 0.1f }, "" },
            new object[] { new float[] { 0.6f, 0.3f, 0.3f }, new float[] { 0.6f, 0.3f, 0.1f }, kOrderError },
            new object[] { new float[] { 0.6f, 0.6f }, new float[] { 0.6f, 0.3f, 0.1f }, kOrderError },
            new object[] { new float[] { 1.5f, -0.2f }, new float[] { 1.0f, 0.0f }, "" },
            new object[] { new float[] { 0.5f, 0.7f }, new float[] { 1.0f, 0.0f }, kOrderError },
            // -0.2 and -0.5 both clamp to 0: the second is no longer below the first.
            new object[] { new float[] { -0.2f, -0.5f }, new float[] { 1.0f, 0.0f }, kOrderError },
            new object[] { new float[] { float.NaN }, new float[] { 0.0f }, "" },
            new object[] { new float[0], new float[0], "" },
        };
        foreach (object[] row in cases)
        {
            float[] given = (float[])row[0];
            string[] logged = Rendering.Logged(() => group.SetLODS(Levels(given)));
            string what = "heights " + Joined(given);
            Assert.AreEqual(Joined((float[])row[1]), Joined(StoredHeights(group)), what);
            Assert.AreEqual((string)row[2], string.Join("|", logged), what + " logs");
        }
        Object.DestroyImmediate(group.gameObject);
    }

    [Test]
    public void MoreThanEightLevelsKeepTheFirstEight()
    {
        LODGroup group = NewGroup();
        float[] heights = new float[10];
        for (int i = 0; i < heights.Length; ++i)
            heights[i] = 0.95f - i * 0.09f;
        string[] logged = Rendering.Logged(() => group.SetLODS(Levels(heights)));
        Assert.AreEqual(kClampWarning, string.Join("|", logged), "the clamping warning");
        Assert.AreEqual(8, group.lodCount, "eight levels");
        Assert.AreEqual(heights[7], RenderingNatives.LODHeight(group, 7), "the eighth is the eighth given");
        Object.DestroyImmediate(group.gameObject);
    }

    [Test]
    public void RenderersAreKeptByIDAndGoneOnesAsNone()
    {
        LODGroup group = NewGroup();
        Renderer kept = NewRenderer();
        Renderer gone = NewRenderer();
        Object.DestroyImmediate(gone);
        LOD[] lods = { new LOD(0.5f, new Renderer[] { kept, null, gone }), new LOD(0.2f, null) };
        Assert.AreEqual(0, Rendering.Logged(() => group.SetLODS(lods)).Length, "nothing logged");
        Assert.AreEqual(RenderingNatives.InstanceID(kept), RenderingNatives.LODRenderer(group, 0, 0), "a live renderer by ID");
        Assert.AreEqual(0, RenderingNatives.LODRenderer(group, 0, 1), "null as none");
        Assert.AreEqual(0, RenderingNatives.LODRenderer(group, 0, 2), "a destroyed renderer as none");
        Assert.AreEqual(-1, RenderingNatives.LODRenderer(group, 1, 0), "a null array as no renderers");
        Assert.AreEqual(2, group.lodCount, "two levels");
        Object.DestroyImmediate(kept.gameObject);
        Object.DestroyImmediate(group.gameObject);
    }

    [Test]
    public void ForceLODTakesALevelOrAutomaticAndWarnsPastTheLevels()
    {
        LODGroup group = NewGroup();
        group.SetLODS(Levels(0.6f, 0.3f, 0.1f));
        // index, mask afterwards, whether the warning is logged
        object[][] cases = {
            new object[] { 1, 2, false }, new object[] { 2, 4, false }, new object[] { -1, 0, false },
            new object[] { 0, 1, false }, new object[] { 3, 1, true },  new object[] { 40, 1, true },
            new object[] { -5, 0, false },
        };
        foreach (object[] row in cases)
        {
            string[] logged = Rendering.Logged(() => group.ForceLOD((int)row[0]));
            Assert.AreEqual((int)row[1], RenderingNatives.ForcedLODMask(group), "mask after ForceLOD " + row[0]);
            Assert.AreEqual((bool)row[2] ? kForceWarning : "", string.Join("|", logged), "ForceLOD " + row[0] + " logs");
        }
        group.gameObject.SetActive(false);
        Assert.AreEqual(kForceWarning, string.Join("|", Rendering.Logged(() => group.ForceLOD(0))),
                        "an inactive group has no record to force");
        Object.DestroyImmediate(group.gameObject);
    }

    [Test]
    public void SizeReferencePointAndEnabledReadBack()
    {
        LODGroup group = NewGroup();
        group.size = 4.0f;
        group.localReferencePoint = new Vector3(1, 2, 3);
        Assert.AreEqual(4.0f, group.size, "size");
        Assert.AreEqual(new Vector3(1, 2, 3), group.localReferencePoint, "reference point");
        Assert.AreEqual(true, group.enabled, "enabled at first");
        group.SetLODS(Levels(0.5f));
        group.enabled = false;
        Assert.AreEqual(false, group.enabled, "disabled");
        Assert.AreEqual(-1, RenderingNatives.ForcedLODMask(group), "a disabled group has no record");
        group.enabled = true;
        Assert.AreEqual(0, RenderingNatives.ForcedLODMask(group), "enabled again, it has one");
        Object.DestroyImmediate(group.gameObject);
    }

    [Test]
    public void RecalculateBoundsMeasuresTheLevelsRenderers()
    {
        LODGroup group = NewGroup();
        Renderer part = NewRenderer();
        MeshFilter filter = part.gameObject.AddComponent<MeshFilter>();
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(-1, -1, -1), new Vector3(3, 1, 1), new Vector3(0, 1, 0) };
        mesh.triangles = new int[] { 0, 1, 2 };
        filter.sharedMesh = mesh;
        group.size = 100.0f;
        group.SetLODS(new LOD[] { new LOD(0.5f, new Renderer[] { part }) });
        Assert.AreEqual(4.0f, group.size, "the largest extent of the renderers' bounds");
        Assert.AreEqual(new Vector3(1, 0, 0), group.localReferencePoint, "their centre");
        group.size = 9.0f;
        group.RecalculateBounds();
        Assert.AreEqual(4.0f, group.size, "recomputed on request");
        Object.DestroyImmediate(part.gameObject);
        Object.DestroyImmediate(group.gameObject);
    }
}
}
