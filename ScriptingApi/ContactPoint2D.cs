using System.Runtime.InteropServices;

namespace OrvunEngine
{
// One point of a 2D collision as its receiver sees it; written by the engine. The normal points
// from the other collider towards the receiver. Two 8-byte references here: 32 bytes.
[StructLayout(LayoutKind.Sequential)]
public struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    Collider2D m_Collider;
    Collider2D m_OtherCollider;

    public Vector2 point { get { return m_Point; } }
    public Vector2 normal { get { return m_Normal; } }
    // The other object's collider.
    public Collider2D collider { get { return m_Collider; } }
    // The receiver's own.
    public Collider2D otherCollider { get { return m_OtherCollider; } }
}
}
