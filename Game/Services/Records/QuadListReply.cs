using System.Collections.Generic;

namespace OrvunGame.Records
{
public class QuadListReply : ServerReply
{
    public List<QuadEntry> entries = new List<QuadEntry>();
    public int int1 { get; set; }
}
}
