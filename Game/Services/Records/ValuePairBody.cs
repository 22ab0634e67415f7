namespace OrvunGame.Records
{
public class ValuePairBody
{
    public int value { get; set; }
    public int secondValue { get; set; }
}
}
