using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A web request or download. The native download it stands for is held, with one counted
// reference, in m_Ptr (zero once disposed); every call on a disposed request raises.
public sealed class WWW
{
#pragma warning disable 169, 649
    internal IntPtr m_Ptr;
#pragma warning restore 169, 649

    // Takes the download out of the handle; cancels it first when asked.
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

    public extern ThreadPriority threadPriority
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
