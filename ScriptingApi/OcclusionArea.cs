using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A box of the scene for which visibility was baked.
public sealed class OcclusionArea : Component
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_center(out Vector3 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_center(ref Vector3 value);

    // The centre in the area's own space.
    public Vector3 center
    {
        get
        {
            Vector3 value;
            INTERNAL_get_center(out value);
            return value;
        }
        set { INTERNAL_set_center(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_size(out Vector3 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_size(ref Vector3 value);

    public Vector3 size
    {
        get
        {
            Vector3 value;
            INTERNAL_get_size(out value);
            return value;
        }
        set { INTERNAL_set_size(ref value); }
    }
}
}
