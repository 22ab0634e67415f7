using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Text;

namespace OrvunEngineTests
{
// The web host's alerts, as a scenario's "alert" lines touch them.
public static partial class WebNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string OldestAlert();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void TouchAlertButton(int button);
}
}

namespace OrvunGameTests
{
// The request layer against the real game server: a fresh one per case on a port the system
// picks, over a fresh SQLite file, with sessions that end after two seconds. The host's transfers
// keep the session cookie as the player's do.
public partial class ServerRequestRunTests
{
    [Test]
    public void SessionRequestsPassTheServersChecksAndCallBackOnceWithTheWholeReply()
    {
        using (GameServer server = new GameServer())
        {
            ServerRequests requests = NewRoot(server.address);
            const string password = "secret-pass-8731";
            string log = Logged(() => {
                List<string> startup = Replies(done => requests.RequestStartup("1.0.0", done));
                Assert.AreEqual(1, startup.Count);
                Assert.AreEqual("{\"status\":0}", startup[0]);
                SignUp(requests, "dancer7", password);
                List<string> characters = Replies(requests.Request03);
                Assert.AreEqual(1, characters.Count);
                Assert.AreEqual(0, Status(characters[0]));
                Assert.Contains("\"profiles\"", characters[0]);
            });
            Assert.Contains("ServerRequests: posting to " + server.address + "/login", log);
            Assert.IsTrue(log.IndexOf(password, StringComparison.Ordinal) < 0, "no password in the game's log");
            Assert.IsTrue(server.Log.IndexOf(password, StringComparison.Ordinal) < 0, "no password in the server's log");
        }
    }

    [Test]
    public void SessionNumbersGoWhereTheServerWantsThemAndTwoBusyPostsShareOneIndicator()
    {
        using (GameServer server = new GameServer())
        {
            ServerRequests requests = NewRoot(server.address);
            long id = NewPlayer(requests, "dancer6", "fourth-pass-6", 1, "Mira");
            // Two busy posts in one frame: one indicator, hidden by the first reply.
            ShowIndicator();
            var replies = new List<string>();
            requests.Request05(id, reply => replies.Add(reply));
            requests.Request05(id, reply => replies.Add(reply));
            Assert.AreEqual(1, CountIndicators());
            RunUntil(() => replies.Count > 0, 20);
            SceneNatives.RunFrame(0.02f, 0);
            Assert.AreEqual(0, CountIndicators());
            RunUntil(() => replies.Count > 1, 20);
            Assert.AreEqual(2, replies.Count);
            // The owned items need the stored session number, the notice reward takes 0.
            Assert.AreEqual(0, Status(replies[0]));
            List<string> reward = Replies(done => requests.Request29(id, done));
            Assert.AreEqual(30, Status(reward[0]));
            WebNatives.TouchAlertButton(0);
            RunUntil(() => false, 0.2);
        }
    }

    // Each operation the server answers, in an order whose state makes most of them succeed: a
    // body the server's checks refuse is an HTTP 400, a transport error with no callback. Where
    // success needs another player, the code is the server's answer for its absence.
    [Test]
    public void EveryPairedOperationsBodyPassesTheServersChecks()
    {
        // Fifty round trips outlast the short session.
        using (GameServer server = new GameServer(kLongSessionSeconds))
        {
            ServerRequests requests = NewRoot(server.address);
            long id = NewPlayer(requests, "dancer5", "fifth-pass-55", 0, "Lena");
            const long kNobody = 987654321;
            RecordingDescription recording = new RecordingDescription();
            recording.text = kNobody.ToString();
            recording.secondText = "hello";
            recording.shortValue = 0;
            recording.value = 2;
            var steps = new List<TallyEntry> { new TallyEntry { id = 0, count = 2 } };
            var cases = new[] {
                new { name = "startup", send = (Action<ReplyCallback>)(d => requests.RequestStartup("1.0.0", d)), status = 0 },
                new { name = "get-character-list", send = (Action<ReplyCallback>)(d => requests.Request03(d)), status = 0 },
                new { name = "get-owned-items", send = (Action<ReplyCallback>)(d => requests.Request05(id, d)), status = 0 },
                new { name = "get-player-info", send = (Action<ReplyCallback>)(d => requests.Request25(id, d)), status = 0 },
                new { name = "buy-items", send = (Action<ReplyCallback>)(d => requests.Request06(id, new List<int> { 20001, 20002 }, d)), status = 0 },
                new { name = "save-outfit", send = (Action<ReplyCallback>)(d => requests.Request07(id, "10001|10002", d)), status = 0 },
                new { name = "set-signature", send = (Action<ReplyCallback>)(d => requests.Request37(id, "Dancing", d)), status = 0 },
                new { name = "set-head-icon", send = (Action<ReplyCallback>)(d => requests.Request40(id, "head_03", d)), status = 0 },
                new { name = "request-robot-match", send = (Action<ReplyCallback>)(d => requests.RequestRobotMatch(id, 101, d)), status = 0 },
                new { name = "dance-start", send = (Action<ReplyCallback>)(d => requests.RequestDanceStart(id, d)), status = 0 },
                new { name = "step-results", send = (Action<ReplyCallback>)(d => requests.SendStepResults(id, steps, d)), status = 0 },
                new { name = "room-scores", send = (Action<ReplyCallback>)(d => requests.RequestRoomScores(id, d)), status = 0 },
                new { name = "dance-results", send = (Action<ReplyCallback>)(d => requests.RequestDanceResults(id, d)), status = 0 },
                new { name = "friend-list", send = (Action<ReplyCallback>)(d => requests.RequestFriendList(id, d)), status = 0 },
                new { name = "friend-requests", send = (Action<ReplyCallback>)(d => requests.RequestFriendRequests(id, d)), status = 0 },
                new { name = "search-players", send = (Action<ReplyCallback>)(d => requests.SearchPlayers(id, "Le", d)), status = 0 },
                new { name = "search-nearby", send = (Action<ReplyCallback>)(d => requests.SearchNearby(id, 48.25, 16.5, d)), status = 0 },
                new { name = "search-by-shake", send = (Action<ReplyCallback>)(d => requests.SearchByShake(id, -33.5, -70.75, d)), status = 0 },
                new { name = "request-friend", send = (Action<ReplyCallback>)(d => requests.SendFriendRequest(id, "Nobody", d)), status = 29 },
                new { name = "delete-friend", send = (Action<ReplyCallback>)(d => requests.DeleteFriend(id, kNobody.ToString(), d)), status = 29 },
                new { name = "answer-friend-request", send = (Action<ReplyCallback>)(d => requests.AnswerFriendRequest(id, kNobody.ToString(), 1, d)), status = 28 },
                new { name = "add-result-friend", send = (Action<ReplyCallback>)(d => requests.Request23(id, kNobody, d)), status = 29 },
                new { name = "buy-offer", send = (Action<ReplyCallback>)(d => requests.BuyItem(id, 233, d)), status = 0 },
                new { name = "send-chat-message", send = (Action<ReplyCallback>)(d => requests.SendChatMessage(id, recording, d)), status = 28 },
                new { name = "fetch-chat-messages", send = (Action<ReplyCallback>)(d => requests.FetchChatMessages(id, kNobody.ToString(), d)), status = 28 },
                new { name = "invite-friend", send = (Action<ReplyCallback>)(d => requests.InviteFriend(id, "Nobody", d)), status = 29 },
                new { name = "get-notices", send = (Action<ReplyCallback>)(d => requests.RequestNotifications(id, d)), status = 0 },
                new { name = "claim-notice-reward", send = (Action<ReplyCallback>)(d => requests.Request29(id, d)), status = 30 },
                new { name = "collect-gift", send = (Action<ReplyCallback>)(d => requests.AcceptNotice(id, kNobody, 0, d)), status = 29 },
                new { name = "get-ranking", send = (Action<ReplyCallback>)(d => requests.Request33(id, 0, 0, d)), status = 0 },
                new { name = "create-room", send = (Action<ReplyCallback>)(d => requests.Request42(id, 1, "Stage", "", d)), status = 0 },
                new { name = "get-room-list", send = (Action<ReplyCallback>)(d => requests.Request44(1, 0, d)), status = 0 },
                new { name = "get-room-info", send = (Action<ReplyCallback>)(d => requests.GetRoomInfo(id, d)), status = 0 },
                new { name = "choose-song", send = (Action<ReplyCallback>)(d => requests.ChooseSong(id, 102, d)), status = 0 },
                new { name = "get-game-start", send = (Action<ReplyCallback>)(d => requests.GetGameStart(id, d)), status = 29 },
                new { name = "start-room-game", send = (Action<ReplyCallback>)(d => requests.StartRoomGame(id, d)), status = 0 },
                new { name = "send-chat", send = (Action<ReplyCallback>)(d => requests.Request47(id, recording, d)), status = 0 },
                new { name = "get-messages", send = (Action<ReplyCallback>)(d => requests.Request48(id, 0, 0, d)), status = 0 },
                new { name = "set-ready", send = (Action<ReplyCallback>)(d => requests.Request52(id, 1, 1, d)), status = 0 },
                new { name = "leave-room", send = (Action<ReplyCallback>)(d => requests.RequestLeave(id, d)), status = 0 },
                new { name = "join-room", send = (Action<ReplyCallback>)(d => requests.JoinRoom(id, 1, 99, "", d)), status = 29 },
                new { name = "get-membership-info", send = (Action<ReplyCallback>)(d => requests.GetMembershipInfo(id, d)), status = 0 },
                new { name = "buy-membership", send = (Action<ReplyCallback>)(d => requests.BuyMembership(id, 2, d)), status = 22 },
                new { name = "get-song-records", send = (Action<ReplyCallback>)(d => requests.GetSongRecords(id, d)), status = 0 },
                new { name = "request-match", send = (Action<ReplyCallback>)(d => requests.RequestMatch(id, d)), status = 19 },
                new { name = "request-robot-match", send = (Action<ReplyCallback>)(d => requests.RequestRobotMatch(id, 103, d)), status = 0 },
                new { name = "open-song-detail", send = (Action<ReplyCallback>)(d => requests.OpenSongDetail(id, 201, d)), status = 0 },
                new { name = "enter-hall", send = (Action<ReplyCallback>)(d => requests.EnterHall(id, 2, d)), status = 0 },
                new { name = "get-play-gifts", send = (Action<ReplyCallback>)(d => requests.GetPlayGifts(id, d)), status = 0 },
                new { name = "collect-all-gifts", send = (Action<ReplyCallback>)(d => requests.CollectAllGifts(id, d)), status = 30 },
                new { name = "web-login", send = (Action<ReplyCallback>)(d => requests.RequestWebLogin("dancer5", "spent-key", d)), status = 20 },
            };
            var departed = new List<string>();
            foreach (var c in cases)
            {
                ShowIndicator();
                List<string> replies = Replies(c.send);
                if (replies.Count != 1)
                    departed.Add(c.name + ": " + replies.Count + " replies, alert " + WebNatives.OldestAlert());
                else if (Status(replies[0]) != c.status)
                    departed.Add(c.name + ": " + replies[0]);
                while (WebNatives.OldestAlert() != "none")
                    WebNatives.TouchAlertButton(0);
            }
            Assert.AreEqual("", string.Join("\n", departed.ToArray()));
        }
    }

    // The bootstrap's quit: only a logged-in player (id above 0) leaves, through the server.
    [Test]
    public void QuittingSendsTheLeaveRequestOnlyForALoggedInPlayer()
    {
        using (GameServer server = new GameServer(kLongSessionSeconds))
        {
            ServerRequests requests = NewRoot(server.address);
            long id = NewPlayer(requests, "dancer4", "sixth-pass-44", 1, "Nina");
            OrvunEngine.Object.DestroyImmediate(requests.gameObject);
            string configured = Environment.GetEnvironmentVariable(ServerRequests.ServerUrlVariable);
            Environment.SetEnvironmentVariable(ServerRequests.ServerUrlVariable, server.address);
            GameObject bootstrap = new GameObject("Bootstrap");
            try
            {
                bootstrap.AddComponent<OrvunGame.Startup.GameBootstrap>();
            }
            finally
            {
                Environment.SetEnvironmentVariable(ServerRequests.ServerUrlVariable, configured);
            }
            RunUntil(() => server.Log.IndexOf("/startup", StringComparison.Ordinal) >= 0, 20);
            RunUntil(() => false, 0.3);
            foreach (long quitter in new long[] { 0, -5 })
            {
                GameUtil.userId = quitter;
                bootstrap.SendMessage("OnApplicationQuit");
                RunUntil(() => false, 0.5);
                Assert.IsTrue(server.Log.IndexOf("/leave-room", StringComparison.Ordinal) < 0, "no leave for id " + quitter);
            }
            GameUtil.userId = id;
            ShowIndicator();
            bootstrap.SendMessage("OnApplicationQuit");
            RunUntil(() => server.Log.IndexOf("/leave-room", StringComparison.Ordinal) >= 0, 20);
            RunUntil(() => false, 0.3);
            // Past the server's checks, and the session's own player.
            Assert.Contains("access POST /leave-room 200 0 ", server.Log);
            Assert.AreEqual("none", WebNatives.OldestAlert());
            GameUtil.userId = 0;
            OrvunEngine.Object.DestroyImmediate(bootstrap);
        }
    }

    static int CountIndicators()
    {
        int count = 0;
        foreach (GameObject shown in OrvunEngine.Object.FindObjectsOfType(typeof(GameObject)))
            if (shown != null && shown.name == PopupUtil.WaitIndicatorName)
                ++count;
        return count;
    }

    [Test]
    public void AnEndedSessionShowsItsTextForgetsThePlayerAndStillCallsBack()
    {
        using (GameServer server = new GameServer())
        {
            ServerRequests requests = NewRoot(server.address);
            SignUp(requests, "dancer8", "another-pass-1");
            GameUtil.userId = 77;
            RunUntil(() => false, kSessionSeconds + 1.5);
            List<string> replies = Replies(requests.Request03);
            Assert.AreEqual(1, replies.Count);
            Assert.AreEqual(46, Status(replies[0]));
            Assert.AreEqual(0L, GameUtil.userId);
            Assert.Contains("|" + LocalizedText.GetText(46) + "|", WebNatives.OldestAlert());
            WebNatives.TouchAlertButton(0);
            RunUntil(() => false, 0.2);
        }
    }

    // The later screens' way in: a guest login by its device id, then a named request of the
    // id-and-value layout; the ended session makes the player anonymous again.
    [Test]
    public void AGuestsRobotMatchPassesTheServersChecksUntilTheSessionEnds()
    {
        // Long enough for four round trips on a loaded machine.
        const int kGuestSessionSeconds = 5;
        using (GameServer server = new GameServer(kGuestSessionSeconds))
        {
            ServerRequests requests = NewRoot(server.address);
            string device = Guid.NewGuid().ToString();
            ShowIndicator();
            List<string> login = Replies(done => requests.Login(device, "", "", 1, done));
            LoginReply reply = JsonText.Read<LoginReply>(login[0]);
            Assert.AreEqual(0, reply.status);
            requests.sessionNumber = reply.sessionNumber;
            List<string> created = Replies(done => requests.CreateCharacter(0, "Guesty", done));
            long id = JsonText.Read<ProfileListReply>(created[0]).profiles[0].playerId;
            GameUtil.userId = id;
            ShowIndicator();
            List<string> match = Replies(done => requests.RequestRobotMatch(id, 102, done));
            Assert.AreEqual(1, match.Count);
            Assert.AreEqual(0, Status(match[0]));
            Assert.Contains("\"songId\":102", match[0]);
            RunUntil(() => false, kGuestSessionSeconds + 1.5);
            ShowIndicator();
            List<string> ended = Replies(done => requests.RequestRobotMatch(id, 102, done));
            Assert.AreEqual(46, Status(ended[0]));
            Assert.AreEqual(0L, GameUtil.userId);
            while (WebNatives.OldestAlert() != "none")
                WebNatives.TouchAlertButton(0);
            RunUntil(() => false, 0.2);
            Assert.IsTrue(server.Log.IndexOf(device, StringComparison.Ordinal) < 0, "no device id in the server's log");
        }
    }

    [Test]
    public void AStoppedServerGivesTheTransportAlertAndNoCallback()
    {
        // A port held bound but not listening refuses connections as a stopped server's does, and
        // no server of another test can take it meanwhile.
        using (Socket held = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp))
        {
            held.Bind(new IPEndPoint(IPAddress.Loopback, 0));
            ServerRequests requests = NewRoot("http://127.0.0.1:" + ((IPEndPoint)held.LocalEndPoint).Port);
            int calls = 0;
            requests.RequestStartup("1.0.0", reply => ++calls);
            RunUntil(() => WebNatives.OldestAlert() != "none", 20);
            Assert.Contains("The game server could not be reached: ", WebNatives.OldestAlert());
            WebNatives.TouchAlertButton(0);
            RunUntil(() => false, 0.2);
            Assert.AreEqual(0, calls);
        }
    }

    [Test]
    public void TheNetworkAlertWithoutCallbackOnTheWayToSceneOneOnlyStopsTheRequests()
    {
        using (GameServer server = new GameServer())
        {
            ServerRequests requests = NewRoot(server.address);
            OrvunGame.Scenes.Loading.SetTargetLevel(1);
            GameObject shown = new GameObject(PopupUtil.AlertName);
            AlertPopup popup = shown.AddComponent<AlertPopup>();
            PopupUtil.ShowAlert(AlertCode.Network, "Connection lost.");
            int calls = 0;
            requests.RequestStartup("1.0.0", reply => ++calls);
            popup.OnButton(null);
            RunUntil(() => false, 1.5);
            Assert.AreEqual(0, calls);
            Assert.AreEqual(1, OrvunGame.Scenes.Loading.GetTargetLevel());
            Assert.IsTrue(GameObject.Find(PopupUtil.AlertName) == null, "the alert went");
            List<string> later = Replies(done => requests.RequestStartup("1.0.0", done));
            Assert.AreEqual(1, later.Count);
        }
    }

    [Test]
    public void AnAddressThatIsNeitherHttpsNorLoopbackSendsNothing()
    {
        ServerRequests requests = NewRoot("http://192.0.2.1:9");
        int calls = 0;
        string log = Logged(() => {
            requests.RequestStartup("1.0.0", reply => ++calls);
            RunUntil(() => WebNatives.OldestAlert() != "none", 5);
        });
        Assert.IsTrue(log.IndexOf("posting to", StringComparison.Ordinal) < 0, "nothing posted: " + log);
        Assert.Contains("neither https nor this machine", WebNatives.OldestAlert());
        WebNatives.TouchAlertButton(0);
        RunUntil(() => false, 0.2);
        Assert.AreEqual(0, calls);
    }

    [Test]
    public void ADownloadKeyWithQuotesAndBackslashesTravelsAsJsonAndAnEmptyReplyGivesNoBytes()
    {
        using (GameServer server = new GameServer())
        {
            ServerRequests requests = NewRoot(server.address);
            SignUp(requests, "dancer9", "third-pass-99");
            byte[] received = null;
            ShowIndicator();
            // A body the server could not read would be a 400, a transport error with an alert.
            requests.DownloadBinary("a\"b\\c", bytes => received = bytes);
            RunUntil(() => received != null, 20);
            Assert.IsTrue(received != null, "called back");
            Assert.AreEqual(0, received.Length);
            Assert.AreEqual("none", WebNatives.OldestAlert());
        }
    }

    internal static int Heartbeats(GameServer server)
    {
        string log = server.Log;
        int count = 0;
        for (int at = log.IndexOf("POST /heartbeat 200 0 ", StringComparison.Ordinal); at >= 0;
             at = log.IndexOf("POST /heartbeat 200 0 ", at + 1, StringComparison.Ordinal))
            ++count;
        return count;
    }

    // The virtual clock moves in 20 ms frames; the transfers finish in real time meanwhile.
    internal static void Advance(double seconds)
    {
        for (int frame = 0; frame < (int)Math.Round(seconds / 0.02); ++frame)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
    }

    // Waits, without moving the clock, for the expected count and a little longer for any extra.
    static void SettleOn(GameServer server, int heartbeats)
    {
        DateTime deadline = DateTime.Now.AddSeconds(20);
        DateTime settled = DateTime.MaxValue;
        while (DateTime.Now < deadline && DateTime.Now < settled)
        {
            if (settled == DateTime.MaxValue && Heartbeats(server) >= heartbeats)
                settled = DateTime.Now.AddSeconds(0.3);
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0f, 0);
        }
        Assert.AreEqual(heartbeats, Heartbeats(server));
    }

    [Test]
    public void TheHeartbeatBeatsEveryThirtySecondsOnlyWhileSomeoneIsLoggedIn()
    {
        using (GameServer server = new GameServer(kLongSessionSeconds))
        {
            ServerRequests requests = NewRoot(server.address);
            long id = NewPlayer(requests, "beater1", "beating-pass-1", 0, "Bea");
            GameUtil.userId = 0;
            GameUtil util = new GameObject(PanelAccess.UtilityName).AddComponent<GameUtil>();
            try
            {
                Advance(1.2);
                SettleOn(server, 0);
                GameUtil.userId = id;
                Advance(29.6);
                SettleOn(server, 0);
                Advance(0.4);
                SettleOn(server, 1);
                Advance(29.6);
                SettleOn(server, 1);
                Advance(0.4);
                SettleOn(server, 2);
                util.DestroyAllDancers();
                Advance(30.4);
                SettleOn(server, 2);
                Assert.AreEqual("none", WebNatives.OldestAlert());
            }
            finally
            {
                GameUtil.userId = 0;
                OrvunEngine.Object.DestroyImmediate(util.gameObject);
            }
        }
    }

    // Logged in before the registry starts: the first beat a second after its start, none after
    // the lobby's logout.
    [Test]
    public void TheFirstHeartbeatGoesASecondAfterTheRegistryStartsAndNoneAfterClearPlayers()
    {
        using (GameServer server = new GameServer(kLongSessionSeconds))
        {
            ServerRequests requests = NewRoot(server.address);
            GameUtil.userId = NewPlayer(requests, "beater2", "beating-pass-2", 1, "Ben");
            GameUtil util = new GameObject(PanelAccess.UtilityName).AddComponent<GameUtil>();
            try
            {
                Advance(0.9);
                SettleOn(server, 0);
                Advance(0.2);
                SettleOn(server, 1);
                util.ClearPlayers();
                Assert.AreEqual(0L, GameUtil.currentUserId, "logged out");
                Advance(30.2);
                SettleOn(server, 1);
            }
            finally
            {
                GameUtil.userId = 0;
                OrvunEngine.Object.DestroyImmediate(util.gameObject);
            }
        }
    }
}
}
