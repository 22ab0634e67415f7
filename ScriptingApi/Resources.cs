using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Assets of the game's Resources folder by path (without extension, any letter case), and the
// engine's own built-in assets by name.
public sealed class Resources
{
    // The first asset at the path of the type, or the first component of the type on a game
    // object there; null when there is none. A null type raises NullReferenceException.
    // Null stays null; an element that is not a T raises InvalidCastException.
    internal static T[] CastObjectArray<T>(Object[] rawObjects) where T : Object
    {
        if (rawObjects == null)
            return null;
        T[] typed = new T[rawObjects.Length];
        for (int i = 0; i < rawObjects.Length; ++i)
            typed[i] = (T)rawObjects[i];
        return typed;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Object Load(string path, Type systemTypeInstance);
    public static Object Load(string path) { return Load(path, typeof(Object)); }
    public static T Load<T>(string path) where T : Object { return (T)Load(path, typeof(T)); }

    // Every asset of the type (or component of the type) at the path and in the folders below it.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Object[] LoadAll(string path, Type systemTypeInstance);
    public static Object[] LoadAll(string path) { return LoadAll(path, typeof(Object)); }
    public static T[] LoadAll<T>(string path) where T : Object { return CastObjectArray<T>(LoadAll(path, typeof(T))); }

    // Every loaded object of the type, hidden ones included.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Object[] FindObjectsOfTypeAll(Type type);
    public static T[] FindObjectsOfTypeAll<T>() where T : Object { return CastObjectArray<T>(FindObjectsOfTypeAll(typeof(T))); }

    // Drops the asset's native data; it is read again from its file when next referenced.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void UnloadAsset(Object assetToUnload);

    // Frees every asset that neither the scene, the managers nor a script reaches any more; done
    // when the loading queue gets to it.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static AsyncOperation UnloadUnusedAssets();

    // An empty path raises ArgumentException.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Object GetBuiltinResource(Type type, string path);
    public static T GetBuiltinResource<T>(string path) where T : Object { return (T)GetBuiltinResource(typeof(T), path); }

    // A player has no asset paths: always null.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Object LoadAssetAtPath(string assetPath, Type type);
    public static T LoadAssetAtPath<T>(string assetPath) where T : Object { return (T)LoadAssetAtPath(assetPath, typeof(T)); }
}
}
