using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The base of everything that draws a game object.
public class Renderer : Component
{
    internal extern Transform staticBatchRootTransform
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    internal extern int staticBatchIndex
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern void SetSubsetIndex(int index, int subSetIndexForMaterial);

    public extern bool isPartOfStaticBatch
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);

    public Matrix4x4 worldToLocalMatrix
    {
        get
        {
            Matrix4x4 value;
            INTERNAL_get_worldToLocalMatrix(out value);
            return value;
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);

    public Matrix4x4 localToWorldMatrix
    {
        get
        {
            Matrix4x4 value;
            INTERNAL_get_localToWorldMatrix(out value);
            return value;
        }
    }

    public extern bool enabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool castShadows
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool receiveShadows
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern Material material
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern Material sharedMaterial
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern Material[] sharedMaterials
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern Material[] materials
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_bounds(out Bounds value);

    public Bounds bounds
    {
        get
        {
            Bounds value;
            INTERNAL_get_bounds(out value);
            return value;
        }
    }

    public extern int lightmapIndex
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_lightmapTilingOffset(out Vector4 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_lightmapTilingOffset(ref Vector4 value);

    public Vector4 lightmapTilingOffset
    {
        get
        {
            Vector4 value;
            INTERNAL_get_lightmapTilingOffset(out value);
            return value;
        }
        set { INTERNAL_set_lightmapTilingOffset(ref value); }
    }

    public extern bool isVisible
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern bool useLightProbes
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern Transform lightProbeAnchor
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetPropertyBlock(MaterialPropertyBlock properties);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void GetPropertyBlock(MaterialPropertyBlock dest);

    public extern string sortingLayerName
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern int sortingLayerID
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern int sortingOrder
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Render(int material);
}
}
