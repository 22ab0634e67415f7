using System.Collections.Generic;

namespace OrvunGame.Records
{
// A channel's messages after the poll's mark, and the mark to send next.
public class MessageListReply : ServerReply
{
    public List<MessageEntry> entries = new List<MessageEntry>();
    public int channel { get; set; }
    public int mark { get; set; }
}
}
