namespace OrvunEngine
{
// The rotation range of a human bone in degrees; the defaults of the human model apply unless
// useDefaultValues is cleared.
public struct HumanLimit
{
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength;
    int m_UseDefaultValues;

    public bool useDefaultValues
    {
        get { return m_UseDefaultValues != 0; }
        set { m_UseDefaultValues = value ? 1 : 0; }
    }

    public Vector3 min
    {
        get { return m_Min; }
        set { m_Min = value; }
    }

    public Vector3 max
    {
        get { return m_Max; }
        set { m_Max = value; }
    }

    public Vector3 center
    {
        get { return m_Center; }
        set { m_Center = value; }
    }

    public float axisLength
    {
        get { return m_AxisLength; }
        set { m_AxisLength = value; }
    }
}
}
