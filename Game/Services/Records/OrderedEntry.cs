namespace OrvunGame.Records
{
// Ordered by int3 (OrderedEntryOrder).
public class OrderedEntry
{
    public string text1 { get; set; }
    public int int1 { get; set; }
    public int int2 { get; set; }
    public int int3 { get; set; }
    public string text2 { get; set; }
    public int int4 { get; set; }
    public int int5 { get; set; }
}
}
