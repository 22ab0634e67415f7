namespace OrvunGame.Records
{
public class SessionValueTextBody : SessionBody
{
    public int value { get; set; }
    public string text { get; set; }
}
}
