using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The managed handle of a native asynchronous operation. Native code makes it, sets
// nativeOperation and gives it one counted reference, released when it is finalized.
public class AsyncOperation
{
#pragma warning disable 169, 649
    internal IntPtr nativeOperation;
#pragma warning restore 169, 649

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void InternalDestroy();

    ~AsyncOperation()
    {
        InternalDestroy();
    }

    public extern bool isDone
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern float progress
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // A negative value is reported and taken as 0.
    public extern int priority
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool allowSceneActivation
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
