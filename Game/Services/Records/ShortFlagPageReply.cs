using System.Collections.Generic;

namespace OrvunGame.Records
{
public class ShortFlagPageReply : ServerReply
{
    public List<ShortFlagEntry> entries = new List<ShortFlagEntry>();
    public int int1 { get; set; }
    public int int2 { get; set; }
}
}
