namespace OrvunGame.Records
{
// One partner of a found match.
public class MatchPlayerEntry
{
    public string name { get; set; }
    public string outfit { get; set; }
    public short level { get; set; }
    public byte gender { get; set; }
    public int userId { get; set; }
}
}
