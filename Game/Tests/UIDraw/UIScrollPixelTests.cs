using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Scrolled lists, bars and fields as Mesa draws them, one world unit a pixel. Every expected pixel is
// worked out from the transforms, the clip rectangle and the fixture font's glyph rectangles.
public class UIScrollPixelTests
{
    static readonly Color Clear = UIPixelTests.Clear;

    static void Expect(Color32[] picture, int x, int y, Color expected, string what)
    {
        UIPixelTests.Expect(picture, x, y, expected, what);
    }

    // Eight rows 50 x 10, red and green in turn, centred at y 15 - 10 i under a panel at (32, 32) that
    // clips 40 x 40 hard: content from 20 down to -60. The clip's centre runs from 0 down to -40 as
    // the amount goes from 0 to 1, and the content the other way, so the window stays at 12 to 52.
    // Across, amount 0 puts the clip's centre at the content's left edge + 20 = -5: the content moves
    // 5 right, its rows from 12 to 62, cut at the window's right edge, 52.
    [Test]
    public void AScrolledListShowsEachRowAtItsComputedRowsAndNothingOutsideTheClip()
    {
        Camera camera = UIPixelTests.PixelCamera();
        UIRenderPanel panel = UIDraw.NewPanel("List");
        panel.transform.position = new Vector3(32f, 32f, 0f);
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(0f, 0f, 40f, 40f);
        Material material = UIDraw.ColoredMaterial("Rows");
        Color[] colours = { Color.red, Color.green };
        for (int i = 0; i < 8; ++i)
            UIDraw.AddQuad(panel, "Row " + i, material, colours[i % 2], 0, new Vector2(0f, 15f - 10f * i),
                           new Vector2(50f, 10f));
        UIScrollPanel scroll = panel.gameObject.AddComponent<UIScrollPanel>();
        UIPixelTests.Draw(camera);
        foreach (float amount in new float[] { 0f, 0.5f, 1f })
        {
            scroll.SetScrollAmount(0f, amount, false);
            Color32[] picture = UIPixelTests.Draw(camera);
            float cy = -40f * amount;
            float contentY = 32f - cy;
            for (int y = 0; y < 64; ++y)
            {
                float centre = y + 0.5f;
                Color expected = Clear;
                if (centre > 12f && centre < 52f)
                    for (int i = 0; i < 8; ++i)
                    {
                        float rowCentre = contentY + 15f - 10f * i;
                        if (centre > rowCentre - 5f && centre < rowCentre + 5f)
                            expected = colours[i % 2];
                    }
                string what = "amount " + amount + ", row " + y;
                Expect(picture, 32, y, expected, what + " at x 32");
                Expect(picture, 12, y, expected, what + " at the rows' left column");
                Expect(picture, 11, y, Clear, what + " left of the rows");
                Expect(picture, 51, y, expected, what + " at the window's right column");
                Expect(picture, 52, y, Clear, what + " right of the window");
            }
        }
        Object.DestroyImmediate(panel.gameObject);
    }

    // A vertical bar whose track runs 40 down from (10, 56) and whose thumb is a quarter of it: the
    // thumb's 10 rows start 30 x value below the top.
    [Test]
    public void TheThumbCoversItsComputedSpanOfTheTrack()
    {
        Camera camera = UIPixelTests.PixelCamera();
        UISpriteAtlas atlas = UIDraw.SolidAtlas("bar");
        UIRenderPanel panel = UIDraw.NewPanel("Bar panel");
        GameObject barObject = new GameObject("Bar");
        barObject.transform.parent = panel.transform;
        barObject.transform.localPosition = new Vector3(10f, 56f, 0f);
        UIScrollBar bar = barObject.AddComponent<UIScrollBar>();
        bar.barAxis = UIScrollBar.Axis.Vertical;
        bar.trackImage = BarImage(barObject, atlas, "Track", new Vector3(6f, 40f, 1f), Color.red, 0);
        bar.thumbImage = BarImage(barObject, atlas, "Thumb", Vector3.one, Color.green, 1);
        bar.thumbSize = 0.25f;
        foreach (float value in new float[] { 0f, 0.5f, 1f })
        {
            bar.value = value;
            Color32[] picture = UIPixelTests.Draw(camera);
            int top = 56 - (int)(30f * value);
            for (int y = 10; y < 60; ++y)
            {
                Color expected = y >= 56 || y < 16 ? Clear : y >= top - 10 && y < top ? Color.green : Color.red;
                Expect(picture, 10, y, expected, "value " + value + ", row " + y);
            }
            Expect(picture, 7, top - 5, Color.green, "value " + value + ", the thumb's left column");
            Expect(picture, 6, top - 5, Clear, "value " + value + ", left of the bar");
            Expect(picture, 12, top - 5, Color.green, "value " + value + ", the thumb's right column");
            Expect(picture, 13, top - 5, Clear, "value " + value + ", right of the bar");
        }
        Object.DestroyImmediate(panel.gameObject);
    }

    static UIAtlasImage BarImage(GameObject bar, UISpriteAtlas atlas, string name, Vector3 scale, Color tint, int depth)
    {
        GameObject go = new GameObject(name);
        go.transform.parent = bar.transform;
        go.transform.localScale = scale;
        // Sliced, as a bar's images are, so snapping to pixels keeps the laid-out size.
        UIAtlasImage image = go.AddComponent<UIAtlasImage>();
        image.kind = UIAtlasImage.DrawKind.NineSlice;
        image.atlas = atlas;
        image.spriteLabel = "bar";
        image.color = tint;
        image.depth = depth;
        return image;
    }

    // The label's top-left corner at (0, 56), scale 20, a line of 62 pixels: five block glyphs of 12
    // fit. "ABCDEFG" and the caret show as the tail "DEFG|", its right edge at 62, so the glyph k covers
    // columns 3 + 12 k to 12 + 12 k, the caret k = 4, and the rows 38 to 53.
    [Test]
    public void AFieldShowsItsTailAnchoredRightWithTheCaretBlockLast()
    {
        Camera camera = UIPixelTests.PixelCamera();
        UITypeface face = UIBlockGlyphs.Face("ABCDEFG|");
        face.material = UIDraw.ColoredMaterial("Glyphs");
        UIRenderPanel panel = UIDraw.NewPanel("Field panel");
        GameObject fieldObject = new GameObject("Field");
        fieldObject.transform.parent = panel.transform;
        GameObject labelObject = new GameObject("Label");
        labelObject.transform.parent = fieldObject.transform;
        UITextBlock label = labelObject.AddComponent<UITextBlock>();
        label.pivot = UIPivot.TopLeft;
        labelObject.transform.localPosition = new Vector3(0f, 56f, 0f);
        labelObject.transform.localScale = new Vector3(20f, 20f, 1f);
        label.typeface = face;
        label.wrapWidth = 62;
        label.maxLines = 1;
        label.color = Color.green;
        UITextField field = fieldObject.AddComponent<UITextField>();
        field.activeColor = Color.green;
        UICamera.selection = fieldObject;
        field.AppendTyped("ABCDEFG");
        Assert.AreEqual("DEFG|", label.text, "the tail with the caret");
        Color32[] picture = UIPixelTests.Draw(camera);
        for (int k = 0; k < 5; ++k)
        {
            int left = 3 + 12 * k, right = 12 + 12 * k;
            string what = k == 4 ? "the caret" : "glyph " + k;
            Expect(picture, left, 45, Color.green, what + ", left column");
            Expect(picture, right, 45, Color.green, what + ", right column");
            Expect(picture, left + 4, 53, Color.green, what + ", top row");
            Expect(picture, left + 4, 38, Color.green, what + ", bottom row");
            Expect(picture, left + 4, 54, Clear, what + ", above");
            Expect(picture, left + 4, 37, Clear, what + ", below");
            Expect(picture, left - 1, 45, Clear, what + ", the gap before it");
        }
        Expect(picture, 61, 45, Clear, "nothing after the caret");
        UICamera.selection = null;
        Object.DestroyImmediate(panel.gameObject);
    }
}
}
