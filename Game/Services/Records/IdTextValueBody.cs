namespace OrvunGame.Records
{
public class IdTextValueBody
{
    public long id { get; set; }
    public string text { get; set; }
    public int value { get; set; }
}
}
