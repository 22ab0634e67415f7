using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The host's GUI steps.
public static class GUINatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void BeginClipPass();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void EndClipPass();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Repaint();
    // The engine's real time, which the GUI times held buttons by, at the seconds given from now on.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetClock(double seconds);
    // A press or release of the first mouse button at a GUI position, through the GUI's dispatcher.
    public static void SendMouse(EventType type, Vector2 position) { INTERNAL_CALL_SendMouse((int)type, ref position); }
    [MethodImpl(MethodImplOptions.InternalCall)] extern static void INTERNAL_CALL_SendMouse(int type, ref Vector2 position);
    // What the GUI asks the user-authorization manager for every event: the dialog's script.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static UserAuthorizationDialog UserAuthorizationDialog();
    // The screen's size in pixels (200 × 100 at the start).
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetScreenSize(int width, int height);
    // The GUI elements' binding table, and the GUI's own Graphics call, in registration order.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] GraphicsTextureNames();
    // A GUI pass of one event, as inside an OnGUI; Event.current is the event.
    public static void BeginGUIPass(EventType type, Vector2 mousePosition)
    {
        INTERNAL_CALL_BeginGUIPass((int)type, ref mousePosition);
    }
    public static void BeginGUIPass(EventType type) { BeginGUIPass(type, Vector2.zero); }
    [MethodImpl(MethodImplOptions.InternalCall)] extern static void INTERNAL_CALL_BeginGUIPass(int type, ref Vector2 mouse);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void EndGUIPass();
    // How many records the wrappers' bindings allocated and have not freed.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int OwnedWrapperRecords();
}

public static partial class SceneNatives
{
    // A script asset for the class, as content would bring it.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RegisterScript(Type type);
}

// The GUI's internal calls as the managed classes declare them, reached by name. Calls that answer
// a structure go through a delegate: reflection's own call would pass the answer's place as a first
// argument the engine does not expect.
public static class GUICall
{
    const BindingFlags kAll = BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static |
                              BindingFlags.Instance;

    public static Type Clip { get { return typeof(GUI).Assembly.GetType("OrvunEngine.GUIClip"); } }

    public static MethodInfo Method(Type type, string name)
    {
        MethodInfo method = type.GetMethod(name, kAll);
        if (method == null)
            throw new MissingMethodException(type.Name, name);
        return method;
    }

    // target: a type for a static call, else the instance.
    public static object Call(object target, string name, params object[] arguments)
    {
        Type type = target as Type ?? target.GetType();
        try
        {
            return Method(type, name).Invoke(target is Type ? null : target, arguments);
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    // One overload of a static method, chosen by its parameter types.
    public static object CallStatic(Type type, string name, Type[] parameters, params object[] arguments)
    {
        MethodInfo method = type.GetMethod(name, kAll, null, parameters, null);
        if (method == null)
            throw new MissingMethodException(type.Name, name);
        try
        {
            return method.Invoke(null, arguments);
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    public static object GetStatic(Type type, string field) { return type.GetField(field, kAll).GetValue(null); }
    public static void SetStatic(Type type, string field, object value) { type.GetField(field, kAll).SetValue(null, value); }

    public static object Get(object target, string property) { return Call(target, "get_" + property); }
    public static void Set(object target, string property, object value) { Call(target, "set_" + property, value); }

    public static T Bind<T>(Type type, string name) where T : class
    {
        return Delegate.CreateDelegate(typeof(T), Method(type, name)) as T;
    }

    public static IntPtr Record(object wrapper)
    {
        return (IntPtr)wrapper.GetType().GetField("nativePointer", kAll).GetValue(wrapper);
    }

    public static void SetRecord(object wrapper, IntPtr record)
    {
        wrapper.GetType().GetField("nativePointer", kAll).SetValue(wrapper, record);
    }
}
}
