using OrvunEngine;

namespace OrvunGame.Tables
{
// A bundle's list of its objects, stored under AssetNames.AssetList.
public class BundleAssetList : ScriptableObject
{
    public OrvunEngine.Object[] objects;
}
}
