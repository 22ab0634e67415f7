namespace OrvunGame.Items
{
// One visual effect: its bundle's main asset is the prefab shown.
public class EffectItem
{
    public int id { get; set; }
    public string assetName { get; set; }
    // Seconds an instance lives; not above 0 keeps it.
    public float duration { get; set; }
    public int version { get; set; }
    // The object the instance goes under; empty for the spawner itself.
    public string attachTarget { get; set; }
    public int type { get; set; }
}
}
