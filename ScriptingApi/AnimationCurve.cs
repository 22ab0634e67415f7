using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
public class AnimationCurve
{
    // The native record this object owns, made by the constructor and freed by the finaliser.
    internal IntPtr m_Ptr;

    public AnimationCurve()
    {
        Init();
    }

    ~AnimationCurve()
    {
        Cleanup();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Init();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Cleanup();
}
}
