using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.SocialPlatforms;
using OrvunEngine.SocialPlatforms.GameCenter;
using OrvunEngine.SocialPlatforms.Impl;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The social facade, the slot behind it and the offline platform.
public class SocialGatewayTests
{
    const string kBoard = "com.orvun.sample.score";

    static OfflineSocialPlatform SignedInOffline()
    {
        OfflineSocialPlatform offline = new OfflineSocialPlatform();
        SocialGateway.Active = offline;
        bool signedIn = false;
        SocialGateway.localUser.Authenticate(delegate(bool ok) { signedIn = ok; });
        Assert.IsTrue(signedIn, "signed in");
        return offline;
    }

    static string Ranks(IScore[] scores)
    {
        List<string> ranks = new List<string>();
        foreach (IScore score in scores)
            ranks.Add(score.value + ":" + score.rank);
        return string.Join(",", ranks.ToArray());
    }

    [Test]
    public void TheGatewayGoesToTheActivePlatform()
    {
        Assert.IsTrue(SocialGateway.Active is GameCenterPlatform, "Game Center by default");
        Assert.IsTrue(ReferenceEquals(SocialGateway.Active, SocialPlatformSlot.Instance), "the slot's");
        OfflineSocialPlatform offline = new OfflineSocialPlatform();
        SocialGateway.Active = offline;
        Assert.IsTrue(ReferenceEquals(offline, SocialPlatformSlot.Instance), "assigned");
        Assert.IsTrue(ReferenceEquals(offline.localUser, SocialGateway.localUser), "its local user");
        // Records forward to the slot's platform too.
        bool answered = true;
        Natives.BeginLogCapture();
        new Achievement("Achievement01", 10).ReportProgress(delegate(bool ok) { answered = ok; });
        Assert.AreEqual(1, Natives.EndLogCapture().Length, "offline needs a user");
        Assert.IsTrue(!answered, "false without a user");
    }

    [Test]
    public void OfflineScoresAreRankedHighestFirst()
    {
        SignedInOffline();
        IScore[] loaded = null;
        SocialGateway.LoadScores(kBoard, delegate(IScore[] scores) { loaded = scores; });
        Assert.AreEqual("300:1,255:2,55:3,10:4", Ranks(loaded));
        bool reported = false;
        SocialGateway.ReportScore(500, kBoard, delegate(bool ok) { reported = ok; });
        Assert.IsTrue(reported, "reported");
        SocialGateway.LoadScores(kBoard, delegate(IScore[] scores) { loaded = scores; });
        Assert.AreEqual("300:2,255:3,55:4,10:5,500:1", Ranks(loaded));
        SocialGateway.ReportScore(1, "missing", delegate(bool ok) { reported = ok; });
        Assert.IsTrue(!reported, "an unknown board");
    }

    [Test]
    public void AnOfflineBoardLoadTakesTheLocalUsersScore()
    {
        SignedInOffline();
        ILeaderboard board = SocialGateway.CreateLeaderboard();
        board.id = kBoard;
        bool loaded = false;
        board.LoadScores(delegate(bool ok) { loaded = ok; });
        Assert.IsTrue(loaded, "loaded");
        Assert.AreEqual("300:1,255:2,55:3,10:4", Ranks(board.scores));
        Assert.AreEqual(4u, board.maxRange);
        Assert.AreEqual(0L, board.localUserScore.value, "no score of the local user yet");
        Assert.IsTrue(!board.loading, "never loading");
        SocialGateway.ReportScore(20, kBoard, null);
        board.LoadScores(null);
        Assert.AreEqual(20L, board.localUserScore.value, "the local user's");
        Assert.AreEqual(4, board.localUserScore.rank);
    }

    [Test]
    public void OfflineProgressKeepsOneAchievementPerId()
    {
        SignedInOffline();
        List<bool> answers = new List<bool>();
        SocialGateway.ReportProgress("Achievement01", 100, delegate(bool ok) { answers.Add(ok); });
        IAchievement[] achievements = null;
        SocialGateway.LoadAchievements(delegate(IAchievement[] a) { achievements = a; });
        Assert.AreEqual(1, achievements.Length);
        Assert.AreEqual(true, achievements[0].completed);
        Assert.AreEqual(false, achievements[0].hidden);
        SocialGateway.ReportProgress("Achievement01", 40, delegate(bool ok) { answers.Add(ok); });
        SocialGateway.ReportProgress("missing", 40, delegate(bool ok) { answers.Add(ok); });
        SocialGateway.LoadAchievements(delegate(IAchievement[] a) { achievements = a; });
        Assert.AreEqual(1, achievements.Length, "one per id");
        Assert.AreEqual(100.0, achievements[0].percentCompleted);
        Assert.AreEqual("True,False,False", string.Join(",", answers.ConvertAll(a => a.ToString()).ToArray()));
    }

    [Test]
    public void SigningInAgainKeepsOneCopyOfTheSampleData()
    {
        SignedInOffline();
        SocialGateway.localUser.Authenticate(null);
        bool loaded = false;
        SocialGateway.localUser.LoadFriends(delegate(bool ok) { loaded = ok; });
        Assert.IsTrue(loaded, "friends loaded");
        Assert.AreEqual(3, SocialGateway.localUser.friends.Length);
        Assert.AreEqual(PresenceState.Online, SocialGateway.localUser.friends[0].state);
        IAchievementDescription[] descriptions = null;
        SocialGateway.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { descriptions = d; });
        Assert.AreEqual(3, descriptions.Length);
        Assert.AreEqual(45, descriptions[0].points + descriptions[1].points + descriptions[2].points);
        IScore[] scores = null;
        SocialGateway.LoadScores(kBoard, delegate(IScore[] s) { scores = s; });
        Assert.AreEqual(4, scores.Length);
        IUserProfile[] users = null;
        SocialGateway.LoadUsers(new string[] { "1004", "1001", "none" }, delegate(IUserProfile[] u) { users = u; });
        Assert.AreEqual(2, users.Length);
        Assert.AreEqual(false, users[0].isFriend);
        Assert.AreEqual(true, users[1].isFriend);
    }

    [Test]
    public void OfflineRequestsWithoutAUserAnswerFalseOrEmpty()
    {
        SocialGateway.Active = new OfflineSocialPlatform();
        List<string> answers = new List<string>();
        Natives.BeginLogCapture();
        SocialGateway.LoadScores(kBoard, delegate(IScore[] s) { answers.Add("scores " + s.Length); });
        SocialGateway.LoadAchievements(delegate(IAchievement[] a) { answers.Add("achievements " + a.Length); });
        SocialGateway.ReportScore(5, kBoard, delegate(bool ok) { answers.Add("score " + ok); });
        SocialGateway.localUser.LoadFriends(delegate(bool ok) { answers.Add("friends " + ok); });
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual("scores 0,achievements 0,score False,friends False", string.Join(",", answers.ToArray()));
        Assert.AreEqual(4, logged.Length, "one error each");
    }

    [Test]
    public void TheOfflineImageIsAChecker()
    {
        SignedInOffline();
        Texture2D image = SocialGateway.localUser.image;
        Assert.AreEqual(32, image.width);
        Assert.AreEqual(32, image.height);
        Assert.AreEqual(Color.white, image.GetPixel(3, 1));
        // Grey is kept in 8 bits.
        Assert.AreNear(0.5f, image.GetPixel(2, 1).g, 0.01f, "grey where x & y is 0");
        Assert.AreNear(0.5f, image.GetPixel(0, 31).b, 0.01f, "grey at the edge");
        Assert.AreEqual(1.0f, image.GetPixel(0, 31).a);
    }
}
}
