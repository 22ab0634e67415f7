using System.Runtime.InteropServices;

namespace OrvunEngine
{
// One point of a collision as its receiver sees it; written in place by the engine.
[StructLayout(LayoutKind.Sequential)]
public struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    Collider m_ThisCollider;
    Collider m_OtherCollider;

    public Vector3 point { get { return m_Point; } }
    public Vector3 normal { get { return m_Normal; } }
    public Collider thisCollider { get { return m_ThisCollider; } }
    public Collider otherCollider { get { return m_OtherCollider; } }
}
}
