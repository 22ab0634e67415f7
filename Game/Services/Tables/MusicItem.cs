namespace OrvunGame.Tables
{
// One song of the song table; the three statistics are the song screens' own, 0 until they fill them.
public class MusicItem
{
    public int id { get; set; }
    public string name { get; set; }
    public string title { get; set; }
    public string detail { get; set; }
    public string danceName { get; set; }
    public int version { get; set; }
    public int group { get; set; }
    public int value { get; set; }
    public int stat1 { get; set; }
    public int stat2 { get; set; }
    public int stat3 { get; set; }
    // Decimal numbers separated by "|".
    public string gradeThresholds { get; set; }
}
}
