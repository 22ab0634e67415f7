using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

// Emits one quad over the unit square, or unequal lists when asked to.
public class UIQuadWidget : UIWidget
{
    public int fills;
    public bool emitNothing;
    public bool emitUnequal;

    public override void FillGeometry(BufferList<Vector3> positions, BufferList<Vector2> texCoords,
                                      BufferList<Color32> colors)
    {
        ++fills;
        if (emitNothing)
            return;
        Vector3[] corners = { new Vector3(1f, 0f, 0f), new Vector3(1f, -1f, 0f), new Vector3(0f, -1f, 0f),
                              new Vector3(0f, 0f, 0f) };
        foreach (Vector3 corner in corners)
        {
            positions.Add(corner);
            texCoords.Add(new Vector2(corner.x, -corner.y));
            if (!emitUnequal)
                colors.Add(new Color32(255, 255, 255, 255));
        }
    }
}

namespace OrvunGameUiTests
{
public class UIWidgetTests
{
    internal static Material NewMaterial()
    {
        return new Material("Shader \"Test/UI\" { SubShader { Pass { Color (1,1,1,1) } } }");
    }

    // A panel on a root with a widget child, the widget given a material so it registers.
    internal static UIQuadWidget WidgetUnderPanel(out UIRenderPanel panel)
    {
        GameObject root = new GameObject("Root");
        panel = root.AddComponent<UIRenderPanel>();
        GameObject child = new GameObject("Quad");
        child.transform.parent = root.transform;
        UIQuadWidget widget = child.AddComponent<UIQuadWidget>();
        widget.material = NewMaterial();
        return widget;
    }

    static Vector3[] PanelPositions(UIWidget widget)
    {
        BufferList<Vector3> positions = new BufferList<Vector3>();
        widget.CopyGeometryTo(positions, new BufferList<Vector2>(), new BufferList<Color32>(), null, null);
        Vector3[] result = new Vector3[positions.count];
        for (int i = 0; i < positions.count; ++i)
            result[i] = positions[i];
        return result;
    }

    [Test]
    public void PanelSpaceVerticesAreTheMatrixProducts()
    {
        UIRenderPanel panel;
        UIQuadWidget widget = WidgetUnderPanel(out panel);
        panel.transform.position = new Vector3(5f, -2f, 0f);
        Transform t = widget.transform;
        t.localPosition = new Vector3(30f, 40f, 0f);
        t.localScale = new Vector3(20f, 10f, 1f);
        t.localRotation = Quaternion.AngleAxis(90f, new Vector3(0f, 0f, 1f));
        panel.transform.localScale = new Vector3(2f, 2f, 1f);
        Assert.IsTrue(widget.panel == panel, "registered with the root's panel");
        panel.IsRectVisible(Vector3.zero, Vector3.zero, Vector3.zero, Vector3.zero);
        Assert.IsTrue(widget.RefreshGeometry(panel, false), "first rebuild");

        Matrix4x4 localToPanel = panel.transform.worldToLocalMatrix * t.localToWorldMatrix;
        // Centre pivot: the unit square moves by (-0.5, 0.5) before the transform.
        Vector3[] local = { new Vector3(0.5f, 0.5f, 0f), new Vector3(0.5f, -0.5f, 0f), new Vector3(-0.5f, -0.5f, 0f),
                            new Vector3(-0.5f, 0.5f, 0f) };
        Vector3[] actual = PanelPositions(widget);
        Assert.AreEqual(4, actual.Length, "one quad");
        for (int i = 0; i < 4; ++i)
            Assert.AreEqual(localToPanel.TransformPoint(local[i]), actual[i], "vertex " + i);
        Assert.IsTrue(!widget.RefreshGeometry(panel, false), "nothing changed since");
    }

    [Test]
    public void APivotChangeKeepsCornerZero()
    {
        UIRenderPanel panel;
        UIQuadWidget widget = WidgetUnderPanel(out panel);
        Transform t = widget.transform;
        t.localPosition = new Vector3(10f, 20f, 3f);
        t.localScale = new Vector3(31f, 17f, 1f);
        Vector3 before = UILayoutMath.WidgetWorldCorners(widget)[0];
        widget.pivot = UIPivot.BottomRight;
        Vector3 after = UILayoutMath.WidgetWorldCorners(widget)[0];
        Assert.AreNear(before.x, after.x, 1f, "corner 0 x within the rounding");
        Assert.AreNear(before.y, after.y, 1f, "corner 0 y within the rounding");
        Vector3 local = t.localPosition;
        Assert.AreEqual(Mathf.Round(local.x), local.x, "whole x");
        Assert.AreEqual(Mathf.Round(local.y), local.y, "whole y");
        Assert.AreEqual(3f, local.z, "z kept");
        Assert.AreEqual(new Vector3(26f, 12f, 3f), local, "moved by the size, halves to even");
    }

    [Test]
    public void SettingTheSameValueMarksNothing()
    {
        UIRenderPanel panel;
        UIQuadWidget widget = WidgetUnderPanel(out panel);
        widget.RefreshGeometry(panel, false);
        widget.color = Color.white;
        widget.pivot = UIPivot.Center;
        widget.depth = 0;
        Assert.IsTrue(!widget.RefreshGeometry(panel, false), "same colour, pivot and depth");
        Assert.AreEqual(1, widget.fills, "filled once");
        widget.color = Color.red;
        Assert.IsTrue(widget.RefreshGeometry(panel, false), "a new colour rebuilds");
        widget.depth = 4;
        Assert.IsTrue(panel.needsResort, "a new depth re-sorts the panel");
    }

    [Test]
    public void AnInvisibleWidgetClearsOnceAndAnEmptyFillStillReports()
    {
        UIRenderPanel panel;
        UIQuadWidget widget = WidgetUnderPanel(out panel);
        Assert.IsTrue(widget.RefreshGeometry(panel, false), "drawn");
        widget.alpha = 0.001f;
        Assert.IsTrue(!widget.isDrawn, "alpha 0.001 is not drawn");
        Assert.IsTrue(widget.RefreshGeometry(panel, false), "the vertices are cleared once");
        Assert.AreEqual(0, PanelPositions(widget).Length, "cleared");
        widget.Invalidate();
        Assert.IsTrue(!widget.RefreshGeometry(panel, false), "then false");

        widget.alpha = 1f;
        widget.emitNothing = true;
        Assert.IsTrue(widget.RefreshGeometry(panel, false), "an empty fill reports true");
    }

    [Test]
    public void UnequalListsAreLoggedAndLeftOut()
    {
        UIRenderPanel panel;
        UIQuadWidget widget = WidgetUnderPanel(out panel);
        widget.emitUnequal = true;
        Natives.BeginLogCapture();
        bool refill = widget.RefreshGeometry(panel, false);
        string[] log = Natives.EndLogCapture();
        Assert.IsTrue(refill, "the panel refills without it");
        Assert.AreEqual(1, log.Length, "one message");
        Assert.Contains("\"Root/Quad\"", log[0]);
        Assert.Contains("4 positions, 4 texture coordinates, 0 colours", log[0]);
        Assert.AreEqual(0, PanelPositions(widget).Length, "no geometry kept");
        Assert.IsTrue(!widget.RefreshGeometry(panel, false), "reported once");
    }

    [Test]
    public void SnapToPixelsByScaleParity()
    {
        float[][] cases = { new[] { 3f, 10.5f, 5.5f }, new[] { 4f, 10f, 6f } };
        foreach (float[] c in cases)
        {
            UIRenderPanel panel;
            UIQuadWidget widget = WidgetUnderPanel(out panel);
            widget.transform.localScale = new Vector3(c[0], c[0], 1f);
            widget.transform.localPosition = new Vector3(10.2f, 5.7f, 0f);
            widget.SnapToPixels();
            Assert.AreEqual(new Vector3(c[1], c[2], 0f), widget.transform.localPosition, "scale " + c[0]);
        }
    }

    [Test]
    public void ALayerMismatchIsLoggedAndRepaired()
    {
        GameObject root = new GameObject("Root");
        root.layer = 5;
        root.AddComponent<UIRenderPanel>();
        GameObject child = new GameObject("Quad");
        child.transform.parent = root.transform;
        UIQuadWidget widget = child.AddComponent<UIQuadWidget>();
        Natives.BeginLogCapture();
        widget.material = NewMaterial();
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(5, child.layer, "moved to the panel's layer");
        int warnings = 0;
        foreach (string line in log)
            if (line.Contains(UIToolkitText.LayerMoved))
                ++warnings;
        Assert.AreEqual(1, warnings, "one warning");
    }

    [Test]
    public void RegistrationFollowsMaterialActivityAndPanel()
    {
        UIRenderPanel panel;
        UIQuadWidget widget = WidgetUnderPanel(out panel);
        Assert.IsTrue(panel.members.Contains(widget), "attached by its material");
        widget.material = NewMaterial();
        Assert.IsTrue(panel.members.Contains(widget) && panel.members.count == 1, "re-registered once");
        widget.material = null;
        Assert.IsTrue(!panel.members.Contains(widget), "no material, detached");

        widget.material = NewMaterial();
        widget.enabled = false;
        Assert.IsTrue(!panel.members.Contains(widget), "disabled");
        Assert.IsTrue(widget.material == null, "disabling drops the material");
        widget.enabled = true;
        widget.material = NewMaterial();
        Assert.IsTrue(panel.members.Contains(widget), "enabled with a material");

        // A panel nearer to the widget takes over.
        GameObject middle = new GameObject("Middle");
        middle.transform.parent = panel.transform;
        UIRenderPanel nearer = middle.AddComponent<UIRenderPanel>();
        widget.transform.parent = middle.transform;
        widget.RecheckPanel();
        Assert.IsTrue(!panel.members.Contains(widget), "left the old panel");
        Assert.IsTrue(widget.material == null, "playing: the material is dropped on a panel change");
        widget.material = NewMaterial();
        Assert.IsTrue(nearer.members.Contains(widget) && widget.panel == nearer, "joined the nearer panel");
    }
}
}
