namespace OrvunGame.Records
{
// The buy-items reply: the ids bought now joined by "|", and the two new balances.
public class BoughtItemsReply : ServerReply
{
    public string text { get; set; }
    public int int1 { get; set; }
    public int int2 { get; set; }
}
}
