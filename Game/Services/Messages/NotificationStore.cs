using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Records;

namespace OrvunGame.Messages
{
// The player's latest notices, for the screens that show them: the lobby's notice watcher replaces
// the entries and the two badge flags on every poll.
public class NotificationStore : MonoBehaviour
{
    List<NotificationItem> m_Entries = new List<NotificationItem>();

    public List<NotificationItem> entries
    {
        get { return m_Entries; }
        set { m_Entries = value; }
    }

    // The first lobby button's badge shows while non-zero: the notices of the last reply.
    public int flagA { get; set; }

    // The second's: the pending friend requests.
    public int flagB { get; set; }

    // A notice reply's items in place of the earlier ones, and its two counts.
    public void Take(NoticeReply reply)
    {
        m_Entries.Clear();
        foreach (NoticeEntry notice in ReplyRecords.Present(reply.notices))
            m_Entries.Add(new NotificationItem(notice.text, notice.secondText));
        flagB = reply.count != null ? reply.count.count : 0;
        flagA = reply.value;
    }
}
}
