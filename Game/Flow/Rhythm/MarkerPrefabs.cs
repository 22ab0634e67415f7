namespace OrvunGame.Rhythm
{
// Resource names of the four marker prefabs.
public static class MarkerPrefabs
{
    public static readonly string Numbered = "Rhythm/NumberedMarker";
    public static readonly string Tap = "Rhythm/TapMarker";
    public static readonly string Hold = "Rhythm/HoldMarker";
    public static readonly string Finish = "Rhythm/FinishMarker";
}
}
