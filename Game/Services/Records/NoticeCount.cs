namespace OrvunGame.Records
{
// The number of pending friend requests.
public class NoticeCount
{
    public int count { get; set; }
}
}
