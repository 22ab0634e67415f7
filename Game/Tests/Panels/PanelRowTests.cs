using System;
using System.Collections.Generic;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGameTests.LaterScreens;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.FriendsFlow;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Lobby;
using OrvunGame.Messages;
using OrvunGame.Panels;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Settings;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The rows and list entries on the game bundle's own row prefabs, with the game's texts and song
// table; the screens later issues build are stand-ins of their class names. Their calls to the
// lobby's panel manager are tested on the real one (PanelManagerTests).
public class PanelRowTests
{
    static void Frame() { SceneNatives.RunFrame(0.02f, 0); }

    static GameObject NewRow(string prefab)
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
        LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
        GameObject source = Resources.Load("rows/" + prefab) as GameObject;
        Assert.IsTrue(source != null, "the bundle has the prefab rows/" + prefab);
        GameObject row = OrvunEngine.Object.Instantiate(source) as GameObject;
        Frame();
        return row;
    }

    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    static MusicItemTable NewSongs()
    {
        GameObject root = ServiceRoot.New();
        MusicItemTable songs = root.AddComponent<MusicItemTable>();
        songs.Load(File.ReadAllText(Path.Combine(Path.GetDirectoryName(GameTestPaths.LocalizedTexts), "Songs.xml")));
        return songs;
    }

    static T NewScreen<T>(string name) where T : Component
    {
        GameObject old = GameObject.Find(name);
        if (old != null)
            OrvunEngine.Object.DestroyImmediate(old);
        return new GameObject(name).AddComponent<T>();
    }

    [Test]
    public void ShopDurationsPricesAndCurrenciesShowInTheirWidgets()
    {
        GameObject row = NewRow("shopitemrow");
        ShopItemRow shop = row.GetComponent<ShopItemRow>();
        var durations = new[] {
            new { seconds = -1, text = "Permanent" },
            new { seconds = 0, text = "0 days left" },
            new { seconds = 86399, text = "0 days left" },
            new { seconds = 86400, text = "1 days left" },
            new { seconds = 172800, text = "2 days left" },
        };
        foreach (var d in durations)
        {
            shop.SetDuration(d.seconds);
            Assert.AreEqual(d.text, PrefabParts.Label(row, ShopItemRow.DurationKey), d.seconds + " seconds");
        }
        shop.SetPrice(1250);
        Assert.AreEqual("1250", PrefabParts.Label(row, ShopItemRow.PriceKey));
        for (int i = 0; i < ShopItemRow.CurrencySprites.Length; ++i)
        {
            shop.SetCurrency(i);
            Assert.AreEqual(ShopItemRow.CurrencySprites[i], PrefabParts.Sprite(row, ShopItemRow.CurrencyKey), "currency " + i);
        }
        Assert.Throws<IndexOutOfRangeException>(() => shop.SetCurrency(2));
        OrvunEngine.Object.DestroyImmediate(row);
    }

    static string Equip(int id, int kind, string label)
    {
        return "<Equip id='" + id + "' name='asset" + id + "' detail='' equip='' item='' number1='100' number3='2' kind='" +
               kind + "' version='1' number2='0' label='" + label + "'/>";
    }

    // A shop row of an item, with the game's service root holding the equipment table.
    static ShopItemRow NewShopRow(int itemId)
    {
        GameObject root = ServiceRoot.New();
        EquipItemTable table = root.AddComponent<EquipItemTable>();
        Assert.IsTrue(table.Load("equip.xml", () => "<Table>" + Equip(31, 4, "Red Cap") + Equip(32, EquipItem.SetType, "Ten Plays") +
                                                    "</Table>"), "the items are read");
        ShopItemRow row = NewRow("shopitemrow").GetComponent<ShopItemRow>();
        row.SetItemId(itemId);
        return row;
    }

    // Trying an item on is the player run's (Testing/PlayerRuns/GameContent/ShopRunTests.cpp): it
    // fetches real bundles.
    [Test]
    public void APressedBuyAtOnceItemIsOfferedForSale()
    {
        ShopItemRow sold = NewShopRow(32);
        sold.OnPress(false);
        Assert.IsTrue(GameObject.Find(PopupUtil.ConfirmName) == null, "nothing before the touch goes down");
        sold.OnPress(true);
        GameObject confirm = GameObject.Find(PopupUtil.ConfirmName);
        Assert.IsTrue(confirm != null, "the purchase is asked for");
        Assert.AreEqual(LocalizedText.GetText(ShopItemRow.BuyQuestionText) + "Ten Plays",
                        PrefabParts.Label(confirm, PopupUtil.MessageLabelName));
        OrvunEngine.Object.DestroyImmediate(confirm);
        OrvunEngine.Object.DestroyImmediate(sold.gameObject);
    }

    [Test]
    public void ABoughtItemsReplySetsTheBalancesAndTheCounterItsKindNames()
    {
        GameUtil util = NewScreen<GameUtil>(PanelAccess.UtilityName);
        long saved = GameUtil.userId;
        GameUtil.userId = 78;
        try
        {
            AvatarModel local = util.GetOrCreateDancer(78, false, "Me", 1);
            ShopItemRow row = NewShopRow(32);
            var cases = new[] {
                new { kind = 1, status = 0, n3 = 500, n4 = 40, n12 = 0, n13 = 6 },
                new { kind = 3, status = 0, n3 = 400, n4 = 30, n12 = 6, n13 = 0 },
                new { kind = 2, status = 0, n3 = 300, n4 = 20, n12 = 0, n13 = 0 },
                new { kind = 0, status = 0, n3 = 200, n4 = 10, n12 = 0, n13 = 0 },
                new { kind = 1, status = 22, n3 = 7, n4 = 7, n12 = 7, n13 = 7 },
            };
            foreach (var c in cases)
            {
                local.number3 = local.number4 = local.number12 = local.number13 = 7;
                if (c.status == 0)
                    local.number12 = local.number13 = 0;
                row.OnBought("{\"status\":" + c.status + ",\"int1\":" + c.n3 + ",\"int2\":" + c.n4 + ",\"int3\":6,\"int4\":" + c.kind + "}");
                string what = "kind " + c.kind + ", status " + c.status;
                Assert.AreEqual(c.n3, local.number3, what);
                Assert.AreEqual(c.n4, local.number4, what);
                Assert.AreEqual(c.n12, local.number12, what);
                Assert.AreEqual(c.n13, local.number13, what);
            }
            OrvunEngine.Object.DestroyImmediate(row.gameObject);
        }
        finally
        {
            GameUtil.userId = saved;
            OrvunEngine.Object.DestroyImmediate(util.gameObject);
        }
    }

    [Test]
    public void GradesZeroAndSixShareTheirSpriteAndOtherIndicesAreOutOfRange()
    {
        GameObject resultObject = NewRow("resultrow");
        GameObject musicObject = NewRow("musiclistentry");
        ResultRow result = resultObject.GetComponent<ResultRow>();
        MusicListEntry music = musicObject.GetComponent<MusicListEntry>();
        var shown = new List<string>();
        for (int grade = 0; grade <= 6; ++grade)
        {
            result.SetGrade(grade);
            music.SetGrade(grade);
            Assert.AreEqual(PrefabParts.Sprite(resultObject, ResultRow.GradeKey), PrefabParts.Sprite(musicObject, MusicListEntry.GradeKey), "grade " + grade);
            shown.Add(PrefabParts.Sprite(resultObject, ResultRow.GradeKey));
        }
        Assert.AreEqual(shown[0], shown[6], "grades 0 and 6");
        Assert.AreEqual(6, new HashSet<string>(shown).Count, "six distinct sprites");
        foreach (int outside in new[] { -1, 7 })
        {
            Assert.Throws<IndexOutOfRangeException>(() => result.SetGrade(outside));
            Assert.Throws<IndexOutOfRangeException>(() => music.SetGrade(outside));
        }
        OrvunEngine.Object.DestroyImmediate(resultObject);
        OrvunEngine.Object.DestroyImmediate(musicObject);
    }

    [Test]
    public void TheBaseSettersSkipUnknownKeysAndObjectsWithoutTheirWidget()
    {
        GameObject row = NewRow("resultrow");
        ResultRow result = row.GetComponent<ResultRow>();
        result.SetName("Mira");
        result.SetLevelText("Lv 7");
        result.SetScore(98765);
        result.SetValue(120);
        result.SetRank(3);
        var expected = new[] {
            new { key = ResultRow.NameKey, text = "Mira" }, new { key = ResultRow.LevelKey, text = "Lv 7" },
            new { key = ResultRow.ScoreKey, text = "98765" }, new { key = ResultRow.ValueKey, text = "120" + ResultRow.ValueSuffix },
            new { key = ResultRow.RankKey, text = "3" + ResultRow.RankSuffix },
        };
        foreach (var e in expected)
        {
            Assert.AreEqual(e.text, PrefabParts.Label(row, e.key), e.key);
            Assert.AreEqual(e.text, result.GetText(e.key), "read back " + e.key);
        }
        // The grade is an image, the buttons have no label of their own; an unknown key is nobody.
        Assert.AreEqual("", result.GetText(ResultRow.GradeKey));
        Assert.AreEqual("", result.GetText(ResultRow.FollowButton));
        Assert.AreEqual("", result.GetText("NoSuchKey"));
        result.SetText("NoSuchKey", "x");
        result.SetSpriteName(ResultRow.NameKey, "window");
        result.SetColor(ResultRow.GradeKey, 1, 0, 0, 1);
        Assert.AreEqual("Mira", PrefabParts.Label(row, ResultRow.NameKey));
        result.SetColor(ResultRow.NameKey, 1, 0, 0, 0.5f);
        Assert.AreEqual(new Color(1, 0, 0, 0.5f), PanelAccess.FindDescendant(row, ResultRow.NameKey).GetComponent<UITextBlock>().color);
        Assert.Throws<ArgumentException>(() => result.widgets.Add(ResultRow.NameKey, row));
        OrvunEngine.Object.DestroyImmediate(row);
    }

    [Test]
    public void StarsShowUpToSixAndEachCountShowsTheFirstOnes()
    {
        GameObject row = NewRow("musiclistentry");
        MusicListEntry entry = row.GetComponent<MusicListEntry>();
        Assert.AreEqual(MusicListEntry.StarCount, entry.stars.Count);
        var cases = new[] { new { n = 0, shown = 0 }, new { n = 3, shown = 3 }, new { n = 6, shown = 6 }, new { n = 9, shown = 6 } };
        foreach (var c in cases)
        {
            entry.SetStars(c.n);
            for (int i = 0; i < MusicListEntry.StarCount; ++i)
            {
                Assert.AreEqual(i.ToString(), entry.stars[i].name);
                Assert.AreEqual(i < c.shown, entry.stars[i].activeSelf, "star " + i + " of " + c.n);
            }
        }
        OrvunEngine.Object.DestroyImmediate(row);
    }

    [Test]
    public void AStarHolderWithoutAllSixStarsIsRefusedAndNoHolderLeavesNoStars()
    {
        GameObject entryObject = new GameObject("Entry");
        GameObject holder = new GameObject(MusicListEntry.StarsName);
        holder.transform.parent = entryObject.transform;
        for (int i = 0; i < 5; ++i)
            new GameObject(i.ToString()).transform.parent = holder.transform;
        string log = Logged(() => entryObject.AddComponent<MusicListEntry>());
        Assert.Contains(MusicListEntry.StarsName + "/5", log);
        GameObject bare = new GameObject("Bare");
        MusicListEntry plain = bare.AddComponent<MusicListEntry>();
        Assert.AreEqual(0, plain.stars.Count);
        Assert.Throws<ArgumentOutOfRangeException>(() => plain.SetStars(1));
        OrvunEngine.Object.DestroyImmediate(entryObject);
        OrvunEngine.Object.DestroyImmediate(bare);
    }

    [Test]
    public void AnUnknownSongIsLoggedKeptAndRememberedWhenPressed()
    {
        MusicItemTable songs = NewSongs();
        GameObject row = NewRow("musiclistentry");
        MusicListEntry entry = row.GetComponent<MusicListEntry>();
        MusicDetailPanel detail = NewScreen<MusicDetailPanel>(ScreenLinks.MusicDetailPanelName);
        SettingsStore.LastMusicId = 0;
        string log = Logged(() => entry.SetMusic(5));
        Assert.Contains("5", log);
        Assert.AreEqual(5, entry.GetMusicId());
        log = Logged(() => entry.OnPress(row));
        Assert.AreEqual(5, SettingsStore.LastMusicId);
        Assert.Contains("NullReferenceException", log);
        Assert.AreEqual(0, detail.calls.Count);
        // A known song fills the entry and, pressed, the detail panel in its order.
        MusicItem song = songs.GetItem(101);
        entry.SetMusic(101);
        Assert.AreEqual(song.detail, PrefabParts.Sprite(row, MusicListEntry.IconKey));
        Assert.AreEqual(song.name, PrefabParts.Sprite(row, MusicListEntry.TitleKey));
        entry.OnPress(row);
        Assert.AreEqual(101, SettingsStore.LastMusicId);
        Assert.AreEqual(101, detail.musicId);
        Assert.AreEqual("detail " + song.detail + "|second 0|third 0|title " + song.title + "|first 0|group " + song.group,
                        string.Join("|", detail.calls.ToArray()));
        // Without the detail panel the song is remembered all the same.
        OrvunEngine.Object.DestroyImmediate(detail.gameObject);
        entry.SetMusic(102);
        entry.OnPress(row);
        Assert.AreEqual(102, SettingsStore.LastMusicId);
        OrvunEngine.Object.DestroyImmediate(row);
    }

    [Test]
    public void AcceptedGiftsCountThePlaysBeyondTheIconsAndEndTheRow()
    {
        GameUtil util = NewScreen<GameUtil>(PanelAccess.UtilityName);
        long saved = GameUtil.userId;
        GameUtil.userId = 77;
        try
        {
            AvatarModel local = util.GetOrCreateDancer(77, false, "Me", 1);
            PlayCountLabel label = NewScreen<PlayCountLabel>(PlayGiftRow.PlayCountLabelName);
            var cases = new[] {
                new { count = 4, hidden = 0 }, new { count = 6, hidden = 0 }, new { count = 7, hidden = 1 },
                new { count = 10, hidden = 4 }, new { count = 65537, hidden = 0 },
            };
            foreach (var c in cases)
            {
                GameObject row = NewRow("requestrow");
                PlayGiftRow request = row.GetComponent<PlayGiftRow>();
                request.Setup(new ValueTextEntry { text1 = "Lena", int1 = 9, int2 = 2 });
                Assert.AreEqual("Lena" + LocalizedText.GetText(PlayGiftRow.AcceptText), PrefabParts.Label(row, PlayGiftRow.LabelPath));
                request.OnAccepted("{\"status\":0,\"value\":" + c.count + "}");
                int count = (short)c.count;
                Assert.AreEqual(count, local.number5, "the play count of " + c.count);
                Assert.AreEqual(c.hidden, label.count, "plays beyond the icons of " + c.count);
                Frame();
                Assert.IsTrue(row == null, "the accepted row is gone");
            }
            // A refused gift leaves everything as it was.
            GameObject kept = NewRow("requestrow");
            kept.GetComponent<PlayGiftRow>().OnAccepted("{\"status\":30,\"value\":12}");
            Frame();
            Assert.IsTrue(kept != null, "the row stays");
            Assert.AreEqual(1, local.number5);
            OrvunEngine.Object.DestroyImmediate(kept);
            OrvunEngine.Object.DestroyImmediate(label.gameObject);
        }
        finally
        {
            GameUtil.userId = saved;
            OrvunEngine.Object.DestroyImmediate(util.gameObject);
        }
    }

    [Test]
    public void TheSpinnerTurnsATenthOfADegreeAFrameAboutItsTippedAxis()
    {
        GameObject spun = new GameObject("Spun");
        Spinner spinner = spun.AddComponent<Spinner>();
        Frame();
        Assert.AreNear(0.01f, spun.transform.localEulerAngles.y, 0.001f, "the first frame's angle");
        for (int i = 1; i < 3600; ++i)
            Frame();
        Assert.AreNear(360.01f, spinner.angle, 0.05f, "the angle after 3600 frames");
        Vector3 euler = spun.transform.localEulerAngles;
        Assert.AreNear(270f, euler.x, 0.01f, "tipped -90 degrees about x");
        Assert.AreNear(0f, euler.z, 0.01f, "no roll");
        OrvunEngine.Object.DestroyImmediate(spun);
    }

    [Test]
    public void ScoreEntriesNeedTheirChildrenAndKeys()
    {
        GameObject row = NewRow("scoreentry");
        ScoreEntry score = row.GetComponent<ScoreEntry>();
        score.SetName("Dario");
        score.SetScore(4321);
        Assert.AreEqual("Dario", PrefabParts.Label(row, ScoreEntry.NameKey));
        Assert.AreEqual("4321", PrefabParts.Label(row, ScoreEntry.ScoreKey));
        Assert.AreEqual("Other", Assert.Throws<KeyNotFoundException>(() => score.SetText("Other", "x")).Message);
        GameObject bare = new GameObject("Bare");
        Assert.Contains(ScoreEntry.NameKey, Logged(() => bare.AddComponent<ScoreEntry>()));
        OrvunEngine.Object.DestroyImmediate(row);
        OrvunEngine.Object.DestroyImmediate(bare);
    }

    [Test]
    public void ASelectionRowReportsItsEntryToTheScreenAboveIt()
    {
        SelectionScreen screen = NewScreen<SelectionScreen>("SelectionList");
        GameObject row = NewRow("selectionrow");
        row.transform.parent = screen.transform;
        SelectionRow selection = row.GetComponent<SelectionRow>();
        selection.SetEntryId(31);
        selection.SetCount(4);
        selection.SetName("Boots");
        selection.SetState(1);
        Assert.AreEqual("4", PrefabParts.Label(row, SelectionRow.CountKey));
        Assert.AreEqual("Boots", PrefabParts.Label(row, SelectionRow.NameKey));
        Assert.AreEqual(SelectionRow.StateSprites[1], PrefabParts.Sprite(row, SelectionRow.StateKey));
        GameObject button = PanelAccess.FindDescendant(row, SelectionRow.ButtonName);
        button.GetComponent<UIEventHooks>().clickHook(button);
        Assert.AreEqual("31", string.Join(",", Array.ConvertAll(screen.selected.ToArray(), i => i.ToString())));
        // Without a screen above, the press is nobody's.
        row.transform.parent = null;
        button.GetComponent<UIEventHooks>().clickHook(button);
        Assert.AreEqual(1, screen.selected.Count);
        OrvunEngine.Object.DestroyImmediate(row);
        OrvunEngine.Object.DestroyImmediate(screen.gameObject);
    }

    [Test]
    public void TheUnreadMarkFollowsTheMessageStoresUnreadMessagesFromTheFriend()
    {
        MessageStore.instance = null;
        GameObject row = NewRow("friendentryrow");
        FriendEntryRow friend = row.GetComponent<FriendEntryRow>();
        Assert.IsTrue(friend.unreadMark != null && !friend.unreadMark.activeSelf, "no store: no mark");
        friend.SetName("Mia");
        friend.SetFriendKey("42");
        friend.SetValue(12);
        Assert.AreEqual("Mia", friend.GetName());
        Assert.AreEqual("12", PrefabParts.Label(row, FriendEntryRow.ValueKey));
        MessageStore store = new GameObject(MessageStore.ObjectName).AddComponent<MessageStore>();
        store.unread.Add(new ChatMessage { senderName = "43" });
        MessageHub.Instance.Post(friend, FriendEntryRow.UnreadChangedMessage);
        Assert.IsTrue(!friend.unreadMark.activeSelf, "another friend's message");
        // The store files a friend's messages by the friend's key, not by the name shown.
        store.unread.Add(new ChatMessage { senderName = "Mia" });
        MessageHub.Instance.Post(friend, FriendEntryRow.UnreadChangedMessage);
        Assert.IsTrue(!friend.unreadMark.activeSelf, "a message filed under the friend's name");
        store.unread.Add(new ChatMessage { senderName = "42" });
        MessageHub.Instance.Post(friend, FriendEntryRow.UnreadChangedMessage);
        Assert.IsTrue(friend.unreadMark.activeSelf, "the friend's own message");
        store.MarkRead("42");
        MessageHub.Instance.Post(friend, FriendEntryRow.UnreadChangedMessage);
        Assert.IsTrue(!friend.unreadMark.activeSelf, "read in the chat");
        Assert.AreEqual(2, store.unread.Count, "the others' stay unread");
        // The invite button's state tint turns its collider off.
        friend.SetInviteEnabled(false);
        Assert.IsTrue(!PanelAccess.FindDescendant(row, FriendEntryRow.InviteButton).GetComponent<Collider>().enabled, "invite off");
        // A row that is gone hears no more of the hub.
        OrvunEngine.Object.DestroyImmediate(row);
        Assert.AreEqual("MessageHub: nobody observes the message " + FriendEntryRow.UnreadChangedMessage + ".",
                        Logged(() => MessageHub.Instance.Post(store, FriendEntryRow.UnreadChangedMessage)));
        OrvunEngine.Object.DestroyImmediate(store.gameObject);
    }

    [Test]
    public void ALockedRoomAsksForItsPasswordInADialogOverTheRoomListWhichCancelCloses()
    {
        GameObject row = NewRow("roomrow");
        RoomRow room = row.GetComponent<RoomRow>();
        room.lockState = 1;
        room.OnRowPressed(row, true);
        Assert.IsTrue(GameObject.Find(RoomRow.PasswordDialogName) == null, "no room list: no dialog");
        GameObject screen = new GameObject(RoomRow.ListPanelName);
        room.OnRowPressed(row, false);
        Assert.IsTrue(GameObject.Find(RoomRow.PasswordDialogName) == null, "the release asks nothing");
        room.OnRowPressed(row, true);
        GameObject dialog = GameObject.Find(RoomRow.PasswordDialogName);
        Assert.IsTrue(dialog != null && dialog.transform.parent == screen.transform, "the dialog is over the room list");
        GameObject input = GameObject.Find(RoomRow.PasswordInputName);
        Assert.IsTrue(input != null && input.GetComponent<UITextField>() != null, "the dialog has its field");
        GameObject cancel = GameObject.Find(RoomRow.PasswordCancelName);
        Assert.IsTrue(GameObject.Find(RoomRow.PasswordConfirmName).GetComponent<UIEventHooks>().clickHook != null, "confirm is bound");
        cancel.GetComponent<UIEventHooks>().clickHook(cancel);
        Frame();
        Assert.IsTrue(GameObject.Find(RoomRow.PasswordDialogName) == null, "cancel closes the dialog");
        OrvunEngine.Object.DestroyImmediate(row);
        OrvunEngine.Object.DestroyImmediate(screen);
    }

    [Test]
    public void TheFriendsIconClosesAnOpenChatAndOpensTheChatWithTheFriend()
    {
        GameObject row = NewRow("friendentryrow");
        FriendEntryRow friend = row.GetComponent<FriendEntryRow>();
        friend.SetName("Bobby");
        friend.SetFriendKey("42");
        friend.unreadMark.SetActive(true);
        GameObject open = new GameObject(FriendEntryRow.ChatScreenName);
        GameObject icon = PanelAccess.FindDescendant(row, FriendEntryRow.IconKey);
        icon.GetComponent<UIEventHooks>().clickHook(icon);
        Frame();
        Assert.IsTrue(open == null, "the open chat is closed");
        GameObject chat = GameObject.Find(FriendEntryRow.ChatScreenName);
        Assert.IsTrue(chat != null, "the chat opens");
        Assert.AreEqual("42", chat.GetComponent<FriendChat>().FriendKey, "the chat is with the friend's key");
        Assert.IsTrue(!friend.unreadMark.activeSelf, "the mark goes with the chat open");
        OrvunEngine.Object.DestroyImmediate(chat);
        OrvunEngine.Object.DestroyImmediate(row);
    }

    [Test]
    public void RoomPasswordsTravelAsTheBase64OfTheirDigest()
    {
        var cases = new[] {
            new { password = "", digest = "" },
            new { password = "abc", digest = "kAFQmDzST7DWlj99KOF/cg==" },
            new { password = "message digest", digest = "+WtpfXy3k41SWi8xqvFh0A==" },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.digest, RoomRow.PasswordDigest(c.password), "'" + c.password + "'");
        GameObject row = NewRow("roomrow");
        RoomRow room = row.GetComponent<RoomRow>();
        room.SetTitle("Hall A");
        room.SetCount(3);
        room.SetNumber(12);
        Assert.AreEqual("Hall A", PrefabParts.Label(row, RoomRow.TitleKey));
        Assert.AreEqual("3" + RoomRow.CountSuffix, PrefabParts.Label(row, RoomRow.CountKey));
        Assert.AreEqual("12", PrefabParts.Label(row, RoomRow.NumberKey));
        room.SetLockVisible(false);
        Assert.IsTrue(!room.widgets[RoomRow.LockKey].activeSelf, "lock hidden");
        room.SetLockVisible(true);
        Assert.IsTrue(room.widgets[RoomRow.LockKey].activeSelf, "lock shown");
        OrvunEngine.Object.DestroyImmediate(row);
    }
}
}
