namespace OrvunGame.Records
{
public class IdPairBody
{
    public long id { get; set; }
    public long secondId { get; set; }
}
}
