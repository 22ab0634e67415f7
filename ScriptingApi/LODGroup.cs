using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Groups renderers into up to eight levels of detail chosen by the object's height on screen.
public sealed class LODGroup : Component
{
    public LODGroup() { }

    public Vector3 localReferencePoint
    {
        get
        {
            Vector3 value = new Vector3();
            INTERNAL_get_localReferencePoint(out value);
            return value;
        }
        set { INTERNAL_set_localReferencePoint(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_localReferencePoint(out Vector3 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_localReferencePoint(ref Vector3 value);

    public extern float size
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern int lodCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public extern bool enabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void RecalculateBounds();

    // Thresholds must fall from level to level; at most eight levels are kept.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetLODS(LOD[] lods);

    // Shows only that level; a negative index returns to the automatic choice.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void ForceLOD(int index);
}
}
