using System.Collections.Generic;

namespace OrvunGame.Records
{
public class EntryPageReply : ServerReply
{
    public List<OrderedEntry> entries = new List<OrderedEntry>();
    public int int1 { get; set; }
    public int int2 { get; set; }
}
}
