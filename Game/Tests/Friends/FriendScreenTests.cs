using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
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

namespace OrvunGameTests
{
// The friend screen on the game bundle's prefabs, hosted as the friends scene hosts it, with the
// local player "Ivo" (77); the replies are given in the server's form (Server/PROTOCOL.md) and the
// requests go to a port nobody answers.
public class FriendScreenTests
{
    sealed class Screen : IDisposable
    {
        public readonly GameObject root;
        public readonly FriendRegistry registry;
        public readonly NotificationStore notices;
        public readonly MessageStore messages;
        public readonly PrefabHost host;
        public readonly UIFriend friends;
        readonly long saved = GameUtil.userId;

        public Screen() : this(0) { }

        public Screen(int pendingRequests)
        {
            Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
            LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
            root = ServiceRoot.New();
            root.AddComponent<ServerRequests>().baseUrl = "http://127.0.0.1:9";
            registry = root.AddComponent<FriendRegistry>();
            notices = root.AddComponent<NotificationStore>();
            notices.flagB = pendingRequests;
            GameObject utility = new GameObject(PanelAccess.UtilityName);
            utility.transform.parent = root.transform;
            GameUtil.userId = 77;
            utility.AddComponent<GameUtil>().GetOrCreateDancer(77, false, "Ivo", 1);
            GameObject store = new GameObject(MessageStore.ObjectName);
            store.transform.parent = root.transform;
            messages = store.AddComponent<MessageStore>();
            host = new GameObject(PrefabHost.ObjectName).AddComponent<PrefabHost>();
            Frame();
            friends = host.Get(PrefabHost.FriendScreenName).GetComponent<UIFriend>();
            Frame();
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

    [Test]
    public void ARepliedListShowsOneFrameLaterAndOnlyTheLastKindAskedForIsBuilt()
    {
        using (Screen screen = new Screen())
        {
            Assert.AreEqual("", screen.friends.CurrentTab(), "no tab is selected before the first reply");
            Assert.AreEqual("hidden", screen.Status());
            screen.friends.OnFriendListLoaded(List(Friend("11", "Ana", 3), Friend("12", "Bo", 4), Friend("13", "Cy", 5)));
            Assert.AreEqual(UIFriend.FriendsTabName, screen.friends.CurrentTab());
            Assert.AreEqual("Friends (3)", screen.Caption());
            Assert.AreEqual(0, screen.friends.listContainer.transform.childCount, "nothing before the next frame");
            Frame();
            AssertRows(new[] { "FriendEntryRow Ana", "FriendEntryRow Bo", "FriendEntryRow Cy" }, screen.Rows());
            Assert.AreEqual("12", screen.friends.rows["12"].GetComponent<FriendEntryRow>().GetFriendKey());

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
        }
    }

    [Test]
    public void TheRequestBadgeShowsWhileRequestsWaitUntilTheRequestsAreListed()
    {
        foreach (int pending in new[] { 0, 2 })
            using (Screen screen = new Screen(pending))
            {
                Assert.AreEqual(pending != 0, screen.friends.requestBadge.activeSelf, pending + " waiting");
                screen.friends.OnRequestListLoaded(List(Friend("31", "Fay", 1), Friend("32", "Gus", 2)));
                Assert.IsTrue(!screen.friends.requestBadge.activeSelf, pending + ": listed, the badge goes");
                Frame();
                AssertRows(new[] { "FriendRequestRow Fay", "FriendRequestRow Gus" }, screen.Rows());
                Assert.AreEqual("31", screen.friends.rows["31"].GetComponent<FriendRequestRow>().Key);
            }
    }

    // Accepting files the friends the reply lists and shows the requests left; refusing files none.
    [Test]
    public void AnAnsweredRequestLeavesTheListAndOnlyAnAcceptAddsFriends()
    {
        using (Screen screen = new Screen())
        {
            screen.friends.OnRequestListLoaded(List(Friend("31", "Fay", 1), Friend("32", "Gus", 2), Friend("33", "Hal", 3)));
            Frame();
            FriendRequestRow fay = screen.friends.rows["31"].GetComponent<FriendRequestRow>();
            fay.OnAccepted(List(Friend("31", "Fay", 1), Friend("40", "Ida", 4), Friend("41", "Jo", 5)));
            Assert.AreEqual(3, screen.registry.friends.Count, "the reply's friends");
            Assert.AreEqual("Friends (3)", screen.Caption());
            Assert.IsTrue(!screen.registry.requests.ContainsKey("Fay"), "the accepted request goes");
            Frame();
            AssertRows(new[] { "FriendRequestRow Gus", "FriendRequestRow Hal" }, screen.Rows());

            FriendRequestRow gus = screen.friends.rows["32"].GetComponent<FriendRequestRow>();
            gus.OnRejected(List(Friend("31", "Fay", 1), Friend("40", "Ida", 4), Friend("41", "Jo", 5)));
            Assert.AreEqual(3, screen.registry.friends.Count, "a refusal adds no friend");
            Assert.AreEqual(1, screen.registry.requests.Count);
            Frame();
            AssertRows(new[] { "FriendRequestRow Hal" }, screen.Rows());

            FriendRequestRow hal = screen.friends.rows["33"].GetComponent<FriendRequestRow>();
            hal.OnAccepted("{\"status\":28,\"entries\":[]}");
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
            using (Screen screen = new Screen())
            {
                screen.friends.OnNearbyTab(null);
                string locating = LocalizedText.GetText(10024);
                Assert.AreEqual(UIFriend.NearbyTabName, screen.friends.CurrentTab());
                screen.friends.OnNearbyLocation("1,0,0");
                Assert.AreEqual(locating, screen.Status(), "a failed location searches nothing and keeps locating");
                screen.friends.OnNearbyListLoaded(List());
                Assert.AreEqual(LocalizedText.GetText(10025), screen.Status(), "nobody found");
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
            Frame();
            Assert.IsTrue(!friends.shaking, "no tab selected: no shake");
            friends.OnShakeTab(null);
            Assert.AreEqual(LocalizedText.GetText(10023), screen.Status());
            friends.baseAcceleration = now + new Vector3(0, 2f, 0);
            Frame();
            Assert.IsTrue(!friends.shaking, "exactly 2 g");
            friends.baseAcceleration = now + new Vector3(0, 0, 2.01f);
            Frame();
            Assert.IsTrue(friends.shaking, "2.01 g");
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
            foreach (string sender in new[] { "42", "43", "42" })
                screen.messages.unread.Add(new ChatMessage { senderName = sender, receiverName = "Ivo", content = "False|0|hi" });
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
