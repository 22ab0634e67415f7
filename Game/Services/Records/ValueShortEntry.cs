namespace OrvunGame.Records
{
public class ValueShortEntry
{
    public int int1 { get; set; }
    public short short1 { get; set; }
}
}
