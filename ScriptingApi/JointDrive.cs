namespace OrvunEngine
{
// A drive: which targets it follows (mode bit 0 the position or rotation, bit 1 the velocity), its
// spring and damper, and the largest force it may apply.
public struct JointDrive
{
    int m_Mode;
    float m_PositionSpring;
    float m_PositionDamper;
    float m_MaximumForce;

    public int mode { get { return m_Mode; } set { m_Mode = value; } }
    public float positionSpring { get { return m_PositionSpring; } set { m_PositionSpring = value; } }
    public float positionDamper { get { return m_PositionDamper; } set { m_PositionDamper = value; } }
    public float maximumForce { get { return m_MaximumForce; } set { m_MaximumForce = value; } }
}
}
