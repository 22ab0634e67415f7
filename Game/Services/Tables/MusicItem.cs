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
    // The player's record of the song, written by the song records panel.
    public int recordGrade { get; set; }
    public int recordValue1 { get; set; }
    public int recordValue2 { get; set; }

    // The song screens' names for the table's columns: the group is the difficulty (0 to 2),
    // the value the stars (0 to 6), the name the icon.
    public int difficulty { get { return group; } }
    public int stars { get { return value; } }
    public string iconName { get { return name; } }
}
}
