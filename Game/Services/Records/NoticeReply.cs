using System.Collections.Generic;

namespace OrvunGame.Records
{
// Friend notifications; its status is its own property, not the reply head.
public class NoticeReply
{
    public List<NoticeEntry> notices = new List<NoticeEntry>();
    public NoticeCount count = new NoticeCount();
    public int status { get; set; }
    public int value { get; set; }
    public int int1 { get; set; }
}
}
