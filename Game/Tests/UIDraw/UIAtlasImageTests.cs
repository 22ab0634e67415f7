using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Atlas images: settings, nine-slice, tiled and filled geometry, snapping and CreateImage.
public class UIAtlasImageTests
{
    const int Sheet = 64;

    // A 64 x 64 atlas with a 16 x 16 button whose borders are 4 pixels, and a borderless dot.
    internal static UISpriteAtlas ButtonAtlas()
    {
        UISpriteAtlas atlas = UIAtlasTests.NewAtlas("Buttons", Sheet, Sheet);
        UIAtlasTests.AddSprite(atlas, "button", new Rect(0, 0, 16, 16), new Rect(4, 4, 8, 8));
        UIAtlasTests.AddSprite(atlas, "dot", new Rect(32, 32, 8, 8), new Rect(32, 32, 8, 8));
        return atlas;
    }

    static T NewImage<T>(UISpriteAtlas atlas, string sprite, Vector3 scale) where T : UIAtlasImage
    {
        GameObject root = new GameObject("Root");
        root.AddComponent<UIRenderPanel>();
        GameObject go = new GameObject("Image");
        go.transform.parent = root.transform;
        go.transform.localScale = scale;
        T image = go.AddComponent<T>();
        image.atlas = atlas;
        image.spriteLabel = sprite;
        return image;
    }

    internal sealed class Geometry
    {
        public BufferList<Vector3> positions = new BufferList<Vector3>();
        public BufferList<Vector2> uvs = new BufferList<Vector2>();
        public BufferList<Color32> colors = new BufferList<Color32>();

        public int quads
        {
            get { return positions.count / 4; }
        }
    }

    internal static Geometry Fill(UIWidget widget)
    {
        Geometry g = new Geometry();
        widget.FillGeometry(g.positions, g.uvs, g.colors);
        Assert.AreEqual(g.positions.count, g.uvs.count, "equal lists");
        Assert.AreEqual(g.positions.count, g.colors.count, "equal lists");
        Assert.AreEqual(0, g.positions.count % 4, "whole quads");
        for (int i = 0; i < g.positions.count; ++i)
            Assert.IsTrue(!float.IsNaN(g.positions[i].x) && !float.IsNaN(g.positions[i].y) &&
                          !float.IsNaN(g.uvs[i].x) && !float.IsNaN(g.uvs[i].y), "no NaN at " + i);
        return g;
    }

    [Test]
    public void AnUnknownSpriteNameIsWarnedOnceWithTheAtlasName()
    {
        UISpriteAtlas atlas = ButtonAtlas();
        Natives.BeginLogCapture();
        UIAtlasImage image = NewImage<UIAtlasImage>(atlas, "missing", new Vector3(16, 16, 1));
        for (int frame = 0; frame < 3; ++frame)
            Assert.IsTrue(image.sprite == null && !image.isValid, "nothing to draw");
        image.spriteLabel = "button";
        Assert.AreEqual("button", image.sprite.name, "a known name draws");
        image.spriteLabel = "lost";
        Assert.IsTrue(image.sprite == null, "another unknown name");
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(2, logged.Length, "once for each unknown name");
        Assert.AreEqual("The atlas \"Buttons\" has no sprite \"missing\", so the image \"Root/Image\" draws nothing.",
                        logged[0]);
        Assert.Contains("no sprite \"lost\"", logged[1]);
        OrvunEngine.Object.DestroyImmediate(image.transform.parent.gameObject);
    }

    [Test]
    public void SettingsMarkOnlyChangesAndClamp()
    {
        UIAtlasImage image = NewImage<UIAtlasImage>(ButtonAtlas(), "button", new Vector3(16, 16, 1));
        image.RefreshGeometry(image.panel, true);
        image.spriteLabel = "button";
        image.kind = UIAtlasImage.DrawKind.Plain;
        image.drawCenter = true;
        image.fillMode = UIAtlasImage.FillMode.FullSweep;
        image.fillReversed = false;
        image.fillFraction = 1f;
        Assert.IsTrue(!image.RefreshGeometry(image.panel, true), "same values mark nothing");
        image.fillFraction = 1.7f;
        Assert.AreEqual(1f, image.fillFraction, "clamped");
        image.fillFraction = 0.5f;
        Assert.IsTrue(image.RefreshGeometry(image.panel, true), "a new fraction rebuilds");
        Assert.IsTrue(image.sprite.name == "button" && image.isValid, "sprite resolved");
        image.spriteLabel = "missing";
        Assert.IsTrue(!image.isValid && image.sprite == null, "unknown sprite");
        image.spriteLabel = "";
        Assert.AreEqual("button", image.sprite.name, "the first sprite is adopted without a label");
    }

    [Test]
    public void SubclassesFixTheirKind()
    {
        UISpriteAtlas atlas = ButtonAtlas();
        UIAtlasImage[] images = { NewImage<UISlicedImage>(atlas, "button", Vector3.one),
                                  NewImage<UITiledImage>(atlas, "button", Vector3.one),
                                  NewImage<UIFilledImage>(atlas, "button", Vector3.one) };
        UIAtlasImage.DrawKind[] kinds = { UIAtlasImage.DrawKind.NineSlice, UIAtlasImage.DrawKind.Tiled,
                                          UIAtlasImage.DrawKind.Filled };
        for (int i = 0; i < images.Length; ++i)
        {
            images[i].kind = UIAtlasImage.DrawKind.Plain;
            Assert.AreEqual(kinds[i], images[i].kind, images[i].GetType().Name);
        }
        Assert.IsTrue(images[0].prefersPixelSnap && !images[1].prefersPixelSnap, "nine-slice snaps");
    }

    [Test]
    public void PlainQuadUsesTheOuterTextureArea()
    {
        UIAtlasImage image = NewImage<UIAtlasImage>(ButtonAtlas(), "dot", new Vector3(8, 8, 1));
        Geometry g = Fill(image);
        Assert.AreEqual(1, g.quads, "one quad");
        Rect u = UILayoutMath.PixelRectToUV(new Rect(32, 32, 8, 8), Sheet, Sheet);
        Assert.AreEqual(new Vector3(1, 0, 0), g.positions[0], "first corner");
        Assert.AreEqual(new Vector2(u.maxX, u.maxY), g.uvs[0], "first uv");
        Assert.AreEqual(new Vector2(u.minX, u.minY), g.uvs[2], "third uv");
    }

    [Test]
    public void NineSliceKeepsBordersAtPixelSize()
    {
        UISpriteAtlas atlas = ButtonAtlas();
        UIAtlasImage image = NewImage<UISlicedImage>(atlas, "button", new Vector3(64, 32, 1));
        Geometry g = Fill(image);
        Assert.AreEqual(9, g.quads, "nine cells");
        // A 4-pixel border of a 64-wide widget is 1/16 of its unit square, of a 32-high one 1/8.
        float[] xs = { 0f, 4f / 64f, 1f - 4f / 64f, 1f };
        float[] ys = { 0f, -4f / 32f, -1f + 4f / 32f, -1f };
        for (int cell = 0; cell < 9; ++cell)
        {
            int x = cell / 3, y = cell % 3;
            Assert.AreNear(xs[x + 1], g.positions[cell * 4].x, 1e-5f, "cell " + cell + " right");
            Assert.AreNear(ys[y], g.positions[cell * 4].y, 1e-5f, "cell " + cell + " top");
            Assert.AreNear(xs[x], g.positions[cell * 4 + 2].x, 1e-5f, "cell " + cell + " left");
            Assert.AreNear(ys[y + 1], g.positions[cell * 4 + 2].y, 1e-5f, "cell " + cell + " bottom");
        }
        image.drawCenter = false;
        Assert.AreEqual(8, Fill(image).quads, "no centre: eight cells");
        Assert.AreEqual(new Vector4(4, 4, 4, 4), image.sliceBorder, "border in pixels");
        atlas.pixelScale = 2f;
        Assert.AreEqual(new Vector4(8, 8, 8, 8), image.sliceBorder, "border scaled");

        UIAtlasImage flat = NewImage<UISlicedImage>(atlas, "dot", new Vector3(64, 32, 1));
        Assert.AreEqual(1, Fill(flat).quads, "equal rectangles draw one quad");
    }

    [Test]
    public void NineSliceSmallerThanItsBordersOvershootsAwayFromThePivot()
    {
        UISpriteAtlas atlas = ButtonAtlas();
        UIPivot[] pivots = { UIPivot.Left, UIPivot.Right };
        foreach (UIPivot pivot in pivots)
        {
            UIAtlasImage image = NewImage<UISlicedImage>(atlas, "button", new Vector3(4, 4, 1));
            image.pivot = pivot;
            Geometry g = Fill(image);
            // Borders of 4 + 4 pixels on a 4-pixel widget span two unit squares.
            float minX = float.MaxValue, maxX = float.MinValue;
            for (int i = 0; i < g.positions.count; ++i)
            {
                minX = Mathf.Min(minX, g.positions[i].x);
                maxX = Mathf.Max(maxX, g.positions[i].x);
            }
            if (pivot == UIPivot.Left)
                Assert.IsTrue(minX == 0f && Mathf.Abs(maxX - 2f) < 1e-5f, "left edge kept, right overshoots");
            else
                Assert.IsTrue(maxX == 1f && Mathf.Abs(minX + 1f) < 1e-5f, "right edge kept, grid shifted left");
        }
    }

    [Test]
    public void ZeroScaleEmitsNoGeometry()
    {
        UISpriteAtlas atlas = ButtonAtlas();
        Vector3[] scales = { new Vector3(0, 32, 1), new Vector3(32, 0, 1) };
        foreach (Vector3 scale in scales)
        {
            Assert.AreEqual(0, Fill(NewImage<UISlicedImage>(atlas, "button", scale)).quads, "nine-slice " + scale);
            Assert.AreEqual(0, Fill(NewImage<UITiledImage>(atlas, "button", scale)).quads, "tiled " + scale);
        }
    }

    [Test]
    public void TilingCutsTheLastColumnAndItsTextureInProportion()
    {
        // The inner rectangle is 8 pixels: a widget 20 wide holds 2.5 tiles, 8 high one row.
        UIAtlasImage image = NewImage<UITiledImage>(ButtonAtlas(), "button", new Vector3(20, 8, 1));
        Geometry g = Fill(image);
        Assert.AreEqual(3, g.quads, "three columns");
        float a = 4f / Sheet, b = 12f / Sheet;
        Assert.AreNear(1f, g.positions[8].x, 1e-5f, "last column ends at the edge");
        Assert.AreNear(0.8f, g.positions[10].x, 1e-5f, "and starts at two tiles");
        Assert.AreNear(a + (b - a) * 0.5f, g.uvs[8].x, 1e-5f, "u cut at half");
        Assert.AreNear(b, g.uvs[4].x, 1e-5f, "whole tile before");

        UIAtlasImage tiny = NewImage<UITiledImage>(ButtonAtlas(), "button", new Vector3(100000, 8, 1));
        string[] log = UIAtlasTests.Logged(() => Fill(tiny));
        Assert.AreEqual(1, log.Length, "too small a tile is reported");
        Assert.Contains("\"Root/Image\"", log[0]);
    }

    static Vector2[] Square()
    {
        return new[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
    }

    [Test]
    public void TurningFourTimesRestoresTheCorners()
    {
        Vector2[] a = { new Vector2(0.1f, 0.2f), new Vector2(0.3f, 0.4f), new Vector2(0.5f, 0.6f),
                        new Vector2(0.7f, 0.8f) };
        UIAtlasImage.TurnCorners(a, 1);
        Assert.AreEqual(new Vector2(0.8f, 0.7f), a[0], "last to the front, swapped");
        Assert.AreEqual(new Vector2(0.2f, 0.1f), a[1], "first moved on, swapped");
        UIAtlasImage.TurnCorners(a, 3);
        Assert.AreEqual(new Vector2(0.1f, 0.2f), a[0], "four turns");
        Assert.AreEqual(new Vector2(0.7f, 0.8f), a[3], "four turns");
    }

    [Test]
    public void RadialCutThresholds()
    {
        Vector2[] q = Square(), t = Square();
        Assert.IsTrue(!UIAtlasImage.RadialCut(q, t, 0.0005f, false), "below the threshold");
        Assert.IsTrue(UIAtlasImage.RadialCut(q, t, 1f, false), "whole");
        Assert.AreEqual(Square()[3], q[3], "whole quad unchanged");
        Assert.IsTrue(UIAtlasImage.RadialCut(q, t, 0.5f, false), "half a quarter");
        // At 45 degrees the cut runs along the diagonal: the fourth corner folds onto the first.
        Assert.AreNear(q[0].x, q[3].x, 1e-5f, "folded x");
        Assert.AreNear(q[0].y, q[3].y, 1e-5f, "folded y");
        Assert.AreEqual(Square()[2], q[2], "the pivot stays");
    }

    [Test]
    public void BarsFillFromTheirStart()
    {
        UIAtlasImage image = NewImage<UIFilledImage>(ButtonAtlas(), "dot", new Vector3(8, 8, 1));
        Rect u = image.outerUV;
        image.fillMode = UIAtlasImage.FillMode.Horizontal;
        image.fillFraction = 0.25f;
        Geometry g = Fill(image);
        Assert.AreEqual(1, g.quads, "one quad");
        Assert.AreNear(0.25f, g.positions[0].x, 1e-6f, "right edge");
        Assert.AreNear(0f, g.positions[2].x, 1e-6f, "left edge");
        Assert.AreNear(u.minX + 0.25f * u.width, g.uvs[0].x, 1e-6f, "u end");
        image.fillReversed = true;
        g = Fill(image);
        Assert.AreNear(0.75f, g.positions[2].x, 1e-6f, "reversed starts at three quarters");
        image.fillReversed = false;
        image.fillMode = UIAtlasImage.FillMode.Vertical;
        g = Fill(image);
        Assert.AreNear(-0.75f, g.positions[0].y, 1e-6f, "bottom quarter top");
        Assert.AreNear(-1f, g.positions[1].y, 1e-6f, "bottom quarter bottom");
        image.fillFraction = 0f;
        Assert.AreEqual(1, Fill(image).quads, "an empty bar still emits its quad");
        image.fillMode = UIAtlasImage.FillMode.QuarterSweep;
        Assert.AreEqual(0, Fill(image).quads, "an empty quarter sweep emits nothing");
        image.fillFraction = 1f;
        g = Fill(image);
        Assert.AreEqual(new Vector3(0, 0, 0), g.positions[3], "a full quarter sweep is the whole quad");
    }

    [Test]
    public void FullSweepEmitsOnlyTheReachedQuarters()
    {
        UIAtlasImage image = NewImage<UIFilledImage>(ButtonAtlas(), "dot", new Vector3(8, 8, 1));
        image.fillMode = UIAtlasImage.FillMode.FullSweep;
        float[][] cases = { new[] { 0.5f, 2f }, new[] { 1f, 4f }, new[] { 0.1f, 1f }, new[] { 0f, 0f },
                            new[] { 0.76f, 4f } };
        foreach (float[] c in cases)
        {
            image.fillFraction = c[0];
            Assert.AreEqual((int)c[1], Fill(image).quads, "fraction " + c[0]);
        }
        image.fillMode = UIAtlasImage.FillMode.HalfSweep;
        image.fillFraction = 0.5f;
        Assert.AreEqual(1, Fill(image).quads, "half sweep at a half");
    }

    // The edge that quarter k cuts, at fractions just inside its range, lies on the edge that quarter
    // k + 1 starts from, so one sweep continues across the quarters.
    [Test]
    public void FullSweepQuartersContinueOneSweep()
    {
        UIAtlasImage image = NewImage<UIFilledImage>(ButtonAtlas(), "dot", new Vector3(8, 8, 1));
        image.fillMode = UIAtlasImage.FillMode.FullSweep;
        foreach (bool reversed in new[] { false, true })
        {
            image.fillReversed = reversed;
            for (int k = 1; k < 4; ++k)
            {
                image.fillFraction = k / 4f - 0.001f;
                Geometry before = Fill(image);
                image.fillFraction = k / 4f + 0.001f;
                Geometry after = Fill(image);
                Assert.AreEqual(k, before.quads, "quarters before " + k);
                Assert.AreEqual(k + 1, after.quads, "quarters after " + k);
                // The new quarter is a sliver along the edge where the nearly full one ends: each of its
                // corners lies on a corner of the previous quarter.
                for (int i = k * 4; i < k * 4 + 4; ++i)
                    Assert.IsTrue(HasPointNear(before, k - 1, after.positions[i]),
                                  "quarter " + k + " point " + after.positions[i] + " continues quarter " + (k - 1) +
                                  (reversed ? " reversed" : ""));
            }
        }
    }

    static bool HasPointNear(Geometry g, int quad, Vector3 p)
    {
        for (int i = quad * 4; i < quad * 4 + 4; ++i)
            if (Mathf.Abs(g.positions[i].x - p.x) < 0.01f && Mathf.Abs(g.positions[i].y - p.y) < 0.01f)
                return true;
        return false;
    }

    [Test]
    public void SnappingByKind()
    {
        UISpriteAtlas atlas = ButtonAtlas();
        UIAtlasImage sliced = NewImage<UISlicedImage>(atlas, "button", new Vector3(33, 17, 1));
        sliced.transform.localPosition = new Vector3(1.4f, 2.6f, 0.4f);
        sliced.SnapToPixels();
        Assert.AreEqual(new Vector3(32, 16, 1), sliced.transform.localScale, "even sizes");
        Assert.AreEqual(new Vector3(1, 3, 0), sliced.transform.localPosition, "rounded position");
        UIAtlasImage plain = NewImage<UIAtlasImage>(atlas, "dot", new Vector3(-3, 5, 1));
        plain.transform.localPosition = new Vector3(10.3f, 4.1f, 0f);
        plain.SnapToPixels();
        Assert.AreEqual(new Vector3(-8, 8, 1), plain.transform.localScale, "the sprite's pixel size, sign kept");
        Assert.AreEqual(new Vector3(10, 4, 0), plain.transform.localPosition, "quarter steps shifted");
        UIAtlasImage missing = NewImage<UIAtlasImage>(atlas, "missing", new Vector3(3, 3, 1));
        missing.SnapToPixels();
        Assert.AreEqual(new Vector3(3, 3, 1), missing.transform.localScale, "an unknown sprite snaps nothing");
    }

    [Test]
    public void CreateImageSlicesOnlySpritesWithBorders()
    {
        UISpriteAtlas atlas = ButtonAtlas();
        GameObject parent = new GameObject("Parent");
        string[][] cases = { new[] { "button", "NineSlice" }, new[] { "dot", "Plain" }, new[] { "missing", "Plain" } };
        foreach (string[] c in cases)
        {
            UIAtlasImage image = UIHelper.CreateImage(parent, atlas, c[0]);
            Assert.AreEqual(c[1], image.kind.ToString(), c[0]);
            Assert.IsTrue(image.atlas == atlas && image.spriteLabel == c[0], "atlas and sprite set");
        }
        Assert.AreEqual("Plain", UIHelper.CreateImage(parent, null, "button").kind.ToString(), "no atlas");
    }
}
}
