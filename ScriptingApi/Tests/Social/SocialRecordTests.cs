using System;
using OrvunEngine;
using OrvunEngine.SocialPlatforms;
using OrvunEngine.SocialPlatforms.GameCenter;
using OrvunEngine.SocialPlatforms.Impl;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The social records' defaults and texts, and the Game Center leaderboard loader.
public class SocialRecordTests
{
    [Test]
    public void RecordsStartWithTheirDefaults()
    {
        Leaderboard board = new Leaderboard();
        Assert.AreEqual(1, board.range.from);
        Assert.AreEqual(10, board.range.count);
        Assert.AreEqual(ScoreAudience.AllPlayers, board.userScope);
        Assert.AreEqual((ScorePeriod)2, board.timeScope);
        Assert.AreEqual(0, board.scores.Length);
        Assert.AreEqual(0, board.GetUserFilter().Length);
        Assert.AreEqual(0u, board.maxRange);
        Assert.AreEqual(0L, board.localUserScore.value);
        Assert.AreEqual(board.id, board.localUserScore.leaderboardID);

        Score score = new Score("dance", 5);
        Assert.AreEqual(-1, score.rank);
        Assert.AreEqual("", score.formattedValue);
        Assert.AreEqual(new UserProfile().id, score.userID);
        Assert.AreEqual(-1L, new Score().value);

        Achievement achievement = new Achievement("first", 50);
        Assert.AreEqual(false, achievement.completed);
        Assert.AreEqual(false, achievement.hidden);
        Assert.AreEqual(DateTime.MinValue, achievement.lastReportedDate);

        UserProfile profile = new UserProfile();
        Assert.AreEqual(PresenceState.Offline, profile.state);
        Assert.AreEqual(false, profile.isFriend);
        Assert.AreEqual(32, profile.image.width);
        Assert.AreEqual(0, new UserProfile("Bo", "G:2", true).image.width);
        SignedInUser user = new SignedInUser();
        Assert.AreEqual(0, user.friends.Length);
        Assert.AreEqual(false, user.authenticated);
        Assert.AreEqual(false, user.underage);
    }

    [Test]
    public void RecordsWriteTheirValuesAsText()
    {
        UserProfile profile = new UserProfile("Bo", "G:2", true, PresenceState.Online, null);
        Assert.AreEqual("G:2 - Bo - True - Online", profile.ToString());
        Achievement achievement = new Achievement("first", 50, false, true, new DateTime(2001, 2, 3));
        Assert.AreEqual("first - 50 - False - True - " + new DateTime(2001, 2, 3), achievement.ToString());
        AchievementDescription description = new AchievementDescription("first", "First", null, "Done", "Not yet", false, 10);
        Assert.AreEqual("first - First - Done - Not yet - 10 - False", description.ToString());
        Score score = new Score("dance", 300, "G:2", new DateTime(2001, 2, 3), "300", 1);
        Assert.AreEqual("Rank: '1' Value: '300' Category: 'dance' PlayerID: 'G:2' Date: '" + new DateTime(2001, 2, 3) + "'",
                        score.ToString());
        Leaderboard board = new Leaderboard();
        board.id = "dance";
        board.SetTitle("Dance");
        board.SetScores(new Score[] { score });
        board.SetUserFilter(new string[] { "G:1", "G:2" });
        board.timeScope = ScorePeriod.Today;
        Assert.AreEqual("ID: 'dance' Title: 'Dance' Loading: 'False' Range: [1,10] MaxRange: '0' Scores: '1' " +
                        "UserScope: 'AllPlayers' TimeScope: 'Today' UserFilter: '2'", board.ToString());
    }

    [Test]
    public void ALoaderFillsOnlyItsOwnRecord()
    {
        Leaderboard board = new Leaderboard();
        Leaderboard equal = new Leaderboard();
        GcLeaderboard loader = new GcLeaderboard(board);
        Assert.IsTrue(loader.Contains(board), "its own");
        Assert.IsTrue(!loader.Contains(equal), "an equal but different board");
        GcScoreData data = new GcScoreData();
        data.valueLow = 9;
        data.category = "dance";
        loader.SetScores(new GcScoreData[] { data, data });
        loader.SetLocalScore(data);
        loader.SetMaxRange(4000000000u);
        loader.SetTitle("Dance");
        Assert.AreEqual(2, board.scores.Length);
        Assert.AreEqual(9L, board.localUserScore.value);
        Assert.AreEqual(4000000000u, board.maxRange);
        Assert.AreEqual("Dance", board.title);

        GcLeaderboard empty = new GcLeaderboard(null);
        empty.SetTitle("Nothing");
        empty.SetScores(new GcScoreData[] { data });
        empty.SetMaxRange(1);
        Assert.IsTrue(!empty.Contains(equal), "no record");
    }

    [Test]
    public void DisposingTwiceReleasesTheRequestOnce()
    {
        GameCenterPlatform platform = SocialFixture.SignedIn();
        Leaderboard board = (Leaderboard)platform.CreateLeaderboard();
        board.id = "dance";
        GcLeaderboard loader = new GcLeaderboard(board);
        loader.Internal_LoadScores("dance", 1, 10, 0, 2);
        Assert.IsTrue(loader.Loading(), "loading");
        loader.Dispose();
        Assert.IsTrue(!loader.Loading(), "released");
        loader.Dispose();
        // The answer finds its loader gone and fills nothing.
        SocialFixture.RunUntilAnswered();
        Assert.AreEqual(0, board.scores.Length);
    }
}
}
