namespace OrvunEngine.SocialPlatforms
{
// A profile's presence; Game Center's profiles are always Offline.
public enum PresenceState
{
    Online = 0,
    Away = 1,
    Busy = 2,
    Offline = 3,
}
}
