using System.Collections.Generic;

namespace OrvunGame.Records
{
// The players and the song of a room game that starts.
public class GameStartReply : ServerReply
{
    public int songId { get; set; }
    public List<RoomMemberEntry> participants = new List<RoomMemberEntry>();
}
}
