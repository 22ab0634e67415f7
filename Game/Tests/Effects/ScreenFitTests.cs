using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Effects;

namespace OrvunGameEffectsTests
{
public class ScreenFitTests
{
    static GameObject Item(Transform parent, string name, float y)
    {
        GameObject item = new GameObject(name);
        item.transform.parent = parent;
        item.transform.position = new Vector3(0.4f, y, 2f);
        item.AddComponent<UIWidget>();
        return item;
    }

    struct WheelCase
    {
        public float y, x, scale, alpha;
        public int depth;
    }

    [Test]
    public void WheelItemsBendShrinkSinkAndFadeWithTheirDistance()
    {
        WheelCase[] cases = {
            new WheelCase { y = 1f, x = 0f, scale = 0.9f, depth = 50, alpha = 1f },
            new WheelCase { y = 1.5f, x = -0.15f, scale = 0.65f, depth = 45, alpha = 0.5f },
            new WheelCase { y = 0.5f, x = -0.15f, scale = 0.65f, depth = 45, alpha = 0.5f },
            // Nothing is clamped.
            new WheelCase { y = 3f, x = -0.6f, scale = -0.1f, depth = 30, alpha = -1f },
        };
        bool[] withContainer = { true, false };
        foreach (bool contained in withContainer)
        {
            GameObject list = new GameObject("Wheel");
            GameObject anchor = new GameObject("Anchor");
            anchor.transform.position = new Vector3(0f, 1f, 0f);
            // Without a container the items are the children of the list's last child.
            new GameObject("Other").transform.parent = list.transform;
            GameObject holder = new GameObject("Items");
            holder.transform.parent = list.transform;
            GameObject[] items = new GameObject[cases.Length];
            for (int i = 0; i < cases.Length; ++i)
                items[i] = Item(holder.transform, "Item" + i, cases[i].y);
            WheelListLayout wheel = list.AddComponent<WheelListLayout>();
            wheel.anchor = anchor;
            if (contained)
                wheel.container = holder;
            EffectScene.Frame();
            Assert.AreEqual(cases.Length, wheel.items.Count, "contained " + contained + ": the items");
            for (int i = 0; i < cases.Length; ++i)
            {
                string what = "contained " + contained + ", item at y " + cases[i].y;
                Transform t = items[i].transform;
                Assert.AreNear(cases[i].x, t.position.x, 1e-5f, what + ": x");
                Assert.AreNear(cases[i].y, t.position.y, 1e-5f, what + ": y kept");
                Assert.AreNear(cases[i].scale, t.localScale.x, 1e-5f, what + ": scale");
                Assert.AreNear(1f, t.localScale.z, 1e-6f, what + ": depth scale");
                UIWidget widget = items[i].GetComponent<UIWidget>();
                Assert.AreEqual(cases[i].depth, widget.depth, what + ": depth");
                Assert.AreNear(cases[i].alpha, widget.alpha, 1e-5f, what + ": alpha");
            }
            EffectScene.Destroy(list, anchor);
        }
    }

    [Test]
    public void NumberedChildrenAreOrderedAndShadedDarkerDownTheList()
    {
        GameObject list = new GameObject("Shades");
        string[] names = { "10", "2", "33", "2", "7", "8", "9", "11", "12", "13", "14", "1" };
        foreach (string name in names)
        {
            GameObject child = new GameObject(name);
            child.transform.parent = list.transform;
            child.AddComponent<UIWidget>();
        }
        GameObject firstTwo = list.transform.GetChild(1).gameObject;
        NumberedShadeList shades = list.AddComponent<NumberedShadeList>();
        EffectScene.Frame();
        string[] sorted = { "1", "2", "2", "7", "8", "9", "10", "11", "12", "13", "14", "33" };
        for (int i = 0; i < sorted.Length; ++i)
            Assert.AreEqual(sorted[i], shades.items[i].name, "place " + i);
        Assert.IsTrue(shades.items[1] == firstTwo, "equal numbers keep their order");

        // Eight frames of a 30th of a second: 0.033 s left.
        for (int i = 0; i < 7; ++i)
            EffectScene.Frame();
        Assert.AreEqual(Color.white, shades.items[1].GetComponent<UIWidget>().color, "not shaded before 0.3 s");
        EffectScene.Frame();
        EffectScene.Frame();
        for (int i = 0; i < sorted.Length; ++i)
            Assert.AreNear(1f - i / 10f, shades.items[i].GetComponent<UIWidget>().color.r, 1e-5f, "the shade of place " + i);
        Assert.AreNear(0.3f, shades.timer, 1e-6f, "the timer starts again");
        EffectScene.Destroy(list);
    }

    [Test]
    public void AStretchedObjectTakesTheScreensSize()
    {
        LayoutHostNatives.SetScreenSize(960, 640);
        StretchMode[] modes = { StretchMode.Both, StretchMode.WidthOnly, StretchMode.HeightOnly };
        Vector3[] scales = { new Vector3(1248f, 768f, 1f), new Vector3(960f, 3f, 1f), new Vector3(2f, 640f, 1f) };
        for (int i = 0; i < modes.Length; ++i)
        {
            GameObject backdrop = new GameObject("Backdrop");
            backdrop.transform.localScale = new Vector3(2f, 3f, 4f);
            backdrop.AddComponent<ScreenStretch>().mode = modes[i];
            EffectScene.Frame();
            Assert.AreEqual(scales[i], backdrop.transform.localScale, modes[i] + " on 960 x 640");
            LayoutHostNatives.SetScreenSize(1136, 640);
            EffectScene.Frame();
            if (modes[i] == StretchMode.Both)
                Assert.AreEqual(new Vector3(1136f * 1.3f, 768f, 1f), backdrop.transform.localScale, "the screen's new width, next frame");
            LayoutHostNatives.SetScreenSize(960, 640);
            EffectScene.Destroy(backdrop);
        }
    }

    static UIRenderPanel FittedPanel(FitAxis axis, float designSize, out GameObject parent)
    {
        parent = new GameObject("Lobby");
        parent.transform.localScale = new Vector3(0.5f, 0.5f, 0.5f);
        GameObject panelObject = new GameObject("Clipped");
        panelObject.transform.parent = parent.transform;
        panelObject.transform.localScale = new Vector3(1.5f, 2f, 1f);
        new GameObject("Content").transform.parent = panelObject.transform;
        UIRenderPanel panel = panelObject.AddComponent<UIRenderPanel>();
        panel.clipRect = new Vector4(10f, 20f, 300f, 200f);
        PanelScreenFit fit = panelObject.AddComponent<PanelScreenFit>();
        fit.fitAxis = axis;
        fit.designSize = designSize;
        EffectScene.Frame();
        EffectScene.Frame();
        return panel;
    }

    [Test]
    public void AFittedPanelWidensItsClipByTheScreenOverItsDesign()
    {
        LayoutHostNatives.SetScreenSize(1136, 640);
        FitAxis[] axes = { FitAxis.Width, FitAxis.Height };
        Vector4[] clips = { new Vector4(10f, 20f, 300f * 1136f / 960f, 200f), new Vector4(10f, 20f, 300f, 200f * 640f / 960f) };
        float[] scales = { 2f, 1.5f };
        for (int i = 0; i < axes.Length; ++i)
        {
            GameObject parent;
            UIRenderPanel panel = FittedPanel(axes[i], 960f, out parent);
            Vector4 clip = panel.clipRect;
            for (int c = 0; c < 4; ++c)
                Assert.AreNear(clips[i][c], clip[c], 1e-3f, axes[i] + ": clip component " + c);
            Transform t = panel.transform;
            Assert.IsTrue(t.parent == parent.transform, axes[i] + ": back under its parent");
            Assert.AreEqual("Content", t.GetChild(0).name, axes[i] + ": with its child");
            Assert.AreNear(scales[i], t.localScale.x, 1e-5f, axes[i] + ": the kept scale in every axis");
            Assert.AreNear(scales[i], t.localScale.z, 1e-5f, axes[i] + ": z too");
            EffectScene.Destroy(parent);
        }
        LayoutHostNatives.SetScreenSize(960, 640);
    }

    [Test]
    public void APanelWithoutADesignSizeIsNotFitted()
    {
        GameObject parent;
        Natives.BeginLogCapture();
        UIRenderPanel panel = FittedPanel(FitAxis.Width, 0f, out parent);
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(1, logged.Length, "one warning");
        Assert.Contains("PanelScreenFit on Clipped", logged[0]);
        Assert.AreEqual(new Vector4(10f, 20f, 300f, 200f), panel.clipRect, "the clip as it was");
        Assert.AreEqual(new Vector3(1.5f, 2f, 1f), panel.transform.localScale, "the scale as it was");
        EffectScene.Destroy(parent);
    }
}
}
