using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Requests;

namespace OrvunGameTests
{
// The registry's heartbeat against the real game server on the frames' virtual clock, counted in
// the server's access log as accepted ones (HTTP 200, result 0: the body carried the session's own
// player id).
public class HeartbeatRunTests
{
    const float kFrame = 0.1f;

    static int Heartbeats(ServerRequestRunTests.GameServer server)
    {
        int count = 0;
        foreach (string line in server.Log.Split('\n'))
            count += line.Contains("access POST /heartbeat 200 0 ") ? 1 : 0;
        return count;
    }

    static void Seconds(float seconds)
    {
        for (int frame = 0; frame < Mathf.RoundToInt(seconds / kFrame); ++frame)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(kFrame, 0);
        }
    }

    // The server answers in real time: it is waited for without moving the virtual clock, then a
    // little longer, so that one more would show.
    static void ExpectHeartbeats(ServerRequestRunTests.GameServer server, int expected, string what)
    {
        DateTime deadline = DateTime.Now.AddSeconds(10);
        while (Heartbeats(server) < expected && DateTime.Now < deadline)
            WebNatives.NextTurn();
        DateTime settle = DateTime.Now.AddSeconds(0.3);
        while (DateTime.Now < settle)
            WebNatives.NextTurn();
        Assert.AreEqual(expected, Heartbeats(server), what);
    }

    static GameUtil NewRegistry()
    {
        GameObject old = GameObject.Find(PanelAccess.UtilityName);
        if (old != null)
            OrvunEngine.Object.DestroyImmediate(old);
        return new GameObject(PanelAccess.UtilityName).AddComponent<GameUtil>();
    }

    // The registry starts with the first frame; its calls fall about 1 s, 31 s, 61 s, ... later.
    [Test]
    public void TheHeartbeatGoesEveryThirtySecondsOnlyWhileSomeoneIsLoggedIn()
    {
        using (var server = new ServerRequestRunTests.GameServer(ServerRequestRunTests.kLongSessionSeconds))
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            long saved = GameUtil.userId;
            GameUtil.userId = 0;
            long id = ServerRequestRunTests.NewPlayer(requests, "beating1", "pulse-pass-1", 0, "Pulse");
            GameUtil util = NewRegistry();
            try
            {
                Seconds(31.5f);
                ExpectHeartbeats(server, 0, "none while nobody is logged in");
                util.GetOrCreateDancer(id, false, "Pulse", 1);
                GameUtil.userId = id;
                Seconds(29f);
                ExpectHeartbeats(server, 0, "none before the next call");
                Seconds(1f);
                ExpectHeartbeats(server, 1, "the first once logged in");
                Seconds(29f);
                ExpectHeartbeats(server, 1, "none in between");
                Seconds(1f);
                ExpectHeartbeats(server, 2, "30 s after the last");
                util.ClearPlayers();
                Assert.AreEqual(0L, GameUtil.currentUserId, "logged out");
                Seconds(61f);
                ExpectHeartbeats(server, 2, "none after the players are cleared");
            }
            finally
            {
                GameUtil.userId = saved;
                OrvunEngine.Object.DestroyImmediate(util.gameObject);
            }
        }
    }

    [Test]
    public void TheFirstHeartbeatComesASecondAfterTheRegistryStarts()
    {
        using (var server = new ServerRequestRunTests.GameServer(ServerRequestRunTests.kLongSessionSeconds))
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            long saved = GameUtil.userId;
            GameUtil.userId = ServerRequestRunTests.NewPlayer(requests, "beating2", "pulse-pass-2", 1, "Beat");
            GameUtil util = NewRegistry();
            try
            {
                Seconds(0.9f);
                ExpectHeartbeats(server, 0, "none within the first second");
                Seconds(0.3f);
                ExpectHeartbeats(server, 1, "the first after a second");
            }
            finally
            {
                GameUtil.userId = saved;
                OrvunEngine.Object.DestroyImmediate(util.gameObject);
            }
        }
    }
}
}
