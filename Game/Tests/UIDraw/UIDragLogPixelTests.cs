using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// The text log, the hover tip and the drag mover as Mesa draws them under the pixel camera (one world unit a pixel,
// origin bottom left). Expected rows and columns are worked out from the transforms and the fixture
// font's glyph rectangles.
public class UIDragLogPixelTests
{
    static readonly Color Clear = UIPixelTests.Clear;

    static void Expect(Color32[] picture, int x, int y, Color expected, string what)
    {
        UIPixelTests.Expect(picture, x, y, expected, what);
    }

    static void Restore(Camera camera)
    {
        Object.DestroyImmediate(camera.gameObject);
        UIToolkitClock.stepped = false;
        UIToolkitPlatform.platformCode = (int)Application.platform;
    }

    // The log's block at (2, 62), top left, scale 10: a line is 10 rows, and glyph k of line j covers
    // the columns 2.5 + 6 k to 7.5 + 6 k and the rows 53 - 10 j to 61 - 10 j. A window of 60 holds six
    // lines. Entry n is n glyphs long, so a line shows which entry it is by where its glyphs end.
    static void ExpectLines(Color32[] picture, int firstEntry, string what)
    {
        for (int j = 0; j < 6; ++j)
        {
            int glyphs = firstEntry + j;
            int row = 57 - 10 * j;
            string line = what + ", line " + j + " (entry " + glyphs + ")";
            Expect(picture, 4, row, Color.white, line + ", its first glyph");
            Expect(picture, 4 + 6 * (glyphs - 1), row, Color.white, line + ", its last glyph");
            if (glyphs < 10)
                Expect(picture, 4 + 6 * glyphs, row, Clear, line + ", nothing after it");
            Expect(picture, 4, 52 - 10 * j, Clear, line + ", the gap below it");
        }
        Expect(picture, 4, 1, Clear, what + ", nothing below the sixth line");
    }

    [Test]
    public void ALogShowsTheNewestLineAtTheBottomAndTopDownRowsAfterAScroll()
    {
        Camera camera = UIPixelTests.PixelCamera();
        UITypeface face = UIBlockGlyphs.Face("A");
        face.material = UIDraw.ColoredMaterial("Glyphs");
        UIRenderPanel panel = UIDraw.NewPanel("Log panel");
        GameObject logObject = new GameObject("Log");
        logObject.transform.parent = panel.transform;
        GameObject linesObject = new GameObject("Lines");
        linesObject.transform.parent = logObject.transform;
        UITextBlock lines = linesObject.AddComponent<UITextBlock>();
        lines.pivot = UIPivot.TopLeft;
        linesObject.transform.localPosition = new Vector3(2f, 62f, 0f);
        linesObject.transform.localScale = new Vector3(10f, 10f, 1f);
        lines.typeface = face;
        lines.color = Color.white;
        UITextLog log = logObject.AddComponent<UITextLog>();
        log.textBlock = lines;
        log.flow = UITextLog.Flow.BottomUp;
        log.maxWidth = 1000f;
        log.maxHeight = 60f;
        UIPixelTests.Draw(camera);
        for (int n = 1; n <= 10; ++n)
            log.Add(new string('A', n));
        // Bottom up, the last six of the ten lines: entries 5 to 10, the newest on the bottom row.
        ExpectLines(UIPixelTests.Draw(camera), 5, "bottom up");

        // Top down from the first line, then a hovered scroll of -0.2 moves the window two lines on.
        log.flow = UITextLog.Flow.TopDown;
        log.RefreshText();
        ExpectLines(UIPixelTests.Draw(camera), 1, "top down");
        logObject.SendMessage("OnHover", true);
        logObject.SendMessage("OnScroll", -0.2f);
        ExpectLines(UIPixelTests.Draw(camera), 3, "top down, scrolled");

        Object.DestroyImmediate(panel.gameObject);
        Object.DestroyImmediate(face.gameObject);
        Restore(camera);
    }

    // A 16 x 16 green window centred at (32, 32) in a panel that clips 48 x 48 hard around the same
    // point (columns 8 to 55). Dragged 10 to the right it covers the columns 34 to 49; dragged 10 more
    // it would reach 59, but the mover keeps it inside: it ends at the clip's edge, columns 40 to 55.
    // The pointer is handed to the mover as the event camera does, in the target's pixels.
    [Test]
    public void ADraggedWindowMovesByTheDragAndStopsAtTheClipEdge()
    {
        Camera camera = UIPixelTests.PixelCamera();
        UIRenderPanel panel = UIDraw.NewPanel("Drag panel");
        panel.transform.position = new Vector3(32f, 32f, 0f);
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(0f, 0f, 48f, 48f);
        GameObject window = new GameObject("Window");
        window.transform.parent = panel.transform;
        window.transform.localPosition = Vector3.zero;
        window.AddComponent<BoxCollider>().size = new Vector3(16f, 16f, 0f);
        UIDraw.AddQuad(window.transform, "Face", UIDraw.ColoredMaterial("Window"), Color.green, 0,
                       Vector2.zero, new Vector2(16f, 16f));
        UIDragMover mover = window.AddComponent<UIDragMover>();
        mover.target = window.transform;
        mover.keepInside = true;
        mover.releaseMode = UIDragMover.ReleaseMode.Coast;
        UIToolkitClock.steppedTime = 5f;
        Color32[] picture = UIPixelTests.Draw(camera);
        ExpectWindow(picture, 24, "at the start");

        Camera before = UICamera.eventCamera;
        UICamera.MouseOrTouch pointer = new UICamera.MouseOrTouch();
        pointer.position = new Vector2(32f, 32f);
        RaycastHit hit = new RaycastHit();
        hit.point = new Vector3(32f, 32f, 0f);
        UICamera.eventCamera = camera;
        UICamera.activePointer = pointer;
        UICamera.lastRayHit = hit;
        window.SendMessage("OnPress", true);
        pointer.position = new Vector2(42f, 32f);
        window.SendMessage("OnDrag", new Vector2(10f, 0f));
        picture = UIPixelTests.Draw(camera);
        ExpectWindow(picture, 34, "dragged 10");
        pointer.position = new Vector2(52f, 32f);
        window.SendMessage("OnDrag", new Vector2(10f, 0f));
        picture = UIPixelTests.Draw(camera);
        ExpectWindow(picture, 40, "dragged against the edge");
        window.SendMessage("OnPress", false);
        UICamera.activePointer = null;
        UICamera.eventCamera = before;
        for (int i = 0; i < 10; ++i)
        {
            UIToolkitClock.steppedTime += 0.02f;
            picture = UIPixelTests.Draw(camera);
        }
        ExpectWindow(picture, 40, "after the release, no coast past the edge");

        Object.DestroyImmediate(panel.gameObject);
        Restore(camera);
    }

    // The host's screen is 16 x 16 pixels and the camera's view 64 units high, so a screen pixel is 4
    // units. The tip's frame is pivoted at its top-left corner at the tip's origin, its size the text's
    // plus the label's offset (4, -4) on both sides. At the pointer (15, 1), near the bottom-right
    // corner, the frame would leave the view; it is pushed left so that its right edge is the view's,
    // and up so that its bottom edge is: its top-left corner at (64 - width, height), rounded.
    [Test]
    public void ATipAtTheBottomRightCornerLiesInsideTheScreenAtItsComputedRectangle()
    {
        Assert.AreEqual(16, Screen.width, "the host's screen");
        Camera camera = UIPixelTests.PixelCamera();
        UISpriteAtlas atlas = UIDraw.SolidAtlas("frame");
        UITypeface face = UIBlockGlyphs.Face("AB");
        face.material = UIDraw.ColoredMaterial("Glyphs");
        UIRenderPanel panel = UIDraw.NewPanel("Tip panel");
        UIHoverTip tip = UIDraw.HoverTip(panel, atlas, Color.red, face, new Vector2(4f, -4f), 10f, camera);
        UITextBlock label = tip.label;
        UIPixelTests.Draw(camera);

        RenderingNatives.SetMousePosition(15f, 1f);
        UIHoverTip.Show("AB");
        Vector2 content = label.contentSize;
        float width = content.x * 10f + 8f, height = content.y * 10f + 8f;
        float left = Mathf.Round(64f - width), top = Mathf.Round(height);
        // Eighteen frames of a third of the rest bring the fade within a thousandth: fully shown.
        Color32[] picture = null;
        for (int i = 0; i < 20; ++i)
        {
            TimeNatives.StepGameTime();
            picture = UIPixelTests.Draw(camera);
        }
        Assert.AreEqual(1f, tip.visibility, "faded in");
        int x0 = (int)Mathf.Ceil(left), x1 = (int)Mathf.Floor(left + width) - 1;
        int y0 = (int)Mathf.Ceil(top - height), y1 = (int)Mathf.Floor(top) - 1;
        Expect(picture, x0, y0 + 1, Color.red, "the frame's left column");
        Expect(picture, x1, y0 + 1, Color.red, "its right column");
        Expect(picture, x0 + 1, y0, Color.red, "its bottom row");
        Expect(picture, x0 + 1, y1, Color.red, "its top row");
        Expect(picture, x0 - 1, y0 + 1, Clear, "left of it");
        Expect(picture, x0 + 1, y1 + 1, Clear, "above it");
        // The first glyph: the label's corner at (left + 4, top - 4), the glyph 5 x 8 from half a pixel
        // right and one pixel down of it.
        Expect(picture, (int)left + 6, (int)top - 9, Color.white, "the text's first glyph");
        Expect(picture, (int)left + 6, (int)top - 3, Color.red, "the frame's margin above the text");

        Object.DestroyImmediate(panel.gameObject);
        Object.DestroyImmediate(face.gameObject);
        Object.DestroyImmediate(atlas.gameObject);
        Restore(camera);
    }

    static void ExpectWindow(Color32[] picture, int left, string what)
    {
        int right = left + 15;
        Expect(picture, left, 32, Color.green, what + ": the window's left column");
        Expect(picture, right, 32, Color.green, what + ": its right column");
        Expect(picture, left + 8, 24, Color.green, what + ": its bottom row");
        Expect(picture, left + 8, 39, Color.green, what + ": its top row");
        Expect(picture, left - 1, 32, Clear, what + ": left of it");
        Expect(picture, right + 1, 32, Clear, what + ": right of it");
        Expect(picture, left + 8, 40, Clear, what + ": above it");
    }
}
}
