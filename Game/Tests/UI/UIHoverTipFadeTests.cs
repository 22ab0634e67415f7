using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A tip's fade on engine time stepped at a 60 Hz capture rate: a block-font label at (10, -8) of scale
// 20 over a sized frame, with no camera on its layer.
public class UIHoverTipFadeTests
{
    static UIHoverTip Build(bool zoom)
    {
        GameObject root = new GameObject("Tip");
        root.layer = 20;
        GameObject frame = new GameObject("Frame");
        frame.layer = 20;
        frame.transform.parent = root.transform;
        UISizedWidget background = frame.AddComponent<UISizedWidget>();
        GameObject text = new GameObject("Text");
        text.layer = 20;
        text.transform.parent = root.transform;
        text.transform.localPosition = new Vector3(10f, -8f, 0f);
        text.transform.localScale = new Vector3(20f, 20f, 1f);
        UITextBlock label = text.AddComponent<UITextBlock>();
        label.typeface = UIBlockGlyphs.Face("HELO");
        UIHoverTip tip = root.AddComponent<UIHoverTip>();
        tip.label = label;
        tip.background = background;
        tip.zoomWhileFading = zoom;
        Time.captureFramerate = 60;
        Frame();
        return tip;
    }

    static void Frame()
    {
        LayoutHostNatives.StepEngineTime();
        SceneNatives.RunFrame(1f / 60f, 0);
    }

    static void CleanUp(UIHoverTip tip)
    {
        Time.captureFramerate = 0;
        OrvunEngine.Object.DestroyImmediate(tip.label.typeface.gameObject);
        OrvunEngine.Object.DestroyImmediate(tip.gameObject);
    }

    // At 60 frames a second with speed 10 each frame covers a sixth of what is left; alpha is visibility².
    [Test]
    public void ItFadesInWithASlideAndAZoomOrOnlyFades()
    {
        foreach (bool zoom in new[] { true, false })
        {
            UIHoverTip tip = Build(zoom);
            Assert.AreEqual(0f, tip.label.color.a, "hidden at start");
            tip.ShowText("HELLO");
            Vector3 anchor = tip.anchorPosition;
            Vector3 resting = tip.transform.localPosition;
            Vector3 size = tip.anchorSize;
            float expected = 0f;
            int frames = 0;
            while (frames < 100)
            {
                Frame();
                ++frames;
                float next = expected + (1f - expected) / 6f;
                expected = 1f - next < 0.001f ? 1f : next;
                string what = "zoom " + zoom + ", frame " + frames;
                Assert.AreNear(expected, tip.visibility, 1e-4f, what);
                Assert.AreNear(expected * expected, tip.label.color.a, 1e-4f, what + ": alpha");
                Assert.AreNear(expected * expected, tip.background.color.a, 1e-4f, what + ": frame alpha");
                Vector3 p = tip.transform.localPosition;
                float s = tip.transform.localScale.x;
                if (zoom)
                {
                    Assert.AreNear(anchor.x + size.x * 0.25f * (1f - expected), p.x, 1e-3f, what + ": slides left");
                    Assert.AreNear(anchor.y - size.y * 0.25f * (1f - expected), p.y, 1e-3f, what + ": slides up");
                    Assert.AreNear(1.5f - 0.5f * expected, s, 1e-4f, what + ": shrinks");
                }
                else
                    Assert.IsTrue(p == resting && s == 1f, what + ": only fades");
                if (expected == 1f)
                    break;
            }
            Assert.IsTrue(frames > 30 && frames < 45, "snapped once within 0.001 after " + frames + " frames");
            CleanUp(tip);
        }
    }
}
}
