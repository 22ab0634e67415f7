namespace OrvunGame.Records
{
public class TripleStatusReply : ServerReply
{
    public int int1 { get; set; }
    public int int2 { get; set; }
    public int int3 { get; set; }
}
}
