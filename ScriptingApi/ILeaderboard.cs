using System;

namespace OrvunEngine.SocialPlatforms
{
// A leaderboard request and, once loaded, its scores.
public interface ILeaderboard
{
    void SetUserFilter(string[] userIDs);
    void LoadScores(Action<bool> callback);
    bool loading { get; }
    string id { get; set; }
    ScoreAudience userScope { get; set; }
    Range range { get; set; }
    ScorePeriod timeScope { get; set; }
    IScore localUserScore { get; }
    uint maxRange { get; }
    IScore[] scores { get; }
    string title { get; }
}
}
