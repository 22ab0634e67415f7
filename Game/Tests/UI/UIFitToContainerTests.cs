using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UIFitToContainerTests
{
    // A fit under a clipping panel of the size, on a root of its own.
    static UIFitToContainer FitInClip(string name, Vector2 clipSize)
    {
        return FitInClip(name, clipSize, false);
    }

    static UIFitToContainer FitInClip(string name, Vector2 clipSize, bool animated)
    {
        GameObject root = new GameObject(name);
        UIRenderPanel panel = root.AddComponent<UIRenderPanel>();
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(30f, -20f, clipSize.x, clipSize.y);
        GameObject go = UIHelper.CreateChild(root);
        if (animated)
            UILayout.HoldingAnimation(go, Vector2.zero);
        UIFitToContainer fit = go.AddComponent<UIFitToContainer>();
        fit.containerPanel = panel;
        fit.transform.localScale = new Vector3(1f, 1f, 5f);
        return fit;
    }

    struct FitCase
    {
        public UIFitToContainer.FitStyle style;
        public Vector2 container;
        public Vector2 fraction;
        public Vector2 natural;
        public Vector3 scale;
    }

    [Test]
    public void EachStyleScalesByTheContainer()
    {
        Vector2 one = Vector2.one;
        FitCase[] cases = {
            new FitCase { style = UIFitToContainer.FitStyle.Both, container = new Vector2(400f, 300f),
                          fraction = new Vector2(0.5f, 1f), natural = one, scale = new Vector3(200f, 300f, 5f) },
            new FitCase { style = UIFitToContainer.FitStyle.Width, container = new Vector2(400f, 300f),
                          fraction = new Vector2(0.5f, 0.25f), natural = one, scale = new Vector3(200f, 1f, 5f) },
            new FitCase { style = UIFitToContainer.FitStyle.Height, container = new Vector2(400f, 300f),
                          fraction = new Vector2(0.5f, 0.25f), natural = one, scale = new Vector3(1f, 75f, 5f) },
            new FitCase { style = UIFitToContainer.FitStyle.FromHeight, container = new Vector2(400f, 300f),
                          fraction = new Vector2(0.5f, 0.25f), natural = one, scale = new Vector3(150f, 75f, 5f) },
            new FitCase { style = UIFitToContainer.FitStyle.Cover, container = new Vector2(16f, 9f), fraction = one,
                          natural = new Vector2(4f, 3f), scale = new Vector3(16f, 12f, 5f) },
            new FitCase { style = UIFitToContainer.FitStyle.Contain, container = new Vector2(16f, 9f), fraction = one,
                          natural = new Vector2(4f, 3f), scale = new Vector3(12f, 9f, 5f) },
            new FitCase { style = UIFitToContainer.FitStyle.Cover, container = new Vector2(9f, 16f), fraction = one,
                          natural = new Vector2(4f, 3f), scale = new Vector3(16f * 4f / 3f, 16f, 5f) },
            new FitCase { style = UIFitToContainer.FitStyle.Contain, container = new Vector2(9f, 16f), fraction = one,
                          natural = new Vector2(4f, 3f), scale = new Vector3(9f, 9f * 3f / 4f, 5f) },
            new FitCase { style = UIFitToContainer.FitStyle.Off, container = new Vector2(400f, 300f), fraction = one,
                          natural = one, scale = new Vector3(1f, 1f, 5f) },
        };
        UIFitToContainer[] fits = new UIFitToContainer[cases.Length];
        for (int i = 0; i < cases.Length; ++i)
        {
            fits[i] = FitInClip(cases[i].style.ToString(), cases[i].container);
            fits[i].fitStyle = cases[i].style;
            fits[i].sizeFraction = cases[i].fraction;
            fits[i].naturalSize = cases[i].natural;
        }
        UILayout.Frame();
        for (int i = 0; i < cases.Length; ++i)
            UILayout.ExpectNear(cases[i].scale, fits[i].transform.localScale, 0.0001f,
                                cases[i].style + " in " + cases[i].container);
    }

    [Test]
    public void ANonClippingPanelIsTheScreen()
    {
        GameObject root = new GameObject("Root");
        UIRenderPanel panel = root.AddComponent<UIRenderPanel>();
        UIFitToContainer fit = UIHelper.CreateChild<UIFitToContainer>(root);
        fit.containerPanel = panel;
        fit.fitStyle = UIFitToContainer.FitStyle.Both;
        UILayout.Frame();
        UILayout.ExpectNear(new Vector3(960f, 640f, 1f), fit.transform.localScale, 0.0001f, "the 960 x 640 screen");
    }

    [Test]
    public void AWidgetContainerIsItsScaledContent()
    {
        GameObject root = new GameObject("Root");
        UISizedWidget frame = UIHelper.CreateChild<UISizedWidget>(root);
        frame.size = new Vector2(2f, 0.5f);
        frame.transform.localScale = new Vector3(80f, 60f, 1f);
        UIFitToContainer fit = UIHelper.CreateChild<UIFitToContainer>(root);
        fit.containerWidget = frame;
        fit.fitStyle = UIFitToContainer.FitStyle.Both;
        fit.sizeFraction = new Vector2(0.5f, 0.5f);
        UILayout.Frame();
        // The content 2 x 0.5 at the scale 80 x 60 is 160 x 30.
        UILayout.ExpectNear(new Vector3(80f, 15f, 1f), fit.transform.localScale, 0.0001f, "half the widget");
    }

    // A fixed-height root of 720 on a screen 1536 high measures the camera's viewport in its
    // virtual pixels: 2048 x 1536 becomes 960 x 720.
    [Test]
    public void ACameraContainerIsMeasuredInTheRootsVirtualPixels()
    {
        LayoutHostNatives.SetScreenSize(2048, 1536);
        Camera camera = UILayout.PixelCamera(1536);
        GameObject root = new GameObject("Root");
        UIScaleRoot scaleRoot = root.AddComponent<UIScaleRoot>();
        scaleRoot.heightMode = UIScaleRoot.HeightMode.FixedHeight;
        scaleRoot.manualHeight = 720;
        UIFitToContainer fit = UIHelper.CreateChild<UIFitToContainer>(root);
        fit.fitStyle = UIFitToContainer.FitStyle.Both;
        UILayout.Frame();
        Vector3 measured = fit.transform.localScale;
        LayoutHostNatives.SetScreenSize(960, 640);
        Assert.IsTrue(fit.viewCamera == camera, "the camera of its layer");
        UILayout.ExpectNear(new Vector3(2048f * 720f / 1536f, 720f, 1f), measured, 0.001f, "in virtual pixels");
    }

    [Test]
    public void APlayingAnimationLeavesTheScale()
    {
        UIFitToContainer fit = FitInClip("Animated", new Vector2(400f, 300f), true);
        fit.fitStyle = UIFitToContainer.FitStyle.Both;
        Animation animation = fit.GetComponent<Animation>();
        UILayout.Frame();
        Assert.IsTrue(animation.isPlaying, "the animation plays");
        UILayout.ExpectNear(new Vector3(1f, 1f, 5f), fit.transform.localScale, 0f, "while it plays");
        animation.Stop();
        UILayout.Frame();
        UILayout.ExpectNear(new Vector3(400f, 300f, 5f), fit.transform.localScale, 0.0001f, "once it stopped");
    }

    // A collapsed panel or a zero natural size would divide by zero: the last good scale stays.
    [Test]
    public void AZeroContainerOrNaturalSizeLeavesTheScale()
    {
        UIFitToContainer[] fits = {
            FitInClip("Cover, zero high", new Vector2(16f, 0f)), FitInClip("Contain, zero high", new Vector2(16f, 0f)),
            FitInClip("Cover, nothing", new Vector2(0f, 0f)), FitInClip("Contain, natural 0 x 3", new Vector2(16f, 9f)),
            FitInClip("Cover, natural 4 x 0", new Vector2(16f, 9f)),
        };
        UIFitToContainer.FitStyle[] styles = {
            UIFitToContainer.FitStyle.Cover, UIFitToContainer.FitStyle.Contain, UIFitToContainer.FitStyle.Cover,
            UIFitToContainer.FitStyle.Contain, UIFitToContainer.FitStyle.Cover,
        };
        Vector2[] naturals = { new Vector2(4f, 3f), new Vector2(4f, 3f), new Vector2(4f, 3f), new Vector2(0f, 3f),
                               new Vector2(4f, 0f) };
        for (int i = 0; i < fits.Length; ++i)
        {
            fits[i].fitStyle = styles[i];
            fits[i].naturalSize = naturals[i];
            fits[i].transform.localScale = new Vector3(7f, 8f, 5f);
        }
        UILayout.Frame();
        foreach (UIFitToContainer fit in fits)
            Assert.AreEqual(new Vector3(7f, 8f, 5f), fit.transform.localScale, fit.gameObject.name);
    }
}
}
