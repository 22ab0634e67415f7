namespace OrvunGame.Items
{
// The outfits an avatar wears before it has its own, by its gender flag: equipment ids joined by "|".
public static class DefaultOutfits
{
    public static readonly string forFalse = "10001|10002";
    public static readonly string forTrue = "20001|20002";
}
}
