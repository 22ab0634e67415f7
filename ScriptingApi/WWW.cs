using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace OrvunEngine
{
// A web request or download. The native download it stands for is held, with one counted
// reference, in m_Ptr (zero once disposed); every call on a disposed request raises.
// Request headers are sent only with a POST: a request without a body is a GET and sends none.
public sealed class WWW : IDisposable
{
#pragma warning disable 169, 649
    internal IntPtr m_Ptr;
#pragma warning restore 169, 649

    // The key of the response's status line in responseHeaders.
    const string kStatusKey = "STATUS";

    static readonly Encoding s_AsciiEncoding =
        Encoding.GetEncoding("us-ascii", new EncoderReplacementFallback("?"), new DecoderReplacementFallback("?"));

    public WWW(string url)
    {
        InitWWW(url, null, null);
    }

    // The form's headers are read before its body: reading them settles the boundary the body uses.
    public WWW(string url, WWWPostForm form)
    {
        string[] headers = FlattenHeaderTable(form.requestHeaders);
        InitWWW(url, form.bodyBytes, headers);
    }

    public WWW(string url, byte[] postData)
    {
        InitWWW(url, postData, null);
    }

    // Names and values of any kind, sent as their text.
    public WWW(string url, byte[] postData, IDictionary headers)
    {
        InitWWW(url, postData, FlattenHeaderTable(headers));
    }

    // A download served through the bundle cache for that version and CRC-32; its data is
    // reachable only as assetBundle.
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern WWW(string url, int version, uint crc);

    public static WWW OpenCachedOrDownload(string url, int version)
    {
        return OpenCachedOrDownload(url, version, 0);
    }

    public static WWW OpenCachedOrDownload(string url, int version, uint crc)
    {
        return new WWW(url, version, crc);
    }

    // Cancels a running transfer, unless a coroutine still waits on it.
    public void Dispose()
    {
        DestroyWWW(true);
        GC.SuppressFinalize(this);
    }

    // Lets a running transfer finish unobserved.
    ~WWW()
    {
        DestroyWWW(false);
    }

    // Takes the download out of the handle; cancels it first when asked and nothing else holds it.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void DestroyWWW(bool cancel);

    // Starts a plain download: a POST when the body holds bytes (with the headers, given as
    // alternating names and values), else a GET.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void InitWWW(string url, byte[] postData, string[] iHeaders);

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern bool enforceWebSecurityRestrictions();

    public extern string responseHeadersString
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Names upper-cased; a header given twice keeps its last value. A new table on every read.
    public Dictionary<string, string> responseHeaders
    {
        get
        {
            if (!isDone)
                throw NotDone("responseHeaders");
            return ParseHeaderLines(responseHeadersString);
        }
    }

    // The body decoded by the charset of its content type, UTF-8 without one.
    public string bodyText
    {
        get { return DecodedBody("bodyText"); }
    }

    public string dataText
    {
        get { return DecodedBody("dataText"); }
    }

    string DecodedBody(string member)
    {
        if (!isDone)
            throw NotDone(member);
        Encoding encoding = PickTextEncoding();
        byte[] body = bytes;
        return encoding.GetString(body, 0, body.Length);
    }

    static OrvunException NotDone(string member)
    {
        return new OrvunException("WWW is not finished downloading yet: " + member + " can't be read before isDone.");
    }

    // Empty until the download is done.
    public extern byte[] bytes
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // 0 until the download is done.
    public extern int size
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern string error
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Texture2D GetTexture(bool markNonReadable);

    // The error image while the transfer runs.
    public Texture2D texture
    {
        get { return GetTexture(false); }
    }

    public Texture2D textureNonReadable
    {
        get { return GetTexture(true); }
    }

    public AudioClip audioClip
    {
        get { return GetAudioClip(true, false, AudioType.UNKNOWN); }
    }

    public AudioClip GetAudioClip(bool threeD)
    {
        return GetAudioClip(threeD, false, AudioType.UNKNOWN);
    }

    public AudioClip GetAudioClip(bool threeD, bool stream)
    {
        return GetAudioClip(threeD, stream, AudioType.UNKNOWN);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void LoadImageIntoTexture(Texture2D tex);

    public extern bool isDone
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // The body of a download that is complete at once; "" otherwise (it does not wait).
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern string GetURL(string url);

    public extern float progress
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern float uploadProgress
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Counts while the download runs.
    public extern int bytesDownloaded
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void LoadOrvunWeb();

    public extern AudioClip oggVorbis
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern string url
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // The bundle the download carries; null until it is done or when it carries none.
    public extern AssetBundle assetBundle
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern ThreadPriority threadPriority
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Does not wait: a transfer still running gives the error image. The request is cancelled
    // once the texture is made, as nothing could read it later.
    public static Texture2D FetchTextureNow(string url)
    {
        using (WWW www = new WWW(url))
            return www.texture;
    }

    public static string EncodeUrlText(string text)
    {
        return EncodeUrlText(text, Encoding.UTF8);
    }

    public static string EncodeUrlText(string text, Encoding encoding)
    {
        if (text == null || encoding == null)
            return null;
        if (text.Length == 0)
            return "";
        return WWWTextEscaper.PercentEncode(text, encoding);
    }

    public static string DecodeUrlText(string text)
    {
        return DecodeUrlText(text, Encoding.UTF8);
    }

    // A text with nothing to decode comes back as the same object.
    public static string DecodeUrlText(string text, Encoding encoding)
    {
        if (text == null)
            return null;
        if (text.IndexOf('%') < 0 && text.IndexOf('+') < 0)
            return text;
        return WWWTextEscaper.PercentDecode(text, encoding);
    }

    // Characters outside ASCII encode as '?', and bytes above 0x7F decode as '?'.
    public static Encoding AsciiEncoding
    {
        get { return s_AsciiEncoding; }
    }

    // Alternating names and values in the table's own order; null without a table.
    public static string[] FlattenHeaderTable(IDictionary headers)
    {
        if (headers == null)
            return null;
        string[] flat = new string[headers.Count * 2];
        int at = 0;
        IDictionaryEnumerator entries = headers.GetEnumerator();
        try
        {
            while (entries.MoveNext())
            {
                flat[at++] = entries.Key.ToString();
                flat[at++] = entries.Value == null ? null : entries.Value.ToString();
            }
        }
        finally
        {
            IDisposable disposable = entries as IDisposable;
            if (disposable != null)
                disposable.Dispose();
        }
        return flat;
    }

    // The first line, when it is an HTTP status line, goes under "STATUS"; every other line is a
    // header only with a ": " in it.
    public static Dictionary<string, string> ParseHeaderLines(string text)
    {
        if (text == null)
            throw new ArgumentException("There is no response header text to parse.", "text");
        Dictionary<string, string> headers = new Dictionary<string, string>();
        StringReader reader = new StringReader(text);
        string line = reader.ReadLine();
        if (line != null && line.StartsWith("HTTP/", StringComparison.Ordinal))
        {
            headers[kStatusKey] = line;
            line = reader.ReadLine();
        }
        for (; line != null; line = reader.ReadLine())
        {
            int separator = line.IndexOf(": ", StringComparison.Ordinal);
            if (separator < 0)
                continue;
            headers[line.Substring(0, separator).ToUpperInvariant()] = line.Substring(separator + 2);
        }
        return headers;
    }

    // The encoding the response's content type names; UTF-8 when it names none or one the
    // runtime lacks.
    public Encoding PickTextEncoding()
    {
        string contentType;
        if (!responseHeaders.TryGetValue("CONTENT-TYPE", out contentType))
            return Encoding.UTF8;
        return EncodingOfContentType(contentType);
    }

    internal static Encoding EncodingOfContentType(string contentType)
    {
        int charset = contentType.IndexOf("charset", StringComparison.OrdinalIgnoreCase);
        if (charset < 0)
            return Encoding.UTF8;
        int equals = contentType.IndexOf('=', charset);
        if (equals < 0)
            return Encoding.UTF8;
        // Cut at the next parameter before trimming, so that a quoted name followed by another
        // parameter ("'ISO-8859-1'; q=1") loses both of its quotes.
        string name = contentType.Substring(equals + 1);
        int semicolon = name.IndexOf(';');
        if (semicolon >= 0)
            name = name.Substring(0, semicolon);
        name = name.Trim().Trim('\'', '"').Trim();
        try
        {
            return Encoding.GetEncoding(name);
        }
        catch (ArgumentException)
        {
        }
        catch (NotSupportedException)
        {
        }
        Debug.Log("Unknown charset '" + name + "', decoding as UTF-8");
        return Encoding.UTF8;
    }
}
}
