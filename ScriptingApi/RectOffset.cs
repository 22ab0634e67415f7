using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Four pixel offsets of a rectangle's sides: a record of its own, or a view of one inside a style
// (which the view keeps alive and never frees).
public class RectOffset
{
    // The native record; the engine reads it as the object's first field.
    internal IntPtr nativePointer;
    readonly GUIStyle sourceStyle;

    public RectOffset()
    {
        Init();
    }

    public RectOffset(int left, int right, int top, int bottom)
    {
        Init();
        this.left = left;
        this.right = right;
        this.top = top;
        this.bottom = bottom;
    }

    internal RectOffset(GUIStyle sourceStyle, IntPtr source)
    {
        this.sourceStyle = sourceStyle;
        nativePointer = source;
    }

    ~RectOffset()
    {
        if (sourceStyle == null)
            Cleanup();
    }

    public Rect Add(Rect rect) { return INTERNAL_CALL_Add(this, ref rect); }
    public Rect Remove(Rect rect) { return INTERNAL_CALL_Remove(this, ref rect); }

    public override string ToString()
    {
        return OrvunString.Format("RectOffset (l:{0} r:{1} t:{2} b:{3})", left, right, top, bottom);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    public extern int left
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern int right
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern int top
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern int bottom
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern int horizontal { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern int vertical { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Rect INTERNAL_CALL_Add(RectOffset self, ref Rect rect);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Rect INTERNAL_CALL_Remove(RectOffset self, ref Rect rect);
}
}
