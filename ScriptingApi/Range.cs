namespace OrvunEngine.SocialPlatforms
{
// Ranks of a leaderboard: `count` of them from `from` (1 the best).
public struct Range
{
    public int from;
    public int count;

    public Range(int fromValue, int valueCount)
    {
        from = fromValue;
        count = valueCount;
    }
}
}
