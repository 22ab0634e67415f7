using System.Runtime.InteropServices;

namespace OrvunEngine
{
// Where a wheel touches the ground, written in place by WheelCollider.GetGroundHit. The collider
// is a managed reference (8 bytes here), so the record is 72 bytes.
[StructLayout(LayoutKind.Sequential)]
public struct WheelHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_ForwardDir;
    Vector3 m_SidewaysDir;
    float m_Force;
    float m_ForwardSlip;
    float m_SidewaysSlip;
    Collider m_Collider;

    public Collider collider { get { return m_Collider; } set { m_Collider = value; } }
    public Vector3 point { get { return m_Point; } set { m_Point = value; } }
    public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
    public Vector3 forwardDir { get { return m_ForwardDir; } set { m_ForwardDir = value; } }
    public Vector3 sidewaysDir { get { return m_SidewaysDir; } set { m_SidewaysDir = value; } }
    public float force { get { return m_Force; } set { m_Force = value; } }
    public float forwardSlip { get { return m_ForwardSlip; } set { m_ForwardSlip = value; } }
    public float sidewaysSlip { get { return m_SidewaysSlip; } set { m_SidewaysSlip = value; } }
}
}
