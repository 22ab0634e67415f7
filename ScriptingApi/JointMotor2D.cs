using System.Runtime.InteropServices;

namespace OrvunEngine
{
// A 2D joint's motor: its speed (degrees a second for a hinge) and the largest torque or force it
// may use. Crosses to native code by value as two floats.
[StructLayout(LayoutKind.Sequential)]
public struct JointMotor2D
{
    float m_MotorSpeed;
    float m_MaximumMotorForce;

    public float motorSpeed { get { return m_MotorSpeed; } set { m_MotorSpeed = value; } }
    public float maximumMotorForce { get { return m_MaximumMotorForce; } set { m_MaximumMotorForce = value; } }
}
}
