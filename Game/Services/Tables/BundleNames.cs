namespace OrvunGame.Tables
{
// Names of data bundles (requested through ContentUrls.DataBundleUrl); Name is XmlNames.Name's text.
public static class BundleNames
{
    public static readonly string Songs = "songs";
    public static readonly string Name = "name";
    public static readonly string Tips = "tips";
    public static readonly string Texts = "texts";
    public static readonly string Steps = "steps";
    public static readonly string Items = "items";
    public static readonly string Effects = "effects";
    // The stage's own named bundle: the appearance clip every dancer built there loads.
    public static readonly string StageSet = "Appear";
}
}
