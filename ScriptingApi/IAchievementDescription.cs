namespace OrvunEngine.SocialPlatforms
{
// What an achievement is and what it is worth.
public interface IAchievementDescription
{
    string id { get; set; }
    string title { get; }
    Texture2D image { get; }
    string achievedDescription { get; }
    string unachievedDescription { get; }
    bool hidden { get; }
    int points { get; }
}
}
