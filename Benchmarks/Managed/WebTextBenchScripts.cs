using System;
using System.Text;
using OrvunEngine;

namespace WebTextBench
{
// The texts and the loops the native benchmarks time: percent encoding of 1 MB of mixed text
// beside the runtime's Uri.EscapeDataString of the same text, and the multipart body of a form
// holding a 10 MB binary field beside a plain copy of those bytes.
public static class Work
{
    const int kTextLength = 1 << 20;
    const int kBinaryLength = 10 << 20;
    // Uri.EscapeDataString refuses texts of 65520 characters or more: it escapes in pieces.
    const int kEscapePiece = 32768;

    static string s_Text;
    static byte[] s_Binary;
    static WWWPostForm s_Form;

    public static int Prepare()
    {
        string[] words = { "dance", "r\u00e9sum\u00e9", "a&b=c", "100%", "\u65e5\u672c", "x+y", "path/to?q", "~tilde" };
        StringBuilder text = new StringBuilder(kTextLength + 16);
        for (int i = 0; text.Length < kTextLength; ++i)
            text.Append(words[(i * 7) % words.Length]).Append(i % 5 == 0 ? "\n" : " ");
        s_Text = text.ToString(0, kTextLength);
        s_Binary = new byte[kBinaryLength];
        new System.Random(1).NextBytes(s_Binary);
        s_Form = new WWWPostForm();
        s_Form.AddTextField("user", "dancer");
        s_Form.AddFileField("replay", s_Binary, "replay.bin");
        return s_Form.bodyBytes.Length;
    }

    public static int TextLength()
    {
        return s_Text.Length;
    }

    public static int BinaryLength()
    {
        return s_Binary.Length;
    }

    public static int PercentEncode()
    {
        return WWWTextEscaper.PercentEncode(s_Text).Length;
    }

    public static int EscapeDataString()
    {
        int length = 0;
        for (int at = 0; at < s_Text.Length; at += kEscapePiece)
            length += Uri.EscapeDataString(s_Text.Substring(at, Math.Min(kEscapePiece, s_Text.Length - at))).Length;
        return length;
    }

    public static int BodyBytes()
    {
        return s_Form.bodyBytes.Length;
    }

    public static int BlockCopy()
    {
        byte[] copy = new byte[s_Binary.Length];
        Buffer.BlockCopy(s_Binary, 0, copy, 0, s_Binary.Length);
        return copy.Length;
    }
}
}
