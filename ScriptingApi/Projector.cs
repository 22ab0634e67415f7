using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Projects its material onto the objects inside its view volume. The settings are plain values,
// stored unchecked; the material is kept as a reference that resolves when it is drawn.
public sealed class Projector : Behaviour
{
    public Projector() { }

    public extern float nearClipPlane
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float farClipPlane
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float fieldOfView
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float aspectRatio
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public bool orthographicAlias
    {
        get { return orthographic; }
        set { orthographic = value; }
    }

    public extern bool orthographic
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float orthographicSize
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public float orthographicSizeAlias
    {
        get { return orthographicSize; }
        set { orthographicSize = value; }
    }

    public extern int ignoreLayers
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern Material material
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
