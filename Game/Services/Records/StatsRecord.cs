namespace OrvunGame.Records
{
public class StatsRecord
{
    public int int1 { get; set; }
    public short short1 { get; set; }
    public int int2 { get; set; }
    public short short2 { get; set; }
    public int int3 { get; set; }
    public int int4 { get; set; }
    public int int5 { get; set; }
    public int int6 { get; set; }
    public int int7 { get; set; }
    public string text1 { get; set; }
    // The level progress and its goal, which the profile panel's bar shows.
    public int int8 { get; set; }
    public int int9 { get; set; }
}
}
