using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.SocialPlatforms;
using OrvunEngine.SocialPlatforms.GameCenter;
using OrvunEngine.SocialPlatforms.Impl;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The shell's Game Center module over the host's service, as the scripts receive its answers: each
// test runs in a process of its own.
public class GameCenterAnswerTests
{
    [Test]
    public void QueuedResultsReachTheScriptsOnConsecutiveFramesInOrder()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        List<string> answers = new List<string>();
        platform.ReportScore(150, "dance", delegate(bool ok) { answers.Add("score " + ok); });
        // No players asked for: the users' trigger, which has no argument, follows at once.
        platform.LoadUsers(new string[0], delegate(IUserProfile[] users) { answers.Add("users " + users.Length); });
        SocialNatives.WaitForService();
        Assert.AreEqual(0, answers.Count, "before the frame");
        SocialNatives.RunFrame();
        Assert.AreEqual("score True", string.Join(",", answers.ToArray()));
        SocialNatives.RunFrame();
        Assert.AreEqual("score True,users 0", string.Join(",", answers.ToArray()));
        Assert.IsTrue(SocialNatives.QueueIsEmpty(), "nothing more");
    }

    [Test]
    public void AnAnswerMayMakeARequestAndWaitForTheService()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        bool second = false;
        platform.ReportScore(1, "dance", delegate(bool ok) {
            platform.ReportScore(2, "dance", delegate(bool again) { second = again; });
            // The service's worker queues its answer meanwhile: the answer being made holds no lock.
            SocialNatives.WaitForService();
        });
        SocialFixture.RunUntilAnswered();
        Assert.IsTrue(second, "the second report answered");
    }

    [Test]
    public void AnEmptyPlayerListClearsTheUsersThenTriggers()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        GameCenterPlatform.ClearUsers(2);
        IUserProfile[] answer = null;
        platform.LoadUsers(new string[] { "G:9" }, delegate(IUserProfile[] users) { answer = users; });
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual(0, GameCenterPlatform.s_UserBuffer.Length, "users cleared to 0");
        Assert.AreEqual(0, answer.Length, "answered with the empty list");
    }

    [Test]
    public void ProgressNotAboveTheCachedOneAnswersFalseAndSendsNothing()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        platform.LoadAchievements(delegate(IAchievement[] achievements) {
            Assert.AreEqual(1, achievements.Length);
            Assert.AreEqual(60.0, achievements[0].percentCompleted);
        });
        SocialFixture.RunUntilAnswered();
        List<string> answers = new List<string>();
        platform.ReportProgress("first", 50, delegate(bool ok) { answers.Add("50 " + ok); });
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual("", SocialFixture.KeptStore(), "nothing sent to the service");
        platform.ReportProgress("first", 70, delegate(bool ok) { answers.Add("70 " + ok); });
        // Not above the 70 just cached: answered false, after the report on its way.
        platform.ReportProgress("first", 65, delegate(bool ok) { answers.Add("65 " + ok); });
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual("50 False,70 True,65 False", string.Join(",", answers.ToArray()));
        Assert.Contains("\"percentComplete\":70", SocialFixture.KeptStore());
    }

    [Test]
    public void AProgressReportWithoutACacheFillsItFirst()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        List<bool> answers = new List<bool>();
        platform.ReportProgress("first", 40, delegate(bool ok) { answers.Add(ok); });
        platform.ReportProgress("second", 100, delegate(bool ok) { answers.Add(ok); });
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual("False,True", string.Join(",", answers.ConvertAll(a => a.ToString()).ToArray()));
        Assert.Contains("\"identifier\":\"second\",\"lastReportedDate\":", SocialFixture.KeptStore());
        Assert.Contains("\"percentComplete\":100.0", SocialFixture.KeptStore());
    }

    [Test]
    public void AnUnsupportedDeviceAnswersEveryRequestWithItsFailure()
    {
        string[] versions = { "4.0", "7.0" };
        string[] stores = { SocialFixture.Store, SocialFixture.Store.Replace("\"supported\":true", "\"supported\":false") };
        for (int i = 0; i < versions.Length; ++i)
        {
            GameCenterPlatform platform = SocialFixture.Open(stores[i], versions[i]);
            Assert.AreEqual("", GameCenterPlatform.Internal_UserName(), "user name");
            Assert.AreEqual("", GameCenterPlatform.Internal_UserID(), "user id");
            Assert.AreEqual(false, GameCenterPlatform.Internal_Underage());
            List<string> answers = new List<string>();
            platform.Authenticate(platform.localUser, delegate(bool ok) { answers.Add("authenticate " + ok); });
            Assert.AreEqual("authenticate False", string.Join(",", answers.ToArray()), "at once");
            GameCenterPlatform.ResetAllAchievements(delegate(bool ok) { answers.Add("reset " + ok); });
            GameCenterPlatform.ShowDefaultAchievementBanner(true);
            platform.ShowLeaderboardUI();
            SocialFixture.RunUntilAnswered();
            Assert.AreEqual("authenticate False,reset False", string.Join(",", answers.ToArray()), versions[i]);
            Assert.AreEqual("0  -1", SocialNatives.ShownView(), "no view");
        }
    }

    [Test]
    public void TheStaticScoreLoadAsksForTheTopScoreOnly()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        IScore[] answer = null;
        platform.LoadScores("dance", delegate(IScore[] scores) { answer = scores; });
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual(1, answer.Length, "one score");
        Assert.AreEqual(300L, answer[0].value);
        Assert.AreEqual("G:2", answer[0].userID);
        Assert.AreEqual(1, answer[0].rank);
        Assert.AreEqual(new DateTime(1970, 1, 1).AddSeconds(1300000000), answer[0].date);
        platform.LoadScores("missing", delegate(IScore[] scores) { answer = scores; });
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual(0, answer.Length, "an unknown board answers empty");
    }

    [Test]
    public void FriendsBeforeAuthenticationAnswerFalseAtOnce()
    {
        GameCenterPlatform platform = SocialFixture.Open(SocialFixture.Store, "7.0");
        List<bool> answers = new List<bool>();
        platform.LoadFriends(platform.localUser, delegate(bool ok) { answers.Add(ok); });
        Assert.AreEqual(1, answers.Count, "at once");
        Assert.AreEqual(false, answers[0]);
        Assert.IsTrue(SocialNatives.QueueIsEmpty(), "nothing queued");
    }

    [Test]
    public void AuthenticationFillsTheLocalUserWithThePhoto()
    {
        string[] versions = { "7.0", "4.3" };
        int[] widths = { 7, 76 };
        for (int i = 0; i < versions.Length; ++i)
        {
            GameCenterPlatform platform = SocialFixture.Open(SocialFixture.Store, versions[i]);
            bool answered = false;
            platform.Authenticate(platform.localUser, delegate(bool ok) {
                SocialFixture.CheckMainThread("authentication");
                answered = ok;
            });
            Assert.IsTrue(!answered, "not at once");
            SocialFixture.RunUntilAnswered();
            Assert.IsTrue(answered, "authenticated");
            ISignedInUser user = platform.localUser;
            Assert.AreEqual("Ana", user.userName);
            Assert.AreEqual("G:1", user.id);
            Assert.AreEqual(true, user.underage);
            Assert.AreEqual(true, user.authenticated);
            Assert.AreEqual(widths[i], user.image.width, versions[i]);
            // Signed in already: at once.
            List<bool> again = new List<bool>();
            platform.Authenticate(user, delegate(bool ok) { again.Add(ok); });
            Assert.AreEqual(1, again.Count, "again at once");
        }
    }

    [Test]
    public void AFailedAuthenticationAnswersFalse()
    {
        string store = SocialFixture.Store.Replace("\"underage\":true", "\"authenticates\":false,\"failure\":\"No network\"");
        GameCenterPlatform platform = SocialFixture.Open(store, "7.0");
        List<bool> answers = new List<bool>();
        Natives.BeginLogCapture();
        platform.Authenticate(platform.localUser, delegate(bool ok) { answers.Add(ok); });
        SocialFixture.RunUntilAnswered();
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual("False", string.Join(",", answers.ConvertAll(a => a.ToString()).ToArray()));
        Assert.Contains("Failed to authenticate local user No network", string.Join("\n", logged));
        Assert.AreEqual(false, platform.localUser.authenticated);
    }

    [Test]
    public void FriendsWithoutAPhotoGetTheBlankImageAndBothMessages()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        bool answered = false;
        Natives.BeginLogCapture();
        platform.LoadFriends(platform.localUser, delegate(bool ok) { answered = ok; });
        SocialFixture.RunUntilAnswered();
        string log = string.Join("\n", Natives.EndLogCapture());
        Assert.IsTrue(answered, "answered true");
        IUserProfile[] friends = platform.localUser.friends;
        Assert.AreEqual(2, friends.Length);
        Assert.AreEqual("Bo", friends[0].userName);
        Assert.AreEqual(true, friends[0].isFriend);
        Assert.AreEqual(PresenceState.Offline, friends[0].state);
        Assert.AreEqual(7, friends[0].image.width, "Bo's photo");
        Assert.AreEqual(5, friends[0].image.height, "Bo's photo");
        Assert.AreEqual("Cy", friends[1].userName);
        Assert.AreEqual(76, friends[1].image.width, "Cy's blank image");
        Assert.AreEqual(76, friends[1].image.height, "Cy's blank image");
        Assert.Contains("Failed to download image: The player has no photo", log);
        Assert.Contains("The user probably does not have a profile photo set up", log);
    }

    [Test]
    public void NoAnswerRunsOffTheMainThread()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        int answers = 0;
        Action<bool> onBool = delegate(bool ok) {
            SocialFixture.CheckMainThread("answer " + answers);
            ++answers;
        };
        platform.LoadFriends(platform.localUser, onBool);
        platform.LoadUsers(new string[] { "G:4" }, delegate(IUserProfile[] users) { onBool(true); });
        platform.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { onBool(true); });
        platform.LoadAchievements(delegate(IAchievement[] a) { onBool(true); });
        platform.ReportProgress("second", 10, onBool);
        platform.ReportScore(1, "dance", onBool);
        platform.LoadScores("dance", delegate(IScore[] s) { onBool(true); });
        platform.LoadScores(platform.CreateLeaderboard(), onBool);
        GameCenterPlatform.ResetAllAchievements(onBool);
        // The service has answered every request; the records wait for the main thread.
        SocialNatives.WaitForService();
        Assert.AreEqual(0, answers, "nothing before the frame");
        Assert.AreEqual(0, GameCenterPlatform.s_FriendBuffer.Length, "no friend yet");
        Assert.AreEqual(0, GameCenterPlatform.s_UserBuffer.Length, "no user yet");
        Assert.AreEqual(0, GameCenterPlatform.s_AchievementDescriptionCache.Length, "no description yet");
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual(9, answers, "every request answered once");
    }

    [Test]
    public void OverlappingBatchesEachTriggerOnce()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        List<string> answers = new List<string>();
        platform.LoadFriends(platform.localUser, delegate(bool ok) { answers.Add("friends " + ok); });
        platform.LoadUsers(new string[] { "G:4", "G:2", "G:1" },
                           delegate(IUserProfile[] users) { answers.Add("users " + users.Length); });
        platform.LoadFriends(platform.localUser, delegate(bool ok) { answers.Add("friends again " + ok); });
        platform.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { answers.Add("descriptions " + d.Length); });
        platform.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { answers.Add("descriptions again " + d.Length); });
        SocialFixture.RunUntilAnswered();
        answers.Sort(string.CompareOrdinal);
        Assert.AreEqual("descriptions 2,descriptions again 2,friends True,friends again True,users 3",
                        string.Join(",", answers.ToArray()));
        IUserProfile[] loaded = GameCenterPlatform.s_UserBuffer;
        Assert.AreEqual("Di", loaded[0].userName);
        Assert.AreEqual(7, loaded[0].image.width, "Di's photo");
    }

    // Players as the callback holds them: name and photo width, in order.
    static string Describe(IUserProfile[] users)
    {
        if (users == null)
            return "no answer";
        List<string> parts = new List<string>();
        foreach (IUserProfile user in users)
            parts.Add(user.userName + " " + (user.image == null ? "-" : user.image.width.ToString()));
        return string.Join(",", parts.ToArray());
    }

    [Test]
    public void OverlappingUserLoadsEachKeepTheirOwnPlayersAndPhotos()
    {
        string store = SocialFixture.Store.Replace("{\"playerId\":\"G:4\",\"alias\":\"Di\",\"photo\":\"photo.png\"}",
            "{\"playerId\":\"G:4\",\"alias\":\"Di\",\"photo\":\"badge.png\"}," +
            "{\"playerId\":\"G:5\",\"alias\":\"Ed\",\"photo\":\"wide.png\"}");
        GameCenterPlatform platform = SocialFixture.Open(store, "7.0");
        platform.Authenticate(platform.localUser, delegate(bool ok) { Assert.IsTrue(ok, "signed in"); });
        SocialFixture.RunUntilAnswered();
        for (int round = 0; round < 25; ++round)
        {
            IUserProfile[] first = null;
            IUserProfile[] second = null;
            IUserProfile[] none = null;
            Natives.BeginLogCapture();
            platform.LoadUsers(new string[] { "G:2", "G:3", "G:4" }, delegate(IUserProfile[] users) { first = users; });
            platform.LoadUsers(new string[0], delegate(IUserProfile[] users) { none = users; });
            platform.LoadUsers(new string[] { "G:5" }, delegate(IUserProfile[] users) { second = users; });
            SocialFixture.RunUntilAnswered();
            string log = string.Join("\n", Natives.EndLogCapture());
            // Cy has no photo: the blank image, 76 wide.
            Assert.AreEqual("Bo 7,Cy 76,Di 4", Describe(first), "the first load, round " + round);
            Assert.AreEqual("", Describe(none), "the empty load, round " + round);
            Assert.AreEqual("Ed 9", Describe(second), "the second load, round " + round);
            Assert.IsTrue(!log.Contains("Failed to set"), log);
        }
    }

    [Test]
    public void DescriptionsArriveWithTheirImages()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        IAchievementDescription[] answer = null;
        platform.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { answer = d; });
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual(2, answer.Length);
        Assert.AreEqual("first", answer[0].id);
        Assert.AreEqual("First", answer[0].title);
        Assert.AreEqual("Done", answer[0].achievedDescription);
        Assert.AreEqual("Not yet", answer[0].unachievedDescription);
        Assert.AreEqual(10, answer[0].points);
        Assert.AreEqual(false, answer[0].hidden);
        Assert.AreEqual(4, answer[0].image.width, "the badge");
        Assert.AreEqual(3, answer[0].image.height, "the badge");
        Assert.AreEqual(true, answer[1].hidden);
        Assert.AreEqual(20, answer[1].points);
        Assert.IsTrue(answer[1].image == null, "no image for the second");
    }

    [Test]
    public void ALeaderboardLoadFillsItsRecord()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        ILeaderboard board = platform.CreateLeaderboard();
        board.id = "dance";
        board.range = new OrvunEngine.SocialPlatforms.Range(2, 5);
        bool answered = false;
        platform.LoadScores(board, delegate(bool ok) { answered = ok; });
        Assert.IsTrue(platform.GetLoading(board), "loading");
        SocialFixture.RunUntilAnswered();
        Assert.IsTrue(answered, "answered true");
        Assert.IsTrue(!platform.GetLoading(board), "loaded");
        Assert.AreEqual(2, board.scores.Length, "ranks 2 and 3");
        Assert.AreEqual(200L, board.scores[0].value);
        Assert.AreEqual(2, board.scores[0].rank);
        Assert.AreEqual("G:1", board.scores[1].userID);
        Assert.AreEqual(100L, board.localUserScore.value);
        Assert.AreEqual(3, board.localUserScore.rank);
        Assert.AreEqual(3u, board.maxRange);
        Assert.AreEqual("Dance", board.title);

        ILeaderboard friends = platform.CreateLeaderboard();
        friends.id = "dance";
        friends.SetUserFilter(new string[] { "G:3", "G:1" });
        platform.LoadScores(friends, delegate(bool ok) { answered = ok; });
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual(2, friends.scores.Length, "the filter's players");
        Assert.AreEqual("G:3", friends.scores[0].userID);

        ILeaderboard missing = platform.CreateLeaderboard();
        missing.id = "missing";
        platform.LoadScores(missing, delegate(bool ok) { answered = ok; });
        SocialFixture.RunUntilAnswered();
        Assert.IsTrue(!answered, "an unknown board answers false");
        Assert.IsTrue(!platform.GetLoading(missing), "and is not loading");
    }

    [Test]
    public void TheViewsAreShownOneAtATimeUntilClosed()
    {
        SocialFixture.SignedIn();
        GameCenterPlatform.ShowSpecificLeaderboardUI("dance", ScorePeriod.ThisWeek);
        Assert.AreEqual("2 dance 1", SocialNatives.ShownView());
        Natives.BeginLogCapture();
        SocialGateway.ShowAchievementsUI();
        Assert.Contains("A Game Center view is shown already", string.Join("\n", Natives.EndLogCapture()));
        SocialNatives.CloseView();
        Assert.AreEqual("0  -1", SocialNatives.ShownView());
        SocialGateway.ShowAchievementsUI();
        Assert.AreEqual("1  -1", SocialNatives.ShownView());
    }
}
}
