namespace OrvunGame.Rhythm
{
// The stage scene's object names the rhythm screen finds, in their fixed order.
public static class StageNames
{
    public static readonly string GameObject = "RhythmGame";
    public static readonly string PadGroupB = "PadsB";
    public static readonly string PadGroupA = "PadsA";
    public static readonly string RingChild = "Ring";
    public static readonly string HoldBarChild = "HoldBar";
    public static readonly string NumberChild = "Number";
    public static readonly string Unused7 = "Unused7";
    public static readonly string StageAnchor = "StageAnchor";
}
}
