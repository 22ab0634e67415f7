using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Stored assets delivered at run time: downloaded, handed over as bytes, or read from an
// uncompressed bundle file. Names are looked up in any letter case.
public class AssetBundle : Object
{
    public AssetBundle()
    {
    }

    // Null for null bytes; otherwise the bundle is made on the loading thread.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static AssetBundleCreateRequest CreateFromMemory(byte[] binary);

    // Null, with the reason logged, when the file is no uncompressed bundle.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static AssetBundle CreateFromFile(string path);

    public extern Object mainAsset
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] public extern bool Contains(string name);

    public Object Load(string name) { return Load(name, typeof(Object)); }
    public T Load<T>(string name) where T : Object { return (T)Load(name, typeof(T)); }

    // The first object of the type under the name; a null type raises.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern Object Load(string name, Type type);

    // An entry already in memory gives a request that is done at once.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern AssetBundleRequest LoadAsync(string name, Type type);

    [MethodImpl(MethodImplOptions.InternalCall)] public extern Object[] LoadAll(Type type);
    public Object[] LoadAll() { return LoadAll(typeof(Object)); }
    public T[] LoadAll<T>() where T : Object { return Resources.CastObjectArray<T>(LoadAll(typeof(T))); }

    // With true the bundle's loaded objects go too; with false they stay, no longer linked to it.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern void Unload(bool unloadAllLoadedObjects);
}
}
