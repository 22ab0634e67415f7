namespace OrvunGame.Records
{
public class TripleValueTextEntry
{
    public int int1 { get; set; }
    public int int2 { get; set; }
    public string text1 { get; set; }
    public int int3 { get; set; }
}
}
