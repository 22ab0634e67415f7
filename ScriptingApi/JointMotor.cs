namespace OrvunEngine
{
// A hinge's motor: the velocity it drives towards (degrees per second), the largest force it may
// apply, and whether it only accelerates. Laid out as the engine reads it: 12 bytes.
public struct JointMotor
{
    float m_TargetVelocity;
    float m_Force;
    int m_FreeSpin;

    public float targetVelocity { get { return m_TargetVelocity; } set { m_TargetVelocity = value; } }
    public float force { get { return m_Force; } set { m_Force = value; } }
    // The slot's first byte alone, so the other three stay zero.
    public bool freeSpin
    {
        get { return (m_FreeSpin & 0xff) != 0; }
        set { m_FreeSpin = (m_FreeSpin & ~0xff) | (value ? 1 : 0); }
    }
}
}
