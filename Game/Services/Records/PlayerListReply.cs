using System.Collections.Generic;

namespace OrvunGame.Records
{
public class PlayerListReply : ServerReply
{
    public List<PlayerEntry> entries = new List<PlayerEntry>();
    public int int1 { get; set; }
}
}
