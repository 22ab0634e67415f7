using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace OrvunEngine
{
// The older touch value: Touch without its view position.
[StructLayout(LayoutKind.Sequential)]
public struct iPhoneTouch
{
    int m_FingerId;
    Vector2 m_Position;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int m_TapCount;
    int m_Phase;

    public int touchId { get { return m_FingerId; } }
    public Vector2 position { get { return m_Position; } }
    public Vector2 positionChange { get { return m_PositionDelta; } }
    public float elapsedTime { get { return m_TimeDelta; } }
    public int tapCount { get { return m_TapCount; } }
    public TouchPhase phase { get { return (TouchPhase)m_Phase; } }
    public Vector2 movement { get { return m_PositionDelta; } }
    public float interval { get { return m_TimeDelta; } }
}

[StructLayout(LayoutKind.Sequential)]
public struct iPhoneAccelerationEvent
{
    Vector3 m_Acceleration;
    float m_TimeDelta;

    public Vector3 acceleration { get { return m_Acceleration; } }
    public float elapsedTime { get { return m_TimeDelta; } }
    public float interval { get { return m_TimeDelta; } }
}

// The older input class: the same touches, samples, orientation and location as Input's.
public sealed class iPhoneInput
{
    public static iPhoneTouch[] touches
    {
        get
        {
            int count = touchCount;
            iPhoneTouch[] result = new iPhoneTouch[count];
            for (int i = 0; i < count; ++i)
                result[i] = GetTouch(i);
            return result;
        }
    }

    public static iPhoneAccelerationEvent[] accelerationEvents
    {
        get
        {
            int count = accelerationEventCount;
            iPhoneAccelerationEvent[] events = new iPhoneAccelerationEvent[count];
            for (int i = 0; i < count; ++i)
                events[i] = GetAccelerationEvent(i);
            return events;
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static iPhoneTouch GetTouch(int index);

    public extern static int touchCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static bool multiTouchEnabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static iPhoneAccelerationEvent GetAccelerationEvent(int index);

    public extern static int accelerationEventCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static Vector3 acceleration
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static int orientation
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static LocationInfo lastLocation
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }
}
}
