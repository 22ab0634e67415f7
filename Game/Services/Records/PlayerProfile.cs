namespace OrvunGame.Records
{
// One character of the player; playerId becomes the local player's id.
public class PlayerProfile
{
    public string text1 { get; set; }
    public int playerId { get; set; }
    public short second16BitValue { get; set; }
    public bool genderFlag { get; set; }
    public int int1 { get; set; }
    public string equipmentList { get; set; }
    public string text2 { get; set; }
    public int int2 { get; set; }
    public int int3 { get; set; }
    public bool flag1 { get; set; }
    public string name { get; set; }
    public short first16BitValue { get; set; }
    public int int4 { get; set; }
    public int int5 { get; set; }
    public int int6 { get; set; }
    public string text3 { get; set; }
    public int int7 { get; set; }
    public int int8 { get; set; }
}
}
