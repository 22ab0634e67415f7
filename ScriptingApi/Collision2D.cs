using System.Runtime.InteropServices;

namespace OrvunEngine
{
// A 2D collision as one side receives it: the other party, the points and the receiver's velocity
// less the other's; made and filled by the engine for each message.
[StructLayout(LayoutKind.Sequential)]
public class Collision2D
{
    Rigidbody2D m_Rigidbody;
    Collider2D m_Collider;
    ContactPoint2D[] m_Contacts;
    Vector2 m_RelativeVelocity;

    public Collision2D()
    {
    }

    public Rigidbody2D rigidbody { get { return m_Rigidbody; } }
    public Collider2D collider { get { return m_Collider; } }
    public ContactPoint2D[] contacts { get { return m_Contacts; } }
    public Vector2 relativeVelocity { get { return m_RelativeVelocity; } }
    public Transform transform { get { return rigidbody != null ? rigidbody.transform : collider.transform; } }
    public GameObject gameObject { get { return rigidbody != null ? rigidbody.gameObject : collider.gameObject; } }
}
}
