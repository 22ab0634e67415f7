namespace OrvunGame.Records
{
public class TripleRecord
{
    public string text1 { get; set; }
    public int int1 { get; set; }
    public int int2 { get; set; }
}
}
