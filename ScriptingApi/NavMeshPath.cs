using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A path that searches fill and agents follow. It owns its native record from the constructor to
// the finaliser; the corners are computed once and kept until the polygons are cleared.
public sealed class NavMeshPath
{
    internal IntPtr m_Ptr;
    internal Vector3[] m_corners;

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern NavMeshPath();

    ~NavMeshPath()
    {
        DestroyNavMeshPath();
        m_Ptr = IntPtr.Zero;
    }

    // Private: a script that freed the record could reach it afterwards.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void DestroyNavMeshPath();

    // The cached array itself, not a copy.
    public Vector3[] corners
    {
        get { CalculateCorners(); return m_corners; }
    }

    void CalculateCorners()
    {
        if (m_corners == null)
            m_corners = CalculateCornersInternal();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Vector3[] CalculateCornersInternal();

    public void ClearCorners()
    {
        ClearCornersInternal();
        m_corners = null;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void ClearCornersInternal();

    public extern NavMeshPathStatus status { [MethodImpl(MethodImplOptions.InternalCall)] get; }
}
}
