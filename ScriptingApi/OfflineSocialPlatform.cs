using System;
using System.Collections.Generic;
using OrvunEngine.SocialPlatforms.Impl;

namespace OrvunEngine.SocialPlatforms
{
// A social platform without any service, answering from sample data made when the local user
// authenticates. Scripts install it through SocialGateway.Active.
public class OfflineSocialPlatform : ISocialService
{
    const string kLocalUserId = "1000";
    const string kBoardId = "com.orvun.sample.score";

    static SignedInUser s_LocalUser;
    static Comparison<Score> s_ScoreComparison;

    List<UserProfile> m_Friends = new List<UserProfile>();
    List<UserProfile> m_Users = new List<UserProfile>();
    List<AchievementDescription> m_AchievementDescriptions = new List<AchievementDescription>();
    List<Achievement> m_Achievements = new List<Achievement>();
    List<Leaderboard> m_Leaderboards = new List<Leaderboard>();
    Texture2D m_DefaultTexture;

    public ISignedInUser localUser
    {
        get
        {
            if (s_LocalUser == null)
                s_LocalUser = new SignedInUser();
            return s_LocalUser;
        }
    }

    bool NeedsUser()
    {
        if (localUser.authenticated)
            return true;
        Debug.LogError("The offline platform answers only once the local user has authenticated");
        return false;
    }

    public void Authenticate(ISignedInUser user, Action<bool> callback)
    {
        SignedInUser signedIn = (SignedInUser)user;
        m_DefaultTexture = CreateDefaultTexture();
        PopulateSampleData();
        signedIn.SetAuthenticated(true);
        signedIn.SetUnderage(false);
        signedIn.SetUserID(kLocalUserId);
        signedIn.SetUserName("Local User");
        signedIn.SetImage(m_DefaultTexture);
        if (callback != null)
            callback(true);
    }

    public void LoadFriends(ISignedInUser user, Action<bool> callback)
    {
        if (!NeedsUser())
        {
            Answer(callback, false);
            return;
        }
        ((SignedInUser)user).SetFriends(m_Friends.ToArray());
        Answer(callback, true);
    }

    public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
    {
        if (!NeedsUser())
        {
            Answer(callback, new UserProfile[0]);
            return;
        }
        List<UserProfile> result = new List<UserProfile>();
        foreach (string id in userIDs)
        {
            foreach (UserProfile user in m_Users)
                if (user.id == id)
                    result.Add(user);
            foreach (UserProfile friend in m_Friends)
                if (friend.id == id)
                    result.Add(friend);
        }
        Answer(callback, result.ToArray());
    }

    // One achievement per id: a report below the progress kept changes nothing and answers false.
    public void ReportProgress(string id, double progress, Action<bool> callback)
    {
        if (!NeedsUser())
        {
            Answer(callback, false);
            return;
        }
        foreach (Achievement achievement in m_Achievements)
        {
            if (achievement.id != id)
                continue;
            bool raised = achievement.percentCompleted <= progress;
            if (raised)
            {
                achievement.SetCompleted(progress >= 100.0);
                achievement.SetHidden(false);
                achievement.SetLastReportedDate(DateTime.Now);
                achievement.percentCompleted = progress;
            }
            Answer(callback, raised);
            return;
        }
        foreach (AchievementDescription description in m_AchievementDescriptions)
        {
            if (description.id != id)
                continue;
            m_Achievements.Add(new Achievement(id, progress, progress >= 100.0, false, DateTime.Now));
            Answer(callback, true);
            return;
        }
        Debug.LogError("No achievement " + id);
        Answer(callback, false);
    }

    public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
    {
        if (!NeedsUser())
        {
            Answer(callback, new AchievementDescription[0]);
            return;
        }
        Answer(callback, m_AchievementDescriptions.ToArray());
    }

    public void LoadAchievements(Action<IAchievement[]> callback)
    {
        if (!NeedsUser())
        {
            Answer(callback, new Achievement[0]);
            return;
        }
        Answer(callback, m_Achievements.ToArray());
    }

    public void ReportScore(long score, string board, Action<bool> callback)
    {
        if (!NeedsUser())
        {
            Answer(callback, false);
            return;
        }
        foreach (Leaderboard leaderboard in m_Leaderboards)
        {
            if (leaderboard.id != board)
                continue;
            List<IScore> scores = new List<IScore>(leaderboard.scores);
            scores.Add(new Score(board, score, localUser.id, DateTime.Now, score + " points", 0));
            leaderboard.SetScores(scores.ToArray());
            Answer(callback, true);
            return;
        }
        Debug.LogError("No leaderboard " + board);
        Answer(callback, false);
    }

    public void LoadScores(string leaderboardID, Action<IScore[]> callback)
    {
        if (!NeedsUser())
        {
            Answer(callback, new Score[0]);
            return;
        }
        foreach (Leaderboard leaderboard in m_Leaderboards)
        {
            if (leaderboard.id != leaderboardID)
                continue;
            SortScores(leaderboard);
            Answer(callback, leaderboard.scores);
            return;
        }
        Debug.LogError("No leaderboard " + leaderboardID);
        Answer(callback, new Score[0]);
    }

    public void LoadScores(ILeaderboard board, Action<bool> callback)
    {
        if (!NeedsUser())
        {
            Answer(callback, false);
            return;
        }
        Leaderboard target = (Leaderboard)board;
        foreach (Leaderboard leaderboard in m_Leaderboards)
        {
            if (leaderboard.id != target.id)
                continue;
            target.SetTitle(leaderboard.title);
            target.SetScores(leaderboard.scores);
            target.SetMaxRange((uint)leaderboard.scores.Length);
        }
        SortScores(target);
        SetLocalPlayerScore(target);
        Answer(callback, true);
    }

    public bool GetLoading(ILeaderboard board)
    {
        if (!NeedsUser())
            return false;
        return ((Leaderboard)board).storedLoading;
    }

    public IAchievement CreateAchievement()
    {
        return new Achievement();
    }

    public ILeaderboard CreateLeaderboard()
    {
        return new Leaderboard();
    }

    public void ShowAchievementsUI()
    {
        Debug.Log("The achievements screen is not available offline");
    }

    public void ShowLeaderboardUI()
    {
        Debug.Log("The leaderboard screen is not available offline");
    }

    static void Answer<T>(Action<T> callback, T value)
    {
        if (callback != null)
            callback(value);
    }

    // The ranks follow the values, highest first; the array keeps its order.
    static void SortScores(Leaderboard board)
    {
        if (s_ScoreComparison == null)
            s_ScoreComparison = delegate(Score a, Score b) { return b.value.CompareTo(a.value); };
        List<Score> scores = new List<Score>();
        foreach (IScore score in board.scores)
            scores.Add((Score)score);
        scores.Sort(s_ScoreComparison);
        for (int i = 0; i < scores.Count; ++i)
            scores[i].SetRank(i + 1);
    }

    void SetLocalPlayerScore(Leaderboard board)
    {
        foreach (IScore score in board.scores)
        {
            if (score.userID == localUser.id)
            {
                board.SetLocalUserScore(score);
                return;
            }
        }
    }

    static Texture2D CreateDefaultTexture()
    {
        Texture2D texture = new Texture2D(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                texture.SetPixel(x, y, (x & y) != 0 ? Color.white : new Color(0.5f, 0.5f, 0.5f, 1.0f));
        texture.Apply();
        return texture;
    }

    // Made afresh at each authentication, so that signing in again keeps one copy of each.
    void PopulateSampleData()
    {
        m_Friends.Clear();
        m_Users.Clear();
        m_AchievementDescriptions.Clear();
        m_Leaderboards.Clear();
        m_Friends.Add(new UserProfile("Fred", "1001", true, PresenceState.Online, m_DefaultTexture));
        m_Friends.Add(new UserProfile("Julia", "1002", true, PresenceState.Online, m_DefaultTexture));
        m_Friends.Add(new UserProfile("Jeff", "1003", true, PresenceState.Online, m_DefaultTexture));
        m_Users.Add(new UserProfile("Sam", "1004", false, PresenceState.Offline, m_DefaultTexture));
        m_Users.Add(new UserProfile("Max", "1005", false, PresenceState.Offline, m_DefaultTexture));
        m_AchievementDescriptions.Add(new AchievementDescription("Achievement01", "First steps", m_DefaultTexture,
                                                                 "You danced your first song", "Dance a song",
                                                                 false, 10));
        m_AchievementDescriptions.Add(new AchievementDescription("Achievement02", "Full combo", m_DefaultTexture,
                                                                 "You hit every step of a song",
                                                                 "Hit every step of a song", false, 20));
        m_AchievementDescriptions.Add(new AchievementDescription("Achievement03", "Crowd pleaser", m_DefaultTexture,
                                                                 "You danced with three friends",
                                                                 "Dance with three friends", false, 15));
        Leaderboard board = new Leaderboard();
        board.SetTitle("High scores");
        board.id = kBoardId;
        DateTime yesterday = DateTime.Now.AddDays(-1);
        board.SetScores(new Score[] {
            new Score(kBoardId, 300, "1001", yesterday, "300 points", 1),
            new Score(kBoardId, 255, "1002", yesterday, "255 points", 2),
            new Score(kBoardId, 55, "1003", yesterday, "55 points", 3),
            new Score(kBoardId, 10, "1004", yesterday, "10 points", 4),
        });
        m_Leaderboards.Add(board);
    }
}
}
