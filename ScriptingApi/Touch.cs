using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace OrvunEngine
{
// One finger of this frame, copied from the device's touch table as it stands.
[StructLayout(LayoutKind.Sequential)]
public struct Touch
{
    int m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int m_TapCount;
    int m_Phase;

    public int touchId { get { return m_FingerId; } }
    public Vector2 position { get { return m_Position; } }
    public Vector2 viewPosition { get { return m_RawPosition; } }
    public Vector2 positionChange { get { return m_PositionDelta; } }
    public float elapsedTime { get { return m_TimeDelta; } }
    public int tapCount { get { return m_TapCount; } }
    public TouchPhase phase { get { return (TouchPhase)m_Phase; } }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Object Internal_GetPtr(IntPtr native);
}

// One accelerometer sample of this frame.
[StructLayout(LayoutKind.Sequential)]
public struct AccelerationEvent
{
    Vector3 m_Acceleration;
    float m_TimeDelta;

    public Vector3 acceleration { get { return m_Acceleration; } }
    public float elapsedTime { get { return m_TimeDelta; } }
}

// A position fix; the native record's layout, padded to its 32 bytes.
[StructLayout(LayoutKind.Explicit, Size = 32)]
public struct LocationInfo
{
    [FieldOffset(0)] double m_Timestamp;
    [FieldOffset(8)] float m_Latitude;
    [FieldOffset(12)] float m_Longitude;
    [FieldOffset(16)] float m_Altitude;
    [FieldOffset(20)] float m_HorizontalAccuracy;
    [FieldOffset(24)] float m_VerticalAccuracy;

    public float latitude { get { return m_Latitude; } }
    public float longitude { get { return m_Longitude; } }
    public float altitude { get { return m_Altitude; } }
    public float horizontalAccuracy { get { return m_HorizontalAccuracy; } }
    public float verticalAccuracy { get { return m_VerticalAccuracy; } }
    public double timestamp { get { return m_Timestamp; } }
}
}
