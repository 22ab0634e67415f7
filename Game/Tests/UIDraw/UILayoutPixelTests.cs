using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Layout helpers drawn on Mesa's OpenGL ES 2.0 into targets of screen sizes. Each camera maps one
// world unit to one pixel with the origin at the target's bottom-left corner, so the expected pixels
// follow from the sizes alone.
public class UILayoutPixelTests
{
    static Color32[] Read(RenderTexture target)
    {
        RenderTexture.active = target;
        Texture2D picture = new Texture2D(target.width, target.height, TextureFormat.ARGB32, false);
        picture.ReadPixels(new Rect(0, 0, target.width, target.height), 0, 0);
        RenderTexture.active = null;
        return picture.GetPixels32();
    }

    static bool Same(Color32 got, Color expected)
    {
        Color32 want = expected;
        return System.Math.Abs(got.r - want.r) <= 1 && System.Math.Abs(got.g - want.g) <= 1 &&
               System.Math.Abs(got.b - want.b) <= 1;
    }

    // A 20 x 20 picture with its top-right pivot, anchored to the camera's top-right corner, covers the
    // last 20 columns and rows of the target and nothing beside them.
    [Test]
    public void ATopRightAnchorTouchesTheCornerAtEverySize()
    {
        UIDraw.LoadShader("UIColored.shader", "UI/Colored");
        UIDraw.LoadToolkitShaders();
        Texture2D white = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        white.SetPixels32(new Color32[] { Color.white, Color.white, Color.white, Color.white });
        white.Apply();
        int[,] sizes = { { 960, 640 }, { 2048, 1536 } };
        for (int i = 0; i < sizes.GetLength(0); ++i)
        {
            int w = sizes[i, 0], h = sizes[i, 1];
            Camera camera = UIPixelTests.TargetCamera("Eye " + w, w, h, UIPixelTests.Clear);
            UIRenderPanel panel = UIDraw.NewPanel("Panel " + w);
            UIPicture picture = UIHelper.CreateChild<UIPicture>(panel.gameObject);
            picture.mainTexture = white;
            picture.color = Color.red;
            picture.pivot = UIPivot.TopRight;
            picture.transform.localScale = new Vector3(20f, 20f, 1f);
            picture.transform.position = new Vector3(w * 0.5f, h * 0.5f, 0f);
            UIScreenAnchor anchor = picture.gameObject.AddComponent<UIScreenAnchor>();
            anchor.side = UIScreenAnchor.Side.TopRight;
            UIDraw.Frame();
            UIDraw.Frame();
            Assert.IsTrue(anchor.screenCamera == camera, "the camera of its layer");
            camera.Render();
            Color32[] shown = Read(camera.targetTexture);
            int[,] probes = { { w - 1, h - 1 }, { w - 20, h - 20 }, { w - 1, h - 20 }, { w - 20, h - 1 },
                              { w - 21, h - 1 }, { w - 1, h - 21 }, { w - 21, h - 21 } };
            bool[] inside = { true, true, true, true, false, false, false };
            for (int p = 0; p < inside.Length; ++p)
            {
                int x = probes[p, 0], y = probes[p, 1];
                Color want = inside[p] ? Color.red : UIPixelTests.Clear;
                Color32 got = shown[y * w + x];
                Assert.IsTrue(Same(got, want), w + " x " + h + " at (" + x + ", " + y + "): expected " + want + ", got " + got);
            }
            Object.DestroyImmediate(panel.gameObject);
            Object.DestroyImmediate(camera.gameObject);
        }
    }

    // Markers at pixels (4, 12) and (12, 6) of the 16 x 16 screen give the viewport (0.25, 0.375, 0.5,
    // 0.375): columns 4 to 11 and rows 6 to 11 take the region camera's clear colour, all others the
    // reference camera's.
    [Test]
    public void TheRegionCamerasClearColourFillsExactlyItsViewport()
    {
        Assert.AreEqual(16, Screen.width, "the runner's screen width");
        Assert.AreEqual(16, Screen.height, "the runner's screen height");
        Camera reference = UIPixelTests.TargetCamera("Reference", 16, 16, UIPixelTests.Clear);
        Camera own = new GameObject("Preview").AddComponent<Camera>();
        own.orthographic = true;
        own.clearFlags = CameraClearFlags.SolidColor;
        own.backgroundColor = Color.red;
        own.cullingMask = 0;
        own.targetTexture = reference.targetTexture;
        UIRegionCamera region = own.gameObject.AddComponent<UIRegionCamera>();
        region.referenceCamera = reference;
        region.topLeftMarker = new GameObject("Top left").transform;
        region.topLeftMarker.position = new Vector3(4f, 12f, 0f);
        region.bottomRightMarker = new GameObject("Bottom right").transform;
        region.bottomRightMarker.position = new Vector3(12f, 6f, 0f);
        UIDraw.Frame();
        reference.Render();
        own.Render();
        Color32[] shown = Read(reference.targetTexture);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                bool inside = x >= 4 && x < 12 && y >= 6 && y < 12;
                Color want = inside ? Color.red : UIPixelTests.Clear;
                Assert.IsTrue(Same(shown[y * 16 + x], want), "(" + x + ", " + y + "): expected " + want + ", got " +
                              shown[y * 16 + x]);
            }
    }
}
}
