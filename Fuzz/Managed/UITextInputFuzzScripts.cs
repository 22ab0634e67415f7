using System;
using System.Collections.Generic;
using System.Text;
using OrvunEngine;

namespace UITextInputFuzz
{
// One input sets up a selected text field on a block-glyph label (limit, secure entry, single or
// multiple lines, label width, a filter that refuses, replaces or passes characters, or one of the
// input filter's rules) and then feeds it a run of keyboard texts and typed strings of the input's
// characters. Nothing may throw, the value never grows past the limit and a rule answers with the
// character, its case partner or 0; a broken rule is returned as text for the native side to stop
// on. The features stand in for the coverage the fuzzer cannot see inside managed code.
public static class Harness
{
    // Codes one byte reaches: letters and digits, a space, backspace, return, line feed, tab, other
    // control codes, a character outside ASCII and one outside the font.
    const string Alphabet = "Ab 9\b\r\n\t\u0001\u001f\u007f\u00e9\u4e2d|*";

    static UITypeface s_Face;
    static readonly List<int> s_Features = new List<int>();
    static byte[] s_Data;
    static int s_Next;
    static int s_FilterKind;
    static char s_FilterFrom;
    static char s_FilterTo;
    static UIInputFilter s_Rules;
    static string s_RuleFault;

    public static int[] Run(byte[] data)
    {
        s_Features.Clear();
        s_Data = data;
        s_Next = 0;
        s_RuleFault = null;
        // A handheld platform: typed text reaches the field only through the calls made here.
        UIToolkitPlatform.platformCode = 8;
        if (s_Face == null)
            s_Face = BlockFace();
        GameObject root = new GameObject("Fuzz field");
        string fault = null;
        try
        {
            fault = Exercise(root);
        }
        catch (Exception error)
        {
            fault = error.ToString();
        }
        finally
        {
            UICamera.selection = null;
            OrvunEngine.Object.DestroyImmediate(root);
        }
        if (fault != null)
            throw new InvalidOperationException(fault);
        return s_Features.ToArray();
    }

    static UITypeface BlockFace()
    {
        UITypeface face = new GameObject("Fuzz face").AddComponent<UITypeface>();
        face.glyphSet.fontSize = 20;
        face.glyphSet.baseLine = 16;
        face.glyphSet.textureWidth = 2;
        face.glyphSet.textureHeight = 2;
        for (char c = ' '; c < '\u007f'; ++c)
        {
            BMGlyph g = face.glyphSet.FindGlyph(c, true);
            g.width = c == ' ' ? 0 : 10;
            g.height = c == ' ' ? 0 : 16;
            g.offsetX = 1;
            g.offsetY = 2;
            g.advance = 12;
        }
        return face;
    }

    static string Exercise(GameObject root)
    {
        GameObject labelObject = new GameObject("Label");
        labelObject.transform.parent = root.transform;
        labelObject.transform.localScale = new Vector3(20f, 20f, 1f);
        UITextBlock label = labelObject.AddComponent<UITextBlock>();
        label.typeface = s_Face;
        label.wrapWidth = ReadByte() * 2;
        label.maxLines = ReadByte() % 3 == 0 ? 0 : 1;
        label.text = ReadText(8);
        UITextField field = root.AddComponent<UITextField>();
        field.charLimit = (sbyte)ReadByte() / 4;
        field.secureEntry = (ReadByte() & 1) != 0;
        field.takeLabelText = (ReadByte() & 1) != 0;
        s_FilterKind = ReadByte() % 6;
        s_FilterFrom = ReadChar();
        s_FilterTo = ReadChar();
        if (s_FilterKind == 5)
        {
            // The toolkit's own rules, installed as its start installs them.
            s_Rules = root.AddComponent<UIInputFilter>();
            s_Rules.rule = (UIInputFilter.Rule)(s_FilterTo % 7);
            field.charFilter = CheckedRule;
        }
        else if (s_FilterKind != 0)
            field.charFilter = Filter;
        Feature(0, s_FilterKind * 8 + (field.secureEntry ? 4 : 0) + (label.maxLines == 1 ? 2 : 0) +
                       (field.charLimit > 0 ? 1 : 0));
        field.selected = true;
        int limit = field.charLimit > 0 ? field.charLimit : int.MaxValue;
        for (int step = 0; s_Next < s_Data.Length && step < 64; ++step)
        {
            int kind = ReadByte() % 4;
            string text = ReadText(24);
            if (kind == 0)
            {
                string kept = field.TakeKeyboardText(text);
                if (kept != field.value)
                    return "the keyboard's text became '" + Show(field.value) + "' but '" + Show(kept) + "' was kept";
            }
            else if (kind == 1)
                field.AppendTyped(text);
            else if (kind == 2)
                field.value = text;
            else
                field.selected = !field.selected;
            if (s_RuleFault != null)
                return s_RuleFault;
            string value = field.value;
            if (value == null)
                return "the value is none after step " + step;
            if (value.Length > limit)
                return "the value '" + Show(value) + "' is longer than the limit " + field.charLimit + " after step " +
                       step + " (" + kind + ")";
            if (field.textBlock == null || field.textBlock.text == null)
                return "the label lost its text after step " + step;
            Feature(1 + kind, Math.Min(value.Length, 31));
            Feature(5, Math.Min(field.textBlock.text.Length, 63));
            Feature(6, (int)field.textBlock.pivot);
        }
        return null;
    }

    // A rule may keep a character, give its case partner or refuse it (0), nothing else.
    static char CheckedRule(string current, char c)
    {
        char result = s_Rules.Filter(current, c);
        if (result != c && result != '\0' && result != char.ToUpperInvariant(c) && result != char.ToLowerInvariant(c) &&
            s_RuleFault == null)
            s_RuleFault = "the rule " + s_Rules.rule + " turned '" + Show(c.ToString()) + "' after '" + Show(current) +
                          "' into '" + Show(result.ToString()) + "'";
        return result;
    }

    // Refuses every character, refuses one, replaces one with another (possibly a control code or
    // 0), or upper-cases.
    static char Filter(string current, char c)
    {
        switch (s_FilterKind)
        {
            case 1:
                return '\0';
            case 2:
                return c == s_FilterFrom ? '\0' : c;
            case 3:
                return c == s_FilterFrom ? s_FilterTo : c;
            default:
                return char.ToUpperInvariant(c);
        }
    }

    static void Feature(int kind, int value)
    {
        s_Features.Add(kind << 12 | (value & 0xFFF));
    }

    static int ReadByte()
    {
        return s_Next < s_Data.Length ? s_Data[s_Next++] : 0;
    }

    static char ReadChar()
    {
        int b = ReadByte();
        return b < Alphabet.Length * 8 ? Alphabet[b % Alphabet.Length] : (char)b;
    }

    static string ReadText(int maxLength)
    {
        int length = ReadByte() % (maxLength + 1);
        StringBuilder text = new StringBuilder(length);
        for (int i = 0; i < length; ++i)
            text.Append(ReadChar());
        return text.ToString();
    }

    static string Show(string text)
    {
        StringBuilder shown = new StringBuilder();
        foreach (char c in text)
            shown.Append(c < ' ' || c > '~' ? "\\u" + ((int)c).ToString("x4") : c.ToString());
        return shown.ToString();
    }
}
}
