using System.Text;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Typeface settings, text measuring, wrapping, emitting, and the text block.
public class UITypefaceTests
{
    const string Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789* ";

    [Test]
    public void MeasuringInLineUnits()
    {
        UITypeface face = UIBlockGlyphs.Face(Letters);
        Vector2 aa = face.MeasureText("AA", false, UITypeface.SymbolMode.NoSymbols);
        Assert.IsTrue(Mathf.Abs(aa.x - 1.2f) < 1e-6f && aa.y == 1f, "AA " + aa);
        face.spacingX = 1;
        aa = face.MeasureText("AA", false, UITypeface.SymbolMode.NoSymbols);
        Assert.IsTrue(Mathf.Abs(aa.x - 1.3f) < 1e-6f && aa.y == 1f, "AA spaced " + aa);
        face.spacingX = 0;
        object[][] cases = {
            new object[] { "", false, Vector2.zero },
            new object[] { null, false, Vector2.zero },
            new object[] { "AB\nA", false, new Vector2(1.2f, 2f) },
            new object[] { "A\u00e9\u0001A", false, new Vector2(1.2f, 1f) },
            new object[] { "[ff0000]AA[-]", true, new Vector2(1.2f, 1f) },
            new object[] { "[fg0000]", true, new Vector2(72f / 20f, 1f) },
        };
        foreach (object[] c in cases)
        {
            Vector2 size = face.MeasureText((string)c[0], (bool)c[1], UITypeface.SymbolMode.NoSymbols);
            Vector2 expected = (Vector2)c[2];
            Assert.AreNear(expected.x, size.x, 1e-5f, "width of " + c[0]);
            Assert.AreNear(expected.y, size.y, 1e-5f, "height of " + c[0]);
        }
        face.glyphSet.FindGlyph('B').SetKerningAfter('A', -2);
        Assert.AreNear(22f / 20f, face.MeasureText("AB", false, UITypeface.SymbolMode.NoSymbols).x, 1e-5f, "kerned");
    }

    [Test]
    public void TailsFitTheWidthFromTheEnd()
    {
        UITypeface face = UIBlockGlyphs.Face(Letters);
        // 36 pixels hold three 12-pixel glyphs.
        string[][] cases = { new[] { "ABCDE", "1.8", "CDE" }, new[] { "ABCDE", "1.7", "DE" },
                             new[] { "AB", "10", "AB" }, new[] { "ABC", "0.01", "ABC" }, new[] { "", "1", "" } };
        foreach (string[] c in cases)
            Assert.AreEqual(c[2], face.TailThatFits(c[0], float.Parse(c[1], System.Globalization.CultureInfo.InvariantCulture),
                                                    false, UITypeface.SymbolMode.NoSymbols), c[0] + " in " + c[1]);
    }

    [Test]
    public void WrappingCases()
    {
        UITypeface face = UIBlockGlyphs.Face(Letters);
        // 3.0 line units are 60 pixels: five glyphs.
        object[][] cases = {
            new object[] { "AAA BBB CCC", 3f, 0, false, "AAA\nBBB\nCCC" },
            new object[] { "AAA BBB CCC", 3f, 1, false, "AAA B" },
            new object[] { "AAAAAAAA", 3f, 0, false, "AAAAA\nAAA" },
            new object[] { "AAAAAAAA", 3f, 1, false, "AAAAA" },
            new object[] { "AA\nBB", 3f, 0, false, "AA\nBB" },
            new object[] { "AA\nBB", 3f, 1, false, "AA" },
            new object[] { "AB [ff0000]CD", 3f, 0, true, "AB [ff0000]CD" },
            new object[] { "AB [fg0000]CD", 3f, 0, true, "AB\n[fg000\n0]CD" },
            new object[] { "ABC", 0.01f, 0, false, "ABC" },
        };
        foreach (object[] c in cases)
            Assert.AreEqual(c[4], face.Wrap((string)c[0], (float)c[1], (int)c[2], (bool)c[3]),
                            "wrap " + c[0] + " lines " + c[2]);
        Assert.AreEqual("AAA\nBBB\nCCC", face.Wrap("AAA BBB CCC", 3f, 0), "short form");
        StringBuilder builder = new StringBuilder("AB ");
        UITypeface.CloseLine(builder);
        Assert.AreEqual("AB\n", builder.ToString(), "a trailing space becomes the break");
        builder = new StringBuilder(" ");
        UITypeface.CloseLine(builder);
        Assert.AreEqual(" \n", builder.ToString(), "a lone space stays");
    }

    static UIAtlasImageTests.Geometry Emit(UITypeface face, string text, UITypeface.LineAlignment alignment, int width)
    {
        UIAtlasImageTests.Geometry g = new UIAtlasImageTests.Geometry();
        face.EmitText(text, new Color32(255, 0, 0, 255), g.positions, g.uvs, g.colors, true,
                      UITypeface.SymbolMode.WhiteSymbols, alignment, width, false);
        return g;
    }

    [Test]
    public void EmittedGlyphQuadsFollowThePen()
    {
        UITypeface face = UIBlockGlyphs.Face(Letters);
        UIAtlasImageTests.Geometry g = Emit(face, "A B\nC", UITypeface.LineAlignment.AlignLeft, 0);
        Assert.AreEqual(3, g.quads, "the space draws nothing");
        // B's pen is at 24 pixels: x0 = (1 + 24) / 20; C is one line (20 px) down.
        Assert.AreNear(25f / 20f, g.positions[4 + 3].x, 1e-5f, "B left");
        Assert.AreNear(35f / 20f, g.positions[4].x, 1e-5f, "B right");
        Assert.AreNear(-2f / 20f, g.positions[4].y, 1e-5f, "B top");
        Assert.AreNear(-18f / 20f, g.positions[5].y, 1e-5f, "B bottom");
        Assert.AreNear(-22f / 20f, g.positions[8].y, 1e-5f, "C top, one line down");
        // B sits at texel column 12 of the 128 texture.
        Assert.AreNear(22f / 128f, g.uvs[4].x, 1e-5f, "B u1");
        Assert.AreNear(1f, g.uvs[4].y, 1e-5f, "top row is v 1");
        Assert.AreEqual(new Color32(255, 0, 0, 255), g.colors[0], "text colour");

        UIAtlasImageTests.Geometry tagged = Emit(face, "A[00ff00]B[-]C", UITypeface.LineAlignment.AlignLeft, 0);
        Assert.AreEqual(3, tagged.quads, "codes draw nothing");
        Assert.AreEqual(new Color32(0, 255, 0, 255), tagged.colors[4], "green B");
        Assert.AreEqual(new Color32(255, 0, 0, 255), tagged.colors[8], "red again");

        UIAtlasImageTests.Geometry centred = Emit(face, "A", UITypeface.LineAlignment.AlignCenter, 101);
        // (101 - 12) / 2 = 44.5 rounds to 44, plus half a pixel for the odd width.
        Assert.AreNear((1f + 44.5f) / 20f, centred.positions[3].x, 1e-5f, "centred with the odd half pixel");
        UIAtlasImageTests.Geometry right = Emit(face, "A", UITypeface.LineAlignment.AlignRight, 100);
        Assert.AreNear((1f + 88f) / 20f, right.positions[3].x, 1e-5f, "right aligned");
    }

    [Test]
    public void ChannelsTintTheirComponent()
    {
        Color32 text = new Color32(200, 100, 50, 255);
        Color t = text;
        Color half = new Color(t.r * 0.49f, t.g * 0.49f, t.b * 0.49f, t.a * 0.49f);
        object[][] cases = {
            new object[] { 0, (Color32)t }, new object[] { 15, (Color32)t },
            new object[] { 1, (Color32)new Color(half.r, half.g, half.b + 0.51f, half.a) },
            new object[] { 2, (Color32)new Color(half.r, half.g + 0.51f, half.b, half.a) },
            new object[] { 4, (Color32)new Color(half.r + 0.51f, half.g, half.b, half.a) },
            new object[] { 8, (Color32)new Color(half.r, half.g, half.b, half.a + 0.51f) },
            new object[] { 3, (Color32)half },
        };
        foreach (object[] c in cases)
        {
            UITypeface face = UIBlockGlyphs.Face("A");
            face.glyphSet.FindGlyph('A').channel = (int)c[0];
            UIAtlasImageTests.Geometry g = new UIAtlasImageTests.Geometry();
            face.EmitText("A", text, g.positions, g.uvs, g.colors, false, UITypeface.SymbolMode.NoSymbols,
                          UITypeface.LineAlignment.AlignLeft, 0, false);
            Assert.AreEqual(c[1], g.colors[0], "channel " + c[0]);
        }
        Color32 four = (Color32)cases[4][1];
        Assert.IsTrue(four.r > 220 && four.g < 60 && four.a < 130, "channel 4 lifts red only");
    }

    [Test]
    public void AnUnusableTypefaceLogsAndEmitsNothing()
    {
        UITypeface face = new GameObject("Empty").AddComponent<UITypeface>();
        UIAtlasImageTests.Geometry g = null;
        string[] log = UIAtlasTests.Logged(() => g = Emit(face, "AB", UITypeface.LineAlignment.AlignLeft, 0));
        Assert.AreEqual(0, g.quads, "nothing");
        Assert.AreEqual(1, log.Length, "one error");
        Assert.Contains("Empty", log[0]);
        Assert.AreEqual(Vector2.zero, face.MeasureText("AB", false, UITypeface.SymbolMode.NoSymbols), "measures 0");
    }

    [Test]
    public void HostileGlyphValuesNeverMakeNaN()
    {
        UITypeface face = UIBlockGlyphs.Face("AB");
        face.glyphSet.fontSize = 0;
        face.glyphSet.textureWidth = 0;
        face.glyphSet.textureHeight = -5;
        BMGlyph a = face.glyphSet.FindGlyph('A');
        a.width = -40;
        a.advance = int.MaxValue / 2;
        for (int i = 0; i < 2000; ++i)
            a.SetKerningAfter(i, -i);
        UIAtlasImageTests.Geometry g = Emit(face, "ABABA\nBA", UITypeface.LineAlignment.AlignCenter, 33);
        for (int i = 0; i < g.positions.count; ++i)
            Assert.IsTrue(!float.IsNaN(g.positions[i].x) && !float.IsNaN(g.uvs[i].x) &&
                          !float.IsInfinity(g.uvs[i].x), "finite vertex " + i);
        Vector2 size = face.MeasureText("ABAB", false, UITypeface.SymbolMode.NoSymbols);
        Assert.IsTrue(!float.IsNaN(size.x) && !float.IsNaN(size.y), "finite size");
        face.Wrap("ABAB ABAB", 2f, 3, true);
        face.TailThatFits("ABAB", 2f, false, UITypeface.SymbolMode.NoSymbols);
    }

    [Test]
    public void SymbolsReplaceTheirSequence()
    {
        UITypeface face = UIBlockGlyphs.Face(Letters);
        UISpriteAtlas atlas = UIAtlasTests.NewAtlas("Icons", 64, 64);
        UIAtlasTests.AddSprite(atlas, "Blocks", new Rect(0, 0, 32, 32), new Rect(0, 0, 32, 32));
        UIAtlasTests.AddSprite(atlas, "heart", new Rect(40, 0, 20, 16), new Rect(40, 0, 20, 16));
        face.atlas = atlas;
        face.spriteKey = "Blocks";
        face.DefineSymbol("<3", "heart");
        face.DefineSymbol("<", "");
        Assert.IsTrue(face.hasSymbols && face.ReferencesSprite("heart") && face.ReferencesSprite("Blocks") &&
                      !face.ReferencesSprite("") && !face.ReferencesSprite("other"), "references");
        Assert.IsTrue(face.SymbolAt("A<3", 1, 3).spriteKey == "heart", "matched");
        Assert.IsTrue(face.SymbolAt("A<", 1, 2) == null, "too short, and the other symbol has no sprite");
        Assert.AreNear(32f / 20f, face.MeasureText("A<3", true, UITypeface.SymbolMode.WhiteSymbols).x, 1e-5f,
                       "12 + a 20-wide symbol");
        Assert.AreNear(24f / 20f, face.MeasureText("A<3", true, UITypeface.SymbolMode.NoSymbols).x, 1e-5f,
                       "without symbols the glyphs, < having none");
        UIAtlasImageTests.Geometry g = Emit(face, "<3", UITypeface.LineAlignment.AlignLeft, 0);
        Assert.AreEqual(1, g.quads, "one symbol quad");
        Assert.AreEqual(new Color32(255, 255, 255, 255), g.colors[0], "white symbols");
        face.ChangeSymbolSequence("<3", "<");
        Assert.IsTrue(face.SymbolAt("<", 0, 1) != null, "the shorter sequence is counted again");
        face.DeleteSymbol("<");
        face.DeleteSymbol("<");
        Assert.IsTrue(!face.hasSymbols, "both deleted");
    }

    [Test]
    public void AtlasSpriteFallsBackToTheObjectName()
    {
        UITypeface face = UIBlockGlyphs.Face("A");
        UISpriteAtlas atlas = UIAtlasTests.NewAtlas("Glyphs", 64, 64);
        UIAtlasTests.AddSprite(atlas, "Blocks", new Rect(0, 0, 32, 32), new Rect(0, 0, 32, 32));
        face.atlas = atlas;
        face.spriteKey = "renamed";
        Assert.AreEqual(UILayoutMath.PixelRectToUV(new Rect(0, 0, 32, 32), 64, 64), face.uvArea, "its area");
        Assert.AreEqual("Blocks", face.atlasSprite.name, "found under the object's name");
        UITypeface other = UIBlockGlyphs.Face("A");
        other.name = "Nameless";
        other.atlas = atlas;
        other.spriteKey = "gone";
        Assert.IsTrue(other.atlasSprite == null && string.IsNullOrEmpty(other.spriteKey), "the name is cleared");
        face.atlas = null;
        Assert.IsTrue(face.ownMaterial == atlas.sheetMaterial, "the atlas material is taken over");
    }

    [Test]
    public void TypefaceSettingsAndReplacements()
    {
        UITypeface a = UIBlockGlyphs.Face("A"), b = UIBlockGlyphs.Face("B"), c = UIBlockGlyphs.Face("C");
        a.dynamicSize = 200;
        Assert.AreEqual(128, a.dynamicSize, "size clamped");
        a.pixelScale = 0.1f;
        Assert.AreEqual(0.25f, a.pixelScale, "scale clamped");
        a.replacement = a;
        Assert.IsTrue(a.replacement == null, "itself is no replacement");
        b.replacement = a;
        a.replacement = b;
        Assert.IsTrue(a.replacement == b && b.replacement == null, "two-typeface loop drops the older link");
        b.replacement = c;
        string[] log = UIAtlasTests.Logged(() => c.replacement = a);
        Assert.IsTrue(c.replacement == null && log.Length == 1, "a three-typeface loop is refused with a warning");
        Assert.AreEqual(c.glyphSet, a.glyphSet, "forwarded to the end of the chain");
        Assert.IsTrue(UITypeface.AreRelated(a, c) && !UITypeface.AreRelated(a, null), "related along the chain");
        a.NotifyFontChanged();
        Assert.IsTrue(a.isUsable && !a.isDynamic && a.lineSize == 20, "bitmap typeface");
    }
}
}
