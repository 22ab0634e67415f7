using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.SocialPlatforms;

namespace SocialGame
{
// Signs the player in through the social API and shows their photo in the bottom-left quarter of
// the screen, loads the friends, the leaderboard "dance" before and after reporting a score of 250
// and the achievement "first" at 100, then opens the leaderboard view. Logs each answer on a line
// starting "social:".
public class SocialProbe : MonoBehaviour
{
    const string kBoard = "dance";

    void Start()
    {
        SocialGateway.localUser.Authenticate(delegate(bool ok) {
            ISignedInUser user = SocialGateway.localUser;
            Debug.Log("social: authenticated " + ok + " " + user.userName + " " + user.id + " " + user.image.width +
                      "x" + user.image.height);
            ((GUITexture)GameObject.Find("Photo").GetComponent(typeof(GUITexture))).texture = user.image;
            LoadBoard("before", LoadFriends);
        });
    }

    static void LoadBoard(string when, System.Action next)
    {
        ILeaderboard board = SocialGateway.CreateLeaderboard();
        board.id = kBoard;
        board.LoadScores(delegate(bool ok) {
            List<string> ranks = new List<string>();
            foreach (IScore score in board.scores)
                ranks.Add(score.rank + ":" + score.userID + ":" + score.value);
            Debug.Log("social: board " + when + " " + ok + " " + string.Join(",", ranks.ToArray()) + " local " +
                      board.localUserScore.rank + " of " + board.maxRange);
            next();
        });
    }

    static void LoadFriends()
    {
        SocialGateway.localUser.LoadFriends(delegate(bool ok) {
            List<string> friends = new List<string>();
            foreach (IUserProfile friend in SocialGateway.localUser.friends)
                friends.Add(friend.userName + ":" + friend.image.width + "x" + friend.image.height);
            Debug.Log("social: friends " + ok + " " + string.Join(",", friends.ToArray()));
            Report();
        });
    }

    static void Report()
    {
        SocialGateway.ReportScore(250, kBoard, delegate(bool scored) {
            Debug.Log("social: score reported " + scored);
            SocialGateway.ReportProgress("first", 100, delegate(bool progressed) {
                Debug.Log("social: achievement reported " + progressed);
                SocialGateway.LoadAchievements(delegate(IAchievement[] achievements) {
                    List<string> loaded = new List<string>();
                    foreach (IAchievement achievement in achievements)
                        loaded.Add(achievement.id + ":" + achievement.percentCompleted + ":" + achievement.completed);
                    Debug.Log("social: achievements " + string.Join(",", loaded.ToArray()));
                    LoadBoard("after", delegate {
                        SocialGateway.ShowLeaderboardUI();
                        Debug.Log("social: leaderboard shown at frame " + Time.frameCount);
                    });
                });
            });
        });
    }
}
}
