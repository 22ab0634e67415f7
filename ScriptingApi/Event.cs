using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// One GUI event over its native record: an event made here owns its record, the master event
// the GUI delivers into is attached without owning it.
public class Event
{
    // The native record; the engine reads it as the object's first field.
    internal IntPtr m_Ptr;

    public Event()
    {
        Init();
    }

    public Event(Event other)
    {
        InitCopy(other);
    }

    internal Event(IntPtr record)
    {
        InitPtr(record);
    }

    ~Event()
    {
        Cleanup();
    }

    // The master event the GUI delivers into, attached when the engine first makes it current.
    static Event s_MasterEvent;
    static Event s_Current;

    public static Event current
    {
        get { return s_Current; }
        set
        {
            s_Current = value != null ? value : s_MasterEvent;
            Internal_SetNativeEvent(s_Current.m_Ptr);
        }
    }

    // Looked up by name when scripting starts: the GUI calls it before it fills the master event.
    static void Internal_MakeMasterEventCurrent()
    {
        if (s_MasterEvent == null)
            s_MasterEvent = new Event(IntPtr.Zero);
        else
            s_MasterEvent.InitPtr(IntPtr.Zero); // the GUI state may have been made anew
        s_Current = s_MasterEvent;
        Internal_SetNativeEvent(IntPtr.Zero);
    }

    public Vector2 mousePosition
    {
        get { Vector2 value; Internal_GetMousePosition(out value); return value; }
        set { Internal_SetMousePosition(value); }
    }

    public Vector2 delta
    {
        get { Vector2 value; Internal_GetMouseDelta(out value); return value; }
        set { Internal_SetMouseDelta(value); }
    }

    void Internal_SetMousePosition(Vector2 value) { INTERNAL_CALL_Internal_SetMousePosition(this, ref value); }
    void Internal_SetMouseDelta(Vector2 value) { INTERNAL_CALL_Internal_SetMouseDelta(this, ref value); }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void InitCopy(Event other);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void InitPtr(IntPtr record);
    public extern int rawType { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern int type
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetTypeForControl(int controlID);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_SetMousePosition(Event self, ref Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_GetMousePosition(out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_SetMouseDelta(Event self, ref Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_GetMouseDelta(out Vector2 value);
    public extern int button
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern int modifiers
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern float pressure
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern int clickCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern char character
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern int keyCode
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern string commandName
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetNativeEvent(IntPtr record);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern void Use();
}
}
