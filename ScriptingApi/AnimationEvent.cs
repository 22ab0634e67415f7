using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A timed call of a clip to a script method. One made by a script owns its native record and may
// change it; one handed to a handler is a read-only view of the clip's record that is cut off
// when the handler returns (every member then raises).
public sealed class AnimationEvent
{
    internal IntPtr m_Ptr;
    // 1 when this object made (and owns) its record.
    int m_OwnsNativeData;

    public AnimationEvent()
    {
        m_OwnsNativeData = 1;
        Create();
    }

    ~AnimationEvent()
    {
        if (m_OwnsNativeData != 0)
            Destroy();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Create();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Destroy();

    // The same text as stringParameter.
    public extern string data
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern string stringParameter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float floatParameter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern int intParameter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern Object objectReferenceParameter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern string functionName
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float time
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern SendMessageOptions messageOptions
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // The state firing the event while it is delivered, else null.
    public extern AnimationState animationState
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }
}
}
