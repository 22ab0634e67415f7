using OrvunEngine;
using OrvunGame.Access;

namespace OrvunGame.Lobby
{
// The lobby's label beside the six play icons: the plays beyond those six, or, while there are
// none, the time to the next refill. When that time runs out it asks the server for the play count.
public class PlayCountLabel : MonoBehaviour
{
    public const string CountPrefix = "+";
    public const string ZeroText = "";
    // Minutes, then seconds.
    public const string CountdownFormat = "{0}:{1:00}";
    const float TickSeconds = 1f;

    public static PlayCountLabel instance;

    public UITextBlock label;
    int m_Count;
    int m_Countdown;

    public int count { get { return m_Count; } }

    // Seconds to the next refill; -1 while stopped.
    public int countdown
    {
        get { return m_Countdown; }
        set { m_Countdown = value; }
    }

    void Awake() { instance = this; }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        label = GetComponent<UITextBlock>();
        if (label != null)
            WriteCount();
        InvokeRepeating("Tick", TickSeconds, TickSeconds);
    }

    public void Tick()
    {
        if (m_Countdown > 0)
        {
            --m_Countdown;
            label.text = string.Format(CountdownFormat, m_Countdown / 60, m_Countdown % 60);
            if (m_Countdown == 0 && PanelManager.LocalPlayer(PanelAccess.GetGameUtil()) != null)
                PanelManager.Instance.RequestPlayerInfo();
            return;
        }
        if (label != null)
            WriteCount();
    }

    // A positive count stops the countdown.
    public void SetCount(int n)
    {
        m_Count = n;
        if (n > 0)
            m_Countdown = -1;
    }

    void WriteCount()
    {
        label.text = m_Count > 0 ? CountPrefix + m_Count : ZeroText;
    }
}
}