namespace OrvunGame.Records
{
public class IdValueTextPairBody
{
    public long id { get; set; }
    public int value { get; set; }
    public string text { get; set; }
    public string secondText { get; set; }
}
}
