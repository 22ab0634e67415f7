namespace OrvunGame.Records
{
// One message of a conversation as fetch-chat-messages lists it; senderId is its writer's key.
public class ConversationEntry
{
    public string content { get; set; }
    public string key { get; set; }
    public short kind { get; set; }
    public int value { get; set; }
    public int senderId { get; set; }
}
}
