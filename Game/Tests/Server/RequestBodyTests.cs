using System;
using System.Collections.Generic;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace OrvunGameTests
{
// What each operation puts on the wire, read by a plain HTTP server that keeps every request's
// path and its form's "json" field and answers success.
public class RequestBodyTests
{
    sealed class RecordingServer : IDisposable
    {
        readonly HttpListener listener = new HttpListener();
        readonly Thread worker;
        readonly List<string> received = new List<string>();
        public readonly string address;

        public RecordingServer()
        {
            TcpListener probe = new TcpListener(IPAddress.Loopback, 0);
            probe.Start();
            int port = ((IPEndPoint)probe.LocalEndpoint).Port;
            probe.Stop();
            address = "http://127.0.0.1:" + port;
            listener.Prefixes.Add(address + "/");
            listener.Start();
            worker = new Thread(Serve);
            worker.IsBackground = true;
            worker.Start();
        }

        void Serve()
        {
            while (listener.IsListening)
            {
                HttpListenerContext context;
                try
                {
                    context = listener.GetContext();
                }
                catch (Exception)
                {
                    return;
                }
                string form;
                using (StreamReader reader = new StreamReader(context.Request.InputStream, Encoding.ASCII))
                    form = reader.ReadToEnd();
                lock (received)
                    received.Add(context.Request.Url.AbsolutePath + " " + FormField(form));
                byte[] reply = Encoding.ASCII.GetBytes("{\"status\":0}");
                context.Response.ContentType = "application/json";
                context.Response.OutputStream.Write(reply, 0, reply.Length);
                context.Response.Close();
            }
        }

        // The body of a form with the one field "json", or the form as it came when it is not that.
        static string FormField(string form)
        {
            const string prefix = "json=";
            if (!form.StartsWith(prefix, StringComparison.Ordinal) || form.IndexOf('&') >= 0)
                return "not the one json field: " + form;
            return Uri.UnescapeDataString(form.Substring(prefix.Length).Replace("+", "%20"));
        }

        public List<string> Take()
        {
            lock (received)
            {
                List<string> taken = new List<string>(received);
                received.Clear();
                return taken;
            }
        }

        public void Dispose()
        {
            listener.Close();
            worker.Join(5000);
        }
    }

    static RecordingDescription Recording()
    {
        RecordingDescription recording = new RecordingDescription();
        recording.text = "friend-9";
        recording.secondText = "hello";
        recording.shortValue = 1;
        recording.value = 250;
        return recording;
    }

    [Test]
    public void EveryOperationPostsItsBodyAsTheExpectedJsonToItsPath()
    {
        var steps = new List<TallyEntry> { new TallyEntry { id = 0, count = 3 }, new TallyEntry { id = 4, count = 1 } };
        var cases = new[] {
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestStartup("1.0.0", d)),
                  path = "/startup", body = "{\"text\":\"1.0.0\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestLogin("device-1", "dancer", "pass", 0, d)),
                  path = "/login", body = "{\"value\":0,\"text\":\"dancer\",\"secondText\":\"pass\",\"thirdText\":\"device-1\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request03(d)),
                  path = "/get-character-list", body = "{\"sessionNumber\":41}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.CreateCharacter(1, "Mira", d)),
                  path = "/create-character", body = "{\"value\":1,\"text\":\"Mira\",\"sessionNumber\":41}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request05(9, d)),
                  path = "/get-owned-items", body = "{\"id\":9,\"sessionNumber\":41}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request06(9, new List<int> { 3, 7 }, d)),
                  path = "/buy-items", body = "{\"id\":9,\"text\":\"3|7\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request06(9, new List<int> { 12 }, d)),
                  path = "/buy-items", body = "{\"id\":9,\"text\":\"12\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request07(9, "5|6", d)),
                  path = "/save-outfit", body = "{\"id\":9,\"text\":\"5|6\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request08(9, d)),
                  path = "/request-match", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request09(9, 2, d)),
                  path = "/request-robot-match", body = "{\"id\":9,\"value\":2}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestDanceStart(9, d)),
                  path = "/dance-start", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.SendStepResults(9, steps, d)),
                  path = "/step-results", body = "{\"id\":9,\"entries\":[{\"id\":0,\"count\":3},{\"id\":4,\"count\":1}]}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestFriendList(9, d)),
                  path = "/friend-list", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestDanceResults(9, d)),
                  path = "/dance-results", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request14(9, d)),
                  path = "/get-play-gifts", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestRoomScores(9, d)),
                  path = "/room-scores", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.SearchPlayers(9, "Mi", d)),
                  path = "/search-players", body = "{\"id\":9,\"text\":\"Mi\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.SearchByShake(9, 12.5, -0.25, d)),
                  path = "/search-by-shake", body = "{\"id\":9,\"latitude\":12.5,\"longitude\":-0.25}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.SearchNearby(9, 12.5, -0.25, d)),
                  path = "/search-nearby", body = "{\"id\":9,\"latitude\":12.5,\"longitude\":-0.25}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestFriendRequests(9, d)),
                  path = "/friend-requests", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.DeleteFriend(9, "12", d)),
                  path = "/delete-friend", body = "{\"id\":9,\"text\":\"12\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.SendFriendRequest(9, "Mira", d)),
                  path = "/request-friend", body = "{\"id\":9,\"text\":\"Mira\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.AnswerFriendRequest(9, "12", 1, d)),
                  path = "/answer-friend-request", body = "{\"id\":9,\"text\":\"12\",\"value\":1}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request23(9, 12, d)),
                  path = "/add-result-friend", body = "{\"id\":9,\"secondId\":12}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.BuyItem(9, 1020, d)),
                  path = "/buy-offer", body = "{\"id\":9,\"value\":1020}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request25(9, d)),
                  path = "/get-player-info", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request26("dancer", "pass", "device-1", d)),
                  path = "/register", body = "{\"text\":\"device-1\",\"secondText\":\"dancer\",\"thirdText\":\"pass\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.SendChatMessage(9, Recording(), d)),
                  path = "/send-chat-message",
                  body = "{\"id\":9,\"text\":\"friend-9\",\"short1\":1,\"secondText\":\"hello\",\"value\":0}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.InviteFriend(9, "Mira", d)),
                  path = "/invite-friend", body = "{\"id\":9,\"text\":\"Mira\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request29(9, d)),
                  path = "/claim-notice-reward", body = "{\"id\":9,\"sessionNumber\":0}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.AcceptNotice(9, 12, 3, d)),
                  path = "/collect-gift", body = "{\"id\":9,\"secondId\":12,\"value\":3}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request31(9, d)),
                  path = "/collect-all-gifts", body = "{\"id\":9,\"sessionNumber\":0}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.FetchChatMessages(9, "12", d)),
                  path = "/fetch-chat-messages", body = "{\"id\":9,\"text\":\"12\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request33(9, 1, 2, d)),
                  path = "/get-ranking", body = "{\"id\":9,\"value\":1,\"secondValue\":2}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestNotifications(9, d)),
                  path = "/get-notices", body = "{\"id\":9,\"sessionNumber\":0}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request35(9, d)),
                  path = "/request-35", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request36(9, 4, d)),
                  path = "/request-36", body = "{\"id\":9,\"value\":4}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request37(9, "sign", d)),
                  path = "/set-signature", body = "{\"id\":9,\"text\":\"sign\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request38(9, d)),
                  path = "/get-game-start", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request39(9, 5, d)),
                  path = "/request-39", body = "{\"id\":9,\"value\":5}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request40(9, "icon", d)),
                  path = "/set-head-icon", body = "{\"id\":9,\"text\":\"icon\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request41(9, 6, d)),
                  path = "/request-41", body = "{\"id\":9,\"value\":6}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request42(9, 2, "Room", "", d)),
                  path = "/create-room", body = "{\"id\":9,\"value\":2,\"text\":\"Room\",\"secondText\":\"\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestLeave(9, d)),
                  path = "/leave-room", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request44(2, 1, d)),
                  path = "/get-room-list", body = "{\"value\":2,\"secondValue\":1}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request45(9, d)),
                  path = "/get-room-info", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.JoinRoom(9, 2, 14, "", d)),
                  path = "/join-room", body = "{\"id\":9,\"value\":2,\"secondValue\":14,\"text\":\"\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request47(9, Recording(), d)),
                  path = "/send-chat", body = "{\"id\":9,\"value\":1,\"text\":\"hello\",\"secondValue\":250}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request48(9, 7, 8, d)),
                  path = "/get-messages", body = "{\"id\":9,\"value\":7,\"secondValue\":8}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request49(9, 3, d)),
                  path = "/enter-hall", body = "{\"id\":9,\"value\":3}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request50(9, d)),
                  path = "/start-room-game", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request51(9, d)),
                  path = "/request-51", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request52(9, 0, 2, d)),
                  path = "/set-ready", body = "{\"id\":9,\"value\":0,\"secondValue\":2}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Request53(9, d)),
                  path = "/request-53", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestWebLogin("dancer", "key-7", d)),
                  path = "/web-login", body = "{\"text\":\"dancer\",\"secondText\":\"key-7\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.Login("device-2", "guest", "", 1, d)),
                  path = "/login", body = "{\"value\":1,\"text\":\"guest\",\"secondText\":\"\",\"thirdText\":\"device-2\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.GetPlayerInfo(9, d)),
                  path = "/get-player-info", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.SaveOutfit(9, "5|6", d)),
                  path = "/save-outfit", body = "{\"id\":9,\"text\":\"5|6\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.BuyItems(9, new List<int> { 4, 8 }, d)),
                  path = "/buy-items", body = "{\"id\":9,\"text\":\"4|8\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.SetReady(9, 2, 3, d)),
                  path = "/set-ready", body = "{\"id\":9,\"value\":2,\"secondValue\":3}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.GetMembershipInfo(9, d)),
                  path = "/get-membership-info", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.BuyMembership(9, 2, d)),
                  path = "/buy-membership", body = "{\"id\":9,\"value\":2}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.SetSignature(9, "hi \"all\"", d)),
                  path = "/set-signature", body = "{\"id\":9,\"text\":\"hi \\\"all\\\"\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.SetHeadIcon(9, "icon-3", d)),
                  path = "/set-head-icon", body = "{\"id\":9,\"text\":\"icon-3\"}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.GetSongRecords(9, d)),
                  path = "/get-song-records", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestMatch(9, d)),
                  path = "/request-match", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.RequestRobotMatch(9, 3, d)),
                  path = "/request-robot-match", body = "{\"id\":9,\"value\":3}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.EnterHall(9, 5, d)),
                  path = "/enter-hall", body = "{\"id\":9,\"value\":5}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.GetRoomInfo(9, d)),
                  path = "/get-room-info", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.StartRoomGame(9, d)),
                  path = "/start-room-game", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.GetGameStart(9, d)),
                  path = "/get-game-start", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.ChooseSong(9, 2, d)),
                  path = "/choose-song", body = "{\"id\":9,\"value\":2}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.OpenSongDetail(9, 1, d)),
                  path = "/open-song-detail", body = "{\"id\":9,\"value\":1}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.GetMessages(9, 1, 40, d)),
                  path = "/get-messages", body = "{\"id\":9,\"value\":1,\"secondValue\":40}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.GetPlayGifts(9, d)),
                  path = "/get-play-gifts", body = "{\"id\":9}" },
            new { send = (Action<ServerRequests, ReplyCallback>)((r, d) => r.CollectAllGifts(9, d)),
                  path = "/collect-all-gifts", body = "{\"id\":9,\"sessionNumber\":0}" },
        };
        using (RecordingServer server = new RecordingServer())
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            requests.sessionNumber = 41;
            foreach (var c in cases)
            {
                // A busy operation finds its indicator standing (its prefab comes with the toolkit's widgets).
                if (GameObject.Find(PopupUtil.WaitIndicatorName) == null)
                    new GameObject(PopupUtil.WaitIndicatorName);
                var replies = new List<string>();
                c.send(requests, reply => replies.Add(reply));
                ServerRequestRunTests.RunUntil(() => replies.Count > 0, 20);
                ServerRequestRunTests.RunUntil(() => false, 0.05);
                Assert.AreEqual(1, replies.Count, c.path + " called back once");
                Assert.AreEqual("{\"status\":0}", replies[0], c.path);
                List<string> received = server.Take();
                Assert.AreEqual(1, received.Count, c.path + " posted once");
                Assert.AreEqual(c.path + " " + c.body, received[0]);
            }
            Assert.AreEqual("none", WebNatives.OldestAlert());
        }
    }
}
}
