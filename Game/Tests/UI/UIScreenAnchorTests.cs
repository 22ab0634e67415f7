using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Anchors on the runner's 960 x 640 screen. With the pixel camera a world point is its pixel minus
// (480, 320), so every expected position is worked out from the screen pixel the side names.
public class UIScreenAnchorTests
{
    static UIScreenAnchor NewAnchor(string name)
    {
        GameObject go = new GameObject(name);
        return go.AddComponent<UIScreenAnchor>();
    }

    static Vector3 WorldOfPixel(float x, float y)
    {
        return new Vector3(x - 480f, y - 320f, 0f);
    }

    struct SideCase
    {
        public UIScreenAnchor.Side side;
        public Vector2 offset;
        public Vector2 pixel;
    }

    [Test]
    public void EachSideOfTheCameraRectangleIsItsScreenPixel()
    {
        UIToolkitPlatform.platformCode = 8;
        Camera camera = UILayout.PixelCamera(640);
        Assert.AreEqual(new Rect(0f, 0f, 960f, 640f), camera.pixelRect, "the camera's pixel rectangle");
        SideCase[] cases = {
            new SideCase { side = UIScreenAnchor.Side.Center, pixel = new Vector2(480f, 320f) },
            new SideCase { side = UIScreenAnchor.Side.TopRight, offset = new Vector2(-0.1f, -0.1f),
                           pixel = new Vector2(864f, 576f) },
            new SideCase { side = UIScreenAnchor.Side.BottomLeft, pixel = new Vector2(0f, 0f) },
            new SideCase { side = UIScreenAnchor.Side.Left, pixel = new Vector2(0f, 320f) },
            new SideCase { side = UIScreenAnchor.Side.TopLeft, pixel = new Vector2(0f, 640f) },
            new SideCase { side = UIScreenAnchor.Side.Top, pixel = new Vector2(480f, 640f) },
            new SideCase { side = UIScreenAnchor.Side.Right, pixel = new Vector2(960f, 320f) },
            new SideCase { side = UIScreenAnchor.Side.BottomRight, pixel = new Vector2(960f, 0f) },
            new SideCase { side = UIScreenAnchor.Side.Bottom, offset = new Vector2(0.25f, 0.5f),
                           pixel = new Vector2(720f, 320f) },
        };
        UIScreenAnchor[] anchors = new UIScreenAnchor[cases.Length];
        for (int i = 0; i < cases.Length; ++i)
        {
            anchors[i] = NewAnchor(cases[i].side.ToString());
            anchors[i].side = cases[i].side;
            anchors[i].offsetFraction = cases[i].offset;
            anchors[i].transform.position = new Vector3(3f, 4f, 0f);
        }
        UILayout.Frame();
        for (int i = 0; i < cases.Length; ++i)
        {
            Assert.IsTrue(anchors[i].screenCamera == camera, "found the camera of its layer");
            Vector3 expected = WorldOfPixel(cases[i].pixel.x, cases[i].pixel.y);
            UILayout.ExpectNear(expected, anchors[i].transform.position, 0.001f, cases[i].side.ToString());
            Vector3 screen = camera.WorldToScreenPoint(anchors[i].transform.position);
            UILayout.ExpectNear(new Vector3(cases[i].pixel.x, cases[i].pixel.y, 10f), screen, 0.001f,
                                cases[i].side + " on screen");
        }
    }

    [Test]
    public void TheHalfPixelShiftDependsOnPlatformAndShaderLevel()
    {
        UILayout.PixelCamera(640);
        int[,] cases = { { 2, 30, 1 }, { 2, 40, 0 }, { 8, 30, 0 }, { 8, 40, 0 } };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            UIToolkitPlatform.platformCode = cases[i, 0];
            UIToolkitPlatform.graphicsShaderLevel = cases[i, 1];
            UIScreenAnchor anchor = NewAnchor("Anchor " + i);
            anchor.side = UIScreenAnchor.Side.Center;
            // The pixel (480.4, 320.4) rounds to (480, 320) before any shift.
            anchor.offsetFraction = new Vector2(0.4f / 960f, 0.4f / 640f);
            UILayout.Frame();
            float shift = cases[i, 2] * 0.5f;
            string what = "platform " + cases[i, 0] + ", shader level " + cases[i, 1];
            UILayout.ExpectNear(new Vector3(-shift, shift, 0f), anchor.transform.position, 0.001f, what);
            anchor.halfPixelShift = false;
            UILayout.Frame();
            UILayout.ExpectNear(Vector3.zero, anchor.transform.position, 0.001f, what + " with the shift turned off");
        }
    }

    [Test]
    public void APlayingAnimationKeepsThePositionItGives()
    {
        UILayout.PixelCamera(640);
        GameObject go = new GameObject("Animated");
        go.transform.position = new Vector3(7f, 9f, 0f);
        Animation animation = UILayout.HoldingAnimation(go, new Vector2(7f, 9f));
        UIScreenAnchor anchor = go.AddComponent<UIScreenAnchor>();
        anchor.side = UIScreenAnchor.Side.TopRight;
        UILayout.Frame();
        UILayout.Frame();
        Assert.IsTrue(animation.isPlaying, "the animation plays");
        UILayout.ExpectNear(new Vector3(7f, 9f, 0f), anchor.transform.position, 0.001f, "while it plays");
        animation.Stop();
        UILayout.Frame();
        UILayout.ExpectNear(WorldOfPixel(960f, 640f), anchor.transform.position, 0.001f, "once it stopped");
    }

    // The panel's rectangle, in the panel's space, is the screen times the root's active height over the
    // screen height: 1136 x 640 at 640 spans (-568, -320) to (568, 320); at 720 it is 720 / 640 larger.
    [Test]
    public void ANonClippingPanelSpansTheVirtualScreenOfTheRoot()
    {
        LayoutHostNatives.SetScreenSize(1136, 640);
        int[] heights = { 640, 720 };
        Vector2[] corners = { new Vector2(568f, 320f), new Vector2(639f, 360f) };
        for (int i = 0; i < heights.Length; ++i)
        {
            GameObject root = new GameObject("Root " + heights[i]);
            UIScaleRoot scaleRoot = root.AddComponent<UIScaleRoot>();
            scaleRoot.manualHeight = heights[i];
            UIRenderPanel panel = UIHelper.CreateChild<UIRenderPanel>(root);
            panel.transform.localPosition = new Vector3(10f, 20f, 0f);
            UIScreenAnchor low = UIHelper.CreateChild<UIScreenAnchor>(root);
            low.panelFrame = panel;
            low.side = UIScreenAnchor.Side.BottomLeft;
            UIScreenAnchor high = UIHelper.CreateChild<UIScreenAnchor>(root);
            high.panelFrame = panel;
            high.side = UIScreenAnchor.Side.TopRight;
            // The root scales itself in its first update; the second frame places under that scale.
            UILayout.Frame();
            UILayout.Frame();
            Vector3 lowLocal = panel.transform.InverseTransformPoint(low.transform.position);
            Vector3 highLocal = panel.transform.InverseTransformPoint(high.transform.position);
            string what = "active height " + heights[i];
            UILayout.ExpectNear(new Vector3(-corners[i].x, -corners[i].y, 0f), lowLocal, 0.01f, what + ", bottom left");
            UILayout.ExpectNear(new Vector3(corners[i].x, corners[i].y, 0f), highLocal, 0.01f, what + ", top right");
        }
        LayoutHostNatives.SetScreenSize(960, 640);
    }

    [Test]
    public void AClippingPanelUsesItsClipRectangle()
    {
        GameObject root = new GameObject("Root");
        UIRenderPanel panel = root.AddComponent<UIRenderPanel>();
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(100f, 50f, 200f, 80f);
        panel.transform.position = new Vector3(5f, 6f, 0f);
        UIScreenAnchor anchor = UIHelper.CreateChild<UIScreenAnchor>(root);
        anchor.panelFrame = panel;
        anchor.side = UIScreenAnchor.Side.TopLeft;
        anchor.offsetFraction = new Vector2(0.1f, -0.25f);
        anchor.transform.position = new Vector3(0f, 0f, 3f);
        UILayout.Frame();
        // (100 - 100 + 0.1 * 200, 50 + 40 - 0.25 * 80) in the panel, then the panel's offset; z stays.
        UILayout.ExpectNear(new Vector3(20f + 5f, 70f + 6f, 3f), anchor.transform.position, 0.001f, "top left");
    }

    // Content 2 x 0.5 at the scale 60 x 20 is a 120 x 10 rectangle, placed by the pivot.
    [Test]
    public void AWidgetFrameUsesItsPivotShiftAndContentSize()
    {
        GameObject root = new GameObject("Root");
        root.transform.position = new Vector3(-4f, 2f, 0f);
        UISizedWidget frame = UIHelper.CreateChild<UISizedWidget>(root);
        frame.size = new Vector2(2f, 0.5f);
        frame.pivot = UIPivot.TopLeft;
        frame.transform.localPosition = new Vector3(30f, 40f, 0f);
        frame.transform.localScale = new Vector3(60f, 20f, 1f);
        UIScreenAnchor anchor = UIHelper.CreateChild<UIScreenAnchor>(root);
        anchor.widgetFrame = frame;
        anchor.side = UIScreenAnchor.Side.BottomRight;
        UILayout.Frame();
        // Top-left pivot: the rectangle runs right and down from (30, 40) to (150, 30).
        UILayout.ExpectNear(new Vector3(150f - 4f, 30f + 2f, 0f), anchor.transform.position, 0.001f, "bottom right");
        frame.pivot = UIPivot.Center;
        frame.transform.localPosition = new Vector3(30f, 40f, 0f);
        anchor.side = UIScreenAnchor.Side.Left;
        UILayout.Frame();
        // Centred: (-30, 35) to (90, 45).
        UILayout.ExpectNear(new Vector3(-30f - 4f, 40f + 2f, 0f), anchor.transform.position, 0.001f, "centre pivot, left");
    }

    [Test]
    public void PlaceOnceRemovesTheComponentOnlyInPlay()
    {
        UILayout.PixelCamera(640);
        bool kept = UIToolkitPlatform.isPlaying;
        try
        {
            foreach (bool playing in new[] { true, false })
            {
                UIToolkitPlatform.isPlaying = playing;
                UIScreenAnchor anchor = NewAnchor(playing ? "In play" : "Outside play");
                GameObject go = anchor.gameObject;
                anchor.side = UIScreenAnchor.Side.BottomLeft;
                anchor.placeOnce = true;
                UILayout.Frame();
                UILayout.Frame();
                UILayout.ExpectNear(WorldOfPixel(0f, 0f), go.transform.position, 0.001f, go.name + ", placed");
                Assert.AreEqual(!playing, go.GetComponent<UIScreenAnchor>() != null, go.name + ", component kept");
            }
        }
        finally
        {
            UIToolkitPlatform.isPlaying = kept;
        }
    }

    [Test]
    public void WithNothingToAnchorToItNeverMoves()
    {
        UIScreenAnchor anchor = NewAnchor("Alone");
        anchor.side = UIScreenAnchor.Side.TopRight;
        anchor.transform.position = new Vector3(7f, 8f, 9f);
        UILayout.Frame();
        UILayout.Frame();
        Assert.IsTrue(anchor.screenCamera == null, "no camera draws its layer");
        Assert.AreEqual(new Vector3(7f, 8f, 9f), anchor.transform.position, "position");
    }

    [Test]
    public void AnUnchangedPositionIsNotWrittenAgain()
    {
        UILayout.PixelCamera(640);
        UIScreenAnchor anchor = NewAnchor("Still");
        anchor.side = UIScreenAnchor.Side.Top;
        UILayout.Frame();
        Transform t = anchor.transform;
        Assert.IsTrue(t.hasChanged, "the first placement moved it");
        t.hasChanged = false;
        UILayout.Frame();
        Assert.IsTrue(!t.hasChanged, "the same placement is not written");
        anchor.side = UIScreenAnchor.Side.Bottom;
        UILayout.Frame();
        Assert.IsTrue(t.hasChanged, "a new placement is written");
    }
}
}
