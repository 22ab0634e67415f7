namespace OrvunGame.Tables
{
public static class AssetNames
{
    // The name under which a bundle stores its BundleAssetList.
    public const string AssetList = "AssetList";
}
}
