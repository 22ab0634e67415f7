using System;
using System.Reflection;

namespace OrvunEngine
{
// Calls script methods by name for native code when an argument must be converted by reflection.
internal class SetupCoroutine
{
    const BindingFlags kInstance = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic |
                                   BindingFlags.InvokeMethod;
    const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic |
                                 BindingFlags.InvokeMethod;

    public static object InvokeMember(object behaviour, string name, object variable)
    {
        object[] args = variable == null ? null : new object[] { variable };
        return behaviour.GetType().InvokeMember(name, kInstance, null, behaviour, args, null, null, null);
    }

    public static object InvokeStatic(Type klass, string name, object variable)
    {
        object[] args = variable == null ? null : new object[] { variable };
        return klass.InvokeMember(name, kStatic, null, null, args, null, null, null);
    }
}
}
