namespace OrvunGame.Records
{
public class IdValuePairBody
{
    public long id { get; set; }
    public int value { get; set; }
    public int secondValue { get; set; }
}
}
