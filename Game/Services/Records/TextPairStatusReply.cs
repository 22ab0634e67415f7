namespace OrvunGame.Records
{
public class TextPairStatusReply : ServerReply
{
    public string text1 { get; set; }
    public int int1 { get; set; }
    public int int2 { get; set; }
    public string text2 { get; set; }
}
}
