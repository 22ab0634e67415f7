namespace OrvunGame.Tables
{
// The path and attribute names of the membership's benefit document: each group element's entries,
// each entry a benefit's name and its detail.
public static class TextKeys
{
    public static readonly string benefitPath = "Benefit";
    public static readonly string nameAttribute = "name";
    public static readonly string detailAttribute = "detail";
}
}
