namespace OrvunGame.Records
{
// One friend notification.
public class NoticeEntry
{
    public string text { get; set; }
    public string secondText { get; set; }
}
}
