using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Friends;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The rows' requests against the real game server, with the dancer registry of the game's
// utility object and the host's alerts.
public class PanelRequestRunTests
{
    static GameUtil NewRegistry(GameObject root)
    {
        GameObject utility = new GameObject(PanelAccess.UtilityName);
        utility.transform.parent = root.transform;
        return utility.AddComponent<GameUtil>();
    }

    // A row object with a child of each name, its buttons among them.
    static T NewRow<T>(params string[] children) where T : Component
    {
        GameObject row = new GameObject(typeof(T).Name);
        foreach (string name in children)
        {
            GameObject child = new GameObject(name);
            child.transform.parent = row.transform;
            child.AddComponent<UITextBlock>();
        }
        T component = row.AddComponent<T>();
        SceneNatives.RunFrame(0.02f, 0);
        return component;
    }

    static GameObject Button(Component row, string name) { return row.transform.Find(name).gameObject; }

    static void Press(GameObject button)
    {
        UIEventHooks hooks = button.GetComponent<UIEventHooks>();
        Assert.IsTrue(hooks != null && hooks.clickHook != null, button.name + " is bound");
        hooks.clickHook(button);
    }

    static void WaitFor(ServerRequestRunTests.GameServer server, string path)
    {
        ServerRequestRunTests.RunUntil(() => server.Log.IndexOf("access POST /" + path + " ", StringComparison.Ordinal) >= 0, 20);
        ServerRequestRunTests.RunUntil(() => false, 0.3);
    }

    [Test]
    public void AResultRowFollowsAndBefriendsOnlyWithALocalDancerAndHidesItsButtonsAlways()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            GameUtil util = NewRegistry(requests.gameObject);
            long other = ServerRequestRunTests.NewPlayer(requests, "dancer21", "other-pass-21", 1, "Nora");
            long me = ServerRequestRunTests.NewPlayer(requests, "dancer22", "own-pass-22", 0, "Ivo");
            long saved = GameUtil.userId;
            try
            {
                GameUtil.userId = me;
                string[] keys = { ResultRow.NameKey, ResultRow.FollowButton, ResultRow.FriendButton };
                ResultRow row = NewRow<ResultRow>(keys);
                row.SetPlayerId(other);
                row.SetPlayerName("Nora");
                // Nobody's dancer shown: no follow request, and the button goes all the same.
                Press(Button(row, ResultRow.FollowButton));
                ServerRequestRunTests.RunUntil(() => false, 0.5);
                Assert.IsTrue(!Button(row, ResultRow.FollowButton).activeSelf, "the follow button is hidden");
                Assert.IsTrue(server.Log.IndexOf("/add-result-friend", StringComparison.Ordinal) < 0, "nothing sent: " + server.Log);
                // With the local dancer the follow reaches the server.
                util.GetOrCreateDancer(me, false, "Ivo", 1);
                ResultRow second = NewRow<ResultRow>(keys);
                second.SetPlayerId(other);
                Press(Button(second, ResultRow.FollowButton));
                Assert.IsTrue(!Button(second, ResultRow.FollowButton).activeSelf, "hidden at once");
                WaitFor(server, "add-result-friend");
                Assert.Contains("access POST /add-result-friend 200 0 ", server.Log);
                // The friend request is answered with the sent text.
                second.SetPlayerName("Nora");
                Press(Button(second, ResultRow.FriendButton));
                WaitFor(server, "request-friend");
                Assert.Contains("access POST /request-friend 200 0 ", server.Log);
                Assert.Contains(LocalizedText.GetText(ResultRow.FriendRequestedText), WebNatives.OldestAlert());
                Assert.IsTrue(!Button(second, ResultRow.FriendButton).activeSelf, "the friend button is hidden");
                WebNatives.TouchAlertButton(0);
                // One's own row only says so.
                ResultRow own = NewRow<ResultRow>(keys);
                own.SetLocalFlag(true);
                own.SetPlayerName("Ivo");
                Press(Button(own, ResultRow.FriendButton));
                Assert.Contains(LocalizedText.GetText(ResultRow.FriendRequestedText), WebNatives.OldestAlert());
                WebNatives.TouchAlertButton(0);
                ServerRequestRunTests.RunUntil(() => false, 0.5);
                Assert.AreEqual(1, Count(server.Log, "/request-friend"));
            }
            finally
            {
                GameUtil.userId = saved;
            }
        }
    }

    static int Count(string text, string part)
    {
        int count = 0;
        for (int at = text.IndexOf(part, StringComparison.Ordinal); at >= 0; at = text.IndexOf(part, at + 1, StringComparison.Ordinal))
            ++count;
        return count;
    }

    [Test]
    public void APlayGiftRowCollectsItsGiftOnceTheLocalDancerIsShownAndARefusalKeepsIt()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            GameUtil util = NewRegistry(requests.gameObject);
            long me = ServerRequestRunTests.NewPlayer(requests, "dancer23", "gift-pass-23", 0, "Tove");
            long saved = GameUtil.userId;
            try
            {
                GameUtil.userId = me;
                PlayGiftRow row = NewRow<PlayGiftRow>(PlayGiftRow.LabelPath);
                row.SetEntry(new ValueTextEntry { text1 = "Lena", int1 = 4242, int2 = 3 });
                // No local dancer: nothing is sent.
                row.OnRowPressed(row.gameObject, true);
                ServerRequestRunTests.RunUntil(() => false, 0.5);
                Assert.IsTrue(server.Log.IndexOf("/collect-gift", StringComparison.Ordinal) < 0, "nothing sent");
                AvatarModel local = util.GetOrCreateDancer(me, false, "Tove", 1);
                local.number5 = 8;
                row.OnRowPressed(row.gameObject, false);
                row.OnRowPressed(row.gameObject, true);
                WaitFor(server, "collect-gift");
                Assert.AreEqual(1, Count(server.Log, "/collect-gift"));
                // A gift the server does not know is refused, and the row stays as it was.
                Assert.Contains("access POST /collect-gift 200 ", server.Log);
                Assert.IsTrue(server.Log.IndexOf("access POST /collect-gift 200 0 ", StringComparison.Ordinal) < 0, "refused: " + server.Log);
                while (WebNatives.OldestAlert() != "none")
                    WebNatives.TouchAlertButton(0);
                SceneNatives.RunFrame(0.02f, 0);
                Assert.IsTrue(row != null, "the row stays");
                Assert.AreEqual(8, local.number5);
            }
            finally
            {
                GameUtil.userId = saved;
            }
        }
    }

    // A room of hall 1 made by another player: its id.
    static int NewRoom(ServerRequests requests, string password)
    {
        long owner = ServerRequestRunTests.NewPlayer(requests, "owner31", "owner-pass-31", 0, "Olga");
        string digest = RoomRow.PasswordDigest(password);
        ServerRequestRunTests.ShowIndicator();
        Assert.AreEqual(0, JsonText.Read<ServerReply>(ServerRequestRunTests.Replies(d => requests.CreateRoom(owner, 1, "Loft", digest, d))[0]).status);
        ServerRequestRunTests.ShowIndicator();
        EntryPageReply rooms = JsonText.Read<EntryPageReply>(ServerRequestRunTests.Replies(d => requests.GetRoomList(1, 1, d))[0]);
        Assert.AreEqual(1, rooms.entries.Count);
        return rooms.entries[0].int3;
    }

    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    [Test]
    public void ARoomRowJoinsAnOpenRoomAndALockedOneWithThePasswordsDigestAndOnlyThenChangesScene()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            int locked = NewRoom(requests, "open sesame");
            long saved = GameUtil.userId;
            try
            {
                GameUtil.userId = ServerRequestRunTests.NewPlayer(requests, "guest32", "guest-pass-32", 1, "Pia");
                RoomRow row = NewRow<RoomRow>(RoomRow.TitleKey);
                row.hall = 1;
                row.roomId = locked;
                // Pressed as open, the locked room refuses the empty text and no scene is asked for.
                ServerRequestRunTests.ShowIndicator();
                string log = Logged(() => {
                    row.OnRowPressed(row.gameObject, true);
                    WaitFor(server, "join-room");
                });
                Assert.Contains("access POST /join-room 200 24 ", server.Log);
                Assert.IsTrue(log.IndexOf("level 9", StringComparison.Ordinal) < 0, "no scene change: " + log);
                while (WebNatives.OldestAlert() != "none")
                    WebNatives.TouchAlertButton(0);
                // The dialog's field holds the password; its digest opens the room.
                GameObject input = new GameObject(RoomRow.PasswordInputName);
                input.AddComponent<UITextField>().value = "open sesame";
                GameObject confirm = new GameObject(RoomRow.PasswordConfirmName);
                ServerRequestRunTests.ShowIndicator();
                log = Logged(() => {
                    row.OnPasswordEntered(confirm);
                    ServerRequestRunTests.RunUntil(() => server.Log.IndexOf("access POST /join-room 200 0 ", StringComparison.Ordinal) >= 0, 20);
                    ServerRequestRunTests.RunUntil(() => false, 0.3);
                });
                Assert.Contains("access POST /join-room 200 0 ", server.Log);
                Assert.Contains("there is no level 9", log);
                Assert.IsTrue(server.Log.IndexOf("open sesame", StringComparison.Ordinal) < 0, "the password never reaches the server");
            }
            finally
            {
                GameUtil.userId = saved;
            }
        }
    }

    static void LogIn(ServerRequests requests, string account, string password)
    {
        ServerRequestRunTests.ShowIndicator();
        LoginReply reply = JsonText.Read<LoginReply>(ServerRequestRunTests.Replies(d => requests.RequestLogin("", account, password, 0, d))[0]);
        Assert.AreEqual(0, reply.status);
        requests.sessionNumber = reply.sessionNumber;
        requests.sessionText = reply.sessionText;
    }

    [Test]
    public void AFriendRowDeletesTheFriendByKeyAfterTheConfirmAndInvitesOnlyWithALocalDancer()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            GameUtil util = NewRegistry(requests.gameObject);
            FriendRegistry registry = requests.gameObject.AddComponent<FriendRegistry>();
            long bea = ServerRequestRunTests.NewPlayer(requests, "friend41", "bea-pass-41", 1, "Bea");
            long aldo = ServerRequestRunTests.NewPlayer(requests, "friend42", "aldo-pass-42", 0, "Aldo");
            Assert.AreEqual(0, JsonText.Read<ServerReply>(ServerRequestRunTests.Replies(d => requests.SendFriendRequest(aldo, "Bea", d))[0]).status);
            LogIn(requests, "friend41", "bea-pass-41");
            ServerRequestRunTests.ShowIndicator();
            ServerRequestRunTests.Replies(d => requests.AnswerFriendRequest(bea, aldo.ToString(), 1, d));
            LogIn(requests, "friend42", "aldo-pass-42");
            registry.AddFriend(new FriendEntry { name = "Bea", key = bea.ToString() });
            long saved = GameUtil.userId;
            try
            {
                GameUtil.userId = aldo;
                FriendEntryRow row = NewRow<FriendEntryRow>(FriendEntryRow.IconKey, FriendEntryRow.NameKey,
                                                            FriendEntryRow.DeleteButton, FriendEntryRow.InviteButton);
                row.SetName("Bea");
                row.SetFriendKey(bea.ToString());
                // Inviting needs the local dancer.
                Press(Button(row, FriendEntryRow.InviteButton));
                ServerRequestRunTests.RunUntil(() => false, 0.5);
                Assert.IsTrue(server.Log.IndexOf("/invite-friend", StringComparison.Ordinal) < 0, "no invitation sent");
                util.GetOrCreateDancer(aldo, false, "Aldo", 1);
                // From no room there is nothing to invite to: the server refuses, and the player
                // is told why rather than that the invitation went.
                Press(Button(row, FriendEntryRow.InviteButton));
                WaitFor(server, "invite-friend");
                Assert.Contains("access POST /invite-friend 200 32 ", server.Log);
                Assert.Contains(LocalizedText.GetText(32), WebNatives.OldestAlert());
                WebNatives.TouchAlertButton(0);
                ServerRequestRunTests.ShowIndicator();
                ServerRequestRunTests.Replies(d => requests.CreateRoom(aldo, 1, "Disco", "", d));
                Press(Button(row, FriendEntryRow.InviteButton));
                ServerRequestRunTests.RunUntil(() => server.Log.IndexOf("access POST /invite-friend 200 0 ", StringComparison.Ordinal) >= 0, 20);
                ServerRequestRunTests.RunUntil(() => false, 0.3);
                Assert.Contains("access POST /invite-friend 200 0 ", server.Log);
                Assert.Contains(LocalizedText.GetText(FriendEntryRow.InvitedText), WebNatives.OldestAlert());
                WebNatives.TouchAlertButton(0);
                // Refusing the question keeps the friend; agreeing deletes it on the server and here.
                Press(Button(row, FriendEntryRow.DeleteButton));
                Assert.Contains(LocalizedText.GetText(FriendEntryRow.DeleteQuestionText), WebNatives.OldestAlert());
                WebNatives.TouchAlertButton(1);
                ServerRequestRunTests.RunUntil(() => false, 0.5);
                Assert.IsTrue(server.Log.IndexOf("/delete-friend", StringComparison.Ordinal) < 0, "kept on no");
                Press(Button(row, FriendEntryRow.DeleteButton));
                ServerRequestRunTests.ShowIndicator();
                WebNatives.TouchAlertButton(0);
                WaitFor(server, "delete-friend");
                Assert.Contains("access POST /delete-friend 200 0 ", server.Log);
                Assert.IsTrue(!registry.friends.ContainsKey("Bea"), "gone from the registry");
                ServerRequestRunTests.ShowIndicator();
                FriendListReply friends = JsonText.Read<FriendListReply>(ServerRequestRunTests.Replies(d => requests.RequestFriendList(aldo, d))[0]);
                Assert.AreEqual(0, friends.entries.Count);
            }
            finally
            {
                GameUtil.userId = saved;
            }
        }
    }
}
}
