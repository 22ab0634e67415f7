namespace OrvunGame.Records
{
public class PairEntry
{
    public int int1 { get; set; }
    public int int2 { get; set; }
}
}
