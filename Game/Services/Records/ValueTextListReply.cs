using System.Collections.Generic;

namespace OrvunGame.Records
{
public class ValueTextListReply : ServerReply
{
    public List<ValueTextEntry> entries = new List<ValueTextEntry>();
}
}
