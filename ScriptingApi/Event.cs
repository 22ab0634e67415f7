using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// One GUI event over its native record. Every event made here owns its record and frees it when
// finalised; the master event the GUI delivers into is one of them, made by Event(), so no record
// is ever wrapped by two owners.
public class Event
{
    // The native record; the engine reads it as the object's first field.
    internal IntPtr nativePointer;

    static Event s_Current;
    static Event s_MasterEvent;

    public Event()
    {
        Init();
    }

    public Event(Event other)
    {
        if (other == null)
            throw new ArgumentException("Event to copy from is null.");
        InitCopy(other);
    }

    // Takes over a record handed to it: the finaliser frees it.
    internal Event(IntPtr record)
    {
        InitPtr(record);
    }

    ~Event()
    {
        Cleanup();
    }

    public static Event current
    {
        get { return s_Current; }
        set
        {
            s_Current = value != null ? value : s_MasterEvent;
            Internal_SetNativeEvent(s_Current.nativePointer);
        }
    }

    // Called by name by the GUI before it fills the master event for each event it delivers.
    static void Internal_MakeMasterEventCurrent()
    {
        if (s_MasterEvent == null)
            s_MasterEvent = new Event();
        s_Current = s_MasterEvent;
        Internal_SetNativeEvent(s_MasterEvent.nativePointer);
    }

    public Vector2 mousePosition
    {
        get { Vector2 value; Internal_GetMousePosition(out value); return value; }
        set { INTERNAL_CALL_Internal_SetMousePosition(this, ref value); }
    }

    public Vector2 delta
    {
        get { Vector2 value; Internal_GetMouseDelta(out value); return value; }
        set { INTERNAL_CALL_Internal_SetMouseDelta(this, ref value); }
    }

    // Events carry no ray on this platform: a fixed one.
    public Ray mouseRay
    {
        get { return new Ray(Vector3.up, Vector3.up); }
        set {}
    }

    bool GetModifier(EventModifiers bit) { return (modifiers & bit) != 0; }

    void SetModifier(EventModifiers bit, bool value)
    {
        if (value)
            modifiers |= bit;
        else
            modifiers &= ~bit;
    }

    public bool shift { get { return GetModifier(EventModifiers.Shift); } set { SetModifier(EventModifiers.Shift, value); } }
    public bool control
    {
        get { return GetModifier(EventModifiers.Control); }
        set { SetModifier(EventModifiers.Control, value); }
    }
    public bool alt { get { return GetModifier(EventModifiers.Alt); } set { SetModifier(EventModifiers.Alt, value); } }
    public bool command
    {
        get { return GetModifier(EventModifiers.Command); }
        set { SetModifier(EventModifiers.Command, value); }
    }
    public bool capsLock
    {
        get { return GetModifier(EventModifiers.CapsLock); }
        set { SetModifier(EventModifiers.CapsLock, value); }
    }
    public bool numeric
    {
        get { return GetModifier(EventModifiers.Numeric); }
        set { SetModifier(EventModifiers.Numeric, value); }
    }
    public bool functionKey { get { return GetModifier(EventModifiers.FunctionKey); } }

    public bool isKey
    {
        get
        {
            EventType t = type;
            return t == EventType.KeyDown || t == EventType.KeyUp;
        }
    }

    public bool isMouse
    {
        get
        {
            EventType t = type;
            return t == EventType.MouseMove || t == EventType.MouseDown || t == EventType.MouseUp ||
                   t == EventType.MouseDrag;
        }
    }

    // A key-down event from a description such as "^a" or "#page up": leading "&" (alt), "^"
    // (control), "%" (command) and "#" (shift), then a key name, one character or a KeyCode name.
    // Any text gives an event; an unknown name is logged and leaves the key code 0.
    public static Event KeyboardEvent(string key)
    {
        Event e = new Event();
        e.type = EventType.KeyDown;
        if (string.IsNullOrEmpty(key))
            return e;
        int start = 0;
        EventModifiers modifiers = EventModifiers.None;
        for (; start < key.Length; ++start)
        {
            EventModifiers bit = PrefixModifier(key[start]);
            if (bit == EventModifiers.None)
                break;
            modifiers |= bit;
        }
        e.modifiers = modifiers;
        string rest = key.Substring(start).ToLowerInvariant();
        if (EventKeyNames.Apply(e, rest))
            return e;
        if (rest.Length == 1)
        {
            e.character = rest[0];
            e.keyCode = (KeyCode)rest[0];
            if (modifiers != EventModifiers.None)
                e.character = '\0';
            return e;
        }
        KeyCode code;
        if (EventKeyNames.TryKeyCodeNamed(rest, out code))
            e.keyCode = code;
        else
            Debug.LogError(OrvunString.Format("Unable to find key name that matches '{0}'", rest));
        return e;
    }

    static EventModifiers PrefixModifier(char c)
    {
        switch (c)
        {
        case '&': return EventModifiers.Alt;
        case '^': return EventModifiers.Control;
        case '%': return EventModifiers.Command;
        case '#': return EventModifiers.Shift;
        default: return EventModifiers.None;
        }
    }

    public override bool Equals(object obj)
    {
        if (obj == null)
            return false;
        if (ReferenceEquals(this, obj))
            return true;
        if (obj.GetType() != GetType())
            return false;
        Event other = (Event)obj;
        if (type != other.type || modifiers != other.modifiers)
            return false;
        if (isKey)
            return keyCode == other.keyCode;
        if (isMouse)
            return mousePosition == other.mousePosition;
        return false;
    }

    public override int GetHashCode()
    {
        int h = 1;
        if (isKey)
            h = (ushort)keyCode;
        if (isMouse)
            h = mousePosition.GetHashCode();
        return unchecked(h * 37) | (int)modifiers;
    }

    public override string ToString()
    {
        EventType t = type;
        if (isKey)
        {
            if (character == '\0')
                return OrvunString.Format("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}", t, modifiers,
                                          keyCode);
            return OrvunString.Format("Event:{0}   Character:{1}   Modifiers:{2}   KeyCode:{3}", t, (int)character,
                                      modifiers, keyCode);
        }
        if (isMouse)
            return OrvunString.Format("Event: {0}   Position: {1} Modifiers: {2}", t, mousePosition, modifiers);
        if (t == EventType.ValidateCommand || t == EventType.ExecuteCommand)
            return OrvunString.Format("Event: {0}  \"{1}\"", t, commandName);
        return "" + t;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void InitCopy(Event other);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void InitPtr(IntPtr record);
    public extern EventType rawType { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    // Filtered: while the GUI is disabled, or outside its clip pass, mouse events read as ignored.
    public extern EventType type
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] public extern EventType GetTypeForControl(int controlID);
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
    public extern EventModifiers modifiers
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
    public extern KeyCode keyCode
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
