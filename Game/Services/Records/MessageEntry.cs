namespace OrvunGame.Records
{
// One chat message of a channel poll.
public class MessageEntry
{
    public string senderName { get; set; }
    public string content { get; set; }
    public string voiceId { get; set; }
    public int value { get; set; }
    public short kind { get; set; }
}
}
