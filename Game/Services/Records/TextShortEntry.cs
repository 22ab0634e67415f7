namespace OrvunGame.Records
{
public class TextShortEntry
{
    public string text1 { get; set; }
    public int int1 { get; set; }
    public short short1 { get; set; }
    public string text2 { get; set; }
    public string text3 { get; set; }
}
}
