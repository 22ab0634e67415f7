using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Joins two places of the navigation mesh that no surface joins, between two transforms.
public class OffMeshLink : Behaviour
{
    public OffMeshLink()
    {
    }

    public extern bool activated
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool occupied { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public extern float costOverride
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Reaches the mesh when the link is next rebuilt.
    public extern bool biDirectional
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void UpdatePositions();

    public extern int navMeshLayer
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool autoUpdatePositions
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Setting an end does not move the link until it is rebuilt.
    public extern Transform startTransform
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern Transform endTransform
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
