using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Draws one sprite tinted by a colour.
public sealed class SpriteRenderer : Renderer
{
    public Sprite sprite
    {
        get { return GetSprite_INTERNAL(); }
        set { SetSprite_INTERNAL(value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Sprite GetSprite_INTERNAL();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void SetSprite_INTERNAL(Sprite sprite);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_color(out Color value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_color(ref Color value);

    public Color color
    {
        get
        {
            Color value;
            INTERNAL_get_color(out value);
            return value;
        }
        set { INTERNAL_set_color(ref value); }
    }
}
}
