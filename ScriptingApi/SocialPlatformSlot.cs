using OrvunEngine.SocialPlatforms.GameCenter;

namespace OrvunEngine.SocialPlatforms
{
// The platform every social call goes to: Game Center unless a script installs another.
public static class SocialPlatformSlot
{
    static ISocialService s_Instance;

    public static ISocialService Instance
    {
        get
        {
            if (s_Instance == null)
                s_Instance = SelectPlatform();
            return s_Instance;
        }
        set { s_Instance = value; }
    }

    static ISocialService SelectPlatform()
    {
        return new GameCenterPlatform();
    }
}
}
