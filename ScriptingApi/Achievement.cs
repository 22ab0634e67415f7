using System;

namespace OrvunEngine.SocialPlatforms.Impl
{
public class Achievement : IAchievement
{
    internal const string kPlaceholderId = "unknown";

    string m_ID;
    double m_PercentCompleted;
    bool m_Completed;
    bool m_Hidden;
    DateTime m_LastReportedDate;

    public Achievement(string id, double percentCompleted, bool completed, bool hidden, DateTime lastReportedDate)
    {
        m_ID = id;
        m_PercentCompleted = percentCompleted;
        m_Completed = completed;
        m_Hidden = hidden;
        m_LastReportedDate = lastReportedDate;
    }

    public Achievement(string id, double percent) : this(id, percent, false, false, DateTime.MinValue)
    {
    }

    public Achievement() : this(kPlaceholderId, 0.0)
    {
    }

    public void ReportProgress(Action<bool> callback)
    {
        SocialPlatformSlot.Instance.ReportProgress(id, percentCompleted, callback);
    }

    public string id { get { return m_ID; } set { m_ID = value; } }
    public double percentCompleted { get { return m_PercentCompleted; } set { m_PercentCompleted = value; } }
    public bool completed { get { return m_Completed; } }
    public bool hidden { get { return m_Hidden; } }
    public DateTime lastReportedDate { get { return m_LastReportedDate; } }

    public void SetCompleted(bool value) { m_Completed = value; }
    public void SetHidden(bool value) { m_Hidden = value; }
    public void SetLastReportedDate(DateTime date) { m_LastReportedDate = date; }

    public override string ToString()
    {
        string s = UserProfile.kSeparator;
        return id + s + percentCompleted + s + completed + s + hidden + s + lastReportedDate;
    }
}
}
