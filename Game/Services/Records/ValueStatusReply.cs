namespace OrvunGame.Records
{
public class ValueStatusReply : ServerReply
{
    public int value { get; set; }
}
}
