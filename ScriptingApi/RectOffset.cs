using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
public class RectOffset
{
    // The native record this object owns, made by the constructor and freed by the finaliser.
    internal IntPtr m_Ptr;

    public RectOffset()
    {
        Init();
    }

    ~RectOffset()
    {
        Cleanup();
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    extern int left
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern int right
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern int top
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern int bottom
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    extern int horizontal { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    extern int vertical { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Rect INTERNAL_CALL_Add(RectOffset self, ref Rect rect);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Rect INTERNAL_CALL_Remove(RectOffset self, ref Rect rect);
}
}
