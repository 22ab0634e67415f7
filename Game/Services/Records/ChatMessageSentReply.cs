namespace OrvunGame.Records
{
// The send-chat-message reply: the key the server gave the message, under which a voice goes up.
public class ChatMessageSentReply : ServerReply
{
    public string text { get; set; }
}
}
