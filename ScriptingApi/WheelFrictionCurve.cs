using System.Runtime.InteropServices;

namespace OrvunEngine
{
// A tire's force curve along one direction: it rises with the slip to the extremum, moves to the
// asymptote, then stays there; the stiffness factor scales all of it.
[StructLayout(LayoutKind.Sequential)]
public struct WheelFrictionCurve
{
    float m_ExtremumSlip;
    float m_ExtremumValue;
    float m_AsymptoteSlip;
    float m_AsymptoteValue;
    float m_StiffnessFactor;

    public float extremumSlip { get { return m_ExtremumSlip; } set { m_ExtremumSlip = value; } }
    public float extremumValue { get { return m_ExtremumValue; } set { m_ExtremumValue = value; } }
    public float asymptoteSlip { get { return m_AsymptoteSlip; } set { m_AsymptoteSlip = value; } }
    public float asymptoteValue { get { return m_AsymptoteValue; } set { m_AsymptoteValue = value; } }
    public float stiffnessFactor { get { return m_StiffnessFactor; } set { m_StiffnessFactor = value; } }
}
}
