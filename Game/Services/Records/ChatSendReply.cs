namespace OrvunGame.Records
{
// The send-chat reply: the key to upload a voice under ("" for text), the channel and the sender's
// messages on it.
public class ChatSendReply : ServerReply
{
    public string voiceId { get; set; }
    public int channel { get; set; }
    public int count { get; set; }
}
}
