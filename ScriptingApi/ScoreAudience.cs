namespace OrvunEngine.SocialPlatforms
{
// Whose scores a leaderboard load asks for.
public enum ScoreAudience
{
    AllPlayers = 0,
    FriendsOnly = 1,
}
}
