using System.Collections.Generic;

namespace OrvunGame.Records
{
public class ProfileListReply : ServerReply
{
    public List<PlayerProfile> profiles = new List<PlayerProfile>();
    public int int1 { get; set; }
}
}
