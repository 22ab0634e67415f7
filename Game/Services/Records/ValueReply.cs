namespace OrvunGame.Records
{
public class ValueReply
{
    public int value { get; set; }
}
}
