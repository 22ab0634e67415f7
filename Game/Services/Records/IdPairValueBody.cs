namespace OrvunGame.Records
{
public class IdPairValueBody
{
    public long id { get; set; }
    public long secondId { get; set; }
    public int value { get; set; }
}
}
