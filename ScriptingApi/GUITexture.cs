using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A screen-space texture element.
public class GUITexture : GUIElement
{
    public Color color
    {
        get { Color value; INTERNAL_get_color(out value); return value; }
        set { INTERNAL_set_color(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_color(out Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_color(ref Color value);

    public extern Texture texture
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public Rect pixelInset
    {
        get { Rect value; INTERNAL_get_pixelInset(out value); return value; }
        set { INTERNAL_set_pixelInset(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_pixelInset(out Rect value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_pixelInset(ref Rect value);

    // A copy of the borders: change it and assign it back.
    public extern RectOffset border
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
