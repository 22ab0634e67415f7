namespace OrvunGame.Chat
{
// One chat message as the screens keep it; extraText is a voice message's voice id.
public class ChatMessage
{
    public string senderName { get; set; }
    public string receiverName { get; set; }
    public string content { get; set; }
    public short kind { get; set; }
    public string extraText { get; set; }
    public int value { get; set; }
    public int channel { get; set; }
}
}
