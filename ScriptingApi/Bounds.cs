using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// An axis-aligned box laid out like the engine's AABB: centre, then extents (half the size on each
// axis). Negative extents are kept as they are.
public struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;

    public Bounds(Vector3 center, Vector3 size)
    {
        m_Center = center;
        m_Extents = size * 0.5f;
    }

    public Vector3 center { get { return m_Center; } set { m_Center = value; } }
    public Vector3 extents { get { return m_Extents; } set { m_Extents = value; } }
    public Vector3 size { get { return m_Extents * 2f; } set { m_Extents = value * 0.5f; } }
    public Vector3 min { get { return m_Center - m_Extents; } set { SetMinMax(value, max); } }
    public Vector3 max { get { return m_Center + m_Extents; } set { SetMinMax(min, value); } }

    public void SetMinMax(Vector3 min, Vector3 max)
    {
        m_Extents = (max - min) * 0.5f;
        m_Center = min + m_Extents;
    }

    public void GrowToInclude(Vector3 point)
    {
        SetMinMax(Vector3.Min(min, point), Vector3.Max(max, point));
    }

    public void GrowToInclude(Bounds other)
    {
        GrowToInclude(other.m_Center - other.m_Extents);
        GrowToInclude(other.m_Center + other.m_Extents);
    }

    // amount is the growth of the size: each extent grows by half of it.
    public void Expand(float amount)
    {
        amount *= 0.5f;
        m_Extents += new Vector3(amount, amount, amount);
    }

    public void Expand(Vector3 amount)
    {
        m_Extents += amount * 0.5f;
    }

    // Touching faces intersect; a NaN makes the answer false.
    public bool Intersects(Bounds other)
    {
        return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y && max.y >= other.min.y &&
               min.z <= other.max.z && max.z >= other.min.z;
    }

    // Inclusive on every face.
    public bool Contains(Vector3 point)
    {
        return Internal_Contains(this, point);
    }

    public float SqrDistance(Vector3 point)
    {
        return Internal_SqrDistance(this, point);
    }

    public bool IntersectRay(Ray ray)
    {
        float distance = 0f;
        return Internal_IntersectRay(ref ray, ref this, out distance);
    }

    // distance is where the ray enters the box (negative from inside); untouched on a miss.
    public bool IntersectRay(Ray ray, out float distance)
    {
        return Internal_IntersectRay(ref ray, ref this, out distance);
    }

    static bool Internal_Contains(Bounds box, Vector3 point)
    {
        return INTERNAL_CALL_Internal_Contains(ref box, ref point);
    }

    static float Internal_SqrDistance(Bounds box, Vector3 point)
    {
        return INTERNAL_CALL_Internal_SqrDistance(ref box, ref point);
    }

    static bool Internal_IntersectRay(ref Ray ray, ref Bounds box, out float distance)
    {
        return INTERNAL_CALL_Internal_IntersectRay(ref ray, ref box, out distance);
    }

    // Tolerant, through the vector equality; the extents are compared only when the centres are equal.
    public static bool operator ==(Bounds a, Bounds b)
    {
        return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents;
    }

    public static bool operator !=(Bounds a, Bounds b)
    {
        return !(a == b);
    }

    public override bool Equals(object other)
    {
        if (!(other is Bounds))
            return false;
        Bounds b = (Bounds)other;
        return m_Center.Equals(b.m_Center) && m_Extents.Equals(b.m_Extents);
    }

    public override int GetHashCode()
    {
        return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2);
    }

    public override string ToString()
    {
        return OrvunString.Format("Center: {0}, Extents: {1}", m_Center, m_Extents);
    }

    public string ToString(string format)
    {
        return OrvunString.Format("Center: {0}, Extents: {1}", m_Center.ToString(format), m_Extents.ToString(format));
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_Internal_Contains(ref Bounds box, ref Vector3 point);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static float INTERNAL_CALL_Internal_SqrDistance(ref Bounds box, ref Vector3 point);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_Internal_IntersectRay(ref Ray ray, ref Bounds box, out float distance);
}
}
