using System;
using System.Threading;
using OrvunEngine.SocialPlatforms;
using OrvunEngine.SocialPlatforms.GameCenter;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The store most tests use: Ana (G:1, underage, with a photo) and her friends Bo (photo) and Cy
// (none), Di (photo) who is no friend, two achievement descriptions (one with an image), one
// achievement at 60 and one leaderboard with three scores.
public static class SocialFixture
{
    public const string Store =
        "{\"supported\":true," +
        "\"localPlayer\":{\"playerId\":\"G:1\",\"alias\":\"Ana\",\"underage\":true}," +
        "\"friends\":[\"G:2\",\"G:3\"]," +
        "\"players\":[{\"playerId\":\"G:1\",\"alias\":\"Ana\",\"photo\":\"photo.png\"}," +
        "{\"playerId\":\"G:2\",\"alias\":\"Bo\",\"photo\":\"photo.png\"},{\"playerId\":\"G:3\",\"alias\":\"Cy\"}," +
        "{\"playerId\":\"G:4\",\"alias\":\"Di\",\"photo\":\"photo.png\"}]," +
        "\"achievementDescriptions\":[{\"identifier\":\"first\",\"title\":\"First\",\"achievedDescription\":\"Done\"," +
        "\"unachievedDescription\":\"Not yet\",\"hidden\":false,\"maximumPoints\":10,\"image\":\"badge.png\"}," +
        "{\"identifier\":\"second\",\"title\":\"Second\",\"achievedDescription\":\"Done 2\"," +
        "\"unachievedDescription\":\"Not yet 2\",\"hidden\":true,\"maximumPoints\":20}]," +
        "\"achievements\":[{\"identifier\":\"first\",\"percentComplete\":60,\"lastReportedDate\":1300000000}]," +
        "\"leaderboards\":[{\"category\":\"dance\",\"title\":\"Dance\",\"scores\":[" +
        "{\"playerId\":\"G:2\",\"value\":300,\"date\":1300000000}," +
        "{\"playerId\":\"G:3\",\"value\":200,\"date\":1300000001}," +
        "{\"playerId\":\"G:1\",\"value\":100,\"date\":1300000002}]}]}";

    public static int MainThread;

    public static GameCenterPlatform Open(string store, string systemVersion)
    {
        MainThread = Thread.CurrentThread.ManagedThreadId;
        SocialNatives.UseStore(store, systemVersion);
        return new GameCenterPlatform();
    }

    // The fixture's store, signed in.
    public static GameCenterPlatform SignedIn()
    {
        GameCenterPlatform platform = Open(Store, "7.0");
        bool signedIn = false;
        platform.Authenticate(platform.localUser, delegate(bool success) { signedIn = success; });
        RunUntilAnswered();
        Assert.IsTrue(signedIn, "signed in");
        return platform;
    }

    // Frames until every answer is delivered.
    public static void RunUntilAnswered()
    {
        for (int frame = 0; frame < 100 && !SocialNatives.QueueIsEmpty(); ++frame)
            SocialNatives.RunFrame();
        Assert.IsTrue(SocialNatives.QueueIsEmpty(), "every answer delivered");
    }

    // The kept store without its layout's white space; empty until a report wrote it.
    public static string KeptStore()
    {
        return SocialNatives.KeptStore().Replace(" ", "").Replace("\t", "").Replace("\n", "");
    }

    // Answers arrive on the main thread only.
    public static void CheckMainThread(string what)
    {
        Assert.AreEqual(MainThread, Thread.CurrentThread.ManagedThreadId, what + " on the main thread");
    }
}
}
