using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Draws its flare at its game object's position (or in its direction) through the scene's flare
// manager, which hears of every change at once. Values are stored unchecked.
public sealed class LensFlare : Behaviour
{
    public LensFlare() { }

    public extern Flare flare
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float brightness
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float fadeSpeed
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_color(out Color value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_color(ref Color value);

    // A copy: changing its fields changes the flare only once it is assigned back.
    public Color color
    {
        get
        {
            Color value = new Color();
            INTERNAL_get_color(out value);
            return value;
        }
        set { INTERNAL_set_color(ref value); }
    }
}
}
