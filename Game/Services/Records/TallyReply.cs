namespace OrvunGame.Records
{
// score: the local dancer's score after a batch of step results.
public class TallyReply : ServerReply
{
    public int value { get; set; }
    public int score { get; set; }
}
}
