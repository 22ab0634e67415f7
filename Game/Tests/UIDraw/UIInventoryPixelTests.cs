using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// The inventory sample as Mesa draws it under the pixel camera (one world unit a pixel, origin
// bottom left): the drag icon under the pointer, the default bag's backdrop behind its cells, and a
// bag cell's tooltip, whose first line takes the item's grade colour and whose second the level
// line's grey.
public class UIInventoryPixelTests
{
    const int Picture = 64;

    static void Expect(Color32[] picture, int x, int y, Color expected, string what)
    {
        UIPixelTests.Expect(picture, x, y, expected, what);
    }

    // The first and last pixel of a row (or a column) that show the backdrop's green.
    static Vector2 Span(Color32[] picture, int line, bool row)
    {
        int first = -1, last = -1;
        for (int i = 0; i < Picture; ++i)
        {
            Color32 c = row ? picture[line * Picture + i] : picture[i * Picture + line];
            if (c.g > 128 && c.b < 128)
            {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        return new Vector2(first, last);
    }

    static void ExpectSpan(Vector2 span, int first, int last, string what)
    {
        Assert.IsTrue(Mathf.Abs(span.x - first) <= 1f && Mathf.Abs(span.y - last) <= 1f,
                      what + ": " + first + " to " + last + " expected, " + span.x + " to " + span.y + " drawn");
    }

    // With the pointer at (4, 12) of the 16 x 16 screen, a quarter across and three quarters up, the
    // drag icon's 8 x 8 image is centred on the pixel (16, 48) of the 64 x 64 picture; with the
    // pointer at (10, 4), on (40, 16).
    [Test]
    public void TheDragIconDrawsUnderThePointer()
    {
        Assert.AreEqual(16, Screen.width, "the host's screen");
        Camera camera = UIPixelTests.PixelCamera();
        // The icon goes to the pointer on the camera's own plane, which an interface camera sees, as
        // the sample's does, by a near plane behind it.
        camera.nearClipPlane = -5f;
        UISpriteAtlas atlas = UIDraw.SolidAtlas("empty");
        UIRenderPanel panel = UIDraw.NewPanel("Drag panel");
        GameObject go = new GameObject("Drag Icon");
        go.transform.parent = panel.transform;
        UIDragIcon dragIcon = go.AddComponent<UIDragIcon>();
        dragIcon.viewCamera = camera;
        GameObject iconObject = new GameObject("Icon");
        iconObject.transform.parent = go.transform;
        iconObject.transform.localScale = new Vector3(8f, 8f, 1f);
        UIAtlasImage icon = iconObject.AddComponent<UIAtlasImage>();
        icon.atlas = atlas;
        icon.spriteLabel = "empty";
        icon.color = Color.red;
        int[,] pointers = { { 4, 12, 16, 48 }, { 10, 4, 40, 16 } };
        for (int i = 0; i < pointers.GetLength(0); ++i)
        {
            RenderingNatives.SetMousePosition(pointers[i, 0], pointers[i, 1]);
            UIPixelTests.Draw(camera);
            Color32[] picture = UIPixelTests.Draw(camera);
            int x = pointers[i, 2], y = pointers[i, 3];
            string at = "the pointer at (" + pointers[i, 0] + ", " + pointers[i, 1] + "): ";
            Expect(picture, x, y, Color.red, at + "the icon's middle");
            Expect(picture, x - 3, y - 3, Color.red, at + "its bottom-left corner");
            Expect(picture, x + 3, y + 3, Color.red, at + "its top-right corner");
            Expect(picture, x - 6, y, UIPixelTests.Clear, at + "left of it");
            Expect(picture, x + 6, y, UIPixelTests.Clear, at + "right of it");
            Expect(picture, x, y + 6, UIPixelTests.Clear, at + "above it");
        }

        Object.DestroyImmediate(panel.gameObject);
        Object.DestroyImmediate(atlas.gameObject);
        UIToolkitClock.stepped = false;
        Object.DestroyImmediate(camera.gameObject);
    }

    // At a tenth of its size the default bag (eight cells of 128 in two rows of four, margins of 10)
    // puts its top-left backdrop of 532 x 276 over the columns 4 to 57.2 and the rows 32.4 to 60.
    [Test]
    public void TheDefaultBagsBackdropSpansItsTwoRowsOfFourCells()
    {
        Camera camera = UIPixelTests.PixelCamera();
        UISpriteAtlas atlas = UIDraw.SolidAtlas("back");
        UIRenderPanel panel = UIDraw.NewPanel("Bag panel");
        GameObject prefab = new GameObject("Cell");
        prefab.AddComponent<UIBagCell>();
        GameObject go = new GameObject("Bag");
        go.SetActive(false);
        go.transform.parent = panel.transform;
        go.transform.localPosition = new Vector3(4f, 60f, 0f);
        go.transform.localScale = new Vector3(0.1f, 0.1f, 1f);
        UIBagGrid bag = go.AddComponent<UIBagGrid>();
        bag.cellPrefab = prefab;
        GameObject back = new GameObject("Backdrop");
        back.transform.parent = go.transform;
        back.transform.localPosition = Vector3.zero;
        UIAtlasImage image = back.AddComponent<UIAtlasImage>();
        image.pivot = UIPivot.TopLeft;
        image.atlas = atlas;
        image.spriteLabel = "back";
        image.color = Color.green;
        bag.backdrop = image;
        go.SetActive(true);
        UIPixelTests.Draw(camera);
        Color32[] picture = UIPixelTests.Draw(camera);
        // Edges within the pixel the panel's rounding may move them by.
        ExpectSpan(Span(picture, 45, true), 4, 56, "the backdrop's columns across the middle row");
        ExpectSpan(Span(picture, 30, false), 33, 59, "its rows down the middle column");
        Expect(picture, 30, 45, Color.green, "its middle");

        Object.DestroyImmediate(panel.gameObject);
        Object.DestroyImmediate(prefab);
        Object.DestroyImmediate(atlas.gameObject);
        UIToolkitClock.stepped = false;
        Object.DestroyImmediate(camera.gameObject);
    }

    // The tip of a fine hat of level 50 in a bag cell, shown as the event camera asks for it with the
    // pointer at the top left of the 16 x 16 screen: "Fine Hat" in the grade's colour (E0FFBE), then
    // "Level 50 Hat" in AFAFAF, on a black frame whose top-left corner is at (4, 64). The label, at
    // (2, -2) in the tip and of scale 4, draws a glyph 2 x 3.2 pixels from 0.2 right and 0.4 down of
    // its advance's corner, and its lines 4 pixels apart.
    [Test]
    public void ACellsTooltipShowsItsFirstLineInTheGradesColour()
    {
        Assert.AreEqual(16, Screen.width, "the host's screen");
        Camera camera = UIPixelTests.PixelCamera();
        UISpriteAtlas atlas = UIDraw.SolidAtlas("frame");
        UITypeface face = UIBlockGlyphs.Face("FineHatLvl50 Epc");
        face.material = UIDraw.ColoredMaterial("Glyphs");
        UIRenderPanel panel = UIDraw.NewPanel("Tip panel");
        UIHoverTip tip = UIDraw.HoverTip(panel, atlas, Color.black, face, new Vector2(2f, -2f), 4f, camera);
        UITextBlock label = tip.label;

        GameObject catalogObject = new GameObject("Catalog");
        InvCatalog catalog = catalogObject.AddComponent<InvCatalog>();
        catalog.catalogKey = 2;
        InvItemDef hat = new InvItemDef();
        hat.title = "Hat";
        hat.localId = 5;
        hat.slotKind = InvSlotKind.Hat;
        catalog.definitions.Add(hat);
        InvItem item = new InvItem(InvCatalog.KeyOf(hat));
        item.grade = InvGrade.Fine;
        item.level = 50;
        GameObject bagObject = new GameObject("Bag");
        UIBagGrid bag = bagObject.AddComponent<UIBagGrid>();
        bag.Exchange(0, item);
        UIBagCell cell = new GameObject("Cell").AddComponent<UIBagCell>();
        cell.grid = bag;
        cell.index = 0;
        UIPixelTests.Draw(camera);

        RenderingNatives.SetMousePosition(1f, 16f);
        cell.gameObject.SendMessage("OnTooltip", true);
        Assert.AreEqual(UIInventoryCell.TooltipText(item), label.text, "the tip shows the cell's item");
        Color32[] picture = null;
        for (int i = 0; i < 20; ++i)
        {
            TimeNatives.StepGameTime();
            picture = UIPixelTests.Draw(camera);
        }
        Assert.AreEqual(1f, tip.visibility, "faded in");
        Assert.AreEqual(new Vector3(4f, 64f, 2f), tip.transform.position, "the tip's corner");
        Color fine = new Color(0xE0 / 255f, 1f, 0xBE / 255f, 1f);
        Color level = new Color(0xAF / 255f, 0xAF / 255f, 0xAF / 255f, 1f);
        // The first glyph covers the columns 6.2 to 8.2 and the rows 58.4 to 61.6; the next one starts
        // at 8.6; the second line's first glyph covers the rows 54.4 to 57.6.
        Expect(picture, 7, 60, fine, "the first line's first glyph, in the grade's colour");
        Expect(picture, 8, 60, Color.black, "the gap after it");
        Expect(picture, 7, 56, level, "the second line's first glyph");
        Expect(picture, 7, 62, Color.black, "the frame's margin above the text");

        // An epic hat: the first line in that grade's colour instead.
        item.grade = InvGrade.Epic;
        Color epic = item.gradeColor;
        Assert.IsTrue(Mathf.Abs(epic.r - fine.r) + Mathf.Abs(epic.g - fine.g) + Mathf.Abs(epic.b - fine.b) > 0.1f, "the grades differ");
        cell.gameObject.SendMessage("OnTooltip", true);
        picture = UIPixelTests.Draw(camera);
        Expect(picture, 7, 60, epic, "the first glyph in the epic grade's colour");
        Expect(picture, 7, 56, level, "the level line as before");

        UIHoverTip.Show(null);
        Object.DestroyImmediate(cell.gameObject);
        Object.DestroyImmediate(bagObject);
        Object.DestroyImmediate(catalogObject);
        Object.DestroyImmediate(panel.gameObject);
        Object.DestroyImmediate(face.gameObject);
        Object.DestroyImmediate(atlas.gameObject);
        UIToolkitClock.stepped = false;
        Object.DestroyImmediate(camera.gameObject);
    }
}
}
