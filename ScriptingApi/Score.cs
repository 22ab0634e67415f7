using System;

namespace OrvunEngine.SocialPlatforms.Impl
{
public class Score : IScore
{
    internal const string kPlaceholderBoard = "unknown_score";

    string m_LeaderboardID;
    long m_Value;
    string m_UserID;
    DateTime m_Date;
    string m_FormattedValue;
    int m_Rank;

    public Score(string leaderboardID, long value, string userID, DateTime date, string formattedValue, int rank)
    {
        m_LeaderboardID = leaderboardID;
        m_Value = value;
        m_UserID = userID;
        m_Date = date;
        m_FormattedValue = formattedValue;
        m_Rank = rank;
    }

    public Score(string leaderboardID, long value)
        : this(leaderboardID, value, UserProfile.kPlaceholderId, DateTime.Now, "", -1)
    {
    }

    public Score() : this(kPlaceholderBoard, -1)
    {
    }

    public void ReportScore(Action<bool> callback)
    {
        SocialPlatformSlot.Instance.ReportScore(value, leaderboardID, callback);
    }

    public string leaderboardID { get { return m_LeaderboardID; } set { m_LeaderboardID = value; } }
    public long value { get { return m_Value; } set { m_Value = value; } }
    public DateTime date { get { return m_Date; } }
    public string formattedValue { get { return m_FormattedValue; } }
    public string userID { get { return m_UserID; } }
    public int rank { get { return m_Rank; } }

    public void SetDate(DateTime date) { m_Date = date; }
    public void SetFormattedValue(string value) { m_FormattedValue = value; }
    public void SetUserID(string userID) { m_UserID = userID; }
    public void SetRank(int rank) { m_Rank = rank; }

    public override string ToString()
    {
        return "Rank: '" + rank + "' Value: '" + value + "' Category: '" + leaderboardID + "' PlayerID: '" + userID +
               "' Date: '" + date + "'";
    }
}
}
