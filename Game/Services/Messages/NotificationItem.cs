namespace OrvunGame.Messages
{
// One notification of the friend screen: the reply item's two texts, in order.
public class NotificationItem
{
    public string first { get; set; }
    public string second { get; set; }

    public NotificationItem(string first, string second)
    {
        this.first = first;
        this.second = second;
    }
}
}
