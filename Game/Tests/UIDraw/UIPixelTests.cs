using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using Sample;

namespace OrvunGameUiTests
{
// Panels drawn on Mesa's OpenGL ES 2.0 by a pixel-exact orthographic camera: one world unit is one
// pixel, the origin the bottom-left corner of a 64 x 64 target. Every expected rectangle is worked
// out here from the widget's position and size (centre pivot), never read back from the toolkit.
public class UIPixelTests
{
    const int Size = 64;
    internal static readonly Color Clear = new Color(0f, 0f, 1f, 1f);

    internal static Camera PixelCamera()
    {
        return TargetCamera("Eye", Size, Size, Clear);
    }

    // One world unit per pixel of a target of the size, the origin at its bottom-left corner.
    internal static Camera TargetCamera(string name, int width, int height, Color clear)
    {
        // The player's platform, whose clip rectangles are not shifted by half a pixel.
        UIToolkitPlatform.platformCode = 8;
        Camera camera = new GameObject(name).AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = height * 0.5f;
        camera.transform.position = new Vector3(width * 0.5f, height * 0.5f, -10f);
        camera.nearClipPlane = 1f;
        camera.farClipPlane = 20f;
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = clear;
        camera.targetTexture = new RenderTexture(width, height, 16);
        // The aspect was taken from the screen when the camera was made; drawing takes the target's.
        camera.ResetAspect();
        return camera;
    }

    // A frame of the scripts, then the camera's picture.
    internal static Color32[] Draw(Camera camera)
    {
        UIDraw.Frame();
        camera.Render();
        RenderTexture.active = camera.targetTexture;
        Texture2D picture = new Texture2D(Size, Size, TextureFormat.ARGB32, false);
        picture.ReadPixels(new Rect(0, 0, Size, Size), 0, 0);
        RenderTexture.active = null;
        return picture.GetPixels32();
    }

    internal static void Expect(Color32[] picture, int x, int y, Color expected, string what)
    {
        Color32 got = picture[y * Size + x];
        Color32 want = expected;
        bool near = System.Math.Abs(got.r - want.r) <= 1 && System.Math.Abs(got.g - want.g) <= 1 &&
                    System.Math.Abs(got.b - want.b) <= 1;
        Assert.IsTrue(near, what + " at (" + x + ", " + y + "): expected " + want + ", got " + got);
    }

    // A label of the panel in the typeface, its top-left corner at the position, its scale the font size.
    static UITextBlock TopLeftLabel(UIRenderPanel panel, UITypeface face, Vector2 corner, float size)
    {
        GameObject go = new GameObject("Label");
        go.transform.parent = panel.transform;
        UITextBlock label = go.AddComponent<UITextBlock>();
        label.pivot = UIPivot.TopLeft;
        go.transform.localPosition = new Vector3(corner.x, corner.y, 0f);
        go.transform.localScale = new Vector3(size, size, 1f);
        label.typeface = face;
        return label;
    }

    // The pixels inside each edge, the ones just outside it and the centre of a rectangle given by
    // its centre and size in pixels.
    internal static void ExpectRect(Color32[] picture, Vector2 centre, Vector2 size, Color inside, Color outside, string what)
    {
        int x0 = (int)(centre.x - size.x * 0.5f);
        int y0 = (int)(centre.y - size.y * 0.5f);
        int x1 = (int)(centre.x + size.x * 0.5f) - 1;
        int y1 = (int)(centre.y + size.y * 0.5f) - 1;
        int cx = (x0 + x1) / 2;
        int cy = (y0 + y1) / 2;
        Expect(picture, cx, cy, inside, what + ", centre");
        Expect(picture, x0, cy, inside, what + ", left edge");
        Expect(picture, x1, cy, inside, what + ", right edge");
        Expect(picture, cx, y0, inside, what + ", bottom edge");
        Expect(picture, cx, y1, inside, what + ", top edge");
        Expect(picture, x0 - 1, cy, outside, what + ", left of it");
        Expect(picture, x1 + 1, cy, outside, what + ", right of it");
        Expect(picture, cx, y0 - 1, outside, what + ", below it");
        Expect(picture, cx, y1 + 1, outside, what + ", above it");
    }

    [Test]
    public void TwoMaterialsAreTwoBatchesEachAtItsRectangle()
    {
        Camera camera = PixelCamera();
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        UIDraw.AddQuad(panel, "Red", UIDraw.ColoredMaterial("Red"), Color.red, 0, new Vector2(16f, 20f), new Vector2(12f, 8f));
        UIDraw.AddQuad(panel, "Green", UIDraw.ColoredMaterial("Green"), Color.green, 0, new Vector2(44f, 40f),
                       new Vector2(10f, 14f));
        Color32[] picture = Draw(camera);
        Assert.AreEqual(2, panel.liveBatches.count, "two draw calls");
        ExpectRect(picture, new Vector2(16f, 20f), new Vector2(12f, 8f), Color.red, Clear, "red");
        ExpectRect(picture, new Vector2(44f, 40f), new Vector2(10f, 14f), Color.green, Clear, "green");
    }

    [Test]
    public void HigherDepthIsOnTopWithinOneBatch()
    {
        Camera camera = PixelCamera();
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        Material material = UIDraw.ColoredMaterial("Shared");
        // Registered top first, so only the sort by depth puts it last.
        UIDraw.AddQuad(panel, "Top", material, Color.green, 3, new Vector2(40f, 36f), new Vector2(10f, 10f));
        UIDraw.AddQuad(panel, "Under", material, Color.red, 1, new Vector2(32f, 32f), new Vector2(30f, 20f));
        Color32[] picture = Draw(camera);
        Assert.AreEqual(1, panel.liveBatches.count, "one draw call");
        ExpectRect(picture, new Vector2(40f, 36f), new Vector2(10f, 10f), Color.green, Color.red, "the top one");
        ExpectRect(picture, new Vector2(32f, 32f), new Vector2(30f, 20f), Color.red, Clear, "the one under");
    }

    [Test]
    public void PanelAlphaBlendsOverTheClearColourAndAHiddenWidgetIsGone()
    {
        Camera camera = PixelCamera();
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        Material material = UIDraw.ColoredMaterial("Faded");
        UIDraw.AddQuad(panel, "Faded", material, Color.red, 0, new Vector2(20f, 20f), new Vector2(16f, 16f));
        SampleQuad hidden = UIDraw.AddQuad(panel, "Hidden", material, Color.green, 0, new Vector2(48f, 48f),
                                         new Vector2(8f, 8f));
        panel.alpha = 0.5f;
        Color32[] picture = Draw(camera);
        // The vertex alpha is the byte of 0.5; source times alpha plus the clear colour times its rest.
        float a = ((Color32)new Color(1f, 1f, 1f, 0.5f)).a / 255f;
        Color blended = new Color(1f * a + Clear.r * (1f - a), Clear.g * (1f - a), Clear.b * (1f - a), 1f);
        ExpectRect(picture, new Vector2(20f, 20f), new Vector2(16f, 16f), blended, Clear, "half alpha");
        Color greenBlended = new Color(Clear.r * (1f - a), a + Clear.g * (1f - a), Clear.b * (1f - a), 1f);
        ExpectRect(picture, new Vector2(48f, 48f), new Vector2(8f, 8f), greenBlended, Clear, "before hiding");
        hidden.alpha = 0f;
        picture = Draw(camera);
        Expect(picture, 48, 48, Clear, "a hidden widget is gone");
        ExpectRect(picture, new Vector2(20f, 20f), new Vector2(16f, 16f), blended, Clear, "the other stays");
    }

    [Test]
    public void HardClippingCutsAtTheClipBounds()
    {
        Camera camera = PixelCamera();
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        UIDraw.AddQuad(panel, "Wide", UIDraw.ColoredMaterial("Cut"), Color.red, 0, new Vector2(32f, 32f),
                       new Vector2(50f, 40f));
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(30f, 34f, 20f, 16f);
        Color32[] picture = Draw(camera);
        Assert.AreEqual(new Vector2(20f, 26f), panel.clipMin, "clipMin");
        Assert.AreEqual(new Vector2(40f, 42f), panel.clipMax, "clipMax");
        ExpectRect(picture, new Vector2(30f, 34f), new Vector2(20f, 16f), Color.red, Clear, "the clipped part");
    }

    [Test]
    public void SoftClippingFadesByTheFeather()
    {
        Camera camera = PixelCamera();
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        UIDraw.AddQuad(panel, "Wide", UIDraw.ColoredMaterial("Soft"), Color.red, 0, new Vector2(32f, 32f),
                       new Vector2(60f, 60f));
        Vector4 rect = new Vector4(32f, 32f, 40f, 24f);
        Vector2 feather = new Vector2(8f, 6f);
        panel.clipMode = UIClipMode.SoftEdge;
        panel.clipRect = rect;
        panel.clipFeather = feather;
        Color32[] picture = Draw(camera);
        Vector2 half = new Vector2(rect.z * 0.5f, rect.w * 0.5f);
        Vector2 sharpness = new Vector2(half.x / feather.x, half.y / feather.y);
        int[,] probes = { { 32, 32 }, { 13, 32 }, { 15, 32 }, { 17, 32 }, { 50, 32 }, { 32, 21 }, { 32, 42 }, { 14, 22 }, { 10, 32 } };
        for (int i = 0; i < probes.GetLength(0); ++i)
        {
            int x = probes[i, 0];
            int y = probes[i, 1];
            Vector2 p = new Vector2((x + 0.5f - rect.x) / half.x, (y + 0.5f - rect.y) / half.y);
            float f = Mathf.Clamp((1f - Mathf.Abs(p.x)) * sharpness.x, 0f, 1f) *
                      Mathf.Clamp((1f - Mathf.Abs(p.y)) * sharpness.y, 0f, 1f);
            Color expected = new Color(f + Clear.r * (1f - f), Clear.g * (1f - f), Clear.b * (1f - f), 1f);
            Expect(picture, x, y, expected, "the fade at " + p);
        }
    }

    // A 6 x 6 sprite whose one-texel border is red around a green centre, sliced at three sizes: the border
    // keeps one screen pixel (1/6 of the texture over 1/6 of the width, so 1/s of the widget).
    [Test]
    public void NineSliceBordersStayOnePixelAtEveryScale()
    {
        Camera camera = PixelCamera();
        Texture2D sheet = new Texture2D(6, 6, TextureFormat.ARGB32, false);
        sheet.filterMode = FilterMode.Point;
        Color32[] texels = new Color32[36];
        for (int i = 0; i < 36; ++i)
        {
            int x = i % 6, y = i / 6;
            bool border = x == 0 || y == 0 || x == 5 || y == 5;
            texels[i] = border ? new Color32(255, 0, 0, 255) : new Color32(0, 255, 0, 255);
        }
        sheet.SetPixels32(texels);
        sheet.Apply();
        Material material = UIDraw.ColoredMaterial("Sheet");
        material.mainTexture = sheet;
        UISpriteAtlas atlas = new GameObject("Atlas").AddComponent<UISpriteAtlas>();
        atlas.sheetMaterial = material;
        UISpriteAtlas.SpriteEntry sprite = new UISpriteAtlas.SpriteEntry();
        sprite.name = "frame";
        sprite.outerRect = new Rect(0, 0, 6, 6);
        sprite.innerRect = new Rect(1, 1, 4, 4);
        atlas.entries.Add(sprite);
        foreach (int size in new[] { 10, 20, 30 })
        {
            UIRenderPanel panel = UIDraw.NewPanel("Panel " + size);
            GameObject go = new GameObject("Frame");
            go.transform.parent = panel.transform;
            go.transform.localPosition = new Vector3(32f, 32f, 0f);
            go.transform.localScale = new Vector3(size, size, 1f);
            UISlicedImage image = go.AddComponent<UISlicedImage>();
            image.atlas = atlas;
            image.spriteLabel = "frame";
            Color32[] picture = Draw(camera);
            int x0 = 32 - size / 2, x1 = 32 + size / 2 - 1;
            string what = "size " + size;
            Expect(picture, x0, 32, Color.red, what + " left border");
            Expect(picture, x0 + 1, 32, Color.green, what + " inside the left border");
            Expect(picture, x1, 32, Color.red, what + " right border");
            Expect(picture, x1 - 1, 32, Color.green, what + " inside the right border");
            Expect(picture, 32, x0, Color.red, what + " bottom border");
            Expect(picture, 32, x0 + 1, Color.green, what + " inside the bottom border");
            Expect(picture, 32, x1, Color.red, what + " top border");
            Expect(picture, 32, x1 - 1, Color.green, what + " inside the top border");
            Expect(picture, x0 - 1, 32, Clear, what + " outside");
            Object.DestroyImmediate(panel.gameObject);
        }
    }

    // A horizontal bar 40 pixels wide at 0.3 ends after 12 pixels from its left edge (x 12), reversed it starts
    // 12 pixels before its right edge (x 52).
    [Test]
    public void AFilledBarEndsAtItsFraction()
    {
        Camera camera = PixelCamera();
        UISpriteAtlas atlas = UIDraw.SolidAtlas("bar");
        foreach (bool reversed in new[] { false, true })
        {
            UIRenderPanel panel = UIDraw.NewPanel("Panel");
            GameObject go = new GameObject("Bar");
            go.transform.parent = panel.transform;
            go.transform.localPosition = new Vector3(32f, 32f, 0f);
            go.transform.localScale = new Vector3(40f, 8f, 1f);
            UIFilledImage bar = go.AddComponent<UIFilledImage>();
            bar.atlas = atlas;
            bar.spriteLabel = "bar";
            bar.color = Color.green;
            bar.fillMode = UIAtlasImage.FillMode.Horizontal;
            bar.fillFraction = 0.3f;
            bar.fillReversed = reversed;
            Color32[] picture = Draw(camera);
            int first = reversed ? 40 : 12, last = reversed ? 51 : 23;
            string what = reversed ? "reversed" : "forward";
            Expect(picture, first, 32, Color.green, what + " first column");
            Expect(picture, last, 32, Color.green, what + " last column");
            Expect(picture, first - 1, 32, Clear, what + " before it");
            Expect(picture, last + 1, 32, Clear, what + " after it");
            Object.DestroyImmediate(panel.gameObject);
        }
    }

    // A bitmap font whose one glyph is a solid 10 x 16 block at offsets (1, 2), advance 12, in 20-pixel lines.
    // The label's top-left corner is at (8, 56) and its scale 20, so its first glyph covers x 9-18 and rows
    // 38-53, and the glyph after the line break rows 18-33. The outline's copies sit one pixel around it.
    [Test]
    public void ABitmapLabelCoversItsGlyphRectanglesWithAnOutlineAround()
    {
        Camera camera = PixelCamera();
        UITypeface face = new GameObject("Blocks").AddComponent<UITypeface>();
        face.glyphSet.fontSize = 20;
        face.glyphSet.textureWidth = 10;
        face.glyphSet.textureHeight = 16;
        BMGlyph glyph = face.glyphSet.FindGlyph('A', true);
        glyph.width = 10;
        glyph.height = 16;
        glyph.offsetX = 1;
        glyph.offsetY = 2;
        glyph.advance = 12;
        face.material = UIDraw.ColoredMaterial("Glyphs");
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        UITextBlock label = TopLeftLabel(panel, face, new Vector2(8f, 56f), 20f);
        label.text = "A\nA";
        label.color = Color.green;
        label.effect = UITextBlock.Effect.FourWayOutline;
        label.decorationColor = Color.red;
        label.effectOffset = new Vector2(1f, 1f);
        Color32[] picture = Draw(camera);
        int[] tops = { 53, 33 };
        foreach (int top in tops)
        {
            int bottom = top - 15, middle = top - 8;
            string line = "line at " + top;
            Expect(picture, 9, middle, Color.green, line + ", left column");
            Expect(picture, 18, middle, Color.green, line + ", right column");
            Expect(picture, 13, top, Color.green, line + ", top row");
            Expect(picture, 13, bottom, Color.green, line + ", bottom row");
            Expect(picture, 8, middle, Color.red, line + ", outline on the left");
            Expect(picture, 19, middle, Color.red, line + ", outline on the right");
            Expect(picture, 13, top + 1, Color.red, line + ", outline above");
            Expect(picture, 13, bottom - 1, Color.red, line + ", outline below");
            Expect(picture, 7, middle, Clear, line + ", clear beyond the outline");
            Expect(picture, 20, middle, Clear, line + ", clear beyond the outline");
        }
        Expect(picture, 13, 35, Clear, "between the lines");
    }

    // DejaVu Sans through a dynamic typeface at 16 pixels, its label's top-left corner at (4, 56) and its
    // scale 16: every pixel the label changes lies inside the rectangle the typeface measures for its
    // text (two lines, the second with a descender), and the glyphs change some of them. (The bounds are the
    // pens' advances: a glyph whose ink starts left of its pen, as DejaVu's 'j' does, would reach past them.)
    [Test]
    public void ADynamicLabelDrawsGlyphPixelsOnlyInsideItsMeasuredBounds()
    {
        Camera camera = PixelCamera();
        Font font = RenderingNatives.DejaVuFont(16);
        font.material = new Material(UIDraw.LoadShader("Font.shader", "Text/Font"));
        UITypeface face = new GameObject("DejaVu").AddComponent<UITypeface>();
        face.dynamicFont = font;
        face.dynamicSize = 16;
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        UITextBlock label = TopLeftLabel(panel, face, new Vector2(4f, 56f), 16f);
        const string text = "Orvun\nSample";
        label.text = text;
        label.color = Color.white;
        Color32[] picture = Draw(camera);

        Vector2 measured = face.MeasureText(text, false, UITypeface.SymbolMode.NoSymbols) * 16f;
        Assert.IsTrue(measured.x > 20f && measured.y == 32f, "two lines measured: " + measured);
        float left = 4f, right = 4f + measured.x, top = 56f, bottom = 56f - measured.y;
        Color32 clear = Clear;
        int inside = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
            {
                Color32 got = picture[y * Size + x];
                bool changed = System.Math.Abs(got.r - clear.r) > 2 || System.Math.Abs(got.g - clear.g) > 2 ||
                               System.Math.Abs(got.b - clear.b) > 2;
                if (!changed)
                    continue;
                // A pixel is inside when its square overlaps the measured rectangle.
                bool within = x + 1 > left && x < right && y + 1 > bottom && y < top;
                Assert.IsTrue(within, "a glyph pixel outside the measured bounds at (" + x + ", " + y + "): " + got);
                ++inside;
            }
        Assert.IsTrue(inside > 40, "the glyphs were drawn: " + inside + " pixels");
        Object.DestroyImmediate(panel.gameObject);
    }

    // The 4 x 4 inner rectangle of a 6 x 6 sprite has a red first column; tiled 20 pixels wide it repeats every
    // 4 pixels (inner width 4 / scale 20 of the widget), so red comes back at x 22, 26, 30, 34 and 38.
    [Test]
    public void ATiledImageRepeatsAtTheInnerWidth()
    {
        Camera camera = PixelCamera();
        Texture2D sheet = new Texture2D(6, 6, TextureFormat.ARGB32, false);
        sheet.filterMode = FilterMode.Point;
        Color32[] texels = new Color32[36];
        for (int i = 0; i < 36; ++i)
            texels[i] = i % 6 == 1 ? new Color32(255, 0, 0, 255) : new Color32(0, 255, 0, 255);
        sheet.SetPixels32(texels);
        sheet.Apply();
        Material material = UIDraw.ColoredMaterial("Tiles");
        material.mainTexture = sheet;
        UISpriteAtlas atlas = new GameObject("Atlas").AddComponent<UISpriteAtlas>();
        atlas.sheetMaterial = material;
        UISpriteAtlas.SpriteEntry sprite = new UISpriteAtlas.SpriteEntry();
        sprite.name = "tile";
        sprite.outerRect = new Rect(0, 0, 6, 6);
        sprite.innerRect = new Rect(1, 1, 4, 4);
        atlas.entries.Add(sprite);
        UIRenderPanel panel = UIDraw.NewPanel("Panel");
        GameObject go = new GameObject("Tiles");
        go.transform.parent = panel.transform;
        go.transform.localPosition = new Vector3(32f, 32f, 0f);
        go.transform.localScale = new Vector3(20f, 8f, 1f);
        UITiledImage image = go.AddComponent<UITiledImage>();
        image.atlas = atlas;
        image.spriteLabel = "tile";
        Color32[] picture = Draw(camera);
        for (int x = 22; x < 42; ++x)
            Expect(picture, x, 32, (x - 22) % 4 == 0 ? Color.red : Color.green, "column " + x);
        Expect(picture, 21, 32, Clear, "left of the image");
        Expect(picture, 42, 32, Clear, "right of the image");
    }
}
}
