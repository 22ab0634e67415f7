using System.Collections.Generic;

namespace OrvunGame.Records
{
public class ShortTextFlagPageReply : ServerReply
{
    public List<ShortTextFlagEntry> entries = new List<ShortTextFlagEntry>();
    public int int1 { get; set; }
    public int int2 { get; set; }
}
}
