using System;
using System.Collections.Generic;
using System.Text;
using OrvunEngine;

namespace UITextFuzz
{
// Builds a bitmap typeface from one input (metrics, glyphs with rectangles, offsets, advances,
// channels and kerning, symbol sequences) and a text with colour tags, then measures, fits, wraps and
// emits the text at widths and line limits of the input. Nothing may throw or make NaN, a tail is a
// tail of the text, a wrap keeps its line limit and only the text's characters, and the emitted
// quads (four vertices each) are exactly the drawable glyphs of the text with its tags removed.
// Any broken rule is returned as text for the native side to stop on; the features stand in for
// the coverage the fuzzer cannot see inside managed code.
public static class Harness
{
    // Codes the fuzzer reaches with one byte: glyph-like letters, the tag characters, hex digits,
    // line breaks, a control character and characters outside ASCII.
    const string Alphabet = "AB ab[-]\n0123456789cdefF#\t\u00e9\u4e2d";
    const int kRawUnit = 0xFF;
    const int kRawValue = 0x80;

    static UITypeface s_Face;
    static readonly BufferList<Vector3> s_Positions = new BufferList<Vector3>();
    static readonly BufferList<Vector2> s_TexCoords = new BufferList<Vector2>();
    static readonly BufferList<Color32> s_Colors = new BufferList<Color32>();
    static readonly List<int> s_Features = new List<int>();
    static byte[] s_Data;
    static int s_Next;

    public static int[] Run(byte[] data)
    {
        s_Features.Clear();
        s_Data = data;
        s_Next = 0;
        if (s_Face == null)
            s_Face = new GameObject("Fuzz face").AddComponent<UITypeface>();
        string fault = null;
        try
        {
            fault = Exercise(s_Face);
        }
        catch (Exception error)
        {
            fault = error.ToString();
        }
        if (fault != null)
            throw new InvalidOperationException(fault);
        return s_Features.ToArray();
    }

    static string Exercise(UITypeface face)
    {
        BMGlyphSet set = face.glyphSet;
        set.RemoveAll();
        set.fontSize = ReadInt();
        set.baseLine = ReadInt();
        set.textureWidth = ReadInt();
        set.textureHeight = ReadInt();
        face.spacingXValue = ReadInt();
        face.spacingYValue = ReadInt();
        // Straight into the stored list, as read content has it: repeated codes and holes included.
        for (int n = ReadByte() % 12; n > 0; --n)
            set.glyphs.Add(ReadGlyph());
        face.symbolList.Clear();
        for (int n = ReadByte() % 3; n > 0; --n)
        {
            BMSpriteSymbol symbol = new BMSpriteSymbol();
            symbol.characters = ReadText(ReadByte() % 4);
            symbol.spriteKey = "symbol";
            face.symbolList.Add(symbol);
        }
        float maxWidth = ReadFloat();
        int maxLines = ReadInt();
        int wrapWidth = ReadInt();
        int flags = ReadByte();
        bool encoding = (flags & 1) != 0;
        bool premultiply = (flags & 2) != 0;
        UITypeface.SymbolMode symbolMode = (UITypeface.SymbolMode)((flags >> 2) % 3);
        UITypeface.LineAlignment alignment = (UITypeface.LineAlignment)((flags >> 4) % 3);
        Color32 colour = new Color32((byte)ReadByte(), (byte)ReadByte(), (byte)ReadByte(), (byte)ReadByte());
        string text = ReadText(int.MaxValue);

        string plain = UIHelper.RemoveColorTags(text);
        if (plain == null || plain.Length > text.Length)
            return "removing the colour tags of " + Quote(text) + " gave " + Quote(plain);
        Feature(0, text.Length - plain.Length);

        Vector2 size = face.MeasureText(text, encoding, symbolMode);
        if (!Finite(size.x) || !Finite(size.y))
            return "the size of " + Quote(text) + " is " + size;
        Feature(1, (int)Mathf.Clamp(size.y, -8f, 8f) + 8);

        string tail = face.TailThatFits(text, maxWidth, encoding, symbolMode);
        if (tail == null || !text.EndsWith(tail, StringComparison.Ordinal))
            return "the tail of " + Quote(text) + " in " + maxWidth + " is " + Quote(tail);
        Feature(2, text.Length - tail.Length);

        string wrapped = face.Wrap(text, maxWidth, maxLines, encoding, symbolMode);
        if (wrapped == null)
            return "wrapping " + Quote(text) + " gave null";
        int breaks = Count(wrapped, '\n');
        // Without a width of a pixel or more the text is left as it is, line breaks included.
        bool wraps = Mathf.RoundAsInt(maxWidth * face.lineSize) >= 1;
        if (wraps && maxLines > 0 && breaks >= maxLines)
            return "wrapping " + Quote(text) + " in " + maxWidth + " to " + maxLines + " lines gave " + Quote(wrapped);
        if (!Stripped(text).StartsWith(Stripped(wrapped), StringComparison.Ordinal))
            return "wrapping " + Quote(text) + " in " + maxWidth + " changed it to " + Quote(wrapped);
        Feature(3, breaks);

        s_Positions.Clear();
        s_TexCoords.Clear();
        s_Colors.Clear();
        face.EmitText(text, colour, s_Positions, s_TexCoords, s_Colors, encoding, symbolMode, alignment, wrapWidth,
                      premultiply);
        int expected = face.isUsable ? DrawnGlyphs(set, encoding ? plain : text) : 0;
        if (s_Positions.count != 4 * expected || s_TexCoords.count != s_Positions.count ||
            s_Colors.count != s_Positions.count)
            return "emitting " + Quote(text) + " made " + s_Positions.count + " positions, " + s_TexCoords.count +
                   " texture coordinates and " + s_Colors.count + " colours for " + expected + " glyphs";
        for (int i = 0; i < s_Positions.count; ++i)
        {
            Vector3 p = s_Positions[i];
            Vector2 uv = s_TexCoords[i];
            if (!Finite(p.x) || !Finite(p.y) || !Finite(p.z) || !Finite(uv.x) || !Finite(uv.y))
                return "emitting " + Quote(text) + " placed vertex " + i + " at " + p + " with " + uv;
        }
        Feature(4, expected);
        return null;
    }

    // What a text without tags draws: every character above the space that has a glyph.
    static int DrawnGlyphs(BMGlyphSet set, string text)
    {
        int count = 0;
        foreach (char c in text)
            if (c > ' ' && set.FindGlyph(c) != null)
                ++count;
        return count;
    }

    static BMGlyph ReadGlyph()
    {
        if (ReadByte() == 0)
            return null;
        BMGlyph glyph = new BMGlyph();
        glyph.code = ReadUnit();
        glyph.x = ReadInt();
        glyph.y = ReadInt();
        glyph.width = ReadInt();
        glyph.height = ReadInt();
        glyph.offsetX = ReadInt();
        glyph.offsetY = ReadInt();
        glyph.advance = ReadInt();
        glyph.channel = ReadByte() & 15;
        for (int n = ReadByte() % 4; n > 0; --n)
            glyph.SetKerningAfter(ReadUnit(), ReadInt());
        return glyph;
    }

    static string ReadText(int limit)
    {
        StringBuilder text = new StringBuilder();
        while (text.Length < limit && s_Next < s_Data.Length)
            text.Append((char)ReadUnit());
        return text.ToString();
    }

    // One byte: a character of the alphabet or that byte; kRawUnit: the next two bytes as any UTF-16 unit.
    static int ReadUnit()
    {
        int b = ReadByte();
        if (b == kRawUnit)
            return ReadByte() | ReadByte() << 8;
        return b < Alphabet.Length ? Alphabet[b] : b;
    }

    // One signed byte, or after kRawValue any 32-bit value.
    static int ReadInt()
    {
        int b = ReadByte();
        if (b != kRawValue)
            return (sbyte)b;
        return ReadByte() | ReadByte() << 8 | ReadByte() << 16 | ReadByte() << 24;
    }

    // A width in line units: eighths from a signed byte, or after kRawValue any float bits.
    static float ReadFloat()
    {
        int b = ReadByte();
        if (b != kRawValue)
            return (sbyte)b / 8f;
        return BitConverter.ToSingle(BitConverter.GetBytes(ReadByte() | ReadByte() << 8 | ReadByte() << 16 |
                                                           ReadByte() << 24), 0);
    }

    static int ReadByte()
    {
        return s_Next < s_Data.Length ? s_Data[s_Next++] : 0;
    }

    static bool Finite(float f)
    {
        return !float.IsNaN(f) && !float.IsInfinity(f);
    }

    static int Count(string text, char c)
    {
        int count = 0;
        foreach (char t in text)
            if (t == c)
                ++count;
        return count;
    }

    // The text as wrapping may change it: without its spaces and line breaks.
    static string Stripped(string text)
    {
        return text.Replace(" ", "").Replace("\n", "");
    }

    static string Quote(string text)
    {
        if (text == null)
            return "null";
        StringBuilder quoted = new StringBuilder("\"");
        foreach (char c in text)
            quoted.Append(c >= ' ' && c < 127 ? c.ToString() : "\\u" + ((int)c).ToString("x4"));
        return quoted.Append('"').ToString();
    }

    static void Feature(int place, int value)
    {
        s_Features.Add(place * 64 + Math.Min(Math.Max(value, 0), 63));
    }
}
}
