namespace OrvunGame.Records
{
public class TripleValueShortEntry
{
    public int int1 { get; set; }
    public int int2 { get; set; }
    public int int3 { get; set; }
    public short short1 { get; set; }
}
}
