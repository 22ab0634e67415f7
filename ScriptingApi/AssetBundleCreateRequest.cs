using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Making a bundle from bytes on the loading thread.
public class AssetBundleCreateRequest : AsyncOperation
{
    public AssetBundleCreateRequest()
    {
    }

    // Null until the request is done, and when the bytes held no bundle.
    public extern AssetBundle assetBundle
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Takes effect when called before the bundle is made.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern void DisableCompatibilityChecks();
}
}
