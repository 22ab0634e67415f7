using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

namespace OrvunEngine
{
// The fields of an HTTP POST, turned into its Content-Type header and body: URL-encoded while it
// holds only text, multipart/form-data from the first binary field on.
public sealed class WWWPostForm
{
    const int kBoundaryLength = 40;
    // The extension of a binary field's default file name when its contents are not PNG.
    const string kGenericExtension = ".dat";
    static readonly byte[] s_PngSignature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };

    // Entry i of each list describes field i, in the order added.
    List<byte[]> values = new List<byte[]>();
    List<string> names = new List<string>();
    List<string> uploadNames = new List<string>();
    List<string> contentTypes = new List<string>();
    byte[] boundaryBytes;
    bool hasFiles;

    public WWWPostForm()
    {
        boundaryBytes = DrawBoundary();
    }

    // 40 draws of the scripts' shared generator, each one of 0-9, A-Z, a-z with equal chance.
    static byte[] DrawBoundary()
    {
        byte[] boundary = new byte[kBoundaryLength];
        for (int i = 0; i < kBoundaryLength; ++i)
        {
            int r = Random.Range(48, 110);
            if (r > 57)
                r += 7;
            if (r > 90)
                r += 6;
            boundary[i] = (byte)r;
        }
        return boundary;
    }

    public void AddTextField(string fieldName, string value)
    {
        AddTextField(fieldName, value, Encoding.UTF8);
    }

    public void AddTextField(string fieldName, string value, Encoding encoding)
    {
        // Encoded before anything is appended, so that a refused value leaves the lists in step.
        byte[] content = encoding.GetBytes(value);
        string contentType = "text/plain; charset=\"" + encoding.WebName + "\"";
        names.Add(fieldName);
        uploadNames.Add(null);
        values.Add(content);
        contentTypes.Add(contentType);
    }

    public void AddTextField(string fieldName, int i)
    {
        AddTextField(fieldName, i.ToString(CultureInfo.InvariantCulture));
    }

    public void AddFileField(string fieldName, byte[] contents)
    {
        AddFileField(fieldName, contents, null, null);
    }

    public void AddFileField(string fieldName, byte[] contents, string fileName)
    {
        AddFileField(fieldName, contents, fileName, null);
    }

    // The contents are kept, not copied. A missing file name or media type is made from the field
    // name and the contents; an empty one is used as it is.
    public void AddFileField(string fieldName, byte[] contents, string fileName, string mimeType)
    {
        if (contents == null)
            throw new NullReferenceException("The contents of the file field '" + fieldName + "' are missing.");
        // The media type is written as a header line of its own part.
        if (mimeType != null && mimeType.IndexOfAny(new char[] { '\r', '\n' }) >= 0)
            throw new ArgumentException("A media type can't hold a line break.", "mimeType");
        bool isPng = IsPng(contents);
        if (fileName == null)
            fileName = fieldName + (isPng ? ".png" : kGenericExtension);
        if (mimeType == null)
            mimeType = isPng ? "image/png" : "application/octet-stream";
        hasFiles = true;
        names.Add(fieldName);
        uploadNames.Add(fileName);
        values.Add(contents);
        contentTypes.Add(mimeType);
    }

    // Only contents longer than the signature count.
    static bool IsPng(byte[] contents)
    {
        if (contents.Length <= s_PngSignature.Length)
            return false;
        for (int i = 0; i < s_PngSignature.Length; ++i)
        {
            if (contents[i] != s_PngSignature[i])
                return false;
        }
        return true;
    }

    // A new table on every read.
    public Dictionary<string, string> requestHeaders
    {
        get
        {
            Dictionary<string, string> headers = new Dictionary<string, string>();
            if (hasFiles)
            {
                KeepBoundaryOutOfContents();
                headers["Content-Type"] = "multipart/form-data; boundary=\"" +
                                          WWW.AsciiEncoding.GetString(boundaryBytes) + "\"";
            }
            else
            {
                headers["Content-Type"] = "application/x-www-form-urlencoded";
            }
            return headers;
        }
    }

    // Built anew from the fields on every read.
    public byte[] bodyBytes
    {
        get { return hasFiles ? MultipartBody() : UrlEncodedBody(); }
    }

    byte[] UrlEncodedBody()
    {
        MemoryStream body = new MemoryStream(1024);
        for (int i = 0; i < names.Count; ++i)
        {
            if (i > 0)
                body.WriteByte((byte)'&');
            Write(body, WWWTextEscaper.PercentEncode(Encoding.UTF8.GetBytes(names[i])));
            body.WriteByte((byte)'=');
            Write(body, WWWTextEscaper.PercentEncode(values[i]));
        }
        return body.ToArray();
    }

    byte[] MultipartBody()
    {
        KeepBoundaryOutOfContents();
        MemoryStream body = new MemoryStream(1024);
        byte[] lineBreak = Ascii("\r\n");
        byte[] dashes = Ascii("--");
        for (int i = 0; i < names.Count; ++i)
        {
            Write(body, lineBreak);
            Write(body, dashes);
            Write(body, boundaryBytes);
            Write(body, lineBreak);
            Write(body, Ascii("Content-Type: "));
            Write(body, Encoding.UTF8.GetBytes(contentTypes[i]));
            Write(body, lineBreak);
            Write(body, Ascii("Content-Disposition: form-data; name=\""));
            Write(body, Encoding.UTF8.GetBytes(HeaderSafeName(names[i])));
            Write(body, Ascii("\""));
            if (uploadNames[i] != null)
            {
                Write(body, Ascii("; filename=\""));
                Write(body, Encoding.UTF8.GetBytes(HeaderSafeName(uploadNames[i])));
                Write(body, Ascii("\""));
            }
            Write(body, lineBreak);
            Write(body, lineBreak);
            Write(body, values[i]);
        }
        Write(body, lineBreak);
        Write(body, dashes);
        Write(body, boundaryBytes);
        Write(body, dashes);
        Write(body, lineBreak);
        return body.ToArray();
    }

    // A name goes into a double-quoted parameter as it is only when it is printable ASCII that
    // can neither end the quotes ('"', '\') nor be read as an encoded word ("=?"); any other name
    // becomes an RFC 2047 encoded word, whose escapes cover those characters.
    static string HeaderSafeName(string name)
    {
        byte[] utf8 = Encoding.UTF8.GetBytes(name);
        if (WWWTextEscaper.IsPrintableAscii(utf8) && name.IndexOf("=?", StringComparison.Ordinal) < 0 &&
            name.IndexOfAny(new char[] { '"', '\\' }) < 0)
            return name;
        return "=?" + Encoding.UTF8.HeaderName + "?Q?" + WWW.AsciiEncoding.GetString(WWWTextEscaper.QuotedPrintableEncode(utf8)) +
               "?=";
    }

    // The boundary comes from a generator scripts can predict, so contents may hold a delimiter
    // line; that would split the body at the wrong place. Such a boundary is drawn again.
    void KeepBoundaryOutOfContents()
    {
        while (AnyContentHolds(DelimiterOf(boundaryBytes)))
            boundaryBytes = DrawBoundary();
    }

    static byte[] DelimiterOf(byte[] boundary)
    {
        byte[] delimiter = new byte[boundary.Length + 2];
        delimiter[0] = (byte)'-';
        delimiter[1] = (byte)'-';
        Buffer.BlockCopy(boundary, 0, delimiter, 2, boundary.Length);
        return delimiter;
    }

    bool AnyContentHolds(byte[] needle)
    {
        // Horspool's skips: the needle's last byte position decides how far to move, and binary
        // contents mostly hold bytes the needle lacks, so most steps skip the whole needle.
        int[] skip = new int[256];
        for (int b = 0; b < 256; ++b)
            skip[b] = needle.Length;
        for (int i = 0; i < needle.Length - 1; ++i)
            skip[needle[i]] = needle.Length - 1 - i;
        foreach (byte[] content in values)
        {
            for (int at = 0; at + needle.Length <= content.Length; at += skip[content[at + needle.Length - 1]])
            {
                int matched = needle.Length - 1;
                while (matched >= 0 && content[at + matched] == needle[matched])
                    --matched;
                if (matched < 0)
                    return true;
            }
        }
        return false;
    }

    static byte[] Ascii(string text)
    {
        return WWW.AsciiEncoding.GetBytes(text);
    }

    static void Write(MemoryStream stream, byte[] bytes)
    {
        stream.Write(bytes, 0, bytes.Length);
    }
}
}
