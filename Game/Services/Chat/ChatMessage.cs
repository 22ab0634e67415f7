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

    public const char ContentSeparator = '|';
    const int kContentParts = 3;

    // The content's gender flag, status and text; a "|" the sender typed stays in the text.
    public static string[] ContentParts(string content)
    {
        string[] parts = (content ?? "").Split(new[] { ContentSeparator }, kContentParts);
        if (parts.Length == kContentParts)
            return parts;
        string[] padded = { "", "", "" };
        parts.CopyTo(padded, 0);
        return padded;
    }

    public static string Content(bool gender, int status, string text)
    {
        return gender.ToString() + ContentSeparator + status + ContentSeparator + text;
    }
}
}
