namespace OrvunGame.Records
{
public class ResultReply : ServerReply
{
    public int int1 { get; set; }
}
}
