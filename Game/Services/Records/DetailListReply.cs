using System.Collections.Generic;

namespace OrvunGame.Records
{
public class DetailListReply : ServerReply
{
    public List<ShortFlagValueEntry> entries = new List<ShortFlagValueEntry>();
    public int int1 { get; set; }
    public int int2 { get; set; }
    public int int3 { get; set; }
    public int int4 { get; set; }
    public string text1 { get; set; }
    public int int5 { get; set; }
}
}
