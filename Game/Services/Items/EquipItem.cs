namespace OrvunGame.Items
{
// One equipment item. Items of one type take the same slot on the avatar.
public class EquipItem
{
    // The slots the game's code tells apart: "all" lists no top but one for either gender, the
    // plain legs stay on under a taken-off set, an accessory hangs on a body part, and a set's
    // cell buys it at once.
    public const int TopType = 1;
    public const int LegsType = 2;
    public const int AccessoryType = 5;
    public const int SetType = 9;

    // Wearing a whole-body item takes a worn set off.
    public static bool IsWholeBody(int type) { return type == 0 || type == 4; }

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
