using System.Collections.Generic;

namespace OrvunGame.Records
{
public class TripleListReply : ServerReply
{
    public List<TripleValueTextEntry> entries = new List<TripleValueTextEntry>();
    public int int1 { get; set; }
    public int int2 { get; set; }
    public int int3 { get; set; }
}
}
