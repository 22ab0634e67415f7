using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A running coroutine as scripts hold it, to yield it from another coroutine. Only native code
// creates these; the handle keeps the native record until it is finalised.
public sealed class Coroutine : YieldInstruction
{
#pragma warning disable 169, 649
    IntPtr nativeCoroutine;
#pragma warning restore 169, 649

    Coroutine()
    {
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void ReleaseCoroutine();

    ~Coroutine()
    {
        ReleaseCoroutine();
    }
}
}
