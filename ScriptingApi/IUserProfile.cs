namespace OrvunEngine.SocialPlatforms
{
// A player as a social platform knows them.
public interface IUserProfile
{
    string userName { get; }
    string id { get; }
    bool isFriend { get; }
    PresenceState state { get; }
    Texture2D image { get; }
}
}
