using System.Runtime.InteropServices;

namespace OrvunEngine
{
// What a 2D query hit. Native code writes it in place; the collider is a managed reference
// (8 bytes here), so the record is 32 bytes. A record without a collider holds no hit.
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

    public Rigidbody2D rigidbody
    {
        get { return collider != null ? collider.attachedRigidbody : null; }
    }

    public Transform transform
    {
        get
        {
            Rigidbody2D body = rigidbody;
            if (body != null)
                return body.transform;
            return collider != null ? collider.transform : null;
        }
    }

    // Records without a collider after those with one, the rest by fraction.
    public int CompareTo(RaycastHit2D other)
    {
        if (collider == null)
            return 1;
        if (other.collider == null)
            return -1;
        return fraction.CompareTo(other.fraction);
    }

    public static implicit operator bool(RaycastHit2D hit)
    {
        return hit.collider != null;
    }
}
}
