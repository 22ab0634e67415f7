using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A tip under a pixel camera of the 640 x 960 screen (world units are pixels from the bottom left), its
// parent at the origin: a block-font label at (10, -8) of scale 20 over a quad frame. The pointer is a
// finger of the host's touch table, which also drives the mouse.
public class UIHoverTipTests
{
    const int kLayer = 9;
    const int kUnseenLayer = 20;

    class Rig
    {
        public Camera camera;
        public GameObject top;
        public UIHoverTip tip;
    }

    static Rig Build(int layer, Action<UIHoverTip> configure)
    {
        Rig rig = new Rig();
        GameObject eye = new GameObject("Eye");
        rig.camera = eye.AddComponent<Camera>();
        rig.camera.orthographic = true;
        rig.camera.orthographicSize = 480f;
        rig.camera.nearClipPlane = 0.3f;
        rig.camera.farClipPlane = 100f;
        rig.camera.cullingMask = 1 << kLayer;
        eye.transform.position = new Vector3(320f, 480f, -10f);
        rig.top = new GameObject("Top");
        GameObject root = new GameObject("Tip");
        root.layer = layer;
        root.transform.parent = rig.top.transform;
        root.transform.localPosition = new Vector3(0f, 0f, 3f);
        GameObject frame = new GameObject("Frame");
        frame.layer = layer;
        frame.transform.parent = root.transform;
        Sample.SampleQuad quad = frame.AddComponent<Sample.SampleQuad>();
        GameObject text = new GameObject("Text");
        text.layer = layer;
        text.transform.parent = root.transform;
        text.transform.localPosition = new Vector3(10f, -8f, 0f);
        text.transform.localScale = new Vector3(20f, 20f, 1f);
        UITextBlock label = text.AddComponent<UITextBlock>();
        label.typeface = UIBlockGlyphs.Face("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
        label.depth = 1;
        rig.tip = root.AddComponent<UIHoverTip>();
        rig.tip.label = label;
        rig.tip.background = quad;
        if (configure != null)
            configure(rig.tip);
        SceneNatives.RunFrame(1f / 60f, 0);
        return rig;
    }

    static void CleanUp(Rig rig)
    {
        OrvunEngine.Object.DestroyImmediate(rig.tip.label.typeface.gameObject);
        OrvunEngine.Object.DestroyImmediate(rig.top);
        OrvunEngine.Object.DestroyImmediate(rig.camera.gameObject);
        InputNatives.Touch((int)TouchPhase.Ended, 0, 0f, 0f, 1);
        InputNatives.Frame();
    }

    static void PointAt(float x, float y)
    {
        InputNatives.Touch((int)TouchPhase.Began, 0, x * 0.5f, (960f - y) * 0.5f, 1);
        InputNatives.Frame();
    }

    // The frame around the text with the label's offset as its margins.
    static Vector2 ExpectedSize(UIHoverTip tip)
    {
        Vector2 c = tip.label.contentSize;
        return new Vector2(c.x * 20f + 10f * 2f, c.y * 20f + 8f * 2f);
    }

    [Test]
    public void ShowWithoutATipDoesNothing()
    {
        Assert.IsTrue(UIHoverTip.current == null, "no tip left over");
        UIHoverTip.Show("HELLO");
        Rig rig = Build(kLayer, null);
        Assert.IsTrue(UIHoverTip.current == rig.tip, "the woken tip is current");
        CleanUp(rig);
        Assert.IsTrue(UIHoverTip.current == null, "a destroyed tip is no longer current");
    }

    // Each case: pointer, and whether the tip is pushed left of it or up from it.
    [Test]
    public void TheTipSitsAtThePointerAndStaysOnScreen()
    {
        var cases = new[] {
            new { x = 100f, y = 500f, pushedLeft = false, pushedUp = false },
            new { x = 630f, y = 500f, pushedLeft = true, pushedUp = false },
            new { x = 100f, y = 10f, pushedLeft = false, pushedUp = true },
            new { x = 639f, y = 2f, pushedLeft = true, pushedUp = true },
        };
        foreach (var c in cases)
        {
            string what = "pointer (" + c.x + ", " + c.y + ")";
            Rig rig = Build(kLayer, null);
            PointAt(c.x, c.y);
            rig.tip.ShowText("HELLO THERE");
            Vector2 size = ExpectedSize(rig.tip);
            Assert.AreNear(size.x, rig.tip.anchorSize.x, 1e-3f, what + ": frame width");
            Assert.AreNear(size.y, rig.tip.anchorSize.y, 1e-3f, what + ": frame height");
            Assert.AreEqual(rig.tip.anchorSize, rig.tip.background.transform.localScale, what + ": frame scaled");
            Vector3 at = rig.tip.anchorPosition;
            float x = c.pushedLeft ? 640f - size.x : c.x;
            float y = c.pushedUp ? size.y : c.y;
            Assert.AreNear(x, at.x, 0.5f, what + ": left edge");
            Assert.AreNear(y, at.y, 0.5f, what + ": top edge");
            Assert.IsTrue(at.x == Mathf.Round(at.x) && at.y == Mathf.Round(at.y), what + ": whole pixels");
            Assert.IsTrue(at.x + size.x <= 640.5f && at.y - size.y >= -0.5f, what + ": inside the screen");
            Assert.AreEqual(3f, rig.tip.transform.localPosition.z, what + ": its own depth kept");
            CleanUp(rig);
        }
    }

    [Test]
    public void AnEmptyTextFadesOutAndKeepsTheText()
    {
        Rig rig = Build(kLayer, null);
        PointAt(200f, 600f);
        rig.tip.ShowText("HELLO");
        for (int i = 0; i < 60; ++i)
            SceneNatives.RunFrame(1f / 60f, 0);
        Assert.AreEqual(1f, rig.tip.visibility, "shown");
        foreach (string empty in new[] { "", null })
        {
            rig.tip.ShowText("HELLO");
            UIHoverTip.Show(empty);
            Assert.AreEqual(0f, rig.tip.targetVisibility, "fading out");
            Assert.AreEqual("HELLO", rig.tip.label.text, "the text kept");
        }
        for (int i = 0; i < 60; ++i)
            SceneNatives.RunFrame(1f / 60f, 0);
        Assert.IsTrue(rig.tip.visibility == 0f && rig.tip.label.color.a == 0f, "gone");
        CleanUp(rig);
    }

    [Test]
    public void WithoutACameraTheTipIsPlacedInCentredScreenPixels()
    {
        Rig rig = Build(kUnseenLayer, null);
        Assert.IsTrue(rig.tip.tipCamera == null, "no camera sees the tip's layer");
        PointAt(630f, 10f);
        rig.tip.ShowText("HELLO");
        Vector3 size = rig.tip.anchorSize;
        Assert.AreNear(640f - size.x - 320f, rig.tip.anchorPosition.x, 1e-3f, "pushed left, centred");
        Assert.AreNear(size.y - 480f, rig.tip.anchorPosition.y, 1e-3f, "pushed up, centred");
        CleanUp(rig);
    }

    [Test]
    public void AParentOfZeroScaleKeepsThePreviousAnchor()
    {
        Rig rig = Build(kLayer, null);
        PointAt(200f, 600f);
        rig.tip.ShowText("HELLO");
        Vector3 before = rig.tip.anchorPosition;
        rig.top.transform.localScale = new Vector3(1f, 0f, 1f);
        PointAt(300f, 300f);
        rig.tip.ShowText("HELLO");
        Assert.AreEqual(before, rig.tip.anchorPosition, "anchor kept");
        for (int i = 0; i < 5; ++i)
            SceneNatives.RunFrame(1f / 60f, 0);
        Vector3 p = rig.tip.transform.localPosition;
        Assert.IsTrue(!float.IsNaN(p.x) && !float.IsNaN(p.y), "no NaN in the position: " + p);
        rig.top.transform.localScale = Vector3.one;
        rig.tip.ShowText("HELLO");
        Assert.AreNear(300f, rig.tip.anchorPosition.x, 0.5f, "placed again once the scale is valid");
        CleanUp(rig);
    }
}
}
