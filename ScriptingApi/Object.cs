using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The base of every engine object's managed wrapper. Native code reads and writes these two
// fields at the offsets the runtime reports for them, so they stay the first instance fields;
// managed code never writes them. A wrapper whose native object is gone equals null.
public class Object
{
#pragma warning disable 169, 649
    int instanceId;
    IntPtr nativeObject;
#pragma warning restore 169, 649

    // Makes no native object: a wrapper stands for nothing until native code binds it.
    public Object()
    {
    }

    public int GetInstanceIdentifier()
    {
        return instanceId;
    }

    public override int GetHashCode()
    {
        return instanceId;
    }

    public override bool Equals(object other)
    {
        return CompareBaseObjects(this, other as Object);
    }

    static bool CompareBaseObjects(Object lhs, Object rhs)
    {
        return CompareBaseObjectsInternal(lhs, rhs);
    }

    // Null and destroyed objects are equal; live ones are equal when their instance IDs are.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool CompareBaseObjectsInternal(Object lhs, Object rhs);

    public static bool operator ==(Object x, Object y)
    {
        return CompareBaseObjects(x, y);
    }

    public static bool operator !=(Object x, Object y)
    {
        return !CompareBaseObjects(x, y);
    }

    // True for a live object, false for null and for a destroyed one.
    public static implicit operator bool(Object obj)
    {
        return !CompareBaseObjects(obj, null);
    }

    public static Object Instantiate(Object original)
    {
        RequireArgument(original, "The object you want to instantiate is null.");
        return Internal_CloneSingle(original);
    }

    public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
    {
        RequireArgument(original, "The object you want to instantiate at a position is null.");
        return Internal_InstantiateSingle(original, position, rotation);
    }

    // A plain reference test: a destroyed object passes and fails later in the binding.
    static void RequireArgument(object argument, string message)
    {
        if (ReferenceEquals(argument, null))
            throw new ArgumentException(message);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Object Internal_CloneSingle(Object data);

    static Object Internal_InstantiateSingle(Object data, Vector3 pos, Quaternion rot)
    {
        return INTERNAL_CALL_Internal_InstantiateSingle(data, ref pos, ref rot);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot);

    // Destruction happens later, through the engine's delayed calls, never inside the call.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void Destroy(Object obj, float t);

    public static void Destroy(Object obj)
    {
        Destroy(obj, 0.0f);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void DestroyObject(Object obj, float t);

    public static void DestroyObject(Object obj)
    {
        DestroyObject(obj, 0.0f);
    }

    // Refusals are logged and leave the object in place; the flag has no effect.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void DestroyImmediate(Object obj, bool allowDestroyingAssets);

    public static void DestroyImmediate(Object obj)
    {
        DestroyImmediate(obj, false);
    }

    // Live scene objects of the type by ascending instance ID: no assets, nothing inactive, nothing
    // hidden.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static Object[] FindObjectsOfType(Type type);

    public static T[] FindObjectsOfType<T>() where T : Object
    {
        return Resources.CastObjectArray<T>(FindObjectsOfType(typeof(T)));
    }

    public static Object FindFirstObjectOfType(Type type)
    {
        Object[] objects = FindObjectsOfType(type);
        return objects != null && objects.Length > 0 ? objects[0] : null;
    }

    public static T FindFirstObjectOfType<T>() where T : Object
    {
        return (T)FindFirstObjectOfType(typeof(T));
    }

    // Every loaded object of the type, hidden ones included.
    public static Object[] FindObjectsOfTypeAll(Type type)
    {
        return Resources.FindObjectsOfTypeAll(type);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static Object[] FindSceneObjectsOfType(Type type);

    // As FindObjectsOfType, with assets and inactive objects.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static Object[] FindObjectsOfTypeIncludingAssets(Type type);

    public extern string name
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern HideFlags hideFlags
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // The object outlives the loading of other levels.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void DontDestroyOnLoad(Object target);

    // "name (type)", or "null" for a destroyed object.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern override string ToString();
}
}
