using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Glyph sets, sprite atlases and sprite symbols.
public class UIAtlasTests
{
    internal static UISpriteAtlas NewAtlas(string name, int width, int height)
    {
        UISpriteAtlas atlas = new GameObject(name).AddComponent<UISpriteAtlas>();
        if (width > 0)
        {
            Material m = TexturedMaterial("Test/UI");
            m.mainTexture = new Texture2D(width, height, TextureFormat.ARGB32, false);
            atlas.sheetMaterial = m;
        }
        return atlas;
    }

    // A material whose one-pass shader program samples a main texture.
    internal static Material TexturedMaterial(string shaderName)
    {
        return new Material(
            "Shader \"" + shaderName + "\" { Properties { _MainTex (\"Texture\", any) = \"\" {} } SubShader { Pass { " +
            "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n" +
            "#ifdef VERTEX\nuniform highp mat4 glstate_matrix_mvp;\nattribute vec4 _glesVertex;\n" +
            "attribute vec4 _glesMultiTexCoord0;\nvarying mediump vec2 xlv_uv;\n" +
            "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_uv = _glesMultiTexCoord0.xy; }\n" +
            "#endif\n#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nvarying mediump vec2 xlv_uv;\n" +
            "void main() { gl_FragColor = texture2D(_MainTex, xlv_uv); }\n#endif\n\" } } " +
            "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } Fallback Off }");
    }

    internal static UISpriteAtlas.SpriteEntry AddSprite(UISpriteAtlas atlas, string name, Rect outer, Rect inner)
    {
        UISpriteAtlas.SpriteEntry s = new UISpriteAtlas.SpriteEntry();
        s.name = name;
        s.outerRect = outer;
        s.innerRect = inner;
        atlas.entries.Add(s);
        return s;
    }

    internal static string[] Logged(System.Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    [Test]
    public void GlyphLookupCreatesOnlyWhenAsked()
    {
        BMGlyphSet set = new BMGlyphSet();
        Assert.IsTrue(set.FindGlyph(65) == null, "missing");
        Assert.AreEqual(0, set.glyphTotal, "unchanged");
        BMGlyph created = set.FindGlyph(65, true);
        Assert.IsTrue(created != null && created.code == 65 && created.advance == 0, "created empty");
        Assert.IsTrue(set.FindGlyph(65) == created, "found again");
        Assert.IsTrue(set.hasGlyphs && set.glyphTotal == 1, "counted");
        set.RemoveAll();
        Assert.IsTrue(!set.hasGlyphs && set.glyphTotal == 0, "emptied");
        Assert.IsTrue(set.FindGlyph(65) == null, "lookup emptied too");
    }

    [Test]
    public void DuplicateStoredCodesKeepTheFirstGlyphAndWarnOnce()
    {
        BMGlyphSet set = new BMGlyphSet();
        int[] advances = { 7, 9, 11 };
        foreach (int advance in advances)
        {
            BMGlyph g = new BMGlyph();
            g.code = 66;
            g.advance = advance;
            set.glyphs.Add(g);
        }
        set.glyphs.Add(null);
        set.owner = "Title";
        BMGlyph found = null;
        string[] log = Logged(() => found = set.FindGlyph(66));
        Assert.AreEqual(7, found.advance, "first glyph of the code");
        Assert.AreEqual(1, log.Length, "one warning");
        Assert.Contains("Title", log[0]);
        Assert.Contains("66", log[0]);
        Assert.AreEqual(0, Logged(() => set.FindGlyph(66)).Length, "not again");
    }

    [Test]
    public void KerningPairsReplaceAndDefaultToZero()
    {
        BMGlyph g = new BMGlyph();
        Assert.AreEqual(0, g.KerningAfter(65), "no pairs");
        g.SetKerningAfter(65, -2);
        g.SetKerningAfter(65, -3);
        g.SetKerningAfter(86, 1);
        Assert.AreEqual(4, g.kerningPairs.Count, "one pair per previous character");
        Assert.AreEqual(-3, g.KerningAfter(65), "second amount");
        Assert.AreEqual(1, g.KerningAfter(86), "other pair");
        Assert.AreEqual(0, g.KerningAfter(87), "unknown previous");
        g.kerningPairs.Add(99);
        Assert.AreEqual(0, g.KerningAfter(99), "an odd trailing entry is no pair");
    }

    [Test]
    public void ClippingKeepsDrawnPixelsInPlace()
    {
        // x, y, w, h, offX, offY, clip rect -> expected x, y, w, h, offX, offY
        int[][] cases = {
            new[] { 0, 0, 12, 12, 1, 1, 2, 2, 10, 10, 2, 2, 8, 8, 3, 3 },
            new[] { 3, 3, 4, 4, 0, 0, 0, 0, 10, 10, 3, 3, 4, 4, 0, 0 },
            new[] { 8, 0, 6, 6, 0, 0, 0, 0, 10, 4, 8, 0, 2, 4, 0, 0 },
        };
        foreach (int[] c in cases)
        {
            BMGlyphSet set = new BMGlyphSet();
            BMGlyph g = set.FindGlyph(1, true);
            g.x = c[0]; g.y = c[1]; g.width = c[2]; g.height = c[3]; g.offsetX = c[4]; g.offsetY = c[5];
            set.ClipTo(c[6], c[7], c[8], c[9]);
            int[] actual = { g.x, g.y, g.width, g.height, g.offsetX, g.offsetY };
            for (int i = 0; i < 6; ++i)
                Assert.AreEqual(c[10 + i], actual[i], "case " + c[0] + "," + c[1] + " value " + i);
        }
    }

    [Test]
    public void ReplacementLinksRefuseEveryCycle()
    {
        UISpriteAtlas a = NewAtlas("A", 0, 0), b = NewAtlas("B", 0, 0), c = NewAtlas("C", 0, 0);
        a.redirect = a;
        Assert.IsTrue(a.redirect == null, "itself is no replacement");
        a.redirect = b;
        b.redirect = a;
        Assert.IsTrue(b.redirect == a && a.redirect == null, "a two-atlas loop drops the older link");
        a.redirect = null;
        b.redirect = null;
        a.redirect = b;
        b.redirect = c;
        string[] log = Logged(() => c.redirect = a);
        Assert.IsTrue(c.redirect == null, "the three-atlas loop is refused");
        Assert.AreEqual(1, log.Length, "with one warning");
        Assert.Contains("A", log[0]);
        Assert.IsTrue(a.LeadsTo(c) && !c.LeadsTo(a) && !a.LeadsTo(null), "the chain stays a chain");
        Assert.IsTrue(UISpriteAtlas.AreLinked(c, a) && !UISpriteAtlas.AreLinked(a, null), "linked either way");
        a.NotifyAtlasChanged();
    }

    [Test]
    public void ARedirectedAtlasAnswersFromItsReplacement()
    {
        UISpriteAtlas own = NewAtlas("Own", 64, 64), other = NewAtlas("Other", 128, 32);
        AddSprite(own, "mine", new Rect(0, 0, 4, 4), new Rect(0, 0, 4, 4));
        AddSprite(other, "theirs", new Rect(0, 0, 8, 8), new Rect(0, 0, 8, 8));
        other.pixelScale = 2f;
        own.redirect = other;
        Assert.IsTrue(own.FindEntry("theirs") != null && own.FindEntry("mine") == null, "sprites of the other");
        Assert.AreEqual(128, own.sheetTexture.width, "texture of the other");
        Assert.AreEqual(2f, own.pixelScale, "scale of the other");
        own.pixelScale = 3f;
        Assert.AreEqual(3f, other.pixelScale, "settings go through");
        Assert.AreEqual(1f, own.pixelSize, "own value untouched");
        own.redirect = null;
        Assert.IsTrue(own.FindEntry("mine") != null && own.sheetTexture.width == 64 && own.pixelScale == 1f,
                      "own answers again");
    }

    [Test]
    public void NamesMatchExactlyIgnoringCaseOrByEveryKeyword()
    {
        UISpriteAtlas atlas = NewAtlas("Names", 0, 0);
        string[] names = { "RedBtn", "btn_red_big", "Blue Btn", "red", "", "Red Button" };
        foreach (string n in names)
            AddSprite(atlas, n, new Rect(0, 0, 1, 1), new Rect(0, 0, 1, 1));
        string[][] cases = {
            new[] { "", "RedBtn|btn_red_big|Blue Btn|red|Red Button" },
            new[] { "REDBTN", "RedBtn" },
            new[] { "red btn", "RedBtn|btn_red_big" },
            new[] { "  btn   ", "RedBtn|btn_red_big|Blue Btn" },
            new[] { "green", "" },
        };
        foreach (string[] c in cases)
            Assert.AreEqual(c[1], string.Join("|", atlas.ListEntryNames(c[0]).ToArray()), "match '" + c[0] + "'");
        Assert.IsTrue(atlas.FindEntry("") == null && atlas.FindEntry("redbtn") == null, "exact names only");
        Assert.AreEqual("RedBtn", atlas.FindEntry("RedBtn").name, "exact name found");
    }

    [Test]
    public void PixelScaleAndCoordinateModeSettings()
    {
        UISpriteAtlas atlas = NewAtlas("Modes", 512, 256);
        float[][] scales = { new[] { 10f, 4f }, new[] { 0.1f, 0.25f }, new[] { 1.5f, 1.5f } };
        foreach (float[] s in scales)
        {
            atlas.pixelScale = s[0];
            Assert.AreEqual(s[1], atlas.pixelScale, "scale " + s[0]);
        }
        Rect outer = new Rect(0, 0, 256, 128);
        UISpriteAtlas.SpriteEntry sprite = AddSprite(atlas, "s", outer, new Rect(10, 20, 30, 40));
        atlas.coordinateMode = UISpriteAtlas.CoordinateMode.TextureCoordinates;
        Assert.AreEqual(UILayoutMath.PixelRectToUV(outer, 512, 256), sprite.outerRect, "fractions");
        atlas.coordinateMode = UISpriteAtlas.CoordinateMode.Pixels;
        Assert.AreEqual(outer, sprite.outerRect, "whole pixels again");
        Assert.AreEqual(new Rect(10, 20, 30, 40), sprite.innerRect, "inner too");

        UISpriteAtlas bare = NewAtlas("Bare", 0, 0);
        UISpriteAtlas.SpriteEntry kept = AddSprite(bare, "k", outer, outer);
        string[] log = Logged(() => bare.coordinateMode = UISpriteAtlas.CoordinateMode.TextureCoordinates);
        Assert.AreEqual(1, log.Length, "an error without texture");
        Assert.Contains("Bare", log[0]);
        Assert.AreEqual(UISpriteAtlas.CoordinateMode.Pixels, bare.coordinateMode, "mode kept");
        Assert.AreEqual(outer, kept.outerRect, "rectangles kept");
    }

    [Test]
    public void PremultipliedAlphaComesFromTheShaderName()
    {
        string[][] cases = { new[] { "UI/Premultiplied Colored", "True" }, new[] { "UI/Colored", "False" } };
        foreach (string[] c in cases)
        {
            UISpriteAtlas atlas = NewAtlas("Alpha", 0, 0);
            atlas.sheetMaterial = TexturedMaterial(c[0]);
            Assert.AreEqual(c[1], atlas.usesPremultipliedAlpha.ToString(), c[0]);
        }
        Assert.IsTrue(!NewAtlas("None", 0, 0).usesPremultipliedAlpha, "no material");
        UISpriteAtlas padded = NewAtlas("Pads", 0, 0);
        UISpriteAtlas.SpriteEntry e = AddSprite(padded, "p", new Rect(0, 0, 1, 1), new Rect(0, 0, 1, 1));
        Assert.IsTrue(!e.isPadded, "no padding");
        e.padBottom = 0.1f;
        Assert.IsTrue(e.isPadded, "one padding");
    }

    [Test]
    public void SymbolsResolveTheirSpriteMetrics()
    {
        UISpriteAtlas atlas = NewAtlas("Symbols", 64, 64);
        UISpriteAtlas.SpriteEntry s = AddSprite(atlas, "smile", new Rect(8, 4, 20, 16), new Rect(8, 4, 20, 16));
        s.padLeft = 0.1f;
        s.padRight = 0.1f;
        s.padTop = 0.25f;
        BMSpriteSymbol symbol = new BMSpriteSymbol();
        symbol.characters = ":-)";
        Assert.IsTrue(!symbol.Resolve(atlas), "no sprite name");
        Assert.IsTrue(!symbol.Resolve(null), "no atlas");
        symbol.spriteKey = "smile";
        Assert.IsTrue(symbol.Resolve(atlas), "resolved");
        int[] metrics = { symbol.offsetX, symbol.offsetY, symbol.width, symbol.height, symbol.advance };
        Assert.AreEqual("2 4 20 16 24", string.Join(" ", System.Array.ConvertAll(metrics, m => m.ToString())),
                        "offsets, size, advance");
        Assert.AreEqual(UILayoutMath.PixelRectToUV(new Rect(8, 4, 20, 16), 64, 64), symbol.textureArea, "area");
        Assert.AreEqual(3, symbol.characterCount, "three characters");
        atlas.entries.Clear();
        Assert.IsTrue(symbol.Resolve(atlas), "validated metrics are kept");
        symbol.Invalidate();
        Assert.IsTrue(!symbol.Resolve(atlas), "a removed sprite is noticed after invalidation");
        symbol.characters = ":)";
        Assert.AreEqual(2, symbol.characterCount, "a changed sequence is counted again");

        UISpriteAtlas noTexture = NewAtlas("NoTexture", 0, 0);
        AddSprite(noTexture, "smile", new Rect(0, 0, 4, 4), new Rect(0, 0, 4, 4));
        symbol.Invalidate();
        Assert.IsTrue(!symbol.Resolve(noTexture), "a sprite without texture is no symbol");
    }
}
}
