namespace OrvunGame.Records
{
// One judged dance step: its id and its count.
public class TallyEntry
{
    public int id { get; set; }
    public int count { get; set; }
}
}
