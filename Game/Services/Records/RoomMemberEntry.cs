namespace OrvunGame.Records
{
// A member of a room, or a participant of its starting game (which has no slot, state or ready
// value). A user id of 0 is an empty seat.
public class RoomMemberEntry
{
    public int userId { get; set; }
    public string name { get; set; }
    // 0 or 1 on the wire.
    public int gender { get; set; }
    public short level { get; set; }
    public string outfit { get; set; }
    public int membership { get; set; }
    public int slot { get; set; }
    // 2: the slot stays as it is; anything else clears it first.
    public int slotState { get; set; }
    public int ready { get; set; }
}
}
