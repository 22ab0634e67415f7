namespace OrvunGame.Items
{
// One equipment item. Items of one type take the same slot on the avatar.
public class EquipItem
{
    public int id { get; set; }
    public string assetName { get; set; }
    public string extraName { get; set; }
    public string displayName { get; set; }
    public int value1 { get; set; }
    // 0 or 1 as the avatar's gender, 2 for either.
    public byte gender { get; set; }
    public int type { get; set; }
    public int version { get; set; }
    // Ids of other items joined by "|"; may be empty.
    public string memberIds { get; set; }
    public string attachTarget { get; set; }
    public int value2 { get; set; }
}
}
