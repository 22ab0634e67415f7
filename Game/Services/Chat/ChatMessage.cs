using System.Text;
using OrvunGame.Bridges;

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

    // The game server takes a message's content up to this many bytes of UTF-8.
    public const int MaxContentBytes = 512;

    // Whether the server takes the content; when it does not, the player is told the limit its
    // text must keep to.
    public static bool Fits(string content, string text)
    {
        int bytes = Encoding.UTF8.GetByteCount(content);
        if (bytes <= MaxContentBytes)
            return true;
        int textBytes = Encoding.UTF8.GetByteCount(text);
        MessageBox.ShowAlert("This line is too long to send: a chat line holds " + (MaxContentBytes - (bytes - textBytes)) +
                             " bytes of text and this one has " + textBytes +
                             " (a letter of English takes one, of most other scripts two or more).", null, null);
        return false;
    }
}
}
