using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Messages
{
// The friend screen's latest notifications, for the panels that show them; the screen replaces
// the items and the two counts, then posts its update message through the hub.
public class NotificationStore : MonoBehaviour
{
    List<NotificationItem> m_Items = new List<NotificationItem>();

    public List<NotificationItem> items
    {
        get { return m_Items; }
        set { m_Items = value; }
    }

    // The pending requests of the last notification reply.
    public int pendingCount { get; set; }

    // The reply's further value.
    public int secondValue { get; set; }
}
}
