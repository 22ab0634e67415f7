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
    // The GUI elements' binding table, and the GUI's own Graphics call, in registration order.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] GraphicsTextureNames();
    // How many records the wrappers' bindings allocated and have not freed.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int OwnedWrapperRecords();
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

    public static object Get(object target, string property) { return Call(target, "get_" + property); }
    public static void Set(object target, string property, object value) { Call(target, "set_" + property, value); }

    public static T Bind<T>(Type type, string name) where T : class
    {
        return Delegate.CreateDelegate(typeof(T), Method(type, name)) as T;
    }

    public static IntPtr Record(object wrapper)
    {
        return (IntPtr)wrapper.GetType().GetField("m_Ptr", kAll).GetValue(wrapper);
    }

    public static void SetRecord(object wrapper, IntPtr record)
    {
        wrapper.GetType().GetField("m_Ptr", kAll).SetValue(wrapper, record);
    }
}
}
