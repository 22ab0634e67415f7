using OrvunEngine;
using OrvunEngine.SocialPlatforms;

namespace SocialOrderGame
{
// Once signed in, asks for the friends with their photos, the achievement descriptions with their
// images, the achievements, the top score and a score report all in one frame, and logs each
// answer with the frame it came at on a line starting "answer:".
public class AnswerOrderProbe : MonoBehaviour
{
    static void Answer(string what)
    {
        Debug.Log("answer: " + what + " at frame " + Time.frameCount);
    }

    void Start()
    {
        SocialGateway.localUser.Authenticate(delegate(bool ok) {
            Answer("authenticated " + ok);
            SocialGateway.localUser.LoadFriends(delegate(bool loaded) {
                string friends = "";
                foreach (IUserProfile friend in SocialGateway.localUser.friends)
                    friends += " " + friend.userName + ":" + friend.image.width;
                Answer("friends " + loaded + friends);
            });
            SocialGateway.LoadAchievementDescriptions(delegate(IAchievementDescription[] descriptions) {
                Answer("descriptions " + descriptions.Length);
            });
            SocialGateway.LoadAchievements(delegate(IAchievement[] achievements) {
                Answer("achievements " + achievements.Length);
            });
            SocialGateway.LoadScores("dance", delegate(IScore[] scores) {
                Answer("top score " + scores[0].value);
            });
            SocialGateway.ReportScore(250, "dance", delegate(bool reported) {
                Answer("score reported " + reported);
            });
        });
    }
}
}
