namespace OrvunGame.Records
{
// One friend or pending friend request; key is the other player's identifier.
public class FriendEntry
{
    public string name { get; set; }
    public int value { get; set; }
    public string text1 { get; set; }
    public bool flag1 { get; set; }
    public int int1 { get; set; }
    public string key { get; set; }
    public int int2 { get; set; }
    public int int3 { get; set; }
}
}
