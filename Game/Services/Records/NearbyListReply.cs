using System.Collections.Generic;

namespace OrvunGame.Records
{
public class NearbyListReply : ServerReply
{
    public List<NearbyPlayerEntry> entries = new List<NearbyPlayerEntry>();
    public int int1 { get; set; }
}
}
