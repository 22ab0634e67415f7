namespace OrvunGame.Tables
{
// The room screen's names for the locations of a dancer's bundles: the body of a gender's digit,
// an item's equipment, and a shared bundle such as a gender's idle clip.
public static class AssetPaths
{
    public static string BodyBundle(string gender) { return ContentUrls.NumberedBundleUrl(gender); }
    public static string EquipBundle(string name) { return ContentUrls.EquipBundleUrl(name); }
    public static string SharedBundle(string name) { return ContentUrls.NamedBundleUrl(name); }
}
}
