using System.Collections;
using System.Runtime.InteropServices;

namespace OrvunEngine
{
// A contact as one side receives it: the other party and the points; filled in place by the
// engine, never changed afterwards.
[StructLayout(LayoutKind.Sequential)]
public class Collision : IEnumerable
{
    Vector3 m_RelativeVelocity;
    Rigidbody m_Rigidbody;
    Collider m_Collider;
    ContactPoint[] m_Contacts;

    public Collision()
    {
    }

    public Vector3 relativeVelocity { get { return m_RelativeVelocity; } }
    public Rigidbody rigidbody { get { return m_Rigidbody; } }
    public Collider collider { get { return m_Collider; } }
    public Transform transform { get { return rigidbody != null ? rigidbody.transform : collider.transform; } }
    public GameObject gameObject { get { return rigidbody != null ? rigidbody.gameObject : collider.gameObject; } }
    public ContactPoint[] contacts { get { return m_Contacts; } }

    public virtual IEnumerator GetEnumerator()
    {
        return contacts.GetEnumerator();
    }

    public Vector3 relativeVelocityAlias { get { return m_RelativeVelocity; } }
    public Vector3 constantZeroVector { get { return Vector3.zero; } }

    public Component rigidbodyOrCollider
    {
        get
        {
            if (rigidbody != null)
                return rigidbody;
            return collider;
        }
    }
}
}
