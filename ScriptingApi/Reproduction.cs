using System.Runtime.CompilerServices;

namespace OrvunEngineInternal
{
// Development tooling that this build refuses: every call raises OrvunException.
public sealed class Reproduction
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void CaptureScreenshot();
}
}
