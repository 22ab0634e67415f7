namespace OrvunEngine
{
// A half-line laid out like the engine's ray: origin, then a unit direction (zero when the given
// direction was too short to normalise).
public struct Ray
{
    Vector3 m_Origin;
    Vector3 m_Direction;

    public Ray(Vector3 origin, Vector3 direction)
    {
        m_Origin = origin;
        m_Direction = direction.normalized;
    }

    public Vector3 origin { get { return m_Origin; } set { m_Origin = value; } }
    public Vector3 direction { get { return m_Direction; } set { m_Direction = value.normalized; } }

    public Vector3 PointAt(float distance)
    {
        return m_Origin + m_Direction * distance;
    }

    public override string ToString()
    {
        return OrvunString.Format("Origin: {0}, Dir: {1}", m_Origin, m_Direction);
    }

    public string ToString(string format)
    {
        return OrvunString.Format("Origin: {0}, Dir: {1}", m_Origin.ToString(format), m_Direction.ToString(format));
    }
}
}
