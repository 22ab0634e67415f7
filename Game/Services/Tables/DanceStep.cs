namespace OrvunGame.Tables
{
// One step of a song's dance-step schedule.
public class DanceStep
{
    public int id { get; set; }
    public int kind { get; set; }
    public float time { get; set; }
    // A decimal float, as written in the step file.
    public string holdTime { get; set; }
    // Comma-separated decimal numbers.
    public string pads { get; set; }
    public float approachTime { get; set; }
}
}
