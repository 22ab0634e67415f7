namespace OrvunGame.Records
{
public class IdBody
{
    public long id { get; set; }
}
}
