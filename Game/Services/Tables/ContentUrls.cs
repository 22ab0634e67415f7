using OrvunEngine;

namespace OrvunGame.Tables
{
// Where the game's downloadable content lives: file URLs of the streaming-assets folder, one
// folder and one file-name suffix per kind. The bundle cache keys its entries by file name and
// version only, so every kind has a suffix of its own: two kinds of one name stay two entries.
public static class ContentUrls
{
    const string kPrefix = "file://";
    const string kSeparator = "/";

    // Computed on every call: the streaming-assets folder may change.
    public static string BaseUrl()
    {
        return kPrefix + Application.streamingAssetsPath + kSeparator;
    }

    public static string NumberedBundleUrl(string name) { return BaseUrl() + "Numbered/" + name + ".numbered.orvun3d"; }
    public static string NamedBundleUrl(string name) { return BaseUrl() + "Named/" + name + ".named.orvun3d"; }
    public static string MusicBundleUrl(string name) { return BaseUrl() + "Music/" + name + ".music.orvun3d"; }
    public static string DataBundleUrl(string name) { return BaseUrl() + "Data/" + name + ".data.orvun3d"; }
    public static string EquipBundleUrl(string name) { return BaseUrl() + "Equip/" + name + ".equip.orvun3d"; }
    public static string EffectBundleUrl(string name) { return BaseUrl() + "Effect/" + name + ".effect.orvun3d"; }
    public static string SpareBundleUrl(string name) { return BaseUrl() + "Spare/" + name + ".spare.orvun3d"; }
}
}
