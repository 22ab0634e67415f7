using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Friends;
using OrvunGame.Lobby;
using OrvunGame.Panels;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The lobby's profile, ranking and play gift panels and the friend list popup on the game
// bundle's prefabs, in the lobby of the panel manager's tests, against the real game server with
// the local player "Dee" logged in. Replies the server would never give are given in its form.
public class SocialPanelTests
{
    static void Frame() { SceneNatives.RunFrame(0.02f, 0); }

    static void Frames(double seconds) { ServerRequestRunTests.RunUntil(() => false, seconds); }

    static int Count(string text, string part)
    {
        int count = 0;
        for (int at = text.IndexOf(part, StringComparison.Ordinal); at >= 0; at = text.IndexOf(part, at + 1, StringComparison.Ordinal))
            ++count;
        return count;
    }

    // Every request but the heartbeat, which beats on its own.
    static int Sent(ServerRequestRunTests.GameServer server)
    {
        return Count(server.Log, "access POST") - Count(server.Log, "access POST /heartbeat ");
    }

    static int Posts(ServerRequestRunTests.GameServer server, string path) { return Count(server.Log, "access POST /" + path + " "); }

    // Runs until the server has answered that many posts to the path, and the reply is in.
    static void WaitFor(ServerRequestRunTests.GameServer server, string path, int count)
    {
        ServerRequestRunTests.RunUntil(() => Posts(server, path) >= count, 20);
        Assert.AreEqual(count, Posts(server, path), path);
        Frames(0.3);
    }

    static void Press(string name)
    {
        GameObject button = GameObject.Find(name);
        Assert.IsTrue(button != null, name + " is shown");
        UIEventHooks hooks = button.GetComponent<UIEventHooks>();
        Assert.IsTrue(hooks != null && hooks.clickHook != null, name + " is bound");
        hooks.clickHook(button);
    }

    static string Text(string name) { return GameObject.Find(name).GetComponent<UITextBlock>().text; }

    static UIAtlasImage Image(string name) { return GameObject.Find(name).GetComponent<UIAtlasImage>(); }

    static object Stored(ServerRequestRunTests.GameServer server, string sql) { return server.Query(sql); }

    static GameObject Open(PanelManagerTests.Lobby lobby, string name)
    {
        lobby.manager.OpenPanel(name);
        Frame();
        GameObject panel = lobby.manager.openPanels[name];
        Assert.IsTrue(panel != null, name + " is open");
        return panel;
    }

    static void Close(PanelManagerTests.Lobby lobby, string name)
    {
        lobby.manager.ClosePanel(name);
        Frame();
    }

    [Test]
    public void TheProfileShowsThePlayersValuesAndTheStoredGoal()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        using (var lobby = new PanelManagerTests.Lobby(0, server))
        {
            WaitFor(server, "get-player-info", 1);
            // The server sends the goal of the player's level, so the bar has something to divide by.
            Assert.AreEqual(100, lobby.player.levelProgressGoal, "the stored goal of level 1");
            var cases = new[] {
                new { icon = (string)null, member = 0, progress = 50, goal = 0, shown = ProfilePanel.DefaultIcon,
                      memberText = ProfilePanel.NoMembershipText, badge = false, bar = 0f },
                new { icon = "", member = 2, progress = 50, goal = -5, shown = ProfilePanel.DefaultIcon,
                      memberText = "2", badge = true, bar = 0f },
                new { icon = "HeadIcon3", member = 1, progress = 50, goal = 200, shown = "HeadIcon3",
                      memberText = "1", badge = true, bar = 0.25f },
            };
            foreach (var c in cases)
            {
                string what = "icon " + (c.icon ?? "null") + ", grade " + c.member + ", goal " + c.goal;
                AvatarModel player = lobby.player;
                player.headIcon = c.icon;
                player.membership = c.member;
                player.levelProgress = c.progress;
                player.levelProgressGoal = c.goal;
                player.signature = "Step by step";
                player.statOne = 11;
                player.statTwo = 22;
                Open(lobby, PanelManager.ProfilePanelName);
                Assert.AreEqual(c.shown, Image(ProfilePanel.HeadIconName).spriteLabel, what);
                Assert.AreEqual(c.memberText, Text(ProfilePanel.MembershipLabelName), what);
                Assert.AreEqual(c.badge, Image(ProfilePanel.MembershipBadgeName).enabled, what);
                Assert.AreEqual(c.bar, GameObject.Find(ProfilePanel.ProgressBarName).GetComponent<UIValueSlider>().value, what);
                Assert.AreEqual("Dee", Text(ProfilePanel.NameLabelName), what);
                Assert.AreEqual(player.level.ToString(), Text(ProfilePanel.LevelLabelName), what);
                Assert.AreEqual("11", Text(ProfilePanel.FirstStatLabelName), what);
                Assert.AreEqual("22", Text(ProfilePanel.SecondStatLabelName), what);
                Assert.AreEqual("Step by step", GameObject.Find(ProfilePanel.SignatureName).GetComponent<UITextField>().value, what);
                Close(lobby, PanelManager.ProfilePanelName);
            }
        }
    }

    // The signature kept is the one the server answers it stored; one longer than the server keeps
    // is refused with a notice and never sent.
    [Test]
    public void ASavedSignatureIsTheStoredOneAndATooLongOneIsNotSent()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        using (var lobby = new PanelManagerTests.Lobby(0, server))
        {
            WaitFor(server, "get-player-info", 1);
            Open(lobby, PanelManager.ProfilePanelName);
            UITextField field = GameObject.Find(ProfilePanel.SignatureName).GetComponent<UITextField>();
            var cases = new[] {
                new { text = "Dancing since spring", sent = true },
                new { text = new string('\u00e9', 64), sent = true }, // 128 bytes: the most the server keeps
                new { text = new string('\u00e9', 65), sent = false },
                new { text = "", sent = true },
            };
            int posts = 0;
            string kept = lobby.player.signature;
            foreach (var c in cases)
            {
                string what = c.text.Length + " characters";
                field.value = c.text;
                Press(ProfilePanel.SaveButtonName);
                if (c.sent)
                {
                    WaitFor(server, "set-signature", ++posts);
                    kept = c.text;
                    Assert.AreEqual(c.text, Stored(server, "SELECT signature FROM players WHERE id = " + lobby.id), what);
                }
                else
                {
                    Frames(0.5);
                    Assert.AreEqual(posts, Posts(server, "set-signature"), what + ": nothing sent");
                    AlertPopup alert = GameObject.Find(PopupUtil.AlertName).GetComponent<AlertPopup>();
                    Assert.Contains(LocalizedText.GetText(ProfilePanel.SignatureTooLongText), alert.message);
                    OrvunEngine.Object.DestroyImmediate(alert.gameObject);
                }
                Assert.AreEqual(kept, lobby.player.signature, what);
            }
        }
    }

    // The picker's three cells are made once; a clicked icon shows at once and is kept as the server
    // stored it, and a refused change shows the stored icon again.
    [Test]
    public void AHeadIconIsPickedFromCellsMadeOnceAndARefusalShowsTheStoredOne()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        using (var lobby = new PanelManagerTests.Lobby(0, server))
        {
            WaitFor(server, "get-player-info", 1);
            GameObject panel = Open(lobby, PanelManager.ProfilePanelName);
            ProfilePanel profile = panel.GetComponent<ProfilePanel>();
            Assert.IsTrue(GameObject.Find(ProfilePanel.PickerName) == null, "the picker starts hidden");
            for (int i = 0; i < 2; ++i)
            {
                Press(ProfilePanel.PickerButtonName);
                Frame();
                Transform cells = GameObject.Find(ProfilePanel.CellParentName).transform;
                Assert.AreEqual(3, cells.childCount, "opening " + (i + 1));
                for (int c = 0; c < 3; ++c)
                {
                    Assert.AreEqual(ProfilePanel.IconNames[c], cells.GetChild(c).name);
                    Assert.AreEqual(ProfilePanel.IconNames[c],
                                    cells.GetChild(c).Find(ProfilePanel.CellIconName).GetComponent<UIAtlasImage>().spriteLabel);
                }
                Press(ProfilePanel.PickerCloseButtonName);
                Assert.IsTrue(GameObject.Find(ProfilePanel.PickerName) == null, "closed");
            }
            Press(ProfilePanel.PickerButtonName);
            Frame();
            Press("HeadIcon2");
            Assert.AreEqual("HeadIcon2", Image(ProfilePanel.HeadIconName).spriteLabel, "shown at once");
            WaitFor(server, "set-head-icon", 1);
            Assert.AreEqual("HeadIcon2", lobby.player.headIcon);
            Assert.AreEqual("HeadIcon2", Stored(server, "SELECT head_icon FROM players WHERE id = " + lobby.id));
            // A click whose change is refused.
            Image(ProfilePanel.HeadIconName).spriteLabel = "HeadIcon3";
            profile.OnHeadIconReply("{\"text\":\"\",\"status\":28}");
            Assert.AreEqual("HeadIcon2", Image(ProfilePanel.HeadIconName).spriteLabel, "the stored icon again");
            Assert.AreEqual("HeadIcon2", lobby.player.headIcon);
        }
    }

    static UITextBlock RowLabel(GameObject row, string key) { return row.transform.Find(key).GetComponent<UITextBlock>(); }

    // The row's release at a height after its press at another: a swipe.
    static void Swipe(GameObject row, float from, float to)
    {
        UIEventHooks hooks = row.GetComponent<UIEventHooks>();
        GameNatives.SetMousePosition(200, from);
        hooks.pressHook(row, true);
        GameNatives.SetMousePosition(200, to);
        hooks.pressHook(row, false);
    }

    [Test]
    public void TheRankingShowsAPageOfRowsPagedBySwipesAndTellsAnUnrankedPlayerSo()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            // Three players before Dee, all of level 1: the level ranking takes them in turn.
            var others = ServerRequestRunTests.NewRoot(server.address);
            string[] names = { "Ann", "Bea", "Cid" };
            foreach (string name in names)
                ServerRequestRunTests.NewPlayer(others, name.ToLowerInvariant() + "rank", "pass-" + name, 1, name);
            using (var lobby = new PanelManagerTests.Lobby(0, server))
            {
                GameObject panel = Open(lobby, PanelManager.RankingPanelName);
                RankingPanel ranking = panel.GetComponent<RankingPanel>();
                WaitFor(server, "get-ranking", 1);
                Assert.AreEqual(LocalizedText.GetText(10026), Text(RankingPanel.TitleLabelName));
                Assert.AreEqual("4", Text(RankingPanel.OwnRankLabelName));
                // The value columns are headed by what they hold in this kind.
                Assert.AreEqual("Level", Text(RankingPanel.FirstHeadName));
                Assert.AreEqual("Progress", Text(RankingPanel.SecondHeadName));
                string[] shown = { "Ann", "Bea", "Cid", "Dee" };
                for (int i = 0; i < RankingPanel.Rows; ++i)
                {
                    GameObject row = ranking.cells[i.ToString()];
                    Assert.AreEqual(i < shown.Length, row.activeSelf, "row " + i);
                    if (i >= shown.Length)
                        continue;
                    Assert.AreEqual(shown[i], RowLabel(row, RankingRow.NameKey).text);
                    Assert.AreEqual(RankingRow.RankPrefix + (i + 1), RowLabel(row, RankingRow.RankKey).text);
                    Assert.AreEqual("1", RowLabel(row, RankingRow.FirstValueKey).text, "the level");
                    Color colour = i < 3 ? Color.yellow : Color.white;
                    Assert.AreEqual(colour, RowLabel(row, RankingRow.NameKey).color, "row " + i);
                    Assert.AreEqual(colour, RowLabel(row, RankingRow.SecondValueKey).color, "row " + i);
                    Assert.AreEqual(i < 3, row.transform.Find(RankingRow.MedalKey).gameObject.activeSelf, "row " + i + "'s medal");
                }
                GameObject first = ranking.cells["0"];
                // A tap pages nowhere; a swipe down on page 0 asks for page 0 again.
                Swipe(first, 300, 300);
                Swipe(first, 300, 200);
                WaitFor(server, "get-ranking", 2);
                Assert.AreEqual(0, ranking.page);
                // Page 1 is empty: the rows keep page 0, and the page steps back.
                Swipe(first, 200, 300);
                WaitFor(server, "get-ranking", 3);
                Assert.AreEqual(0, ranking.page);
                Assert.AreEqual("Ann", RowLabel(first, RankingRow.NameKey).text);
                // The current kind's tab sends nothing.
                Press(RankingPanel.TabNames[2]);
                Frames(0.5);
                Assert.AreEqual(3, Posts(server, "get-ranking"));
                // Nobody danced a song: on the score ranking Dee is unranked, and no rows are left
                // of the level ranking.
                Press(RankingPanel.TabNames[1]);
                WaitFor(server, "get-ranking", 4);
                Assert.AreEqual(LocalizedText.GetText(RankingPanel.UnrankedText), Text(RankingPanel.OwnRankLabelName));
                Assert.AreEqual(LocalizedText.GetText(10027), Text(RankingPanel.TitleLabelName));
                Assert.AreEqual("Best scores", Text(RankingPanel.FirstHeadName));
                Assert.AreEqual("Songs", Text(RankingPanel.SecondHeadName));
                for (int i = 0; i < RankingPanel.Rows; ++i)
                    Assert.IsTrue(!ranking.cells[i.ToString()].activeSelf, "no level rows under the score's title: row " + i);
            }
        }
    }

    static void Gift(ServerRequestRunTests.GameServer server, long to, string from, int plays)
    {
        Stored(server, "INSERT INTO notices(player_id, text, second_text, value) VALUES(" + to + ", '" + from + "', '', " + plays + ")");
    }

    static string IconSprite(int icon)
    {
        return GameObject.Find(PanelManager.PlayCountIconsName).transform.Find(icon.ToString()).GetComponent<UIAtlasImage>().spriteLabel;
    }

    // Each collection's count is stored as the play count and shown: a new player's 6 plays leave
    // the label 0, one gift of 3 makes 9 and the label 3.
    [Test]
    public void GiftsAreCollectedOneByOneOrAllAtOnceAndTheCountIsStored()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        using (var lobby = new PanelManagerTests.Lobby(0, server))
        {
            WaitFor(server, "get-player-info", 1);
            Assert.AreEqual(6, lobby.player.playCount);
            Assert.AreEqual(0, lobby.countLabel.count);
            // No gifts: no rows, and a note that says so.
            GameObject panel = Open(lobby, PanelManager.PlayGiftPanelName);
            WaitFor(server, "get-play-gifts", 1);
            Assert.AreEqual(0, GameObject.Find(PlayGiftPanel.ContainerName).transform.childCount);
            Assert.IsTrue(GameObject.Find(PlayGiftPanel.EmptyNoteName) != null, "the note of no gifts");
            Close(lobby, PanelManager.PlayGiftPanelName);
            Assert.IsTrue(panel == null, "closed");

            Gift(server, lobby.id, "Ann", 3);
            Gift(server, lobby.id, "Bea", 2);
            Gift(server, lobby.id, "Cid", 4);
            GameObject listed = Open(lobby, PanelManager.PlayGiftPanelName);
            WaitFor(server, "get-play-gifts", 2);
            Transform rows = GameObject.Find(PlayGiftPanel.ContainerName).transform;
            Assert.AreEqual(3, rows.childCount);
            Assert.IsTrue(GameObject.Find(PlayGiftPanel.EmptyNoteName) == null, "no note over the rows");
            string accept = LocalizedText.GetText(PlayGiftRow.AcceptText);
            for (int i = 0; i < 3; ++i)
                Assert.AreEqual(new[] { "Ann", "Bea", "Cid" }[i] + accept,
                                rows.GetChild(i).Find(PlayGiftRow.LabelPath).GetComponent<UITextBlock>().text);
            GameObject annRow = rows.GetChild(0).gameObject;
            annRow.GetComponent<PlayGiftRow>().OnRowPressed(annRow, true);
            WaitFor(server, "collect-gift", 1);
            Assert.IsTrue(annRow == null, "the collected row is gone");
            Assert.AreEqual(9, lobby.player.playCount);
            Assert.AreEqual(3, lobby.countLabel.count);
            Assert.AreEqual(-1, lobby.countLabel.countdown, "a positive count stops the countdown");
            for (int i = 0; i < PanelManager.PlayIcons; ++i)
                Assert.AreEqual(PanelManager.PlayOnSprite, IconSprite(i), "icon " + i);
            Assert.AreEqual(9L, Stored(server, "SELECT play_count FROM players WHERE id = " + lobby.id));

            Press(PlayGiftPanel.CollectButtonName);
            WaitFor(server, "collect-all-gifts", 1);
            Assert.AreEqual(0, rows.childCount, "every row goes");
            Assert.IsTrue(GameObject.Find(PlayGiftPanel.EmptyNoteName) != null, "collected, the note says none is left");
            Assert.AreEqual(0, listed.GetComponent<PlayGiftPanel>().entries.Count, "so a second press finds nothing to collect");
            Assert.AreEqual(15, lobby.player.playCount);
            Assert.AreEqual(9, lobby.countLabel.count);
            Assert.AreEqual(15L, Stored(server, "SELECT play_count FROM players WHERE id = " + lobby.id));
            Press(PlayGiftPanel.CloseButtonName);
            Frame();
            Assert.IsTrue(!lobby.manager.IsPanelOpen(PanelManager.PlayGiftPanelName), "closed by the manager");
        }
    }

    [Test]
    public void TheFriendListHasARowPerFriendAndOffersNoneOfItsButtonsThatChangeNothing()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        using (var lobby = new PanelManagerTests.Lobby(0, server))
        {
            FriendRegistry registry = GameObject.Find(PanelAccess.RootName).AddComponent<FriendRegistry>();
            var cases = new[] { new string[0], new[] { "Ann", "Bea", "Cid" } };
            foreach (string[] friends in cases)
            {
                foreach (string name in friends)
                    registry.AddFriend(new FriendEntry { name = name, key = name });
                lobby.manager.OpenFriendList(null);
                // The popup fills once the server has said who the friends are.
                ServerRequestRunTests.RunUntil(() => GameObject.Find(FriendListPopup.ListName).transform.childCount != 0 ||
                                                     GameObject.Find(FriendListPopup.EmptyNoteName) != null, 20);
                Transform rows = GameObject.Find(FriendListPopup.ListName).transform;
                Assert.AreEqual(friends.Length, rows.childCount, friends.Length + " friends");
                // With none, a note says so where the rows would stand.
                Assert.AreEqual(friends.Length == 0, GameObject.Find(FriendListPopup.EmptyNoteName) != null,
                                "the note of no friends with " + friends.Length);
                // The buttons that change nothing are not offered.
                foreach (string button in FriendListPopup.FurtherButtonNames)
                    Assert.IsTrue(GameObject.Find(button) == null, button + " is shown");
                Press(FriendListPopup.CloseButtonName);
                Frame();
                Assert.IsTrue(GameObject.Find(FriendListPopup.ListName) == null, "the popup closed");
            }
        }
    }
}
}
