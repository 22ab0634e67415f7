namespace OrvunGame.Records
{
// The send-chat-message reply (the key the server gave the message, under which a voice goes up),
// and the profile setters' (the value stored).
public class ChatMessageSentReply : ServerReply
{
    public string text { get; set; }
}
}
