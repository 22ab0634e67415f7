using System.Runtime.InteropServices;

namespace OrvunEngine
{
// What a 2D query hit. Native code writes it in place; the collider is a managed reference
// (8 bytes here), so the record is 32 bytes.
[StructLayout(LayoutKind.Sequential)]
public struct RaycastHit2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Fraction;
    Collider2D m_Collider;

    public Vector2 point { get { return m_Point; } set { m_Point = value; } }
    public Vector2 normal { get { return m_Normal; } set { m_Normal = value; } }
    public float fraction { get { return m_Fraction; } set { m_Fraction = value; } }
    public Collider2D collider { get { return m_Collider; } }
}
}
