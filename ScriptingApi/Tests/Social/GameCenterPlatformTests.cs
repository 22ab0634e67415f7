using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.SocialPlatforms;
using OrvunEngine.SocialPlatforms.GameCenter;
using OrvunEngine.SocialPlatforms.Impl;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The managed Game Center platform's own rules: its entry points called as the native side calls
// them, its requests before and after signing in.
public class GameCenterPlatformTests
{
    static GcUserProfileData Profile(string name, string id)
    {
        GcUserProfileData data = new GcUserProfileData();
        data.userName = name;
        data.userID = id;
        data.isFriend = 1;
        return data;
    }

    [Test]
    public void RequestsBeforeSigningInAnswerAtOnceAndStartNothing()
    {
        GameCenterPlatform platform = SocialFixture.Open(SocialFixture.Store, "7.0");
        List<string> answers = new List<string>();
        Natives.BeginLogCapture();
        platform.LoadAchievements(delegate(IAchievement[] a) { answers.Add("achievements " + a.Length); });
        platform.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { answers.Add("descriptions " + d.Length); });
        platform.LoadUsers(new string[] { "G:2" }, delegate(IUserProfile[] u) { answers.Add("users " + u.Length); });
        platform.ReportProgress("first", 100, delegate(bool ok) { answers.Add("progress " + ok); });
        platform.ReportScore(5, "dance", delegate(bool ok) { answers.Add("score " + ok); });
        platform.LoadScores("dance", delegate(IScore[] s) { answers.Add("scores " + s.Length); });
        platform.LoadScores(platform.CreateLeaderboard(), delegate(bool ok) { answers.Add("board " + ok); });
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual("achievements 0,descriptions 0,users 0,progress False,score False,scores 0,board False",
                        string.Join(",", answers.ToArray()));
        Assert.AreEqual(7, logged.Length, "one message each");
        Assert.IsTrue(SocialNatives.QueueIsEmpty(), "nothing started");
        Assert.AreEqual("", SocialFixture.KeptStore(), "nothing reported");
    }

    [Test]
    public void ClearFriendsKeepsTheBufferOfTheSameLength()
    {
        GameCenterPlatform.ClearFriends(2);
        GameCenterPlatform.SetFriends(Profile("Bo", "G:2"), 0);
        UserProfile[] buffer = GameCenterPlatform.s_FriendBuffer;
        GameCenterPlatform.ClearFriends(2);
        Assert.IsTrue(ReferenceEquals(buffer, GameCenterPlatform.s_FriendBuffer), "kept");
        Assert.AreEqual("Bo", GameCenterPlatform.s_FriendBuffer[0].userName);
        Assert.AreEqual(true, GameCenterPlatform.s_FriendBuffer[0].isFriend);
        GameCenterPlatform.ClearFriends(3);
        Assert.AreEqual(3, GameCenterPlatform.s_FriendBuffer.Length);
        Assert.IsTrue(GameCenterPlatform.s_FriendBuffer[0] == null, "a new length starts empty");
    }

    [Test]
    public void ImagesAndRecordsOutsideTheirBufferAreLoggedAndSkipped()
    {
        GameCenterPlatform.ClearFriends(1);
        GameCenterPlatform.SetFriends(Profile("Bo", "G:2"), 0);
        Texture2D before = GameCenterPlatform.s_FriendBuffer[0].image;
        Texture2D image = new Texture2D(2, 2);
        GameCenterPlatform.ClearAchievementDescriptions(1);
        Natives.BeginLogCapture();
        GameCenterPlatform.SetFriendImage(image, -1);
        GameCenterPlatform.SetFriendImage(image, 1);
        GameCenterPlatform.SetFriends(Profile("Cy", "G:3"), 1);
        GameCenterPlatform.SetAchievementDescription(new GcAchievementDescriptionData(), 1);
        GameCenterPlatform.SetAchievementDescription(new GcAchievementDescriptionData(), -1);
        GameCenterPlatform.SetAchievementDescriptionImage(image, 3);
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(6, logged.Length, "one message each");
        Assert.Contains("index -1: the buffer holds 1", logged[0]);
        Assert.Contains("index 1: the buffer holds 1", logged[1]);
        Assert.Contains("index 1: the cache holds 1", logged[3]);
        Assert.IsTrue(ReferenceEquals(before, GameCenterPlatform.s_FriendBuffer[0].image), "image unchanged");
        Assert.AreEqual("Bo", GameCenterPlatform.s_FriendBuffer[0].userName);
        GameCenterPlatform.SetFriendImage(image, 0);
        Assert.IsTrue(ReferenceEquals(image, GameCenterPlatform.s_FriendBuffer[0].image), "in the buffer: set");
    }

    [Test]
    public void ScoreDataConvertsItsHalvesAndDate()
    {
        long[] values = { 2147483648L, 5L, 0x100000000L + 7, -1L, long.MinValue };
        int[] lows = { int.MinValue, 5, 7, -1, 0 };
        int[] highs = { 0, 0, 1, -1, int.MinValue };
        for (int i = 0; i < values.Length; ++i)
        {
            GcScoreData data = new GcScoreData();
            data.category = "dance";
            data.valueLow = lows[i];
            data.valueHigh = highs[i];
            data.date = 86400;
            data.formattedValue = "f";
            data.playerID = "G:2";
            data.rank = 4;
            Score score = data.ToScore();
            Assert.AreEqual(values[i], score.value, "value " + i);
            Assert.AreEqual(new DateTime(1970, 1, 2), score.date);
            Assert.AreEqual("dance", score.leaderboardID);
            Assert.AreEqual("G:2", score.userID);
            Assert.AreEqual("f", score.formattedValue);
            Assert.AreEqual(4, score.rank);
        }
        GcAchievementData achievement = new GcAchievementData();
        achievement.identifier = "first";
        achievement.percentCompleted = 100.0;
        achievement.completed = 1;
        achievement.lastReportedDate = 60;
        Achievement converted = achievement.ToAchievement();
        Assert.AreEqual(true, converted.completed);
        Assert.AreEqual(false, converted.hidden);
        Assert.AreEqual(new DateTime(1970, 1, 1, 0, 1, 0), converted.lastReportedDate);
    }

    [Test]
    public void AnAuthenticationAnswerWithoutACallbackLeavesTheLocalUser()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        ISignedInUser user = platform.localUser;
        ((SignedInUser)user).SetUserName("Changed");
        GameCenterPlatform.AuthenticateCallbackWrapper(1);
        Assert.AreEqual("Changed", user.userName);
    }

    [Test]
    public void AFriendsAnswerBeforeAnyLocalUserMakesOne()
    {
        GameCenterPlatform.ClearFriends(1);
        GameCenterPlatform.SetFriends(Profile("Bo", "G:2"), 0);
        GameCenterPlatform.TriggerFriendsCallbackWrapper(1);
        SocialFixture.Open(SocialFixture.Store, "7.0");
        IUserProfile[] friends = new GameCenterPlatform().localUser.friends;
        Assert.AreEqual(1, friends.Length);
        Assert.AreEqual("Bo", friends[0].userName);
    }

    [Test]
    public void ABoardNeverLoadedIsNotLoading()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        Assert.IsTrue(!platform.GetLoading(platform.CreateLeaderboard()), "never loaded");
        Assert.IsTrue(!platform.CreateLeaderboard().loading, "through the record");
    }

    class OtherBoard : ILeaderboard
    {
        public void SetUserFilter(string[] userIDs) {}
        public void LoadScores(Action<bool> callback) {}
        public bool loading { get { return false; } }
        public string id { get; set; }
        public ScoreAudience userScope { get; set; }
        public OrvunEngine.SocialPlatforms.Range range { get; set; }
        public ScorePeriod timeScope { get; set; }
        public IScore localUserScore { get { return null; } }
        public uint maxRange { get { return 0; } }
        public IScore[] scores { get { return null; } }
        public string title { get { return null; } }
    }

    [Test]
    public void ABoardOfAnotherKindAnswersFalse()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        List<bool> answers = new List<bool>();
        Natives.BeginLogCapture();
        platform.LoadScores(new OtherBoard(), delegate(bool ok) { answers.Add(ok); });
        Assert.AreEqual(1, Natives.EndLogCapture().Length, "logged");
        Assert.AreEqual("False", string.Join(",", answers.ConvertAll(a => a.ToString()).ToArray()));
        Assert.IsTrue(SocialNatives.QueueIsEmpty(), "nothing started");
    }

    [Test]
    public void OverlappingRequestsOfOneKindAreEachAnsweredInTurn()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        List<string> answers = new List<string>();
        platform.LoadScores("dance", delegate(IScore[] s) { answers.Add("first " + s.Length); });
        platform.LoadScores("missing", delegate(IScore[] s) { answers.Add("second " + s.Length); });
        ILeaderboard one = platform.CreateLeaderboard();
        one.id = "dance";
        ILeaderboard two = platform.CreateLeaderboard();
        two.id = "missing";
        platform.LoadScores(one, delegate(bool ok) { answers.Add("one " + ok); });
        platform.LoadScores(two, delegate(bool ok) { answers.Add("two " + ok); });
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual("first 1,second 0,one True,two False", string.Join(",", answers.ToArray()));
        Assert.AreEqual(3, one.scores.Length);
        Assert.AreEqual(0, two.scores.Length);
    }
}
}
