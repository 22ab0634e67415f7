using System.Collections.Generic;

namespace OrvunGame.Records
{
public class PairListReply : ServerReply
{
    public List<PairEntry> entries = new List<PairEntry>();
    public int int1 { get; set; }
}
}
