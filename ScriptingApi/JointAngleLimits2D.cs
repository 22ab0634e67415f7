using System.Runtime.InteropServices;

namespace OrvunEngine
{
// A hinge's angle limits in degrees, in either order. Crosses to native code by value as two floats.
[StructLayout(LayoutKind.Sequential)]
public struct JointAngleLimits2D
{
    float m_LowerAngle;
    float m_UpperAngle;

    public float lowerAngle { get { return m_LowerAngle; } set { m_LowerAngle = value; } }
    public float upperAngle { get { return m_UpperAngle; } set { m_UpperAngle = value; } }
}
}
