using System.Collections.Generic;

namespace OrvunGame.Records
{
public class FriendListReply : ServerReply
{
    public List<FriendEntry> entries = new List<FriendEntry>();
    public int int1 { get; set; }
}
}
