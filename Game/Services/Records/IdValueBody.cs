namespace OrvunGame.Records
{
public class IdValueBody
{
    public long id { get; set; }
    public int value { get; set; }
}
}
