using System.Collections.Generic;

namespace OrvunGame.Records
{
public class PairPageReply : ServerReply
{
    public List<PairEntry> entries = new List<PairEntry>();
    public int int1 { get; set; }
    public int int2 { get; set; }
}
}
