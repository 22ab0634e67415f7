namespace OrvunEngine
{
// How strongly target matching pulls the position (per axis) and the rotation.
public struct MatchTargetWeightMask
{
    Vector3 m_PositionWeight;
    float m_RotationWeight;

    public MatchTargetWeightMask(Vector3 positionWeight, float rotationWeight)
    {
        m_PositionWeight = positionWeight;
        m_RotationWeight = rotationWeight;
    }

    public Vector3 positionWeight
    {
        get { return m_PositionWeight; }
        set { m_PositionWeight = value; }
    }

    public float rotationWeight
    {
        get { return m_RotationWeight; }
        set { m_RotationWeight = value; }
    }
}
}
