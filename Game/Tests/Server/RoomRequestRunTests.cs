using System;
using System.Collections.Generic;
using System.IO;
using System.Net.Sockets;
using System.Text;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Rooms;
using OrvunGame.Text;

namespace OrvunGameTests
{
// A room made on the room list and joined, readied and started against the real game server. The
// other member is a client of the test's own, with a session cookie of its own.
public class RoomRequestRunTests
{
    // Plain HTTP over a socket: the runtime's web client needs a configuration file the host has not.
    sealed class OtherClient
    {
        readonly string host;
        readonly int port;
        string cookie = "";
        public readonly long id;

        public OtherClient(string address, string account, string name)
        {
            Uri uri = new Uri(address);
            host = uri.Host;
            port = uri.Port;
            Assert.AreEqual(0, RoomRequestRunTests.Status(Post("register", "{\"text\":\"\",\"secondText\":\"" + account + "\",\"thirdText\":\"pass-" + account + "\"}")));
            LoginReply login = JsonText.Read<LoginReply>(Post("login", "{\"value\":0,\"text\":\"" + account + "\",\"secondText\":\"pass-" +
                                                                       account + "\",\"thirdText\":\"\"}"));
            Assert.AreEqual(0, login.status);
            ProfileListReply made = JsonText.Read<ProfileListReply>(
                Post("create-character", "{\"value\":1,\"text\":\"" + name + "\",\"sessionNumber\":" + login.sessionNumber + "}"));
            Assert.AreEqual(0, made.status);
            id = made.profiles[0].playerId;
        }

        // The reply's body; the session cookie it sets is kept for the next posts.
        public string Post(string path, string json)
        {
            string body = "json=" + Uri.EscapeDataString(json);
            string head = "POST /" + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n" +
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + body.Length + "\r\n" +
                          (cookie.Length > 0 ? "Cookie: " + cookie + "\r\n" : "") + "\r\n";
            using (TcpClient client = new TcpClient(host, port))
            using (NetworkStream stream = client.GetStream())
            {
                byte[] request = Encoding.ASCII.GetBytes(head + body);
                stream.Write(request, 0, request.Length);
                string reply = new StreamReader(stream, Encoding.UTF8).ReadToEnd();
                int end = reply.IndexOf("\r\n\r\n", StringComparison.Ordinal);
                Assert.IsTrue(end > 0, "an HTTP reply: " + reply);
                foreach (string line in reply.Substring(0, end).Split(new[] { "\r\n" }, StringSplitOptions.None))
                    if (line.StartsWith("Set-Cookie: ", StringComparison.OrdinalIgnoreCase))
                        cookie = line.Substring(12).Split(';')[0];
                return reply.Substring(end + 4);
            }
        }

        public int Status(string path, string members)
        {
            return RoomRequestRunTests.Status(Post(path, "{\"id\":" + id + members + "}"));
        }
    }

    static int Status(string reply) { return JsonText.Read<ServerReply>(reply).status; }

    static string One(Action<ReplyCallback> send)
    {
        ServerRequestRunTests.ShowIndicator();
        List<string> replies = ServerRequestRunTests.Replies(send);
        Assert.AreEqual(1, replies.Count, "one reply");
        return replies[0];
    }

    static void DismissAlerts()
    {
        while (WebNatives.OldestAlert() != "none")
            WebNatives.TouchAlertButton(0);
    }

    [Test]
    public void ARoomMadeOnTheListOpensWithTheRowsDigestAndStartsOnceTheOtherIsReady()
    {
        using (var root = new MatchRunTests.MatchRoot())
        {
            AvatarModel abe = root.SignIn("roomhost1", 0, "Abe");
            OtherClient bea = new OtherClient(root.server.address, "roomguest2", "Bea");
            Assert.AreEqual(0, Status(One(d => root.requests.EnterHall(abe.userId, 1, d))));

            // The room list's create dialog with an empty name and a password.
            foreach (string button in new[] { RoomListPanel.HallButtonName, RoomListPanel.CreateButtonName,
                                              RoomListPanel.NumberButtonName, RoomListPanel.QuickJoinButtonName })
                root.Make(button);
            root.Make("Messages").AddComponent<MessageStore>();
            root.Label<UITextBlock>(RoomListPanel.RoomNameLabel).text = "";
            root.Label<UITextBlock>(RoomListPanel.PasswordLabel).text = "open sesame";
            RoomListPanel.hall = 1;
            RoomListPanel list = root.Make(PanelManager.RoomListPanelName).AddComponent<RoomListPanel>();
            ServerRequestRunTests.ShowIndicator();
            string log = ServerRequestRunTests.Logged(() => {
                list.OnCreateConfirm(null);
                ServerRequestRunTests.RunUntil(() => root.Posts("create-room") > 0, 20);
                ServerRequestRunTests.RunUntil(() => false, 0.3);
            });
            Assert.Contains("access POST /create-room 200 0 ", root.server.Log);
            Assert.Contains("there is no level 9", log);
            Assert.IsTrue(root.server.Log.IndexOf("open sesame", StringComparison.Ordinal) < 0, "the password never reaches the server");

            EntryPageReply rooms = JsonText.Read<EntryPageReply>(One(d => root.requests.GetRoomList(1, 1, d)));
            Assert.AreEqual(1, rooms.entries.Count);
            Assert.AreEqual("Abe", rooms.entries[0].text1, "an empty name is the display name");
            Assert.AreEqual(1, rooms.entries[0].int1, "locked");
            int room = rooms.entries[0].int3;

            // The row's Base64 digest of the same password opens the room made with the dashed hex one.
            Assert.AreEqual(0, bea.Status("enter-hall", ",\"value\":1"));
            Assert.AreEqual(24, bea.Status("join-room", ",\"value\":1,\"secondValue\":" + room + ",\"text\":\"" +
                                                        RoomRow.PasswordDigest("open sesamE") + "\""));
            Assert.AreEqual(0, bea.Status("join-room", ",\"value\":1,\"secondValue\":" + room + ",\"text\":\"" +
                                                       RoomRow.PasswordDigest("open sesame") + "\""));
            RoomInfoReply info = JsonText.Read<RoomInfoReply>(One(d => root.requests.GetRoomInfo(abe.userId, d)));
            Assert.AreEqual(2, info.members.Count);
            Assert.AreEqual((int)abe.userId, info.ownerId);
            Assert.IsTrue(info.members[1].userId == (int)bea.id && info.members[1].slot == 2 && info.members[1].name == "Bea",
                          "the other member on slot 2");

            // The start waits for the other member.
            Assert.AreEqual(28, Status(One(d => root.requests.StartRoomGame(abe.userId, d))));
            DismissAlerts();
            Assert.AreEqual(29, Status(One(d => root.requests.GetGameStart(abe.userId, d))));
            Assert.AreEqual(0, bea.Status("set-ready", ",\"value\":1,\"secondValue\":2"));
            Assert.AreEqual(0, Status(One(d => root.requests.StartRoomGame(abe.userId, d))));
            info = JsonText.Read<RoomInfoReply>(One(d => root.requests.GetRoomInfo(abe.userId, d)));
            Assert.AreEqual(1, info.startCount, "the game starts");
            GameStartReply start = JsonText.Read<GameStartReply>(One(d => root.requests.GetGameStart(abe.userId, d)));
            Assert.AreEqual(0, start.status);
            Assert.AreEqual(2, start.participants.Count);
            Assert.AreEqual(info.songId, start.songId);
        }
    }

    [Test]
    public void AFriendRequestFromTheMenuIsConfirmedAfterTheMenuIsGoneAndARefusalShowsNothing()
    {
        using (var root = new MatchRunTests.MatchRoot())
        {
            new OtherClient(root.server.address, "menufriend3", "Cleo");
            root.SignIn("menuuser4", 0, "Dov");
            LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
            var cases = new[] {
                new { name = "Cleo", status = 0, alert = LocalizedText.GetText(PlayerMenuPopup.FriendRequestedText) },
                new { name = "Nobody", status = 29, alert = "none" },
            };
            foreach (var c in cases)
            {
                GameObject menu = root.Make(RoomPanel.MenuPrefab);
                foreach (string name in new[] { PlayerMenuPopup.FriendButtonName, PlayerMenuPopup.FreeSlotButtonName,
                                                PlayerMenuPopup.CloseSlotButtonName })
                    new GameObject(name).transform.parent = menu.transform;
                PlayerMenuPopup popup = menu.AddComponent<PlayerMenuPopup>();
                popup.displayName = c.name;
                GameObject friend = menu.transform.Find(PlayerMenuPopup.FriendButtonName).gameObject;
                friend.GetComponent<UIEventHooks>().clickHook(friend);
                SceneNatives.RunFrame(0.02f, 0);
                Assert.IsTrue(menu == null, "the button closes the menu");
                int before = root.Posts("request-friend");
                ServerRequestRunTests.RunUntil(() => root.Posts("request-friend") > before, 20);
                ServerRequestRunTests.RunUntil(() => false, 0.3);
                Assert.Contains("access POST /request-friend 200 " + c.status + " ", root.server.Log);
                if (c.alert == "none")
                    Assert.AreEqual("none", WebNatives.OldestAlert(), c.name + ": no alert");
                else
                    Assert.Contains("|" + c.alert + "|", WebNatives.OldestAlert());
                DismissAlerts();
            }
        }
    }
}
}
