using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Draws a mesh bent by its bones and blend-shape weights.
public class SkinnedMeshRenderer : Renderer
{
    public extern Transform[] bones
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern Transform rootBone
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern SkinQuality quality
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern Mesh sharedMesh
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public bool fixedTrueFlag
    {
        get { return true; }
        set { }
    }

    public extern bool updateWhenOffscreen
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_localBounds(out Bounds value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_localBounds(ref Bounds value);

    public Bounds localBounds
    {
        get
        {
            Bounds value;
            INTERNAL_get_localBounds(out value);
            return value;
        }
        set { INTERNAL_set_localBounds(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void BakeMesh(Mesh mesh);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern float GetBlendShapeWeight(int index);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetBlendShapeWeight(int index, float value);
}
}
