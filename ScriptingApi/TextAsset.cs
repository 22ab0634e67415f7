using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Text or raw bytes from the content.
public class TextAsset : Object
{
    // Up to the first NUL byte, read as UTF-8.
    public extern string text
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Every stored byte.
    public extern byte[] bytes
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public override string ToString()
    {
        return text;
    }
}
}
