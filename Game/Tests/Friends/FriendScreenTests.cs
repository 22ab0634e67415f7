using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.CompilerServices;
using System.Threading;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Friends;
using OrvunGame.FriendsFlow;
using OrvunGame.Messages;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Text;

namespace OrvunEngineTests
{
public static partial class GameNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SendMouse(int type, float x, float y);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetMousePosition(float x, float y);
}
}

namespace OrvunGameTests
{
// The friend screen on the game bundle's prefabs, hosted as the friends scene hosts it, against
// the real game server, with the local player "Ivor" logged in. The players a case names ask Ivor
// to be friends before he logs in; replies the server would never give (a repeated key, a refusal)
// are given in its form (Server/PROTOCOL.md).
public class FriendScreenTests
{
    const string kAccount = "ivor77";
    const string kPassword = "ivor-pass-77";

    sealed class Screen : IDisposable
    {
        public readonly ServerRequestRunTests.GameServer server;
        public readonly ServerRequests requests;
        public readonly GameObject root;
        public readonly FriendRegistry registry;
        public readonly NotificationStore notices;
        public readonly MessageStore messages;
        public readonly PrefabHost host;
        public readonly UIFriend friends;
        public readonly long id;
        // The askers' player ids by name.
        public readonly Dictionary<string, long> keys = new Dictionary<string, long>();
        readonly long saved = GameUtil.userId;

        public Screen(params string[] askers) : this(0, null, askers) { }

        public Screen(int pendingRequests, params string[] askers) : this(pendingRequests, null, askers) { }

        // Before Ivor logs in for the screen (whose poll would speak for him), the askers' session
        // of the last of them is the request layer's for what the case does first.
        public Screen(int pendingRequests, Action<Screen> first, params string[] askers)
        {
            Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
            server = new ServerRequestRunTests.GameServer(600);
            requests = ServerRequestRunTests.NewRoot(server.address);
            root = requests.gameObject;
            registry = root.AddComponent<FriendRegistry>();
            notices = root.AddComponent<NotificationStore>();
            notices.flagB = pendingRequests;
            id = ServerRequestRunTests.NewPlayer(requests, kAccount, kPassword, 1, "Ivor");
            foreach (string asker in askers)
            {
                long other = ServerRequestRunTests.NewPlayer(requests, asker.ToLowerInvariant() + "01", "pass-" + asker, 1, asker);
                keys.Add(asker, other);
                Assert.AreEqual(0, ReplyStatus(ServerRequestRunTests.Replies(done => requests.SendFriendRequest(other, "Ivor", done))[0]), asker + " asks");
            }
            if (first != null)
                first(this);
            ServerRequestRunTests.LogIn(requests, kAccount, kPassword);
            GameObject utility = new GameObject(PanelAccess.UtilityName);
            utility.transform.parent = root.transform;
            GameUtil.userId = id;
            utility.AddComponent<GameUtil>().GetOrCreateDancer(id, false, "Ivor", 1);
            GameObject store = new GameObject(MessageStore.ObjectName);
            store.transform.parent = root.transform;
            messages = store.AddComponent<MessageStore>();
            host = new GameObject(PrefabHost.ObjectName).AddComponent<PrefabHost>();
            Frame();
            friends = host.Get(PrefabHost.FriendScreenName).GetComponent<UIFriend>();
            // The screen starts on the friends the server lists.
            ServerRequestRunTests.RunUntil(() => friends.CurrentTab() != "", 20);
            Frame();
        }

        // Ivor answers an asker's request himself, as another device of his would.
        public void Answer(string asker, int answer)
        {
            Assert.AreEqual(0, ReplyStatus(ServerRequestRunTests.Replies(done => requests.AnswerFriendRequest(id, keys[asker].ToString(), answer, done))[0]));
        }

        public void Dispose()
        {
            GameObject chat = GameObject.Find(FriendChat.ScreenName);
            if (chat != null)
                OrvunEngine.Object.DestroyImmediate(chat);
            foreach (GameObject held in host.objects.Values)
                OrvunEngine.Object.DestroyImmediate(held);
            OrvunEngine.Object.DestroyImmediate(host.gameObject);
            GameUtil.userId = saved;
            OrvunEngine.Object.DestroyImmediate(root);
            server.Dispose();
        }

        // The rows under the list, in order, by their shown name.
        public List<string> Rows()
        {
            var shown = new List<string>();
            foreach (Transform row in friends.listContainer.transform)
            {
                Transform name = row.Find(PlayerRow.NameName) ?? row.Find(FriendEntryRow.NameKey);
                shown.Add(row.GetComponent<MonoBehaviour>().GetType().Name + " " + (name != null ? name.GetComponent<UITextBlock>().text : "?"));
            }
            return shown;
        }

        public string Caption()
        {
            return PanelAccess.FindDescendant(friends.gameObject, UIFriend.FriendsTabName + UIFriend.TabLabelSuffix).GetComponent<UITextBlock>().text;
        }

        public string Status()
        {
            if (!friends.statusPanel.activeSelf)
                return "hidden";
            return PanelAccess.FindDescendant(friends.statusPanel, UIFriend.StatusTextName).GetComponent<UITextBlock>().text;
        }
    }

    static void Frame() { SceneNatives.RunFrame(0.02f, 0); }

    static int ReplyStatus(string reply) { return JsonText.Read<ServerReply>(reply).status; }

    // Frames until the condition holds; the reply that makes it hold came in the last one.
    static void Until(Func<bool> done) { ServerRequestRunTests.RunUntil(done, 20); }

    static string Friend(string key, string name, int level)
    {
        return "{\"name\":\"" + name + "\",\"value\":" + level + ",\"text1\":\"\",\"flag1\":false,\"int1\":0,\"key\":\"" + key +
               "\",\"int2\":0,\"int3\":" + level + "}";
    }

    static string Player(string key, string name, int level)
    {
        return "{\"name\":\"" + name + "\",\"value\":" + level + ",\"int1\":0,\"flag1\":false,\"short1\":" + level + ",\"key\":\"" + key +
               "\",\"text1\":\"\",\"distance\":0.5}";
    }

    static string List(params string[] entries) { return "{\"status\":0,\"entries\":[" + string.Join(",", entries) + "],\"int1\":0}"; }

    // A conversation's entries from the friend, in the server's form.
    static string Conversation(params string[] keys)
    {
        var entries = new List<string>();
        foreach (string key in keys)
            entries.Add("{\"content\":\"False|0|hi\",\"key\":\"" + key + "\",\"kind\":0,\"value\":0,\"senderId\":-1}");
        return "{\"status\":0,\"entries\":[" + string.Join(",", entries.ToArray()) + "]}";
    }

    static void AssertRows(string[] expected, List<string> shown)
    {
        Assert.AreEqual(string.Join("\n", expected), string.Join("\n", shown.ToArray()));
    }

    [Test]
    public void TheHostHoldsTheScreenByNameReloadsItOnlyClearedAndUnloadsWhatItHolds()
    {
        using (Screen screen = new Screen())
        {
            GameObject held = screen.host.Get(PrefabHost.FriendScreenName);
            Assert.AreEqual(PrefabHost.FriendScreenName, held.name, "named after its prefab");
            Assert.IsTrue(PrefabHost.Instance == screen.host, "the host is found by its object's name");
            Assert.Throws<ArgumentException>(() => screen.host.Reload(PrefabHost.FriendScreenName, false));
            Assert.IsTrue(screen.host.Get(PrefabHost.FriendScreenName) == held, "the first stays held");
            // The copy the failed load made is not held; it goes with the scene.
            foreach (UIFriend copy in OrvunEngine.Object.FindObjectsOfType<UIFriend>())
                if (copy.gameObject != held)
                    OrvunEngine.Object.DestroyImmediate(copy.gameObject);
            screen.host.Reload(PrefabHost.FriendScreenName, true);
            Frame();
            GameObject again = screen.host.Get(PrefabHost.FriendScreenName);
            Assert.IsTrue(again != null && again != held && held == null, "cleared, the screen is loaded afresh");
            screen.host.Unload("NoSuchScreen");
            Assert.IsTrue(screen.host.Get(PrefabHost.FriendScreenName) == again, "an absent name unloads nothing");
            KeyNotFoundException missing = Assert.Throws<KeyNotFoundException>(() => screen.host.Load("NoSuchScreen"));
            Assert.AreEqual("NoSuchScreen", missing.Message);
            screen.host.Unload(PrefabHost.FriendScreenName);
            Frame();
            Assert.IsTrue(again == null, "unloaded, the screen is gone");
            Assert.AreEqual(PrefabHost.FriendScreenName, Assert.Throws<KeyNotFoundException>(() => screen.host.Get(PrefabHost.FriendScreenName)).Message);
        }
    }

    // Ivor accepts Dana on another device while the screen shows no friend: the screen's poll
    // counts her without a press of the tab, and the friends' tab shown lists her in place of the
    // note that it was empty. Polled again, nothing is rebuilt.
    [Test]
    public void AFriendMadeElsewhereIsCountedAndListedByThePoll()
    {
        using (Screen screen = new Screen("Dana"))
        {
            Assert.AreEqual("Friends (0)", screen.Caption());
            screen.Answer("Dana", 1);
            screen.friends.PollServer();
            Until(() => screen.Caption() == "Friends (1)");
            Frame();
            AssertRows(new[] { "FriendEntryRow Dana" }, screen.Rows());
            Assert.AreEqual("hidden", screen.Status());
            GameObject row = screen.friends.listContainer.transform.GetChild(0).gameObject;
            screen.friends.PollServer();
            ServerRequestRunTests.RunUntil(() => false, 0.5);
            Assert.IsTrue(row != null && screen.friends.listContainer.transform.GetChild(0).gameObject == row, "the same row");

            // Deleted on her row, the question answered yes: the count and the list follow at once.
            row.GetComponent<FriendEntryRow>().OnDeleteConfirmed(true, null);
            Until(() => screen.Caption() == "Friends (0)");
            Frame();
            AssertRows(new string[0], screen.Rows());
            Assert.AreEqual(LocalizedText.GetText(UIFriend.NoFriendsText), screen.Status());
        }
    }

    [Test]
    public void ARepliedListShowsOneFrameLaterAndOnlyTheLastKindAskedForIsBuilt()
    {
        using (Screen screen = new Screen("Anna", "Bodil", "Cyrus"))
        {
            // The poll's refresh is the case above; here it would answer at its own time.
            GameObject suspender = new GameObject(UIFriend.PollSuspenderName);
            suspender.transform.parent = screen.root.transform;
            Assert.AreEqual(UIFriend.FriendsTabName, screen.friends.CurrentTab(), "the first reply selects the friends");
            Assert.AreEqual("Friends (0)", screen.Caption());
            Frame();
            Assert.AreEqual(LocalizedText.GetText(UIFriend.NoFriendsText), screen.Status(), "no friend: the list says so");
            foreach (string asker in new[] { "Anna", "Bodil", "Cyrus" })
                screen.Answer(asker, 1);
            screen.friends.OnFriendsTab(null);
            Until(() => screen.Caption() == "Friends (3)");
            Assert.AreEqual("Friends (3)", screen.Caption());
            Assert.AreEqual(0, screen.friends.listContainer.transform.childCount, "nothing before the next frame");
            Frame();
            AssertRows(new[] { "FriendEntryRow Anna", "FriendEntryRow Bodil", "FriendEntryRow Cyrus" }, screen.Rows());
            Assert.AreEqual("hidden", screen.Status(), "the rows stand where the note stood");
            string bodil = screen.keys["Bodil"].ToString();
            Assert.AreEqual(bodil, screen.friends.rows[bodil].GetComponent<FriendEntryRow>().GetFriendKey());

            // Two replies in one frame: only the second kind is built.
            screen.friends.OnSearchLoaded(List(Player("21", "Dee", 2)));
            screen.friends.RequestUpdate(UIFriend.NeedType.FriendList);
            screen.friends.OnSearchLoaded(List(Player("22", "Eve", 6), Player("22", "Eve again", 6)));
            Frame();
            AssertRows(new[] { "PlayerResultRow Eve", "PlayerResultRow Eve again" }, screen.Rows());
            Assert.AreEqual(1, screen.friends.rows.Count, "two entries of one key: the first is held");
            Assert.AreEqual("Eve", screen.friends.rows["22"].transform.Find(PlayerRow.NameName).GetComponent<UITextBlock>().text);
            Assert.AreEqual("22", screen.friends.rows["22"].name, "a result row is named after its key");
            Assert.AreEqual("6", screen.friends.rows["22"].transform.Find(PlayerRow.ValueName).GetComponent<UITextBlock>().text);

            // A refused reply changes no list, but its tab is still selected.
            screen.friends.OnRequestListLoaded("{\"status\":50,\"entries\":[" + Friend("31", "Fay", 1) + "]}");
            Frame();
            Assert.AreEqual(UIFriend.RequestsTabName, screen.friends.CurrentTab());
            Assert.AreEqual(0, screen.registry.requests.Count, "a refused reply files no request");
            Assert.AreEqual(2, screen.friends.listContainer.transform.childCount, "and leaves the rows");

            // A search that finds nobody says so in place of rows.
            screen.friends.OnSearchLoaded(List());
            Frame();
            Assert.AreEqual(0, screen.friends.rows.Count);
            Assert.AreEqual(LocalizedText.GetText(UIFriend.NobodyFoundText), screen.Status());
        }
    }

    [Test]
    public void TheRequestBadgeShowsWhileRequestsWaitUntilTheRequestsAreListed()
    {
        foreach (int pending in new[] { 0, 2 })
            using (Screen screen = new Screen(pending, "Faye", "Gust"))
            {
                Assert.AreEqual(pending != 0, screen.friends.requestBadge.activeSelf, pending + " waiting");
                screen.friends.OnRequestsTab(null);
                Until(() => screen.friends.CurrentTab() == UIFriend.RequestsTabName);
                Assert.IsTrue(!screen.friends.requestBadge.activeSelf, pending + ": listed, the badge goes");
                Frame();
                AssertRows(new[] { "FriendRequestRow Faye", "FriendRequestRow Gust" }, screen.Rows());
                string faye = screen.keys["Faye"].ToString();
                Assert.AreEqual(faye, screen.friends.rows[faye].GetComponent<FriendRequestRow>().Key);
            }
    }

    // Accepting files the friends the reply lists and shows the requests left; refusing files none.
    [Test]
    public void AnAnsweredRequestLeavesTheListAndOnlyAnAcceptAddsFriends()
    {
        using (Screen screen = new Screen("Idun", "Jory", "Faye", "Gust", "Hald"))
        {
            screen.Answer("Idun", 1);
            screen.Answer("Jory", 1);
            screen.friends.OnRequestsTab(null);
            Until(() => screen.friends.CurrentTab() == UIFriend.RequestsTabName);
            Frame();
            AssertRows(new[] { "FriendRequestRow Faye", "FriendRequestRow Gust", "FriendRequestRow Hald" }, screen.Rows());
            FriendRequestRow faye = screen.friends.rows[screen.keys["Faye"].ToString()].GetComponent<FriendRequestRow>();
            faye.OnAccept(null);
            // The screen's poll may file the friends accepted before, ahead of the reply.
            Until(() => screen.registry.friends.Count >= 3);
            Assert.AreEqual(3, screen.registry.friends.Count, "the reply's friends");
            Assert.AreEqual("Friends (3)", screen.Caption());
            Assert.IsTrue(!screen.registry.requests.ContainsKey("Faye"), "the accepted request goes");
            Frame();
            AssertRows(new[] { "FriendRequestRow Gust", "FriendRequestRow Hald" }, screen.Rows());

            FriendRequestRow gust = screen.friends.rows[screen.keys["Gust"].ToString()].GetComponent<FriendRequestRow>();
            gust.OnReject(null);
            Until(() => screen.registry.requests.Count == 1);
            Assert.AreEqual(3, screen.registry.friends.Count, "a refusal adds no friend");
            Frame();
            AssertRows(new[] { "FriendRequestRow Hald" }, screen.Rows());

            FriendRequestRow hald = screen.friends.rows[screen.keys["Hald"].ToString()].GetComponent<FriendRequestRow>();
            hald.OnAccepted("{\"status\":28,\"entries\":[]}");
            Assert.AreEqual(1, screen.registry.requests.Count, "a refused answer changes nothing");
            Assert.AreEqual("Friends (3)", screen.Caption());
        }
    }

    // The rows' setters reach only the children their template has: the result row has no icon,
    // and neither row has the information row's extra label.
    [Test]
    public void ARowWithoutSomeChildrenTakesEverySetter()
    {
        using (Screen screen = new Screen())
        {
            foreach (string template in new[] { UIFriend.ResultRowTemplate, UIFriend.RequestRowTemplate, "rows/playerinforow" })
            {
                GameObject row = (GameObject)OrvunEngine.Object.Instantiate(Resources.Load(template));
                PlayerRow panel = row.GetComponent<PlayerRow>();
                Assert.IsTrue(panel != null, template);
                Assert.IsTrue(!panel.widgets.ContainsKey(PlayerRow.IconName) && !panel.widgets.ContainsKey(PlayerRow.ExtraName) ||
                              panel is PlayerInfoRow, template + " lacks the icon and the extra label");
                panel.SetNameText("Kim");
                panel.SetValueText(-7);
                panel.SetKeyText("99");
                panel.SetColour(new Color(1, 0, 0, 1));
                if (panel is PlayerResultRow)
                    ((PlayerResultRow)panel).SetIcon("star");
                if (panel is FriendRequestRow)
                    ((FriendRequestRow)panel).SetIcon("star");
                if (panel is PlayerInfoRow)
                    ((PlayerInfoRow)panel).SetExtraText("extra");
                Assert.AreEqual("Kim", row.transform.Find(PlayerRow.NameName).GetComponent<UITextBlock>().text, template);
                Assert.AreEqual("-7", row.transform.Find(PlayerRow.ValueName).GetComponent<UITextBlock>().text, template);
                Assert.AreEqual(new Color(1, 0, 0, 1), row.transform.Find(PlayerRow.ColourName).GetComponent<UIWidget>().color, template);
                Transform key = row.transform.Find(PlayerRow.KeyName);
                Assert.AreEqual(panel is PlayerInfoRow, key != null, template + ": only the information row shows the key");
                if (panel is PlayerInfoRow)
                    Assert.AreEqual("extra", row.transform.Find(PlayerRow.ExtraName).GetComponent<UITextBlock>().text);
                OrvunEngine.Object.DestroyImmediate(row);
            }
        }
    }

    [Test]
    public void ALocationIsReadWithADecimalPointInEveryCultureAndAFailureSendsNothing()
    {
        CultureInfo saved = Thread.CurrentThread.CurrentCulture;
        try
        {
            var cases = new[] {
                new { answer = "0,21.5,105.8", found = true, latitude = 21.5, longitude = 105.8 },
                new { answer = "0,21.028511,105.804817", found = true, latitude = 21.028511, longitude = 105.804817 },
                new { answer = "0,-33.9,151.2,Sydney", found = true, latitude = -33.9, longitude = 151.2 },
                new { answer = "1,0,0", found = false, latitude = 0.0, longitude = 0.0 },
                new { answer = "0,21", found = false, latitude = 0.0, longitude = 0.0 },
                new { answer = "", found = false, latitude = 0.0, longitude = 0.0 },
                new { answer = "0,north,east", found = false, latitude = 0.0, longitude = 0.0 },
            };
            foreach (string culture in new[] { "vi-VN", "de-DE", "en-US" })
            {
                Thread.CurrentThread.CurrentCulture = new CultureInfo(culture);
                foreach (var c in cases)
                {
                    double latitude, longitude;
                    Assert.AreEqual(c.found, UIFriend.ParseLocation(c.answer, out latitude, out longitude), culture + " " + c.answer);
                    Assert.AreEqual(c.latitude, latitude, culture + " " + c.answer);
                    Assert.AreEqual(c.longitude, longitude, culture + " " + c.answer);
                }
            }
            // Where the comma is the decimal mark the search still reaches the server, which finds
            // nobody near; a failed location sends none.
            Thread.CurrentThread.CurrentCulture = new CultureInfo("vi-VN");
            using (Screen screen = new Screen())
            {
                screen.friends.OnNearbyTab(null);
                string locating = LocalizedText.GetText(10024);
                Assert.AreEqual(UIFriend.NearbyTabName, screen.friends.CurrentTab());
                screen.friends.OnNearbyLocation("1,0,0");
                ServerRequestRunTests.RunUntil(() => false, 0.5);
                Assert.AreEqual(LocalizedText.GetText(UIFriend.NoLocationText), screen.Status(),
                                "a failed location searches nothing and says the location is unavailable");
                Assert.IsTrue(screen.server.Log.IndexOf("/search-nearby", StringComparison.Ordinal) < 0, "nothing sent");
                screen.friends.OnNearbyLocation("0,21.5,105.8");
                Until(() => screen.Status() != locating);
                Assert.AreEqual(LocalizedText.GetText(10025), screen.Status(), "nobody found");
                Assert.Contains("access POST /search-nearby 200 ", screen.server.Log);
                screen.friends.OnNearbyListLoaded(List(Player("51", "Lu", 2)));
                Assert.AreEqual("hidden", screen.Status());
                Frame();
                AssertRows(new[] { "PlayerResultRow Lu" }, screen.Rows());
            }
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = saved;
        }
    }

    // Whether a GUI press at the screen's middle is taken by a control there: the shake button.
    static bool ShakeButtonShown()
    {
        GUIUtility.hotControl = 0;
        GameNatives.SendMouse((int)EventType.MouseDown, OrvunEngine.Screen.width / 2, OrvunEngine.Screen.height / 2);
        bool taken = GUIUtility.hotControl != 0;
        GUIUtility.hotControl = 0;
        return taken;
    }

    // The shake tab takes a change of more than 2 g from the acceleration at the start; once a
    // search is under way neither a shake nor the on-screen button starts another.
    [Test]
    public void OnlyAShakeOfMoreThanTwoGOnTheShakeTabSearchesAndOnlyOnceUntilTheReply()
    {
        using (Screen screen = new Screen())
        {
            UIFriend friends = screen.friends;
            Vector3 now = Input.acceleration;
            friends.baseAcceleration = now + new Vector3(2.01f, 0, 0);
            friends.SelectTab("");
            Assert.AreEqual("", friends.CurrentTab());
            Frame();
            Assert.IsTrue(!friends.shaking, "no tab selected: no shake");
            Assert.IsTrue(!ShakeButtonShown(), "no tab selected: no button");
            friends.OnShakeTab(null);
            Assert.AreEqual(LocalizedText.GetText(10023), screen.Status());
            friends.baseAcceleration = now + new Vector3(0, 2f, 0);
            Frame();
            Assert.IsTrue(!friends.shaking, "exactly 2 g");
            Assert.IsTrue(ShakeButtonShown(), "the shake tab shows the button");
            friends.baseAcceleration = now + new Vector3(0, 0, 2.01f);
            Frame();
            Assert.IsTrue(friends.shaking, "2.01 g");
            Assert.IsTrue(!ShakeButtonShown(), "no button while shaking");
            friends.OnShakeListLoaded(List(Player("61", "Mo", 3)));
            Assert.IsTrue(!friends.shaking, "the reply ends the search");
            Frame();
            AssertRows(new[] { "PlayerResultRow Mo" }, screen.Rows());
        }
    }

    [Test]
    public void NoticesReplaceTheStoresItemsAndCounts()
    {
        using (Screen screen = new Screen())
        {
            screen.notices.entries.Add(new NotificationItem("old", "one"));
            screen.friends.OnNotificationsLoaded("{\"notices\":[{\"text\":\"Ana\",\"secondText\":\"Room 1\"},{\"text\":\"Bo\",\"secondText\":\"\"}]," +
                                                 "\"count\":{\"count\":3},\"status\":0,\"value\":2,\"int1\":0}");
            Assert.AreEqual(2, screen.notices.entries.Count);
            Assert.AreEqual("Ana Room 1", screen.notices.entries[0].first + " " + screen.notices.entries[0].second);
            Assert.AreEqual(3, screen.notices.flagB, "the pending requests");
            Assert.AreEqual(2, screen.notices.flagA);
            screen.friends.OnNotificationsLoaded("{\"notices\":[],\"count\":{\"count\":0},\"status\":50,\"value\":0,\"int1\":0}");
            Assert.AreEqual(2, screen.notices.entries.Count, "a refused reply changes nothing");
        }
    }

    // Replies the server would never give, with a list left out or null, a null record, or a friend
    // without the name the registry files him by: each handler takes the records it can use, raises
    // nothing and warns of what it skipped.
    [Test]
    public void DamagedRepliesGiveTheHandlersTheRecordsTheyCanUseAndRaiseNothing()
    {
        using (Screen screen = new Screen())
        {
            Natives.BeginLogCapture();
            const string noList = "{\"status\":0,\"entries\":null}";
            const string empty = "{\"status\":0}";
            string damaged = "{\"status\":0,\"entries\":[null,{\"key\":\"5\",\"value\":1}," + Friend("11", "Ana", 3) + "]}";
            foreach (string reply in new[] { noList, empty, damaged })
            {
                screen.friends.OnFriendListLoaded(reply);
                screen.friends.OnRequestListLoaded(reply);
            }
            Assert.AreEqual("Ana", string.Join(",", new List<string>(screen.registry.friends.Keys).ToArray()), "the named friend only");
            Assert.AreEqual("Ana", string.Join(",", new List<string>(screen.registry.requests.Keys).ToArray()), "the named request only");
            Assert.AreEqual(UIFriend.texts[0] + " (1)", screen.Caption(), "the friends counted");

            foreach (string reply in new[] { noList, empty })
            {
                screen.friends.OnSearchLoaded(reply);
                screen.friends.OnNearbyListLoaded(reply);
            }
            screen.friends.OnSearchLoaded(damaged);
            screen.friends.OnShakeListLoaded(damaged);
            Assert.AreEqual(2, screen.friends.searchResults.Count, "the found players but the null record");
            Assert.AreEqual(2, screen.friends.nearbyResults.Count, "the players nearby but the null record");

            screen.friends.OnNotificationsLoaded("{\"status\":0,\"notices\":null,\"count\":null,\"value\":1}");
            Assert.AreEqual(0, screen.notices.entries.Count + screen.notices.flagB, "no notices, no pending requests");
            screen.friends.OnNotificationsLoaded("{\"status\":0,\"notices\":[null,{\"text\":\"Ana\",\"secondText\":\"\"}],\"count\":{\"count\":2}}");
            Assert.AreEqual(1, screen.notices.entries.Count, "the notice but the null record");
            Assert.AreEqual(2, screen.notices.flagB, "and the count");

            string conversation = "{\"status\":0,\"entries\":[null,{\"content\":\"False|0|hi\",\"key\":\"k1\",\"kind\":0,\"value\":0,\"senderId\":-1}]}";
            GameObject closed = new GameObject("Closed chat");
            closed.SetActive(false);
            FriendChat chat = closed.AddComponent<FriendChat>();
            chat.FriendKey = "43";
            foreach (string reply in new[] { noList, empty })
            {
                screen.friends.OnConversationLoaded("42", reply);
                chat.OnMessagesLoaded(reply);
            }
            screen.friends.OnConversationLoaded("42", conversation);
            chat.OnMessagesLoaded(conversation.Replace("k1", "k2"));
            Assert.IsTrue(screen.messages.HasUnreadFrom("42"), "the poll files the friend's message");
            Assert.AreEqual(1, screen.messages.conversations["43"].Count, "the chat files its own");

            GameObject rowObject = new GameObject("Request row");
            rowObject.SetActive(false);
            FriendRequestRow row = rowObject.AddComponent<FriendRequestRow>();
            row.Key = "11";
            row.OnAccepted(noList);
            row.OnAccepted("{\"status\":0,\"entries\":[null,{\"key\":\"6\"}," + Friend("12", "Bea", 2) + "]}");
            Assert.AreEqual("Ana,Bea", string.Join(",", new List<string>(screen.registry.friends.Keys).ToArray()), "the accepted friend named");
            Assert.AreEqual(0, screen.registry.requests.Count, "the request answered");
            OrvunEngine.Object.DestroyImmediate(rowObject);
            OrvunEngine.Object.DestroyImmediate(closed);
            var warned = new List<string>();
            foreach (string line in Natives.EndLogCapture())
                if (line.Contains("the game skipped them") || line.Contains("without a name"))
                    warned.Add(line);
            // Every damaged list says so once: the friend lists and requests (null and nameless), the
            // search and shake (null), the notices, the two conversations, the accepted request (both).
            Assert.AreEqual(11, warned.Count, string.Join(" | ", warned.ToArray()));
            Assert.Contains(string.Format(FriendRegistry.NamelessText, 1), warned[1]);
        }
    }

    // Before the screen starts, Ivor accepts Bobo, who then writes the lines to him.
    static Action<Screen> BoboWrites(params string[] lines)
    {
        return screen => {
            ServerRequestRunTests.LogIn(screen.requests, kAccount, kPassword);
            screen.Answer("Bobo", 1);
            ServerRequestRunTests.LogIn(screen.requests, "bobo01", "pass-Bobo");
            foreach (string line in lines)
                Assert.AreEqual(0, ReplyStatus(ServerRequestRunTests.Replies(done => screen.requests.SendChatMessage(
                    screen.keys["Bobo"], new RecordingDescription { text = screen.id.ToString(), secondText = "False|0|" + line }, done))[0]));
        };
    }

    // A friend's messages written while no chat with him is open are found by the screen's poll and
    // stay unread, marked on his row and listed, until his chat opens; polled again, none repeats.
    [Test]
    public void AFriendsNewMessagesAreFoundByThePollAndStayUnreadUntilHisChatOpens()
    {
        using (Screen screen = new Screen(0, BoboWrites("Hi Ivor", "Are you there?"), "Bobo"))
        {
            string key = screen.keys["Bobo"].ToString();
            Assert.AreEqual("Friends (1)", screen.Caption());
            FriendEntryRow row = screen.friends.rows[key].GetComponent<FriendEntryRow>();
            Assert.IsTrue(row.unreadMark != null && !row.unreadMark.activeSelf, "nothing unread yet");
            ConversationListPanel panel = ConversationListPanel.instance;
            Assert.IsTrue(!panel.list.activeSelf, "no conversation to list");

            screen.friends.PollServer();
            Until(() => screen.messages.unread.Count > 0);
            ServerRequestRunTests.RunUntil(() => false, 0.3);
            Assert.AreEqual(2, screen.messages.unread.Count, "both lines");
            Assert.IsTrue(row.unreadMark.activeSelf, "the row is marked");
            Frame();
            Assert.IsTrue(panel.list.activeSelf, "the conversation is listed");
            screen.friends.PollServer();
            ServerRequestRunTests.RunUntil(() => false, 1);
            Assert.AreEqual(2, screen.messages.unread.Count, "a second poll repeats none");
            Assert.AreEqual(2, screen.messages.conversations[key].Count);

            row.OnOpenChat(null);
            Frame();
            Assert.IsTrue(GameObject.Find(FriendChat.ScreenName) != null, "his chat opens");
            Assert.AreEqual(0, screen.messages.unread.Count, "and reads them");
            Assert.IsTrue(!row.unreadMark.activeSelf, "the mark goes");
        }
    }

    // The chat against the server: its poll at the start brings the friend's lines once, a line
    // typed and sent comes back from the server with its key and is filed as Ivor's own, and the
    // next polls repeat none of them.
    [Test]
    public void TheChatsLinesReachTheServerAndItsPollsFileEachEntryOnce()
    {
        using (Screen screen = new Screen(0, BoboWrites("Hi Ivor"), "Bobo"))
        {
            string key = screen.keys["Bobo"].ToString();
            screen.friends.rows[key].GetComponent<FriendEntryRow>().OnOpenChat(null);
            Frame();
            FriendChat chat = GameObject.Find(FriendChat.ScreenName).GetComponent<FriendChat>();
            Until(() => chat.messageTable.transform.childCount == 1);
            ChatBubble theirs = chat.messageTable.transform.GetChild(0).GetComponent<ChatBubble>();
            Assert.Contains("Bobo", theirs.nameLabel.GetComponent<UITextBlock>().text);
            Assert.AreEqual("Hi Ivor", theirs.textLabel.GetComponent<UITextBlock>().text);
            chat.OnModeToggle(null);
            chat.inputField.GetComponent<UITextField>().value = "Hello Bobo";
            chat.OnSendClicked(null);
            Until(() => chat.messageTable.transform.childCount == 2);
            ChatMessage sent = screen.messages.conversations[key][1];
            Assert.AreEqual("Ivor", sent.senderName, "filed as Ivor's own");
            Assert.IsTrue(!string.IsNullOrEmpty(sent.extraText), "with the server's key");
            chat.PollServer();
            ServerRequestRunTests.RunUntil(() => false, 1);
            Assert.AreEqual(2, screen.messages.conversations[key].Count, "the poll repeats neither");
            Assert.AreEqual(2, chat.messageTable.transform.childCount);
            Assert.Contains("access POST /fetch-chat-messages 200 0 ", screen.server.Log);
        }
    }

    // The friends with unread messages, one row each, counted; a press opens the chat with that
    // friend, and the row goes.
    [Test]
    public void TheUnreadConversationsOpenTheirChatAndGoOnceRead()
    {
        using (Screen screen = new Screen())
        {
            screen.registry.AddFriend(new FriendEntry { name = "Bobby", key = "42" });
            ConversationListPanel panel = ConversationListPanel.instance;
            Assert.IsTrue(panel != null && !panel.detail.activeSelf, "the detail view starts hidden");
            Frame();
            Assert.IsTrue(!panel.list.activeSelf, "nothing unread: no list");
            AvatarModel local = ScreenLinks.LocalAvatar();
            screen.messages.FileConversation("42", JsonText.Read<ConversationReply>(Conversation("k1", "k2")), local);
            screen.messages.FileConversation("43", JsonText.Read<ConversationReply>(Conversation("k3")), local);
            Frame();
            Assert.IsTrue(panel.list.activeSelf, "unread messages: the list shows");
            panel.ShowDetail(null);
            Frame();
            var labels = new List<string>();
            foreach (Transform row in panel.rowGrid.transform)
                labels.Add(row.Find(ConversationRow.ButtonName + "/" + ConversationRow.LabelName).GetComponent<UITextBlock>().text);
            Assert.AreEqual("Bobby (2)|43 (1)", string.Join("|", labels.ToArray()), "named by the registry, else by key");
            ConversationRow bobby = panel.rowGrid.transform.GetChild(0).GetComponent<ConversationRow>();
            bobby.OnPress(null);
            Assert.IsTrue(!panel.detail.activeSelf, "the press hides the detail view");
            Frame();
            GameObject chat = GameObject.Find(FriendChat.ScreenName);
            Assert.IsTrue(chat != null && chat.GetComponent<FriendChat>().FriendKey == "42", "the chat with the friend opens");
            Assert.AreEqual(1, panel.rowGrid.transform.childCount, "the row goes");
            Assert.IsTrue(!screen.messages.HasUnreadFrom("42") && screen.messages.HasUnreadFrom("43"), "the chat reads its friend's messages");
            ConversationRow other = panel.rowGrid.transform.GetChild(0).GetComponent<ConversationRow>();
            other.OnPress(null);
            Frame();
            Assert.IsTrue(GameObject.Find(FriendChat.ScreenName) == null, "a press with a chat open closes it");
            Assert.AreEqual(1, panel.rowGrid.transform.childCount, "and keeps the row");
        }
    }
}
}
