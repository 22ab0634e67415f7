namespace OrvunGame.Records
{
public class ShortFlagEntry
{
    public short short1 { get; set; }
    public bool flag1 { get; set; }
    public short short2 { get; set; }
    public string text1 { get; set; }
    public string text2 { get; set; }
    public int int1 { get; set; }
}
}
