using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The base of script-defined data objects that live without a game object. Make them with
// CreateInstance: new works too, with a warning.
public class ScriptableObject : Object
{
    public ScriptableObject()
    {
        Internal_CreateScriptableObject(this);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void Internal_CreateScriptableObject(ScriptableObject self);

    // Nothing is tracked at run time; a destroyed object raises.
    public void SetDirty()
    {
        INTERNAL_CALL_SetDirty(this);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_SetDirty(ScriptableObject self);

    // Null, reported, when no ScriptableObject script of that class name exists.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static ScriptableObject CreateInstance(string className);

    public static ScriptableObject CreateInstance(Type type)
    {
        return CreateInstanceFromType(type);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static ScriptableObject CreateInstanceFromType(Type type);

    public static T CreateInstance<T>() where T : ScriptableObject
    {
        return (T)CreateInstance(typeof(T));
    }
}
}
