using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Up to eight colour keys and eight alpha keys, evaluated in 8-bit fixed point.
public class Gradient
{
    // The native record this object owns, made by the constructor and freed by the finaliser; once
    // freed it is zero, and every call raises NullReferenceException.
    internal IntPtr m_Ptr;

    public Gradient()
    {
        Init();
    }

    ~Gradient()
    {
        Cleanup();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Init();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Cleanup();

    // The time is clamped to [0, 1]; NaN counts as 1.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Color Evaluate(float time);

    // More than eight keys, or a null array, are refused with an error and change nothing.
    public extern GradientColorKey[] colorKeys
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern GradientAlphaKey[] alphaKeys
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Neither set changes when either is refused.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetKeys(GradientColorKey[] colorKeys, GradientAlphaKey[] alphaKeys);
}
}
