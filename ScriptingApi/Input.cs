using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// This frame's input: touches and the mouse they emulate, keys and virtual axes, the
// accelerometer, gyroscope, location and compass, the device orientation and text composition.
public sealed class Input
{
    static Gyroscope s_MainGyro;
    static LocationService s_Location;
    static Compass s_Compass;

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static int mainGyroIndex_Internal();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool GetKeyInt(int key);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool GetKeyString(string name);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool GetKeyUpInt(int key);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool GetKeyUpString(string name);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool GetKeyDownInt(int key);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool GetKeyDownString(string name);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static float GetAxis(string axisName);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static float GetAxisRaw(string axisName);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool GetButton(string buttonName);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool GetButtonDown(string buttonName);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool GetButtonUp(string buttonName);

    public static bool GetKey(string name) { return GetKeyString(name); }
    public static bool GetKey(KeyCode key) { return GetKeyInt((int)key); }
    public static bool GetKeyDown(string name) { return GetKeyDownString(name); }
    public static bool GetKeyDown(KeyCode key) { return GetKeyDownInt((int)key); }
    public static bool GetKeyUp(string name) { return GetKeyUpString(name); }
    public static bool GetKeyUp(KeyCode key) { return GetKeyUpInt((int)key); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static string[] GetJoystickNames();
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool GetMouseButton(int button);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool GetMouseButtonDown(int button);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool GetMouseButtonUp(int button);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void ResetInputAxes();

    public extern static bool compensateSensors
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static bool isGyroAvailable
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static Gyroscope gyro
    {
        get
        {
            if (s_MainGyro == null)
                s_MainGyro = new Gyroscope(mainGyroIndex_Internal());
            return s_MainGyro;
        }
    }

    public static LocationService location
    {
        get
        {
            if (s_Location == null)
                s_Location = new LocationService();
            return s_Location;
        }
    }

    public static Compass compass
    {
        get
        {
            if (s_Compass == null)
                s_Compass = new Compass();
            return s_Compass;
        }
    }

    public extern static Vector3 mousePosition
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static bool mousePresent
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static bool simulateMouseWithTouches
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static bool anyKey
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static bool anyKeyDown
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static string inputString
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static Vector3 acceleration
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static AccelerationEvent[] accelerationEvents
    {
        get
        {
            int count = accelerationEventCount;
            AccelerationEvent[] events = new AccelerationEvent[count];
            for (int i = 0; i < count; ++i)
                events[i] = GetAccelerationEvent(i);
            return events;
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static AccelerationEvent GetAccelerationEvent(int index);

    public extern static int accelerationEventCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static Touch[] touches
    {
        get
        {
            int count = touchCount;
            Touch[] result = new Touch[count];
            for (int i = 0; i < count; ++i)
                result[i] = GetTouch(i);
            return result;
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static Touch GetTouch(int index);

    public extern static int touchCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static bool eatKeyPressOnTextFieldFocus
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static bool multiTouchEnabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static DeviceOrientation deviceOrientation
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static IMECompositionMode imeCompositionMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static string compositionString
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static bool imeIsSelected
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static Vector2 compositionCursorPos
    {
        get
        {
            Vector2 value = new Vector2();
            INTERNAL_get_compositionCursorPos(out value);
            return value;
        }
        set { INTERNAL_set_compositionCursorPos(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_get_compositionCursorPos(out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_set_compositionCursorPos(ref Vector2 value);

    public static Quaternion GetDeviceRotation(int index)
    {
        return new Quaternion(0f, 0f, 0f, 1f);
    }

    public static Vector3 GetDevicePosition(int index)
    {
        return Vector3.zero;
    }
}
}
