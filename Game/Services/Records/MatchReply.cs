using System.Collections.Generic;

namespace OrvunGame.Records
{
// A match search's reply: the song of the round and the partners; the robot match has no partners.
public class MatchReply : ServerReply
{
    public int songId { get; set; }
    public List<MatchPlayerEntry> entries = new List<MatchPlayerEntry>();
}
}
