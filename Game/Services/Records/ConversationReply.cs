using System.Collections.Generic;

namespace OrvunGame.Records
{
// A conversation's last messages, oldest first.
public class ConversationReply : ServerReply
{
    public List<ConversationEntry> entries = new List<ConversationEntry>();
}
}
