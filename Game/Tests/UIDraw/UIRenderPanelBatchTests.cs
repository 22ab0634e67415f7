using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using Sample;
using Object = OrvunEngine.Object;

namespace OrvunGameUiTests
{
public class UIRenderPanelBatchTests
{
    static string Indices(Mesh mesh)
    {
        return string.Join(",", Array.ConvertAll(mesh.triangles, i => i.ToString()));
    }

    static Mesh MeshOf(UIBatch batch)
    {
        return batch.GetComponent<MeshFilter>().sharedMesh;
    }

    static UIRenderPanel PanelWithTwo(out SampleQuad first, out SampleQuad second, out Material material)
    {
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        material = UIDraw.ColoredMaterial("Shared");
        first = UIDraw.AddQuad(panel, "First", material, Color.red, 0, new Vector2(0f, 0f), new Vector2(10f, 10f));
        second = UIDraw.AddQuad(panel, "Second", material, Color.green, 1, new Vector2(20f, 0f), new Vector2(10f, 10f));
        return panel;
    }

    [Test]
    public void OneMaterialIsOneMeshThatLosesAHiddenWidget()
    {
        SampleQuad first, second;
        Material material;
        UIRenderPanel panel = PanelWithTwo(out first, out second, out material);
        int changes = 0;
        panel.geometryChanged = () => ++changes;
        UIDraw.Frame();
        Assert.AreEqual(1, panel.liveBatches.count, "one batch");
        UIBatch batch = panel.FindBatch(material, false);
        Assert.AreEqual("UIBatch Shared (panel)", batch.gameObject.name);
        Assert.AreEqual(8, MeshOf(batch).vertexCount, "two quads");
        Assert.AreEqual("0,1,2,2,3,0,4,5,6,6,7,4", Indices(MeshOf(batch)));
        Assert.AreEqual(1, changes, "geometryChanged in the frame with a rebuild");
        UIDraw.Frame();
        Assert.AreEqual(1, changes, "not in a frame without one");
        second.alpha = 0f;
        UIDraw.Frame();
        Assert.AreEqual(4, MeshOf(batch).vertexCount, "the hidden one is gone");
        Assert.AreEqual(2, changes, "once more");
        first.alpha = 0f;
        UIDraw.Frame();
        Assert.IsTrue(panel.FindBatch(material, false) == null, "the last hidden widget takes its batch");
        Assert.AreEqual(0, panel.liveBatches.count, "no batches");
    }

    [Test]
    public void TheBatchesReceiveHalfSizesAndThePanelsPlace()
    {
        SampleQuad first, second;
        Material material;
        UIRenderPanel panel = PanelWithTwo(out first, out second, out material);
        panel.transform.position = new Vector3(3f, 4f, 5f);
        panel.transform.localScale = new Vector3(2f, 2f, 1f);
        UIDraw.Frame();
        UIBatch batch = panel.FindBatch(material, false);
        var cases = new[] {
            new { platform = 8, mode = UIClipMode.None, rect = new Vector4(7f, 9f, 40f, 60f),
                  expected = new Vector4(0f, 0f, Screen.width * 0.5f, Screen.height * 0.5f) },
            new { platform = 2, mode = UIClipMode.None, rect = new Vector4(7f, 9f, 40f, 60f),
                  expected = new Vector4(-0.5f, 0.5f, Screen.width * 0.5f, Screen.height * 0.5f) },
            new { platform = 8, mode = UIClipMode.HardEdge, rect = new Vector4(7f, 9f, 40f, 60f),
                  expected = new Vector4(7f, 9f, 20f, 30f) },
            new { platform = 8, mode = UIClipMode.SoftEdge, rect = new Vector4(100f, 50f, 0f, 200f),
                  expected = new Vector4(100f, 50f, Screen.width * 0.5f, 100f) },
        };
        foreach (var c in cases)
        {
            UIToolkitPlatform.platformCode = c.platform;
            panel.clipMode = c.mode;
            panel.clipRect = c.rect;
            panel.PushSettingsToBatches();
            Assert.AreEqual(c.expected, batch.clipRect, "clip rectangle on " + c.platform + " in mode " + c.mode);
            Assert.AreEqual(c.mode, batch.clipMode, "mode");
            Assert.AreEqual(panel.clipFeather, batch.clipFeather, "feather");
        }
        Assert.AreEqual(new Vector3(3f, 4f, 5f), batch.transform.position, "at the panel");
        Assert.AreEqual(new Vector3(2f, 2f, 1f), batch.transform.localScale, "the panel's world scale");
        UIToolkitPlatform.platformCode = 8;
    }

    [Test]
    public void ClipBoundsTakeTheRenderCamerasSizeForAZeroWidth()
    {
        GameObject eye = new GameObject("Eye");
        Camera camera = eye.AddComponent<Camera>();
        camera.targetTexture = new RenderTexture(640, 480, 16);
        camera.cullingMask = 1 << 9;
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        panel.gameObject.layer = 9;
        UIDraw.AddQuad(panel, "Quad", UIDraw.ColoredMaterial("Cam"), Color.white, 0, Vector2.zero, Vector2.one);
        UIDraw.Frame();
        Assert.IsTrue(panel.drawingCamera == camera, "the camera drawing the layer");
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(100f, 50f, 0f, 200f);
        Assert.IsTrue(panel.IsPointVisible(new Vector3(420f, 150f, 0f)), "the far corner");
        Assert.AreEqual(new Vector2(-220f, -50f), panel.clipMin, "clipMin");
        Assert.AreEqual(new Vector2(420f, 150f), panel.clipMax, "clipMax");
        // The same replacement holds for fitting, or content would be pushed to the centre.
        Assert.AreEqual(Vector3.zero, panel.OffsetToFit(new Vector3(-200f, 0f, 0f), new Vector3(400f, 100f, 0f)),
                        "inside the camera-wide area");
        Assert.AreEqual(new Vector3(-30f, 0f, 0f), panel.OffsetToFit(new Vector3(0f, 0f, 0f), new Vector3(450f, 100f, 0f)),
                        "past its right edge");
        panel.clipMode = UIClipMode.SoftEdge;
        panel.clipRect = new Vector4(0f, 0f, 200f, 200f);
        Assert.AreEqual(new Vector3(-10f, 20f, 0f), panel.OffsetToFit(new Vector3(-50f, -80f, 0f), new Vector3(70f, 0f, 0f)),
                        "soft clipping shrinks the area by the feather");
    }

    [Test]
    public void CullingIsHeldAfterTheSecondClipChange()
    {
        UIToolkitClock.stepped = true;
        UIToolkitClock.steppedTime = 5f;
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        Material material = UIDraw.ColoredMaterial("Held");
        UIDraw.AddQuad(panel, "Inside", material, Color.white, 0, Vector2.zero, new Vector2(10f, 10f));
        UIDraw.AddQuad(panel, "Outside", material, Color.white, 0, new Vector2(500f, 0f), new Vector2(10f, 10f));
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(0f, 0f, 100f, 100f);
        UIDraw.Frame();
        Mesh mesh = MeshOf(panel.FindBatch(material, false));
        Assert.AreEqual(4, mesh.vertexCount, "the first change holds nothing: the outside one is culled");
        panel.clipRect = new Vector4(1f, 0f, 100f, 100f);
        UIToolkitClock.steppedTime = 5.1f;
        UIDraw.Frame();
        Assert.AreEqual(8, MeshOf(panel.FindBatch(material, false)).vertexCount, "held 0.1 s after the second");
        UIToolkitClock.steppedTime = 5.16f;
        UIDraw.Frame();
        Assert.AreEqual(4, MeshOf(panel.FindBatch(material, false)).vertexCount, "culled again after 0.15 s");
        panel.alwaysCull = true;
        panel.clipRect = new Vector4(2f, 0f, 100f, 100f);
        UIDraw.Frame();
        Assert.AreEqual(4, MeshOf(panel.FindBatch(material, false)).vertexCount, "alwaysCull holds nothing");
    }

    [Test]
    public void AlphaIsClampedAndMarksOnlyAChange()
    {
        SampleQuad first, second;
        Material material;
        UIRenderPanel panel = PanelWithTwo(out first, out second, out material);
        UIDraw.Frame();
        panel.alpha = 1.5f;
        Assert.AreEqual(1f, panel.alpha, "clamped");
        Assert.IsTrue(!panel.IsMaterialPending(material), "the same value marks nothing");
        panel.alpha = 0.5f;
        Assert.IsTrue(panel.IsMaterialPending(material), "a new value rebuilds the batch");
        UIDraw.Frame();
        Color32 half = new Color(1f, 1f, 1f, 0.5f);
        Assert.AreEqual(half.a, MeshOf(panel.FindBatch(material, false)).colors32[0].a, "alpha in the vertices");
        panel.alpha = float.NaN;
        Assert.AreEqual(0.5f, panel.alpha, "NaN is ignored");

        UIRenderPanel nested = UIDraw.NewPanel("Nested");
        nested.transform.parent = panel.transform;
        UIHelper.SetSelfActive(nested.gameObject, false);
        panel.SetAlphaInChildren(0.25f, false);
        Assert.AreEqual(0.25f, panel.alpha, "this panel");
        Assert.AreEqual(0.25f, nested.alpha, "an inactive child panel too");
        panel.alpha = 0.0005f;
        Assert.IsTrue(!panel.IsPointVisible(Vector3.zero) && !panel.IsWidgetVisible(first), "nothing below 0.001");
    }

    [Test]
    public void DisablingDropsTheBatchesAndEnablingRebuildsAndResorts()
    {
        SampleQuad first, second;
        Material material;
        UIRenderPanel panel = PanelWithTwo(out first, out second, out material);
        Material other = UIDraw.ColoredMaterial("Other");
        UIDraw.AddQuad(panel, "Third", other, Color.blue, 2, Vector2.zero, Vector2.one);
        UIDraw.Frame();
        UIBatch[] batches = { panel.FindBatch(material, false), panel.FindBatch(other, false) };
        Mesh mesh = MeshOf(batches[0]);
        panel.enabled = false;
        UIDraw.Frame();
        Assert.IsTrue(batches[0] == null && batches[1] == null, "both batch objects are destroyed");
        Assert.IsTrue(mesh == null, "with their meshes");
        Assert.AreEqual(3, panel.members.count, "the widgets stay registered");
        first.depth = 5;
        panel.enabled = true;
        Assert.IsTrue(panel.needsResort && panel.IsMaterialPending(material) && panel.IsMaterialPending(other),
                      "every material is rebuilt and the members re-sorted");
        UIDraw.Frame();
        Assert.AreEqual(2, panel.liveBatches.count, "both batches again");
        Assert.IsTrue(panel.members[2] == first, "sorted by depth");
    }

    [Test]
    public void ADestroyedPanelLeavesNoBatchMeshOrClipMaterialBehind()
    {
        SampleQuad first, second;
        Material material;
        UIRenderPanel panel = PanelWithTwo(out first, out second, out material);
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(0f, 0f, 100f, 100f);
        UIDraw.Frame();
        UIDraw.Frame();
        UIBatch batch = panel.FindBatch(material, false);
        batch.SendMessage("OnWillRenderObject");
        Mesh[] meshes = { MeshOf(batch), null };
        UIDraw.Frame();
        first.Invalidate();
        UIDraw.Frame();
        meshes[1] = MeshOf(batch);
        Material clip = batch.GetComponent<MeshRenderer>().sharedMaterial;
        Assert.IsTrue(meshes[0] != meshes[1] && clip != material, "two meshes and a clip material to free");
        // The batch objects survive level loads; only their panel takes them away.
        Object.Destroy(panel.gameObject);
        UIDraw.Frame();
        UIDraw.Frame();
        Assert.IsTrue(batch == null, "the batch object is gone with its panel");
        Assert.IsTrue(meshes[0] == null && meshes[1] == null, "both meshes are gone");
        Assert.IsTrue(clip == null, "the clip material is gone");
        Assert.IsTrue(material != null, "the shared material stays");
    }

    [Test]
    public void NormalsAndTangentsFollowEachWidgetsTurnIntoTheBatchOnlyWhenThePanelEmitsThem()
    {
        SampleQuad first, second;
        Material material;
        UIRenderPanel panel = PanelWithTwo(out first, out second, out material);
        // A quarter turn about y turns the second widget's normal from -z to -x and its tangent
        // from x to -z; the first keeps the panel's own.
        second.transform.localRotation = Quaternion.AngleAxis(90f, Vector3.up);
        UIDraw.Frame();
        Mesh plain = MeshOf(panel.FindBatch(material, false));
        Assert.AreEqual(0, plain.normals.Length, "no normals unless asked for");
        Assert.AreEqual(0, plain.tangents.Length, "nor tangents");

        panel.emitNormals = true;
        first.Invalidate();
        UIDraw.Frame();
        Mesh mesh = MeshOf(panel.FindBatch(material, false));
        Vector3[] normals = mesh.normals;
        Vector4[] tangents = mesh.tangents;
        Assert.AreEqual(8, normals.Length, "a normal for every vertex");
        Assert.AreEqual(8, tangents.Length, "a tangent for every vertex");
        for (int i = 0; i < 8; ++i)
        {
            bool turned = i >= 4;
            Vector3 normal = turned ? new Vector3(-1f, 0f, 0f) : new Vector3(0f, 0f, -1f);
            Vector4 tangent = turned ? new Vector4(0f, 0f, -1f, -1f) : new Vector4(1f, 0f, 0f, -1f);
            Assert.IsTrue(Vector3.Distance(normal, normals[i]) < 1e-5f, "normal " + i + ": " + normals[i]);
            Assert.IsTrue(Vector4.Distance(tangent, tangents[i]) < 1e-5f, "tangent " + i + ": " + tangents[i]);
        }
    }

    [Test]
    public void RebuildNowAndTheInspectModeAndTheLayer()
    {
        SampleQuad first, second;
        Material material;
        UIRenderPanel panel = PanelWithTwo(out first, out second, out material);
        panel.RebuildNow();
        UIBatch batch = panel.FindBatch(material, false);
        Assert.IsTrue(batch != null && MeshOf(batch).vertexCount == 8, "built at once, without a frame");
        panel.inspectMode = UIRenderPanel.InspectMode.ShowBatches;
        Assert.AreEqual(HideFlags.DontSave | HideFlags.NotEditable, batch.gameObject.hideFlags, "shown");
        panel.inspectMode = UIRenderPanel.InspectMode.HideBatches;
        Assert.AreEqual(HideFlags.HideAndDontSave, batch.gameObject.hideFlags, "hidden again");
        Assert.IsTrue(batch.gameObject.activeSelf, "active");
        UIDraw.Frame();
        panel.gameObject.layer = 11;
        UIDraw.Frame();
        Assert.AreEqual(11, batch.gameObject.layer, "the batch follows the panel's layer");
        Assert.AreEqual(11, first.gameObject.layer, "so do the widgets");
    }

    [Test]
    public void FittingATargetMovesItAtOnceOrSpringsIt()
    {
        UIToolkitClock.stepped = true;
        UIToolkitClock.steppedTime = 3f;
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(0f, 0f, 100f, 100f);
        GameObject content = new GameObject("Content");
        content.transform.parent = panel.transform;
        UIDraw.AddQuad(content.transform, "Quad", UIDraw.ColoredMaterial("Fit"), Color.white, 0, new Vector2(60f, 0f),
                       new Vector2(20f, 20f));
        SpringPosition old = SpringPosition.Launch(content, new Vector3(0f, 0f, 0f), 1f);
        Assert.IsTrue(panel.FitTargetInside(content.transform, true), "moved");
        Assert.AreEqual(new Vector3(-20f, 0f, 0f), content.transform.localPosition, "by the overhang");
        Assert.IsTrue(!old.enabled, "the spring is disabled");
        Assert.IsTrue(!panel.FitTargetInside(content.transform, true), "nothing to move now");

        content.transform.localPosition = new Vector3(0f, -70f, 0f);
        Assert.IsTrue(panel.FitTargetInside(content.transform, false), "sprung");
        SpringPosition spring = content.GetComponent<SpringPosition>();
        Assert.IsTrue(spring.enabled && spring.useRealTime && !spring.inWorldSpace, "on real time, locally");
        Assert.AreEqual(13f, spring.strength, "strength 13");
        Assert.AreEqual(new Vector3(-20f, -40f, 0f), spring.target, "towards the fitted place");
    }
}
}
