namespace OrvunGame.Records
{
public class IdValuePairTextBody
{
    public long id { get; set; }
    public int value { get; set; }
    public int secondValue { get; set; }
    public string text { get; set; }
}
}
