namespace OrvunEngine
{
// A low and a high limit (degrees for a hinge), each with its bounce and a hardness no property
// reaches: a value read from a joint keeps the stored hardness when written back.
public struct JointLimits
{
    float m_Min;
    float m_MinBounce;
#pragma warning disable 169  // the hardness slots are filled and read by the engine only
    float m_MinHardness;
#pragma warning restore 169
    float m_Max;
    float m_MaxBounce;
#pragma warning disable 169
    float m_MaxHardness;
#pragma warning restore 169

    public float min { get { return m_Min; } set { m_Min = value; } }
    public float minBounce { get { return m_MinBounce; } set { m_MinBounce = value; } }
    public float max { get { return m_Max; } set { m_Max = value; } }
    public float maxBounce { get { return m_MaxBounce; } set { m_MaxBounce = value; } }
}
}
