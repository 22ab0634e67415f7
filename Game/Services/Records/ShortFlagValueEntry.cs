namespace OrvunGame.Records
{
public class ShortFlagValueEntry
{
    public short short1 { get; set; }
    public bool flag1 { get; set; }
    public int int1 { get; set; }
    public string text1 { get; set; }
    public string text2 { get; set; }
    public int int2 { get; set; }
}
}
