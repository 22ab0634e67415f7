namespace OrvunGame.Records
{
// One player found near the device.
public class NearbyPlayerEntry
{
    public string name { get; set; }
    public int value { get; set; }
    public int int1 { get; set; }
    public bool flag1 { get; set; }
    public short short1 { get; set; }
    public string key { get; set; }
    public string text1 { get; set; }
    public double distance { get; set; }
}
}
