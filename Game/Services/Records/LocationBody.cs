namespace OrvunGame.Records
{
public class LocationBody
{
    public long id { get; set; }
    public double latitude { get; set; }
    public double longitude { get; set; }
}
}
