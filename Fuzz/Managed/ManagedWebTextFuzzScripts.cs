using System;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using OrvunEngine;

namespace ManagedWebTextFuzz
{
// Runs one input, read as UTF-8 and as Latin-1, through the web request's text readers: the
// response header parser, the charset choice of a content type, URL text decoding and
// quoted-printable decoding. None of them may raise on any text; an exception is a fault,
// returned as text for the native side to stop on. The features (header counts, chosen code
// pages, decoded lengths) stand in for the coverage the fuzzer cannot see inside managed code.
public static class Harness
{
    static readonly List<int> s_Features = new List<int>();
    static readonly Func<string, Encoding> s_EncodingOfContentType = (Func<string, Encoding>)Delegate.CreateDelegate(
        typeof(Func<string, Encoding>),
        typeof(WWW).GetMethod("EncodingOfContentType", BindingFlags.Static | BindingFlags.NonPublic));

    public static int[] Run(byte[] data)
    {
        s_Features.Clear();
        Feed(Encoding.UTF8.GetString(data), 0);
        Feed(Encoding.GetEncoding("iso-8859-1").GetString(data), 1);
        return s_Features.ToArray();
    }

    static void Feed(string text, int reading)
    {
        int offset = reading * 10000;
        Dictionary<string, string> headers = WWW.ParseHeaderLines(text);
        s_Features.Add(offset + Math.Min(headers.Count, 63) * 2 + (headers.ContainsKey("STATUS") ? 1 : 0));
        foreach (KeyValuePair<string, string> header in headers)
            s_Features.Add(offset + 200 + Math.Min(header.Key.Length, 31) * 32 + Math.Min(header.Value.Length, 31));
        s_Features.Add(offset + 1300 + (s_EncodingOfContentType(text).CodePage & 4095));
        string decoded = WWW.DecodeUrlText(text);
        s_Features.Add(offset + 5500 + Math.Min(text.Length - decoded.Length + 64, 1023));
        string quoted = WWWTextEscaper.QuotedPrintableDecode(text);
        s_Features.Add(offset + 6600 + Math.Min(text.Length - quoted.Length + 64, 1023));
    }
}
}
