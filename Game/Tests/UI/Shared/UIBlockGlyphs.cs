using OrvunEngine;

namespace OrvunGameUiTests
{
// The toolkit tests' fixture font: solid block glyphs whose rectangles the tests compute with.
public static class UIBlockGlyphs
{
    // Line size 20; every glyph of `codes` has advance 12 and a 10 x 16 rectangle at offsets (1, 2).
    public static UITypeface Face(string codes)
    {
        UITypeface face = new GameObject("Blocks").AddComponent<UITypeface>();
        face.glyphSet.fontSize = 20;
        face.glyphSet.baseLine = 16;
        face.glyphSet.textureWidth = 128;
        face.glyphSet.textureHeight = 128;
        int x = 0;
        foreach (char c in codes)
        {
            BMGlyph g = face.glyphSet.FindGlyph(c, true);
            g.x = x;
            g.y = 0;
            g.width = c == ' ' ? 0 : 10;
            g.height = c == ' ' ? 0 : 16;
            g.offsetX = 1;
            g.offsetY = 2;
            g.advance = 12;
            x += 12;
        }
        return face;
    }
}
}
