namespace OrvunEngine
{
// A plane in Hesse normal form: the points p with Dot(normal, p) + distance = 0. The constructors
// normalise the normal; set_normal stores it as given.
public struct Plane
{
    Vector3 m_Normal;
    float m_Distance;

    public Plane(Vector3 inNormal, Vector3 inPoint)
    {
        m_Normal = Vector3.Normalize(inNormal);
        m_Distance = -Vector3.Dot(m_Normal, inPoint);
    }

    public Plane(Vector3 inNormal, float d)
    {
        m_Normal = Vector3.Normalize(inNormal);
        m_Distance = d;
    }

    // The normal is Cross(b - a, c - a) normalised; collinear points give a zero normal.
    public Plane(Vector3 a, Vector3 b, Vector3 c)
    {
        m_Normal = Vector3.Normalize(Vector3.Cross(b - a, c - a));
        m_Distance = -Vector3.Dot(m_Normal, a);
    }

    public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
    public float distance { get { return m_Distance; } set { m_Distance = value; } }

    public void SetFromNormalAndPoint(Vector3 inNormal, Vector3 inPoint)
    {
        m_Normal = Vector3.Normalize(inNormal);
        m_Distance = -Vector3.Dot(m_Normal, inPoint);
    }

    public void SetFromPoints(Vector3 a, Vector3 b, Vector3 c)
    {
        m_Normal = Vector3.Normalize(Vector3.Cross(b - a, c - a));
        m_Distance = -Vector3.Dot(m_Normal, a);
    }

    // Positive on the side the normal points to.
    public float SignedDistance(Vector3 point)
    {
        return (float)((double)Vector3.Dot(m_Normal, point) + m_Distance);
    }

    public bool IsOnPositiveSide(Vector3 point)
    {
        return SignedDistance(point) > 0f;
    }

    // A point on the plane counts with the points behind it.
    public bool OnSameSide(Vector3 p0, Vector3 p1)
    {
        float d0 = SignedDistance(p0);
        float d1 = SignedDistance(p1);
        return (d0 > 0f && d1 > 0f) || (d0 <= 0f && d1 <= 0f);
    }

    // enter is the distance along the ray to the plane, negative behind the origin, 0 for a ray
    // parallel to the plane; only a hit in front of the origin answers true.
    public bool IntersectRay(Ray ray, out float enter)
    {
        float vdot = Vector3.Dot(ray.direction, m_Normal);
        float ndot = -Vector3.Dot(ray.origin, m_Normal) - m_Distance;
        if (Mathf.NearlyEqual(vdot, 0f))
        {
            enter = 0f;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0f;
    }
}
}
