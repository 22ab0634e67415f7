namespace OrvunGame.Records
{
// One partner of a found match.
public class MatchPlayerEntry
{
    public string name { get; set; }
    public string outfit { get; set; }
    public short level { get; set; }
    // 0 or 1 on the wire.
    public int gender { get; set; }
    public int userId { get; set; }
}
}
