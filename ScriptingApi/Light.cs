using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A scene light.
public class Light : Behaviour
{
    public Light() { }

    // Setting it recomputes the light's derived values.
    public extern LightType type
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_color(ref Color value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_color(ref Color value);

    // A copy: changing its fields changes the light only once it is assigned back.
    public Color color
    {
        get
        {
            Color value = new Color();
            INTERNAL_get_color(ref value);
            return value;
        }
        set { INTERNAL_set_color(ref value); }
    }

    // Kept in [0, 8].
    public extern float intensity
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern LightShadows shadows
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float shadowStrength
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Stored as given; the next consistency check keeps it in [0, 10].
    public extern float shadowBias
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Stored as given; the next consistency check keeps it in [1, 8].
    public extern float shadowSoftness
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Stored as given; the next consistency check keeps it in [0.1, 5].
    public extern float shadowSoftnessFade
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Negative (and NaN) becomes 0.
    public extern float range
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // The full cone in degrees, kept in [1, 179].
    public extern float spotAngle
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Negative becomes 0.
    public extern float cookieSize
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // A point light takes only a cubemap, a spot light only a square 2D texture.
    public extern Texture cookie
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern Flare flare
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern LightRenderMode renderMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool alreadyLightmapped
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern int cullingMask
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // The current quality level's.
    public extern static int pixelLightCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // The active lights of the type whose culling mask holds the layer.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static Light[] GetLights(LightType type, int layer);

    // Kept for old scripts: they read as constants and ignore what is set.
    public float inertFloatProperty1
    {
        get { return 0.0f; }
        set { }
    }

    public float inertFloatProperty2
    {
        get { return 0.0f; }
        set { }
    }

    public bool inertBoolProperty
    {
        get { return true; }
        set { }
    }
}
}
