namespace OrvunEngine.SocialPlatforms
{
// How far back a leaderboard load looks.
public enum ScorePeriod
{
    Today = 0,
    ThisWeek = 1,
    AllTime = 2,
}
}
