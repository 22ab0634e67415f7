namespace OrvunGame.Records
{
public class IdTextBody
{
    public long id { get; set; }
    public string text { get; set; }
}
}
