using System;

namespace OrvunEngine
{
// Loading one bundle asset on the loading thread; made only by AssetBundle.LoadAsync.
public class AssetBundleRequest : AsyncOperation
{
#pragma warning disable 169, 649
    internal AssetBundle bundle;
    internal string assetPath;
    internal Type assetType;
#pragma warning restore 169, 649

    public AssetBundleRequest()
    {
    }

    // Loaded now when the request has not finished.
    public Object requestedAsset
    {
        get { return bundle.Load(assetPath, assetType); }
    }
}
}
