using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Value controls as Mesa draws them under the pixel camera (one world unit a pixel, origin bottom left).
// Every expected column, row and colour is worked out here from the transforms and the Parts' formulas.
public class UIValuePixelTests
{
    static readonly Color Clear = UIPixelTests.Clear;
    static readonly Color Yellow = new Color(1f, 0.9215686f, 0.015686275f, 1f);

    static void Expect(Color32[] picture, int x, int y, Color expected, string what)
    {
        UIPixelTests.Expect(picture, x, y, expected, what);
    }

    static UIAtlasImage Image(GameObject parent, UISpriteAtlas atlas, string sprite, string name, UIPivot pivot,
                              Vector3 position, Vector3 size, int depth)
    {
        GameObject go = new GameObject(name);
        go.transform.parent = parent.transform;
        UIAtlasImage image = go.AddComponent<UIAtlasImage>();
        // The pivot first: a new pivot moves the widget so that it stays where it was drawn.
        image.pivot = pivot;
        go.transform.localPosition = position;
        go.transform.localScale = size;
        image.atlas = atlas;
        image.spriteLabel = sprite;
        image.depth = depth;
        return image;
    }

    static void Restore(Camera camera)
    {
        Object.DestroyImmediate(camera.gameObject);
        UIToolkitClock.stepped = false;
        UIToolkitPlatform.platformCode = (int)Application.platform;
    }

    // A horizontal slider at (8, 32): a plain fill of 48 x 8 pivoted at its left edge, so it covers the
    // columns 8 to 8 + 48 v and the rows 28 to 35, and a 2 x 4 knob 8 above the track, centred on the
    // fill's end. The tint's default gradient red, yellow, green puts 0.5 on yellow and 0.75 halfway
    // from yellow to green; at 0 the fill is switched off.
    [Test]
    public void ASliderFillsToItsColumnInTheGradientsColour()
    {
        Camera camera = UIPixelTests.PixelCamera();
        UISpriteAtlas atlas = UIDraw.SolidAtlas("bar");
        UIRenderPanel panel = UIDraw.NewPanel("Slider panel");
        GameObject sliderObject = new GameObject("Slider");
        sliderObject.transform.parent = panel.transform;
        sliderObject.transform.localPosition = new Vector3(8f, 32f, 0f);
        UIAtlasImage fill = Image(sliderObject, atlas, "bar", "Fill", UIPivot.Left, Vector3.zero, new Vector3(48f, 8f, 1f), 0);
        UIAtlasImage knob = Image(sliderObject, atlas, "bar", "Knob", UIPivot.Center, new Vector3(0f, 8f, 0f),
                                  new Vector3(2f, 4f, 1f), 1);
        UIValueSlider slider = sliderObject.AddComponent<UIValueSlider>();
        slider.fillTransform = fill.transform;
        slider.knob = knob.transform;
        sliderObject.AddComponent<UISliderTint>().tintTarget = fill;
        UIPixelTests.Draw(camera);
        var cases = new[] {
            new { amount = 0f, colour = Color.red },
            new { amount = 0.5f, colour = Yellow },
            new { amount = 0.75f, colour = new Color(0.5f, 0.9607843f, 0.007843138f, 1f) },
            new { amount = 1f, colour = Color.green },
        };
        foreach (var c in cases)
        {
            slider.value = c.amount;
            Color32[] picture = UIPixelTests.Draw(camera);
            int end = 8 + (int)(48f * c.amount);
            string what = "value " + c.amount;
            Expect(picture, 7, 32, Clear, what + ", left of the track");
            if (c.amount > 0f)
            {
                Expect(picture, 8, 32, c.colour, what + ", the fill's first column");
                Expect(picture, end - 1, 32, c.colour, what + ", the fill's last column");
                Expect(picture, 20, 35, c.colour, what + ", the fill's top row");
                Expect(picture, 20, 28, c.colour, what + ", the fill's bottom row");
                Expect(picture, 20, 36, Clear, what + ", above the fill");
                Expect(picture, 20, 27, Clear, what + ", below the fill");
            }
            else
                Expect(picture, 8, 32, Clear, what + ", no fill");
            Expect(picture, end, 32, Clear, what + ", after the fill");
            Expect(picture, end - 1, 40, Color.white, what + ", the knob's left column");
            Expect(picture, end, 40, Color.white, what + ", the knob's right column");
            Expect(picture, end - 2, 40, Clear, what + ", left of the knob");
            Expect(picture, end + 1, 40, Clear, what + ", right of the knob");
        }
        Object.DestroyImmediate(panel.gameObject);
        Object.DestroyImmediate(atlas.gameObject);
        Restore(camera);
    }

    // A list button whose 56 x 8 face is centred at (32, 60), so the list hangs from (4, 56). With the
    // default margin (4, 4), the block font's line of 20 and no border, entry i's top-left corner is at
    // (8, 52 - 24 i): its glyphs cover the columns 9 to 18 and 21 to 30, the rows 34 - 24 i to 49 - 24 i.
    // The background covers 56 x 52 from (4, 4); the highlight 48 x 20 under the marked entry's corner.
    [Test]
    public void AnOpenListDrawsItsBackgroundHighlightAndEntriesAndTheHighlightFollowsTheHover()
    {
        Camera camera = UIPixelTests.PixelCamera();
        UISpriteAtlas atlas = UIDraw.SolidAtlas("panel");
        UISpriteAtlas.SpriteEntry mark = new UISpriteAtlas.SpriteEntry();
        mark.name = "mark";
        mark.outerRect = new Rect(0, 0, 2, 2);
        mark.innerRect = new Rect(0, 0, 2, 2);
        atlas.entries.Add(mark);
        UITypeface face = UIBlockGlyphs.Face("ABCD");
        face.material = UIDraw.ColoredMaterial("Glyphs");
        UIRenderPanel panel = UIDraw.NewPanel("List panel");
        GameObject button = new GameObject("Button");
        button.transform.parent = panel.transform;
        button.transform.localPosition = new Vector3(32f, 60f, 0f);
        Image(button, atlas, "panel", "Face", UIPivot.Center, Vector3.zero, new Vector3(56f, 8f, 1f), 0).color = Color.black;
        UIDropList list = button.AddComponent<UIDropList>();
        list.atlas = atlas;
        list.typeface = face;
        list.panelSprite = "panel";
        list.markSprite = "mark";
        list.panelColor = Color.red;
        list.placement = UIDropList.Placement.Below;
        list.entries.AddRange(new[] { "AB", "CD" });
        list.chosen = "AB";
        UIToolkitClock.steppedTime = 10f;
        UIPixelTests.Draw(camera);
        list.SendMessage(UIToolkitText.ClickMessage);
        Assert.IsTrue(list.isOpen, "opened");
        UIToolkitClock.steppedTime = 10.3f;
        UIPixelTests.Draw(camera);
        Color32[] picture = UIPixelTests.Draw(camera);

        Color highlight = list.markColor;
        ExpectBackground(picture, "open");
        ExpectHighlight(picture, 0, highlight, "under the chosen entry");
        Expect(picture, 40, 20, Color.red, "no highlight under the second entry");
        for (int i = 0; i < 2; ++i)
        {
            int bottom = 34 - 24 * i, top = 49 - 24 * i;
            Color around = i == 0 ? highlight : Color.red;
            string what = "entry " + i;
            foreach (int left in new[] { 9, 21 })
            {
                Expect(picture, left, bottom, Color.white, what + ", glyph at " + left + ", bottom left");
                Expect(picture, left + 9, top, Color.white, what + ", glyph at " + left + ", top right");
                Expect(picture, left + 4, top + 1, around, what + ", glyph at " + left + ", above");
                Expect(picture, left + 4, bottom - 1, around, what + ", glyph at " + left + ", below");
            }
            Expect(picture, 8, bottom + 4, around, what + ", before its first glyph");
            Expect(picture, 19, bottom + 4, around, what + ", between its glyphs");
        }

        // The hover starts the highlight's 0.1 s slide; halfway it has not reached the entry's bottom row.
        UIEventHooks hooks = list.entryBlocks[1].GetComponent<UIEventHooks>();
        hooks.hoverHook(hooks.gameObject, true);
        UIToolkitClock.steppedTime = 10.35f;
        picture = UIPixelTests.Draw(camera);
        Expect(picture, 40, 8, Color.red, "halfway, short of the second entry's bottom row");
        UIToolkitClock.steppedTime = 10.45f;
        UIPixelTests.Draw(camera);
        picture = UIPixelTests.Draw(camera);
        ExpectBackground(picture, "after the hover");
        ExpectHighlight(picture, 1, highlight, "under the hovered entry");
        Expect(picture, 40, 40, Color.red, "gone from the first entry");

        Object.DestroyImmediate(panel.gameObject);
        Object.DestroyImmediate(face.gameObject);
        Object.DestroyImmediate(atlas.gameObject);
        Restore(camera);
    }

    static void ExpectBackground(Color32[] picture, string what)
    {
        Expect(picture, 4, 30, Color.red, what + ": the background's left column");
        Expect(picture, 59, 30, Color.red, what + ": its right column");
        Expect(picture, 30, 4, Color.red, what + ": its bottom row");
        Expect(picture, 6, 55, Color.red, what + ": its top row");
        Expect(picture, 3, 30, Clear, what + ": left of it");
        Expect(picture, 60, 30, Clear, what + ": right of it");
        Expect(picture, 30, 3, Clear, what + ": below it");
    }

    // The highlight under entry i: columns 8 to 55, rows 32 - 24 i to 51 - 24 i.
    static void ExpectHighlight(Color32[] picture, int i, Color highlight, string what)
    {
        int bottom = 32 - 24 * i, top = 51 - 24 * i;
        Expect(picture, 8, bottom + 1, highlight, what + ": the highlight's left column");
        Expect(picture, 55, bottom + 1, highlight, what + ": its right column");
        Expect(picture, 40, bottom, highlight, what + ": its bottom row");
        Expect(picture, 40, top, highlight, what + ": its top row");
        Expect(picture, 7, bottom + 1, Color.red, what + ": left of it");
        Expect(picture, 56, bottom + 1, Color.red, what + ": right of it");
        Expect(picture, 40, bottom - 1, Color.red, what + ": below it");
        Expect(picture, 40, top + 1, Color.red, what + ": above it");
    }
}
}
