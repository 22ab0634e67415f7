namespace OrvunGame.Records
{
public class QuadEntry
{
    public int int1 { get; set; }
    public int int2 { get; set; }
    public int int3 { get; set; }
    public int int4 { get; set; }
}
}
