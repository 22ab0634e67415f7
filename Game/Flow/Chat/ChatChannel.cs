namespace OrvunGame.ChatFlow
{
// The channels a chat message goes to: the sender's room, its hall, everyone.
public enum ChatChannel { Room = 0, Hall = 1, Everyone = 2 }
}
