using System.Collections.Generic;

namespace OrvunGame.Records
{
// The waiting room's state; a start count of 1 or more means the game is starting.
public class RoomInfoReply : ServerReply
{
    public string roomName { get; set; }
    public int ownerId { get; set; }
    public int roomNumber { get; set; }
    public int songId { get; set; }
    public int startCount { get; set; }
    public List<RoomMemberEntry> members = new List<RoomMemberEntry>();
}
}
