using System;
using System.Collections.Generic;
using System.Text;
using OrvunEngine;

namespace UITextLogFuzz
{
// Turns one input into a text log's settings (entry limit, flow, width, window height, block scale) and
// a run of operations: chat lines of any UTF-16 units with colour codes and line breaks, scroll deltas,
// hover changes, clears and refreshes. Nothing may throw, the shown text never has more lines than the
// window, the log keeps at most its limit (one when the limit is below one) and its line count is the
// sum of its entries' lines. A broken rule is returned as text for the native side to stop on.
public static class Harness
{
    // One byte picks a unit of these (tags, breaks, glyphs, a wide character) or, beyond, itself.
    const string Units = "AB [-]\nff00cc#\u00e9\u4e2d ";
    const int kWide = 0xFE;

    static UITextLog s_Log;
    static byte[] s_Data;
    static int s_At;
    static readonly List<int> s_Features = new List<int>();

    public static int[] Run(byte[] data)
    {
        s_Data = data;
        s_At = 0;
        s_Features.Clear();
        if (s_Log == null)
            s_Log = NewLog();
        string fault;
        try
        {
            fault = Exercise(s_Log);
        }
        catch (Exception error)
        {
            fault = error.ToString();
        }
        if (fault != null)
            throw new InvalidOperationException(fault);
        return s_Features.ToArray();
    }

    static UITextLog NewLog()
    {
        UITypeface face = new GameObject("Fuzz glyphs").AddComponent<UITypeface>();
        face.glyphSet.fontSize = 20;
        face.glyphSet.textureWidth = 64;
        face.glyphSet.textureHeight = 64;
        foreach (char c in "ABfc0#\u00e9 ")
        {
            BMGlyph g = face.glyphSet.FindGlyph(c, true);
            g.width = 8;
            g.height = 16;
            g.advance = c == '\u00e9' ? 20 : 10;
        }
        GameObject go = new GameObject("Fuzz log");
        UITextBlock block = go.AddComponent<UITextBlock>();
        block.typeface = face;
        UITextLog log = go.AddComponent<UITextLog>();
        log.textBlock = block;
        return log;
    }

    static string Exercise(UITextLog log)
    {
        log.scrollOffset = 0f;
        log.maxEntries = (sbyte)Next();
        log.flow = (UITextLog.Flow)(Next() & 1);
        log.maxWidth = Number();
        log.maxHeight = Number();
        float scale = Number();
        log.textBlock.transform.localScale = new Vector3(1f, scale, 1f);
        log.textBlock.useColorCodes = (Next() & 1) != 0;
        log.textBlock.maxLines = Next() % 4;
        // The previous input's lines and text go before this one's first unrefreshed add.
        log.Clear();
        Feature(0, log.maxEntries + 8);
        for (int op = 0; op < 64 && s_At < s_Data.Length; ++op)
        {
            int kind = Next() % 8;
            Feature(1, kind);
            if (kind < 4)
                log.Add(Line(Next() % 90), kind != 3);
            else if (kind == 4)
                log.SendMessage(UIToolkitText.ScrollMessage, (sbyte)Next() / 16f);
            else if (kind == 5)
                log.SendMessage(UIToolkitText.HoverMessage, (Next() & 1) != 0);
            else if (kind == 6)
                log.Clear();
            else
                log.RefreshText();
            string fault = Check(log, scale);
            if (fault != null)
                return fault;
        }
        return null;
    }

    static string Check(UITextLog log, float scale)
    {
        int limit = Math.Max(1, log.maxEntries);
        if (log.entries.Count > limit)
            return "the log holds " + log.entries.Count + " entries over a limit of " + log.maxEntries;
        int sum = 0;
        foreach (UITextLog.Entry e in log.entries)
            sum += e.lines.Length;
        bool valid = scale != 0f && !float.IsNaN(scale) && !float.IsInfinity(scale);
        if (valid && sum != log.totalLines)
            return "the log counts " + log.totalLines + " lines but its entries hold " + sum;
        string shown = log.textBlock.text ?? "";
        int lines = shown.Length == 0 ? 0 : shown.Split('\n').Length;
        double window = log.maxHeight > 0f ? Math.Floor((double)log.maxHeight / scale) : double.MaxValue;
        if (!valid && shown.Length > 0)
            return "a block of scale " + scale + " shows text";
        if (lines > Math.Max(0.0, window))
            return "the log shows " + lines + " lines in a window of " + window;
        Feature(2, lines);
        Feature(3, log.entries.Count);
        return null;
    }

    static string Line(int length)
    {
        StringBuilder text = new StringBuilder();
        while (text.Length < length && s_At < s_Data.Length)
        {
            int b = Next();
            if (b == kWide)
                text.Append((char)(Next() | Next() << 8));
            else
                text.Append(b < Units.Length ? Units[b] : (char)b);
        }
        return text.ToString();
    }

    // Sizes and scales: eighths from a signed byte, or after 0x80 any float bits.
    static float Number()
    {
        int b = Next();
        if (b != 0x80)
            return (sbyte)b / 8f * 20f;
        return BitConverter.ToSingle(new byte[] { (byte)Next(), (byte)Next(), (byte)Next(), (byte)Next() }, 0);
    }

    static int Next()
    {
        return s_At < s_Data.Length ? s_Data[s_At++] : 0;
    }

    static void Feature(int place, int value)
    {
        s_Features.Add(place * 64 + Math.Min(Math.Max(value, 0), 63));
    }
}
}
