using System;
using System.Text;

namespace OrvunEngine
{
// Byte codecs for web texts: percent encoding (URLs and URL-encoded form bodies) and the
// quoted-printable Q encoding of RFC 2047 encoded words, one escaping and one unescaping routine
// told apart by their parameters. Malformed escapes never raise: a bad digit pair decodes to '?',
// an escape byte too near the end is copied through.
public static class WWWTextEscaper
{
    static readonly byte[] s_UpperHexDigits = WWW.AsciiEncoding.GetBytes("0123456789ABCDEF");
    static readonly byte[] s_LowerHexDigits = WWW.AsciiEncoding.GetBytes("0123456789abcdef");

    const byte kUrlEscape = (byte)'%';
    const byte kUrlSpace = (byte)'+';
    const byte kQuotedPrintableEscape = (byte)'=';
    const byte kQuotedPrintableSpace = (byte)'_';

    // Every printable character with a meaning in a URL or a form body. '&', '=', '+' and '%' must
    // be here, or an encoded form body or URL text would not decode back to what was encoded.
    const string kUrlAlwaysEscaped = "!\"#$%&'()*+,/:;<=>?@[\\]^`";
    // '=', '?', '_' and '"' must be here, so that an encoded word keeps its own framing ("=?",
    // "?=", '_' for space) and stays inside the double quotes of the header parameter holding it.
    const string kQuotedPrintableAlwaysEscaped = "=?_\"(),.:";

    static readonly bool[] s_UrlEscaped = EscapeTable(kUrlAlwaysEscaped);
    static readonly bool[] s_QuotedPrintableEscaped = EscapeTable(kQuotedPrintableAlwaysEscaped);

    static bool[] EscapeTable(string members)
    {
        bool[] table = new bool[256];
        foreach (byte member in WWW.AsciiEncoding.GetBytes(members))
            table[member] = true;
        return table;
    }

    public static string PercentEncode(string text)
    {
        return PercentEncode(text, Encoding.UTF8);
    }

    public static string PercentEncode(string text, Encoding encoding)
    {
        return WWW.AsciiEncoding.GetString(PercentEncode(encoding.GetBytes(text)));
    }

    public static byte[] PercentEncode(byte[] bytes)
    {
        return EscapeBytes(bytes, kUrlEscape, kUrlSpace, s_UrlEscaped, false);
    }

    public static string QuotedPrintableEncode(string text)
    {
        return QuotedPrintableEncode(text, Encoding.UTF8);
    }

    public static string QuotedPrintableEncode(string text, Encoding encoding)
    {
        return WWW.AsciiEncoding.GetString(QuotedPrintableEncode(encoding.GetBytes(text)));
    }

    public static byte[] QuotedPrintableEncode(byte[] bytes)
    {
        return EscapeBytes(bytes, kQuotedPrintableEscape, kQuotedPrintableSpace, s_QuotedPrintableEscaped, true);
    }

    // A character outside ASCII in the text becomes '?' before decoding.
    public static string PercentDecode(string text)
    {
        return PercentDecode(text, Encoding.UTF8);
    }

    public static string PercentDecode(string text, Encoding encoding)
    {
        return encoding.GetString(PercentDecode(WWW.AsciiEncoding.GetBytes(text)));
    }

    public static byte[] PercentDecode(byte[] bytes)
    {
        return UnescapeBytes(bytes, kUrlEscape, kUrlSpace);
    }

    public static string QuotedPrintableDecode(string text)
    {
        return QuotedPrintableDecode(text, Encoding.UTF8);
    }

    public static string QuotedPrintableDecode(string text, Encoding encoding)
    {
        return encoding.GetString(QuotedPrintableDecode(WWW.AsciiEncoding.GetBytes(text)));
    }

    public static byte[] QuotedPrintableDecode(byte[] bytes)
    {
        return UnescapeBytes(bytes, kQuotedPrintableEscape, kQuotedPrintableSpace);
    }

    public static bool IsPrintableAscii(string text)
    {
        return IsPrintableAscii(text, Encoding.UTF8);
    }

    public static bool IsPrintableAscii(string text, Encoding encoding)
    {
        return IsPrintableAscii(encoding.GetBytes(text));
    }

    public static bool IsPrintableAscii(byte[] bytes)
    {
        foreach (byte b in bytes)
        {
            if (b < 0x20 || b > 0x7E)
                return false;
        }
        return true;
    }

    public static byte[] ToHexPair(byte value, byte[] digits)
    {
        return new byte[] { digits[value >> 4], digits[value & 0x0F] };
    }

    // '?' when either byte is no hex digit.
    public static byte FromHexPair(byte[] bytes, int offset)
    {
        int result = 0;
        for (int i = offset; i < offset + 2; ++i)
        {
            int digit = HexValue(bytes[i]);
            if (digit < 0)
                return (byte)'?';
            result = (result << 4) + digit;
        }
        return (byte)result;
    }

    static int HexValue(byte digit)
    {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        if (digit >= 'A' && digit <= 'F')
            return digit - 'A' + 10;
        if (digit >= 'a' && digit <= 'f')
            return digit - 'a' + 10;
        return -1;
    }

    // Space becomes the space byte; control bytes, bytes above 0x7E and the set's members become
    // the escape byte and two hex digits; the rest is copied.
    public static byte[] EscapeBytes(byte[] input, byte escape, byte space, bool[] alwaysEscaped, bool upperCase)
    {
        byte[] digits = upperCase ? s_UpperHexDigits : s_LowerHexDigits;
        // Sized for the common case; only text that is mostly escaped grows it.
        byte[] output = new byte[Math.Max(input.Length * 2, 16)];
        int length = 0;
        foreach (byte b in input)
        {
            if (length + 3 > output.Length)
                Array.Resize(ref output, output.Length * 2);
            if (b == 0x20)
            {
                output[length++] = space;
            }
            else if (b < 0x20 || b > 0x7E || alwaysEscaped[b])
            {
                output[length] = escape;
                output[length + 1] = digits[b >> 4];
                output[length + 2] = digits[b & 0x0F];
                length += 3;
            }
            else
            {
                output[length++] = b;
            }
        }
        Array.Resize(ref output, length);
        return output;
    }

    public static byte[] UnescapeBytes(byte[] input, byte escape, byte space)
    {
        byte[] output = new byte[input.Length];
        int length = 0;
        for (int i = 0; i < input.Length; ++i)
        {
            byte b = input[i];
            if (b == space)
            {
                output[length++] = 0x20;
            }
            else if (b == escape && i + 2 < input.Length)
            {
                output[length++] = FromHexPair(input, i + 1);
                i += 2;
            }
            else
            {
                output[length++] = b;
            }
        }
        Array.Resize(ref output, length);
        return output;
    }
}
}
