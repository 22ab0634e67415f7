namespace OrvunGame.Records
{
public class IdValueTextValueBody
{
    public long id { get; set; }
    public int value { get; set; }
    public string text { get; set; }
    public int secondValue { get; set; }
}
}
