using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Lobby;
using OrvunGame.LoginFlow;
using OrvunGame.Panels;
using OrvunGame.Popups;
using OrvunGame.Requests;
using OrvunGame.Settings;
using OrvunGame.Shop;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The lobby's panel manager over the game bundle's panel prefabs, in a lobby made of the objects
// its scene has. The local dancer is built from the game's tool-built bundles, those the loading
// scene queues for it. Its requests go to a port nobody listens on; the replies the display reads
// are given in the server's form (Server/PROTOCOL.md).
public class PanelManagerTests
{
    internal const long kPlayer = 4242;
    // The game's items: the first gender's plain shirt and trousers, the second's skirt.
    const string kOutfit = "10001|10002";
    const string kOtherOutfit = "10001|20002";
    static readonly Vector3 kAnchor = new Vector3(-1.4f, -1.3f, 0.5f);

    static readonly string[] kDancerBundles = {
        "Numbered/0.numbered.orvun3d", "Named/Idle0.named.orvun3d", "Equip/top-m01_shirt.equip.orvun3d",
        "Equip/legs-m01_trousers.equip.orvun3d", "Equip/legs-f01_skirt.equip.orvun3d",
    };

    internal sealed class Lobby : IDisposable
    {
        public readonly PanelManager manager;
        public readonly GameUtil util;
        public readonly AvatarModel player;
        public readonly PlayCountLabel countLabel;
        public readonly string log;
        readonly GameObject root;
        readonly BundleLoader loader;
        readonly List<GameObject> made = new List<GameObject>();

        public readonly long id;
        public readonly ServerRequests requests;

        public Lobby() : this(0) { }

        public Lobby(int start) : this(start, null) { }

        // With a server, the local player is a new character of that server's, signed up by the
        // lobby's own request layer.
        public Lobby(int start, ServerRequestRunTests.GameServer server)
        {
            Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
            root = ServiceRoot.New();
            requests = root.AddComponent<ServerRequests>();
            requests.baseUrl = server != null ? server.address : "http://127.0.0.1:9";
            id = kPlayer;
            if (server != null)
            {
                LocalizedText.Read(System.IO.File.ReadAllText(GameTestPaths.LocalizedTexts));
                id = ServerRequestRunTests.NewPlayer(requests, "dee" + start + "lobby", "dee-pass-" + start, 0, "Dee");
            }
            loader = root.AddComponent<BundleLoader>();
            GameBundleFiles.Add(loader, "Data/items.data.orvun3d");
            root.AddComponent<EquipItemTable>().Load();
            foreach (string path in kDancerBundles)
                GameBundleFiles.Add(loader, path);
            GameObject utility = new GameObject(PanelAccess.UtilityName);
            utility.transform.parent = root.transform;
            util = utility.AddComponent<GameUtil>();
            GameUtil.userId = id;
            player = util.GetOrCreateDancer(id, false, "Dee", 5);
            player.worn = kOutfit;
            player.equipment = kOutfit;
            Scene(PanelManager.AvatarAnchorName, PanelManager.PlayCountObjectName, PanelManager.StatusBadgeName);
            GameObject countObject = GameObject.Find(PanelManager.PlayCountObjectName);
            // Text the label's start replaces.
            countObject.AddComponent<UITextBlock>().text = "stale";
            countLabel = countObject.AddComponent<PlayCountLabel>();
            GameObject.Find(PanelManager.AvatarAnchorName).transform.position = kAnchor;
            Scene(PanelManager.ButtonNames);
            foreach (string button in PanelManager.ButtonNames)
                Scene(button + PanelManager.ButtonLabelSuffix);
            Scene(PanelManager.MenuObjectNames);
            Scene(PanelManager.HomeObjectNames);
            Scene(PanelManager.SubScreenObjectNames);
            foreach (string label in new[] { PanelManager.NameLabelName, PanelManager.TitleLabelName,
                                             PanelManager.FirstBalanceLabelName, PanelManager.SecondBalanceLabelName })
                Make(label).AddComponent<UITextBlock>();
            GameObject.Find(PanelManager.StatusBadgeName).AddComponent<UIAtlasImage>();
            GameObject icons = Make(PanelManager.PlayCountIconsName);
            for (int i = 0; i < PanelManager.PlayIcons; ++i)
            {
                GameObject icon = new GameObject(i.ToString());
                icon.transform.parent = icons.transform;
                icon.AddComponent<UIAtlasImage>();
            }
            PanelManager.startIndex = start;
            Natives.BeginLogCapture();
            manager = Make(PanelManager.ObjectName).AddComponent<PanelManager>();
            SceneNatives.RunFrame(0.02f, 0);
            log = string.Join("\n", Natives.EndLogCapture());
        }

        GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            this.made.Add(made);
            return made;
        }

        void Scene(params string[] names)
        {
            foreach (string name in names)
                if (GameObject.Find(name) == null)
                    Make(name);
        }

        public void Dispose()
        {
            foreach (GameObject panel in manager.openPanels.Values)
                if (panel != null)
                    OrvunEngine.Object.DestroyImmediate(panel);
            foreach (GameObject gone in made)
                if (gone != null)
                    OrvunEngine.Object.DestroyImmediate(gone);
            PanelManager.startIndex = 0;
            GameUtil.userId = 0;
            loader.UnloadAll(true);
            OrvunEngine.Object.DestroyImmediate(root);
        }
    }

    static bool Shown(string name) { return GameObject.Find(name) != null; }

    static int Copies(string name)
    {
        int count = 0;
        foreach (Transform candidate in OrvunEngine.Object.FindObjectsOfType<Transform>())
            if (candidate.gameObject.name == name || candidate.gameObject.name == name + "(Clone)")
                ++count;
        return count;
    }

    static void Frame() { SceneNatives.RunFrame(0.02f, 0); }

    static string IconSprite(int icon)
    {
        return GameObject.Find(PanelManager.PlayCountIconsName).transform.Find(icon.ToString()).GetComponent<UIAtlasImage>().spriteLabel;
    }

    static UITextBlock Label(string name)
    {
        return GameObject.Find(name).GetComponent<UITextBlock>();
    }

    [Test]
    public void EachStartIndexOpensItsPanelWithItsGroupChanges()
    {
        var cases = new[] {
            new { start = 0, panel = PanelManager.HomePanelName, menu = true, home = true, sub = false },
            new { start = 1, panel = PanelManager.MatchPanelName, menu = true, home = true, sub = false },
            new { start = 2, panel = PanelManager.SongRecordsPanelName, menu = true, home = true, sub = false },
            new { start = 3, panel = PanelManager.RoomListPanelName, menu = false, home = false, sub = true },
        };
        foreach (var c in cases)
            using (Lobby lobby = new Lobby(c.start))
            {
                string what = "start index " + c.start;
                Assert.IsTrue(lobby.manager.IsPanelOpen(c.panel), what);
                Assert.AreEqual(1, lobby.manager.openPanels.Count, what);
                Assert.AreEqual(c.panel, lobby.manager.openPanels[c.panel].name, what);
                foreach (GameObject member in lobby.manager.menuObjects)
                    Assert.AreEqual(c.menu, member.activeSelf, what + ": " + member.name);
                foreach (GameObject member in lobby.manager.homeObjects)
                    Assert.AreEqual(c.home, member.activeSelf, what + ": " + member.name);
                foreach (GameObject member in lobby.manager.subScreenObjects)
                    Assert.AreEqual(c.sub, member.activeSelf, what + ": " + member.name);
                Assert.AreEqual(4, lobby.manager.menuObjects.Count, what);
                Assert.AreEqual(2, lobby.manager.homeObjects.Count, what);
                Assert.AreEqual(2, lobby.manager.subScreenObjects.Count, what);
            }
    }

    // The button of the screen not built yet is gone from the lobby, and stays gone when the menu
    // group is shown again; the others are there.
    [Test]
    public void TheButtonsOfScreensNotBuiltYetAreTakenAwayAndStayAway()
    {
        string[] away = { "WebPageButton" };
        string[] there = { "PracticeButton", "FriendsButton", "OptionsButton", "MenuMatchButton", "MenuRankingButton",
                           "AvatarRoomButton", "RefillButton", "OfferButton", "PlayGiftButton", "ProfileButton",
                           "FriendListButton" };
        using (Lobby lobby = new Lobby(0))
        {
            var buttons = new List<GameObject>();
            foreach (string button in LobbyMenuPanel.ButtonNames)
                buttons.Add(new GameObject(button));
            GameObject.Find("LobbyMenu").AddComponent<LobbyMenuPanel>();
            Frame();
            Assert.IsTrue(lobby.log.IndexOf("Exception", System.StringComparison.Ordinal) < 0, lobby.log);
            foreach (string name in away)
            {
                Assert.IsTrue(GameObject.Find(name) == null, name + " is away");
                Assert.IsTrue(GameObject.Find(name + PanelManager.ButtonLabelSuffix) == null, name + "'s label is away");
            }
            Assert.IsTrue(GameObject.Find("PracticeButton" + PanelManager.ButtonLabelSuffix) != null, "the practice label stays");
            foreach (string name in there)
                Assert.IsTrue(GameObject.Find(name) != null, name + " is there");
            foreach (GameObject button in buttons)
                OrvunEngine.Object.DestroyImmediate(button);
        }
        // The menu group hidden by a sub-screen and shown again by the hall brings the friend list
        // button with it and leaves the news page's button away.
        using (Lobby lobby = new Lobby(3))
        {
            Assert.IsTrue(GameObject.Find("OptionsButton") == null && GameObject.Find("FriendListButton") == null,
                          "the menu group is hidden");
            lobby.manager.OpenPanel(PanelManager.HallPanelName, true);
            Assert.IsTrue(GameObject.Find("OptionsButton") != null, "the menu group is shown again");
            Assert.IsTrue(GameObject.Find("FriendListButton") != null, "the friend list button with it");
            Assert.IsTrue(GameObject.Find("WebPageButton") == null, "the news page's button stays away");
        }
    }

    // Built at scale 0.6 facing the camera, with its capsule and its gender's idle, dressed in its
    // outfit, and kept on the anchor as the anchor moves.
    [Test]
    public void TheLocalDancerStandsOnTheAnchorAndFollowsIt()
    {
        using (Lobby lobby = new Lobby())
        {
            GameObject model = lobby.player.model;
            Assert.IsTrue(model != null, "the dancer is built: " + lobby.log);
            Assert.AreEqual(kAnchor, model.transform.position);
            Assert.AreEqual(new Vector3(0.6f, 0.6f, 0.6f), model.transform.localScale);
            Assert.AreNear(180f, model.transform.localEulerAngles.y, 0.01f, "turned to the camera");
            Assert.IsTrue(model.GetComponent<CapsuleCollider>() != null, "the capsule to pick it by");
            Assert.IsTrue(model.animation.IsPlaying(DancerNames.IdleClip(false)), "the idle plays");
            Assert.AreEqual(kOutfit, lobby.player.worn);
            Assert.IsTrue(model.transform.Find("top") != null && model.transform.Find("legs") != null, "the outfit is worn");
            Vector3 moved = new Vector3(0.5f, -1f, 1f);
            GameObject.Find(PanelManager.AvatarAnchorName).transform.position = moved;
            Frame();
            Frame();
            Assert.AreEqual(moved, model.transform.position);
        }
    }

    // The rows find the manager on the lobby's object: a gift's count shows on the play icons, a
    // song row shows the song detail panel in place of the others, and a hidden panel closes.
    // (The stand-in panels have no sounds: the test gives the shown one a source.)
    [Test]
    public void TheRowsCallsReachTheLobbysManager()
    {
        using (Lobby lobby = new Lobby())
        {
            Assert.IsTrue(ScreenLinks.Find(ScreenLinks.PanelManagerName, "PanelManager") == lobby.manager, "the link finds it");
            var gifts = new[] { new { value = 4, on = 4 }, new { value = 9, on = 6 }, new { value = 65537, on = 1 } };
            foreach (var gift in gifts)
            {
                GameObject row = OrvunEngine.Object.Instantiate(Resources.Load("rows/requestrow")) as GameObject;
                row.GetComponent<PlayGiftRow>().OnAccepted("{\"status\":0,\"value\":" + gift.value + "}");
                for (int i = 0; i < PanelManager.PlayIcons; ++i)
                    Assert.AreEqual(i < gift.on ? PanelManager.PlayOnSprite : PanelManager.PlayOffSprite, IconSprite(i),
                                    "gift count " + gift.value + ", icon " + i);
                Frame();
            }
            lobby.manager.OpenPanel(PanelManager.RankingPanelName);
            GameObject song = OrvunEngine.Object.Instantiate(Resources.Load("rows/musiclistentry")) as GameObject;
            song.GetComponent<MusicListEntry>().OnPress(song);
            Frame();
            Assert.IsTrue(Shown(PanelManager.SongDetailPanelName), "the song detail panel is shown");
            Assert.IsTrue(lobby.manager.IsPanelOpen(PanelManager.SongDetailPanelName), "and registered");
            Assert.AreEqual(1, lobby.manager.openPanels.Count, "the others closed");
            Assert.IsTrue(!Shown(PanelManager.HomePanelName) && !Shown(PanelManager.RankingPanelName), "the others are gone");
            // Shown again while the sound setting is off, its sounds are muted; with the setting on
            // they are left as they are.
            foreach (int setting in new[] { 0, 1 })
            {
                GameObject detail = lobby.manager.openPanels[PanelManager.SongDetailPanelName];
                AudioSource sound = new GameObject("Sound").AddComponent<AudioSource>();
                sound.transform.parent = detail.transform;
                SettingsStore.SoundSwitch = setting;
                ScreenLinks.ShowPanel(PanelManager.SongDetailPanelName, true);
                Assert.IsTrue(lobby.manager.openPanels[PanelManager.SongDetailPanelName] == detail, "the shown panel stays");
                Assert.AreEqual(setting != 0, sound.mute, "sound setting " + setting);
            }
            SettingsStore.SoundSwitch = 0;
            ScreenLinks.ShowPanel(PanelManager.SongDetailPanelName, false);
            Frame();
            Assert.IsTrue(!Shown(PanelManager.SongDetailPanelName), "hidden, it closes");
            Assert.AreEqual(0, lobby.manager.openPanels.Count);
            OrvunEngine.Object.DestroyImmediate(song);
        }
    }

    [Test]
    public void AStartIndexOutsideTheListOpensNothingAfterBothRequests()
    {
        foreach (int start in new[] { 4, -1 })
            using (Lobby lobby = new Lobby(start))
            {
                Assert.AreEqual(0, lobby.manager.openPanels.Count, "start index " + start);
                Assert.Contains("posting to http://127.0.0.1:9/get-player-info", lobby.log);
                Assert.Contains("posting to http://127.0.0.1:9/get-owned-items", lobby.log);
                Assert.Contains("IndexOutOfRange", lobby.log);
            }
    }

    [Test]
    public void OpeningAShownPanelOrANameAnObjectBearsDoesNothing()
    {
        using (Lobby lobby = new Lobby())
        {
            lobby.manager.OpenPanel(PanelManager.HomePanelName);
            Frame();
            Assert.AreEqual(1, Copies(PanelManager.HomePanelName));
            GameObject bearer = new GameObject(PanelManager.ProfilePanelName);
            lobby.manager.OpenPanel(PanelManager.ProfilePanelName);
            Assert.IsTrue(!lobby.manager.IsPanelOpen(PanelManager.ProfilePanelName), "another object bears the name");
            lobby.manager.OpenPanel(PanelManager.RankingPanelName);
            Frame();
            Assert.IsTrue(lobby.manager.openPanels[PanelManager.RankingPanelName].GetComponent<RankingPanel>() != null,
                          "the ranking panel's screen");
            Assert.IsTrue(lobby.manager.IsPanelOpen(PanelManager.HomePanelName), "the one-argument open keeps the others");
            OrvunEngine.Object.DestroyImmediate(bearer);
        }
    }

    [Test]
    public void OpeningThePanelThatIsOpenWithTheFlagKeepsItAndClosesTheOthers()
    {
        using (Lobby lobby = new Lobby())
        {
            GameObject home = lobby.manager.openPanels[PanelManager.HomePanelName];
            lobby.manager.OpenPanel(PanelManager.RankingPanelName);
            lobby.manager.OpenPanel(PanelManager.HomePanelName, true);
            Frame();
            Assert.IsTrue(home != null && Shown(PanelManager.HomePanelName), "the open panel stays");
            Assert.IsTrue(lobby.manager.IsPanelOpen(PanelManager.HomePanelName), "and stays registered");
            Assert.IsTrue(!Shown(PanelManager.RankingPanelName), "the others are closed");
            Assert.AreEqual(1, lobby.manager.openPanels.Count);
            // The profile panel opens in place of the others and its close button takes it away.
            lobby.manager.OpenPanel(PanelManager.ProfilePanelName, true);
            Frame();
            GameObject profile = lobby.manager.openPanels[PanelManager.ProfilePanelName];
            Assert.IsTrue(!Shown(PanelManager.HomePanelName), "home is closed");
            PanelAccess.FindDescendant(profile, ProfilePanel.CloseButtonName).GetComponent<UIEventHooks>().clickHook(null);
            Frame();
            Assert.IsTrue(profile == null, "the profile panel went");
        }
    }

    [Test]
    public void APanelThatDestroyedItselfOpensAgainAsOneCopy()
    {
        var kinds = new[] { PanelManager.RankingPanelName, PanelManager.RefillPanelName };
        using (Lobby lobby = new Lobby())
            foreach (string name in kinds)
            {
                lobby.manager.OpenPanel(name);
                Frame();
                OrvunEngine.Object.Destroy(lobby.manager.openPanels[name]);
                Frame();
                Assert.IsTrue(lobby.manager.IsPanelOpen(name), name + " stays registered until the next load");
                lobby.manager.OpenPanel(name);
                Frame();
                Assert.IsTrue(Shown(name), name + " is shown again");
                Assert.AreEqual(1, Copies(name), name);
                Assert.IsTrue(lobby.manager.openPanels[name] != null, name + " registered with its new object");
            }
    }

    // A bought refill sets the play count when its flag says it is valid, and the label counts the
    // plays beyond the six icons: six or fewer give it 0.
    [Test]
    public void ARefillsPlayCountReachesTheLabelBeyondTheSixIcons()
    {
        var cases = new[] {
            new { count = 4, flag = 0, player = 4, label = 0 }, new { count = 6, flag = 0, player = 6, label = 0 },
            new { count = 9, flag = 0, player = 9, label = 3 }, new { count = 20, flag = 1, player = 9, label = 3 },
        };
        using (Lobby lobby = new Lobby())
        {
            lobby.manager.OpenPanel(PanelManager.RefillPanelName);
            Frame();
            OfferPanel refill = lobby.manager.openPanels[PanelManager.RefillPanelName].GetComponent<OfferPanel>();
            foreach (var c in cases)
            {
                refill.OnOfferReply("{\"status\":0,\"int1\":100,\"int2\":5,\"int3\":" + c.count + ",\"int4\":" + c.flag + "}");
                Assert.AreEqual(c.player, lobby.player.playCount, c.count + " plays, flag " + c.flag);
                Assert.AreEqual(c.label, lobby.countLabel.count, c.count + " plays, flag " + c.flag + ": the label");
            }
        }
    }

    [Test]
    public void TheWebPageIsNeverRegisteredAndClosingUnknownNamesChangesNothing()
    {
        using (Lobby lobby = new Lobby())
        {
            int before = lobby.manager.openPanels.Count;
            lobby.manager.OpenPanel(PanelManager.WebPagePanelName);
            Assert.IsTrue(!lobby.manager.IsPanelOpen(PanelManager.WebPagePanelName), "the web page is no panel");
            Assert.IsTrue(!Shown(PanelManager.WebPagePanelName), "nothing was made");
            lobby.manager.ClosePanel(PanelManager.WebPagePanelName);
            lobby.manager.ClosePanel("NoSuchPanel");
            Assert.AreEqual(before, lobby.manager.openPanels.Count);
            Assert.IsTrue(Shown(PanelManager.HomePanelName), "the open panel stays");
            bool refused = false;
            try
            {
                lobby.manager.OpenPanel("NoSuchPanel");
            }
            catch (NullReferenceException error)
            {
                refused = error.Message == "NoSuchPanel";
            }
            Assert.IsTrue(refused, "an unregistered name raises with the name");
        }
    }

    // The practice button asks first: a declined confirm, or a confirm with nobody logged in,
    // leaves the player's song as it was.
    [Test]
    public void ThePracticeButtonGoesOnlyWhenConfirmedWithAPlayer()
    {
        var cases = new[] {
            new { answer = "NO", loggedIn = true, song = 7 },
            new { answer = "YES", loggedIn = false, song = 7 },
            new { answer = "YES", loggedIn = true, song = PanelManager.PracticeSongId },
        };
        using (Lobby lobby = new Lobby())
            foreach (var c in cases)
            {
                string what = c.answer + (c.loggedIn ? " logged in" : " logged out");
                lobby.player.songId = 7;
                GameUtil.userId = c.loggedIn ? kPlayer : 0;
                GameObject.Find("PracticeButton").GetComponent<UIEventHooks>().clickHook(null);
                var asked = new List<MessageBox>();
                foreach (MessageBox box in OrvunEngine.Object.FindObjectsOfType<MessageBox>())
                    if (box.callback != null && box.callback.Target as PanelManager == lobby.manager)
                        asked.Add(box);
                Assert.AreEqual(1, asked.Count, what + ": one confirm box");
                asked[0].OnDialogReply(c.answer);
                Frame();
                Assert.AreEqual(c.song, lobby.player.songId, what);
            }
    }

    static string InfoReply(int playCount, int level, int status, string outfit)
    {
        return "{\"status\":0,\"int1\":0,\"short1\":" + playCount + ",\"int2\":120,\"short2\":" + level +
               ",\"int3\":1500,\"int4\":42,\"int5\":" + status + ",\"int6\":3,\"int7\":4,\"text1\":\"" + outfit + "\"}";
    }

    // The icons show the first six plays and the label the rest; the reply's refill time (120 s)
    // is the label's countdown, set after the count, whose -1 it replaces.
    [Test]
    public void ThePlayCountIconsShowTheReplysCountAndTheLabelTheRest()
    {
        var cases = new[] {
            new { count = 3, on = 3, passed = 0 }, new { count = 9, on = 6, passed = 3 },
            new { count = -1, on = 0, passed = 0 }, new { count = 6, on = 6, passed = 0 },
        };
        using (Lobby lobby = new Lobby())
            foreach (var c in cases)
            {
                string what = "count " + c.count;
                lobby.countLabel.SetCount(5);
                lobby.manager.OnPlayerInfoReply(InfoReply(c.count, 5, 1, ""));
                Assert.AreEqual(c.count, lobby.player.playCount, what);
                for (int i = 0; i < PanelManager.PlayIcons; ++i)
                    Assert.AreEqual(i < c.on ? PanelManager.PlayOnSprite : PanelManager.PlayOffSprite, IconSprite(i),
                                    what + ", icon " + i);
                Assert.AreEqual(c.passed, lobby.countLabel.count, what);
                Assert.AreEqual(120, lobby.countLabel.countdown, what);
                Assert.AreEqual(1500, lobby.player.firstBalance);
                Assert.AreEqual(42, lobby.player.secondBalance);
            }
    }

    // Without the label the icons still show the count.
    [Test]
    public void AReplyWithoutThePlayCountLabelShowsTheIcons()
    {
        using (Lobby lobby = new Lobby())
        {
            OrvunEngine.Object.DestroyImmediate(lobby.countLabel);
            Assert.IsTrue(PlayCountLabel.instance == null, "the label is gone");
            lobby.manager.OnPlayerInfoReply(InfoReply(8, 5, 1, ""));
            for (int i = 0; i < PanelManager.PlayIcons; ++i)
                Assert.AreEqual(PanelManager.PlayOnSprite, IconSprite(i), "icon " + i);
        }
    }

    static string CountLabelText() { return Label(PanelManager.PlayCountObjectName).text; }

    static int PlayerInfoPosts(IEnumerable<string> lines)
    {
        int posts = 0;
        foreach (string line in lines)
            if (line.Contains("posting to http://127.0.0.1:9/get-player-info"))
                ++posts;
        return posts;
    }

    // The label ticks once a second, the first time a second after it started: a positive count
    // stops the countdown and shows the prefix and the count, a count of 0 leaves the countdown
    // running, and without either the zero text shows.
    [Test]
    public void TheLabelShowsTheCountOrTheZeroTextAndACountStopsTheCountdown()
    {
        using (Lobby lobby = new Lobby())
        {
            PlayCountLabel label = lobby.countLabel;
            Assert.IsTrue(PlayCountLabel.instance == label, "the lobby's label is the instance");
            Assert.IsTrue(label.label == Label(PanelManager.PlayCountObjectName), "the label of its own object");
            Assert.AreEqual(PlayCountLabel.ZeroText, CountLabelText(), "written at start");
            label.countdown = 50;
            label.SetCount(3);
            Assert.AreEqual(-1, label.countdown, "a positive count stops the countdown");
            SceneNatives.RunFrame(0.5f, 0);
            Assert.AreEqual(PlayCountLabel.ZeroText, CountLabelText(), "no tick before a second");
            SceneNatives.RunFrame(0.6f, 0);
            Assert.AreEqual(PlayCountLabel.CountPrefix + "3", CountLabelText(), "the first tick");
            label.countdown = 40;
            label.SetCount(0);
            Assert.AreEqual(40, label.countdown, "a count of 0 leaves the countdown");
            label.countdown = 0;
            label.SetCount(-2);
            label.Tick();
            Assert.AreEqual(PlayCountLabel.ZeroText, CountLabelText());
            Assert.AreEqual(0, label.countdown);
        }
    }

    // 125 s show as 2:04 after a tick; from 1 s the tick reaches 0:00 and asks for the player
    // information once; later ticks show the count and ask nothing more.
    [Test]
    public void TheCountdownShowsMinutesAndSecondsAndAsksForThePlaysOnceAtZero()
    {
        using (Lobby lobby = new Lobby())
        {
            PlayCountLabel label = lobby.countLabel;
            label.countdown = 125;
            SceneNatives.RunFrame(1f, 0);
            Assert.AreEqual(124, label.countdown);
            Assert.AreEqual("2:04", CountLabelText());
            label.countdown = 1;
            Natives.BeginLogCapture();
            SceneNatives.RunFrame(1f, 0);
            SceneNatives.RunFrame(1f, 0);
            SceneNatives.RunFrame(1f, 0);
            string[] lines = Natives.EndLogCapture();
            Assert.AreEqual(0, label.countdown);
            Assert.AreEqual(1, PlayerInfoPosts(lines), string.Join("\n", lines));
            Assert.AreEqual(PlayCountLabel.ZeroText, CountLabelText(), "the count text after the countdown");
            // Nobody logged in: the countdown ends without a request.
            GameUtil.userId = 0;
            label.countdown = 1;
            Natives.BeginLogCapture();
            label.Tick();
            lines = Natives.EndLogCapture();
            Assert.AreEqual("0:00", CountLabelText());
            Assert.AreEqual(0, PlayerInfoPosts(lines), string.Join("\n", lines));
        }
    }

    [Test]
    public void TheLevelTitleTakesTheBandsTextAndColourUpToThirty()
    {
        var cases = new[] {
            new { level = 0, text = "Beginner", r = 255, g = 247, b = 214 },
            new { level = -2, text = "Beginner", r = 255, g = 247, b = 214 },
            new { level = 4, text = "Mover", r = 201, g = 253, b = 75 },
            new { level = 30, text = "Dance Master", r = 255, g = 174, b = 0 },
            new { level = 31, text = "Dance Master", r = 255, g = 174, b = 0 },
        };
        using (Lobby lobby = new Lobby())
        {
            LocalizedText.Read(System.IO.File.ReadAllText(GameTestPaths.LocalizedTexts));
            for (int i = 0; i < PanelManager.levelTitles.Length; ++i)
                PanelManager.levelTitles[i] = LocalizedText.GetText(10050 + i);
            UITextBlock title = Label(PanelManager.TitleLabelName);
            foreach (var c in cases)
            {
                lobby.manager.SetLevelTitle(PanelManager.TitleLabelName, (short)c.level);
                string what = "level " + c.level;
                Assert.AreEqual(c.text, title.text, what);
                Assert.AreNear(c.r / 255f, title.color.r, 0.001f, what);
                Assert.AreNear(c.g / 255f, title.color.g, 0.001f, what);
                Assert.AreNear(c.b / 255f, title.color.b, 0.001f, what);
            }
            // Above thirty the label keeps what it had, whatever that was.
            title.text = "kept";
            lobby.manager.SetLevelTitle(PanelManager.TitleLabelName, 31);
            Assert.AreEqual("kept", title.text);
            Assert.AreEqual(0, PanelManager.LevelBand(3));
            Assert.AreEqual(9, PanelManager.LevelBand(28));
            Assert.AreEqual(-1, PanelManager.LevelBand(31));
        }
    }

    [Test]
    public void TheOutfitNoticeShowsOnlyForAnotherOutfit()
    {
        var cases = new[] {
            new { outfit = "", notice = false }, new { outfit = kOutfit, notice = false },
            new { outfit = kOtherOutfit, notice = true },
        };
        using (Lobby lobby = new Lobby())
            foreach (var c in cases)
            {
                lobby.manager.OnPlayerInfoReply(InfoReply(2, 5, 1, c.outfit));
                GameObject shown = GameObject.Find(PopupUtil.AlertName);
                Assert.AreEqual(c.notice, shown != null, "outfit '" + c.outfit + "'");
                if (shown != null)
                {
                    AlertPopup popup = shown.GetComponent<AlertPopup>();
                    Assert.AreEqual(c.outfit, popup.userData);
                    // Closed either way, the server's outfit is the player's.
                    popup.callback(false, popup.userData);
                    Assert.AreEqual(c.outfit, lobby.player.worn);
                    Assert.AreEqual(c.outfit, lobby.player.equipment);
                    OrvunEngine.Object.DestroyImmediate(shown);
                }
            }
    }

    static int AlertsShown()
    {
        int count = 0;
        foreach (Transform candidate in OrvunEngine.Object.FindObjectsOfType<Transform>())
            if (candidate.gameObject.name.StartsWith("MessageBox ", StringComparison.Ordinal))
                ++count;
        return count;
    }

    // The alert comes before the counters are copied, so it compares with the old level.
    [Test]
    public void ARaisedLevelShowsTheLevelUpAlertOnce()
    {
        var steps = new[] { new { level = 5, alerts = 0 }, new { level = 7, alerts = 1 }, new { level = 7, alerts = 1 },
                            new { level = 6, alerts = 1 }, new { level = 8, alerts = 2 } };
        using (Lobby lobby = new Lobby())
        {
            int before = AlertsShown();
            foreach (var step in steps)
            {
                lobby.manager.OnPlayerInfoReply(InfoReply(2, step.level, 1, ""));
                Assert.AreEqual(step.alerts, AlertsShown() - before, "level " + step.level);
                Assert.AreEqual((short)step.level, lobby.player.level);
            }
        }
    }

    [Test]
    public void TheBadgeFollowsTheStatusAndShowsAgainWhenItRises()
    {
        using (Lobby lobby = new Lobby())
        {
            UIAtlasImage badge = GameObject.Find(PanelManager.StatusBadgeName).GetComponent<UIAtlasImage>();
            var steps = new[] {
                new { status = 0, shown = false, sprite = "" }, new { status = 1, shown = true, sprite = PanelManager.FirstBadgeSprite },
                new { status = 0, shown = false, sprite = "" }, new { status = 2, shown = true, sprite = PanelManager.SecondBadgeSprite },
            };
            foreach (var step in steps)
            {
                lobby.player.membership = step.status;
                Frame();
                Frame();
                Assert.AreEqual(step.shown, badge.enabled, "status " + step.status);
                if (step.shown)
                    Assert.AreEqual(step.sprite, badge.spriteLabel, "status " + step.status);
            }
        }
    }

    [Test]
    public void TheLobbysMusicIsMutedOnEveryFrameTheSettingSaysOff()
    {
        using (Lobby lobby = new Lobby())
        {
            AudioSource music = lobby.manager.gameObject.AddComponent<AudioSource>();
            foreach (int setting in new[] { 1, 0, 3, 0 })
            {
                SettingsStore.SoundSwitch = setting;
                Frame();
                Assert.AreEqual(setting != 0, music.mute, "music setting " + setting);
            }
        }
    }

    [Test]
    public void TheStatusLabelsShowTheLocalPlayerAtStart()
    {
        using (Lobby lobby = new Lobby())
        {
            Assert.AreEqual(PanelManager.NamePrefix + "5" + PanelManager.NameSeparator + "Dee", Label(PanelManager.NameLabelName).text);
            lobby.player.firstBalance = 321;
            lobby.player.secondBalance = 9;
            Frame();
            Frame();
            Assert.AreEqual("321", Label(PanelManager.FirstBalanceLabelName).text);
            Assert.AreEqual("9", Label(PanelManager.SecondBalanceLabelName).text);
        }
    }

    [Test]
    public void EachOwnedItemsReplyRefillsTheListAndTheMenuOpensTheWardrobe()
    {
        using (Lobby lobby = new Lobby())
        {
            var buttons = new List<GameObject>();
            foreach (string button in LobbyMenuPanel.ButtonNames)
                buttons.Add(new GameObject(button));
            LobbyMenuPanel menu = GameObject.Find("LobbyMenu").AddComponent<LobbyMenuPanel>();
            Frame();
            string[] replies = {
                "{\"status\":0,\"int1\":2,\"entries\":[{\"int1\":101,\"int2\":-1},{\"int1\":102,\"int2\":3600}]}",
                "{\"status\":0,\"int1\":1,\"entries\":[{\"int1\":103,\"int2\":-1}]}",
            };
            foreach (string reply in replies)
            {
                menu.OnListReply(reply);
                Frame();
                Assert.IsTrue(lobby.manager.IsPanelOpen(PanelManager.WardrobePanelName), "the wardrobe is open");
                Assert.AreEqual(1, lobby.manager.openPanels.Count, "the others closed");
            }
            Assert.AreEqual(1, lobby.player.ownedItems.Count, "the list starts again with each reply");
            Assert.AreEqual(103, lobby.player.ownedItems[0].int1);
            menu.OnListReply("{\"status\":28,\"int1\":0,\"entries\":[]}");
            Assert.AreEqual(1, lobby.player.ownedItems.Count, "a refused reply changes nothing");
            foreach (GameObject button in buttons)
                OrvunEngine.Object.DestroyImmediate(button);
        }
    }

    // The account panel, reopened after a bind, shows the bound name and takes no more binds.
    [Test]
    public void TheAccountPanelShowsTheAccountAndOffersBindingOnlyWithoutOne()
    {
        var cases = new[] { new { account = "binder1", bindable = false }, new { account = "", bindable = true } };
        using (Lobby lobby = new Lobby())
            foreach (var c in cases)
            {
                PanelAccess.GetServerRequests().sessionText = c.account;
                lobby.manager.OpenAccount(null);
                Frame();
                Frame();
                GameObject panel = lobby.manager.openPanels[PanelManager.AccountPanelName];
                Assert.AreEqual(c.account, Label(AccountPanel.AccountLabelName).text);
                Collider bind = GameObject.Find(AccountPanel.BindButtonName).GetComponent<Collider>();
                Assert.AreEqual(c.bindable, bind.enabled, "account '" + c.account + "'");
                GameObject.Find(AccountPanel.CloseButtonName).GetComponent<UIEventHooks>().clickHook(null);
                Frame();
                Assert.IsTrue(panel == null && !lobby.manager.IsPanelOpen(PanelManager.AccountPanelName), "closed");
            }
    }

    static OptionsPanel OpenOptions(Lobby lobby)
    {
        lobby.manager.OpenOptions(null);
        Frame();
        OptionsPanel[] open = OrvunEngine.Object.FindObjectsOfType<OptionsPanel>();
        Assert.AreEqual(1, open.Length);
        return open[0];
    }

    [Test]
    public void TheOptionsShowTheStoredSwitchesStoreEachChangeAndClose()
    {
        var cases = new[] {
            new { name = "nothing stored", stored = new int[0], on = new[] { true, true, true } },
            new { name = "first and music off", stored = new[] { 1, 0, 1 }, on = new[] { false, true, false } },
            new { name = "second off", stored = new[] { 0, 1, 0 }, on = new[] { true, false, true } },
        };
        foreach (var c in cases)
        {
            PlayerPrefs.DeleteAll();
            if (c.stored.Length > 0)
            {
                SettingsStore.OptionsSwitch1 = c.stored[0];
                SettingsStore.OptionsSwitch2 = c.stored[1];
                SettingsStore.SoundSwitch = c.stored[2];
            }
            using (Lobby lobby = new Lobby())
            {
                OptionsPanel options = OpenOptions(lobby);
                for (int i = 0; i < 3; ++i)
                    Assert.AreEqual(c.on[i], options.toggles[OptionsPanel.SwitchNames[i]].isOn, c.name + ", switch " + i);
                UITickBox music = options.toggles[OptionsPanel.SwitchNames[2]];
                music.isOn = false;
                Assert.AreEqual(1, SettingsStore.SoundSwitch, c.name + ": music off stores 1");
                music.isOn = true;
                Assert.AreEqual(0, SettingsStore.SoundSwitch, c.name + ": music on stores 0");
                options.toggles[OptionsPanel.SwitchNames[0]].isOn = !c.on[0];
                Assert.AreEqual(c.on[0] ? 1 : 0, SettingsStore.OptionsSwitch1, c.name + ": the first switch");
                GameObject.Find(OptionsPanel.CloseButtonName).GetComponent<UIEventHooks>().clickHook(null);
                Frame();
                Assert.AreEqual(0, OrvunEngine.Object.FindObjectsOfType<OptionsPanel>().Length, c.name + ": closed");
            }
        }
        PlayerPrefs.DeleteAll();
    }

    [Test]
    public void TheRewardPopupShowsTheFirstIconsOfTheCount()
    {
        using (Lobby lobby = new Lobby())
        {
            GameObject popup = (GameObject)OrvunEngine.Object.Instantiate(Resources.Load(PanelManager.RewardPopupName));
            IconRowPopup row = popup.GetComponent<IconRowPopup>();
            Assert.AreEqual(IconRowPopup.IconCount, row.icons.Count);
            foreach (int count in new[] { 0, 3, 7, 9, 1 })
            {
                row.SetCount(count);
                for (int i = 0; i < row.icons.Count; ++i)
                    Assert.AreEqual(i < count, row.icons[i].activeSelf, "count " + count + ", icon " + i);
            }
            Frame();
            GameObject.Find(IconRowPopup.CloseButtonName).GetComponent<UIEventHooks>().clickHook(null);
            Frame();
            Assert.IsTrue(popup == null, "closed");
        }
    }

    // A popup missing some icons shows those it has instead of raising at the first missing one.
    [Test]
    public void ARewardPopupMissingIconsSetsThoseItHas()
    {
        GameObject popup = new GameObject("Popup");
        popup.SetActive(false);
        foreach (int slot in new[] { 1, 2, 5 })
        {
            GameObject icon = new GameObject(IconRowPopup.IconPrefix + slot);
            icon.transform.parent = popup.transform;
            new GameObject(IconRowPopup.IconChildName).transform.parent = icon.transform;
        }
        new GameObject(IconRowPopup.IconPrefix + 3).transform.parent = popup.transform;
        IconRowPopup row = popup.AddComponent<IconRowPopup>();
        popup.SetActive(true);
        Assert.AreEqual(3, row.icons.Count, "slots with an image");
        row.SetCount(2);
        Assert.IsTrue(row.icons[0].activeSelf && row.icons[1].activeSelf && !row.icons[2].activeSelf, "the first two");
        row.SetCount(7);
        Assert.IsTrue(row.icons[2].activeSelf, "all it has");
        OrvunEngine.Object.DestroyImmediate(popup);
    }
}
}
