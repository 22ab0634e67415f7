namespace OrvunEngine
{
// A limit (degrees for angles, a distance for the linear limit), its bounce, and the spring and
// damper that make it soft.
public struct SoftJointLimit
{
    float m_Limit;
    float m_Bounciness;
    float m_Spring;
    float m_Damper;

    public float limit { get { return m_Limit; } set { m_Limit = value; } }
    public float spring { get { return m_Spring; } set { m_Spring = value; } }
    public float damper { get { return m_Damper; } set { m_Damper = value; } }
    public float bounciness { get { return m_Bounciness; } set { m_Bounciness = value; } }
    public float bouncinessAlias { get { return m_Bounciness; } set { m_Bounciness = value; } }
}
}
