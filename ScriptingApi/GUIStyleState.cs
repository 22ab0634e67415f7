using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A style state's background and text colour: a record of its own, or one inside a style.
public class GUIStyleState
{
    // The native record; the engine reads it as the object's first field.
    internal IntPtr m_Ptr;

    public GUIStyleState()
    {
        Init();
    }

    ~GUIStyleState()
    {
        Cleanup();
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetBackgroundInternal(Texture2D value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern Texture2D GetBackgroundInternal();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_textColor(out Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_textColor(ref Color value);
}
}
