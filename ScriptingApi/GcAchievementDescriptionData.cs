using System.Runtime.InteropServices;
using OrvunEngine.SocialPlatforms.Impl;

namespace OrvunEngine.SocialPlatforms.GameCenter
{
[StructLayout(LayoutKind.Sequential)]
public struct GcAchievementDescriptionData
{
    public string identifier;
    public string title;
    // Never set by the native side: the image follows on its own.
    public Texture2D image;
    public string achievedDescription;
    public string unachievedDescription;
    public int hidden;
    public int points;

    public AchievementDescription ToAchievementDescription()
    {
        return new AchievementDescription(identifier, title, image, achievedDescription, unachievedDescription,
                                          hidden != 0, points);
    }
}
}
