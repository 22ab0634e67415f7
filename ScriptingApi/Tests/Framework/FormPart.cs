using System;
using System.Collections.Generic;
using System.Text;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The parts of a multipart body, split at its delimiter lines as a server reads them.
public class FormPart
{
    public string contentType;
    public string disposition;
    public byte[] data;

    public static string BoundaryOf(WWWPostForm form)
    {
        string type = form.requestHeaders["Content-Type"];
        const string kPrefix = "multipart/form-data; boundary=\"";
        Assert.IsTrue(type.StartsWith(kPrefix) && type.EndsWith("\""), "a quoted boundary in " + type);
        return type.Substring(kPrefix.Length, type.Length - kPrefix.Length - 1);
    }

    public static List<FormPart> Split(byte[] body, string boundary)
    {
        // Latin-1 keeps one character per byte, so offsets in the text are offsets in the body.
        Encoding bytewise = Encoding.GetEncoding("iso-8859-1");
        string text = bytewise.GetString(body);
        string delimiter = "\r\n--" + boundary;
        Assert.IsTrue(text.StartsWith(delimiter + "\r\n"), "the body starts with a delimiter line");
        Assert.IsTrue(text.EndsWith(delimiter + "--\r\n"), "the body ends with the closing delimiter");
        List<FormPart> parts = new List<FormPart>();
        int at = delimiter.Length + 2;
        while (true)
        {
            int next = text.IndexOf(delimiter, at, StringComparison.Ordinal);
            Assert.IsTrue(next >= 0, "a delimiter after the part");
            string part = text.Substring(at, next - at);
            int blank = part.IndexOf("\r\n\r\n", StringComparison.Ordinal);
            string[] headerLines = part.Substring(0, blank).Split(new string[] { "\r\n" }, StringSplitOptions.None);
            Assert.AreEqual(2, headerLines.Length, "two header lines");
            FormPart parsed = new FormPart();
            Assert.IsTrue(headerLines[0].StartsWith("Content-Type: "), headerLines[0]);
            parsed.contentType = headerLines[0].Substring("Content-Type: ".Length);
            Assert.IsTrue(headerLines[1].StartsWith("Content-Disposition: "), headerLines[1]);
            parsed.disposition = headerLines[1].Substring("Content-Disposition: ".Length);
            parsed.data = bytewise.GetBytes(part.Substring(blank + 4));
            parts.Add(parsed);
            if (text.Substring(next + delimiter.Length, 2) == "--")
                break;
            at = next + delimiter.Length + 2;
        }
        return parts;
    }

    public static string Ascii(byte[] bytes)
    {
        return Encoding.ASCII.GetString(bytes);
    }
}
}
