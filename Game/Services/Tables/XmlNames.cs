namespace OrvunGame.Tables
{
// The element paths and attribute names of the game's XML tables, in their fixed order. Paths
// select nodes (the first one every table document's root), attributes are read as text, decimal
// int32 or decimal float by their loaders. The four unused entries keep the order's places.
public static class XmlNames
{
    public static readonly string Root = "Table";
    public static readonly string Group = "group";
    public static readonly string Unused3 = "unused3";
    public static readonly string MusicRow = "Music";
    // An attribute, and in the text pool the path of its texts.
    public static readonly string Name = "name";
    public static readonly string Detail = "detail";
    public static readonly string Text = "text";
    public static readonly string DanceName = "dance";
    public static readonly string Unused9 = "unused9";
    public static readonly string HoldTime = "hold";
    public static readonly string Id = "id";
    public static readonly string Time = "time";
    public static readonly string Unused13 = "unused13";
    public static readonly string Unused14 = "unused14";
    public static readonly string Grades = "grades";
    public static readonly string Label = "label";
    public static readonly string EquipNumber1 = "number1";
    public static readonly string EquipNumber2 = "number2";
    public static readonly string Kind = "kind";
    public static readonly string Pads = "pads";
    public static readonly string StepRow = "Step";
    public static readonly string ItemText = "item";
    public static readonly string EquipRow = "Equip";
    public static readonly string EquipText = "equip";
    public static readonly string Version = "version";
    public static readonly string ApproachTime = "approach";
    public static readonly string EffectRow = "Effect";
    public static readonly string Value = "value";
    public static readonly string EquipNumber3 = "number3";
    public static readonly string TextRow = "Row";
}
}
