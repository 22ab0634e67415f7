using System;
using System.Collections.Generic;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Match;
using OrvunGame.Panels;
using OrvunGame.Requests;
using OrvunGame.Rhythm;
using OrvunGame.Settings;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The song detail, song list and song records screens on the game bundle's prefabs, over a song
// table of the test. Their requests go to a port nobody listens on; the replies are given in the
// server's form (Server/PROTOCOL.md).
public class SongScreenTests
{
    const long kPlayer = 5151;

    // Songs in table order: difficulty 0: 11, 12, 13; difficulty 1: 21, 22 and the practice song;
    // difficulty 2: 31. Stars 0, 6 and 9 among them.
    const string kSongs =
        "<Table>" +
        "<Music id=\"11\" name=\"icon11\" text=\"Eleven\" group=\"0\" value=\"0\" detail=\"d\" dance=\"x\" version=\"1\" grades=\"1|2\"/>" +
        "<Music id=\"21\" name=\"icon21\" text=\"Twenty-one\" group=\"1\" value=\"6\" detail=\"d\" dance=\"x\" version=\"1\" grades=\"1|2\"/>" +
        "<Music id=\"99999\" name=\"practice\" text=\"Practice\" group=\"1\" value=\"1\" detail=\"d\" dance=\"x\" version=\"1\" grades=\"1|2\"/>" +
        "<Music id=\"12\" name=\"icon12\" text=\"Twelve\" group=\"0\" value=\"9\" detail=\"d\" dance=\"x\" version=\"1\" grades=\"1|2\"/>" +
        "<Music id=\"31\" name=\"icon31\" text=\"Thirty-one\" group=\"2\" value=\"3\" detail=\"d\" dance=\"x\" version=\"1\" grades=\"1|2\"/>" +
        "<Music id=\"22\" name=\"icon22\" text=\"Twenty-two\" group=\"1\" value=\"2\" detail=\"d\" dance=\"x\" version=\"1\" grades=\"1|2\"/>" +
        "<Music id=\"13\" name=\"icon13\" text=\"Thirteen\" group=\"0\" value=\"4\" detail=\"d\" dance=\"x\" version=\"1\" grades=\"1|2\"/>" +
        "</Table>";

    internal sealed class Screen : IDisposable
    {
        public readonly GameObject root;
        public readonly GameUtil util;
        public readonly MusicItemTable songs;
        readonly List<GameObject> made = new List<GameObject>();
        readonly int savedMode = SettingsStore.LastMusicListMode;
        readonly int savedSong = SettingsStore.LastMusicId;

        public Screen(bool localPlayer)
        {
            Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
            LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
            root = ServiceRoot.New();
            root.AddComponent<ServerRequests>().baseUrl = "http://127.0.0.1:9";
            root.AddComponent<BundleLoader>();
            songs = root.AddComponent<MusicItemTable>();
            songs.Load(kSongs);
            GameObject utility = new GameObject(PanelAccess.UtilityName);
            utility.transform.parent = root.transform;
            util = utility.AddComponent<GameUtil>();
            GameUtil.userId = kPlayer;
            if (localPlayer)
                util.GetOrCreatePlayer(kPlayer, 0, "Noor", 3);
        }

        public GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            this.made.Add(made);
            return made;
        }

        public GameObject Open(string prefab)
        {
            GameObject source = Resources.Load(prefab, typeof(GameObject)) as GameObject;
            Assert.IsTrue(source != null, "the bundle has the prefab " + prefab);
            GameObject copy = OrvunEngine.Object.Instantiate(source) as GameObject;
            copy.name = prefab;
            made.Add(copy);
            Frame();
            return copy;
        }

        public void Dispose()
        {
            foreach (GameObject gone in made)
                if (gone != null)
                    OrvunEngine.Object.DestroyImmediate(gone);
            util.ClearPlayers();
            OrvunEngine.Object.DestroyImmediate(root);
            GameUtil.userId = 0;
            PanelManager.startIndex = 0;
            Game.SetSimulateOpponents(false);
            SettingsStore.LastMusicListMode = savedMode;
            SettingsStore.LastMusicId = savedSong;
        }
    }

    static void Frame() { SceneNatives.RunFrame(0.02f, 0); }

    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    static void Press(string name)
    {
        UIEventHooks hooks = GameObject.Find(name).GetComponent<UIEventHooks>();
        Assert.IsTrue(hooks != null && hooks.clickHook != null, name + " is bound");
        hooks.clickHook(hooks.gameObject);
    }

    // The songs the rows show, in row order, the hidden rows left out.
    static List<int> ShownIds<T>(GameObject grid, Func<T, int> id) where T : Component
    {
        var ids = new List<int>();
        for (int i = 0; i < grid.transform.childCount; ++i)
        {
            GameObject row = grid.transform.GetChild(i).gameObject;
            if (row.activeSelf)
                ids.Add(id(row.GetComponent<T>()));
        }
        return ids;
    }

    static string Ids(List<int> ids) { return string.Join(",", ids.ConvertAll(i => i.ToString()).ToArray()); }

    static int ActiveStars(List<GameObject> stars)
    {
        int n = 0;
        foreach (GameObject star in stars)
            if (star.activeSelf)
                ++n;
        return n;
    }

    static bool TabEnabled(string name) { return GameObject.Find(name).GetComponent<Collider>().enabled; }

    [Test]
    public void TheQuickMatchPrefabShowsTheIdleTextAndItsIndicatorTurnsWhileSearching()
    {
        using (Screen screen = new Screen(true))
        {
            GameObject panel = screen.Open(PanelManager.MatchPanelName);
            Assert.AreEqual(LocalizedText.GetText(10043), PrefabParts.Label(panel, QuickMatch.StatusLabelName));
            Animation indicator = GameObject.Find(QuickMatch.IndicatorName).GetComponent<Animation>();
            Assert.IsTrue(indicator != null && indicator.clip != null, "the indicator has its clip");
            Assert.IsTrue(!indicator.isPlaying, "still at rest");
            string log = Logged(() => Press(QuickMatch.MatchButtonName));
            Assert.Contains("/request-match", log);
            Assert.AreEqual(LocalizedText.GetText(10044), PrefabParts.Label(panel, QuickMatch.StatusLabelName));
            Assert.IsTrue(indicator.isPlaying, "the indicator turns");
        }
    }

    // The lobby opens the screens in place of their stand-ins: a match or a robot game from the
    // detail comes back to the panel it started from.
    [Test]
    public void TheLobbyStartsOnTheMatchAndRecordsScreensByItsStartIndex()
    {
        var cases = new[] {
            new { start = QuickMatch.MatchStartIndex, panel = PanelManager.MatchPanelName, screen = typeof(QuickMatch) },
            new { start = SongDetailPanel.PlayStartIndex, panel = PanelManager.SongRecordsPanelName, screen = typeof(SongRecordsPanel) },
        };
        foreach (var row in cases)
            using (Screen screen = new Screen(false))
            {
                foreach (string name in new[] { PanelManager.AvatarAnchorName, PanelManager.PlayCountObjectName })
                    screen.Make(name);
                foreach (string name in PanelManager.ButtonNames)
                    screen.Make(name);
                PanelManager.startIndex = row.start;
                string log = Logged(() => {
                    screen.Make(PanelManager.ObjectName).AddComponent<PanelManager>();
                    Frame();
                });
                GameObject panel = GameObject.Find(row.panel);
                Assert.IsTrue(panel != null && panel.GetComponent(row.screen) != null, row.panel + " with its screen: " + log);
                Assert.IsTrue(panel.GetComponent<LobbyPanelStandIn>() == null, row.panel + " is no stand-in");
                Assert.Contains("Lobby: panel " + row.panel + " is shown", log);
                OrvunEngine.Object.DestroyImmediate(panel);
            }
    }

    // Where the results board returns depends on the game the lobby started.
    [Test]
    public void ClosingTheResultsAfterAMatchGoesToTheLobbyAndAfterARoomGameToTheRoom()
    {
        var cases = new[] {
            new { start = QuickMatch.MatchStartIndex, level = 3 }, new { start = SongDetailPanel.PlayStartIndex, level = 3 },
            new { start = 3, level = 9 },
        };
        foreach (var row in cases)
            using (Screen screen = new Screen(true))
            {
                GameObject board = screen.Open("Rhythm/ResultsBoard");
                PanelManager.startIndex = row.start;
                string log = Logged(() => { Press(ResultsBoard.CloseButtonName); Frame(); });
                Assert.Contains("there is no level " + row.level + " ", log);
                Assert.IsTrue(board == null, "start " + row.start + ": the board is gone");
            }
    }

    // The header of the results after a match shows the local dancer's line: with two records of
    // one name the last one's, and grade 6 with grade 0's mark.
    [Test]
    public void TheResultsHeaderShowsTheLastRecordOfTheLocalNameAndGradeSixAsGradeZero()
    {
        using (Screen screen = new Screen(true))
        {
            GameObject board = screen.Open("Rhythm/ResultsBoard");
            var records = new List<OrvunGame.Records.DanceResultEntry> {
                new OrvunGame.Records.DanceResultEntry { name = "Noor", score = 10, gradeIndex = 2 },
                new OrvunGame.Records.DanceResultEntry { name = "Ann", score = 50, gradeIndex = 4 },
                new OrvunGame.Records.DanceResultEntry { name = "Noor", score = 99, gradeIndex = 6 },
            };
            board.GetComponent<ResultsBoard>().Show(records, 1, "Pad Drill", "Noor");
            Frame();
            GameObject header = PanelAccess.FindDescendant(board, ResultsBoard.HeaderRowName);
            Assert.IsTrue(header != null, "the board has its header");
            Assert.AreEqual(ResultsBoard.GradeMarks[0], PrefabParts.Sprite(header, ResultsBoard.GradeChild), "grade 6 shows grade 0's mark");
            Assert.AreEqual("99", PrefabParts.Label(header, ResultsBoard.ScoreChild), "the last record of the name");
            Assert.AreEqual("Pad Drill", PrefabParts.Label(header, ResultsBoard.TitleChild));
        }
    }

    [Test]
    public void ARandomSongIsAnyListedSongTheLastOneTooAndNeverPractice()
    {
        using (Screen screen = new Screen(false))
        {
            var drawn = new HashSet<int>();
            for (int seed = 0; seed < 200; ++seed)
            {
                OrvunEngine.Random.seed = seed;
                drawn.Add(screen.songs.RandomSongId());
            }
            var ids = new List<int>(drawn);
            ids.Sort();
            Assert.AreEqual("11,12,13,21,22,31", Ids(ids), "the table's last key, 13, is drawn; 99999 never");
            screen.songs.items.Clear();
            screen.songs.items.Add(MusicItemTable.PracticeSongId, new MusicItem { id = MusicItemTable.PracticeSongId });
            Assert.Throws<ArgumentOutOfRangeException>(() => screen.songs.RandomSongId());
        }
    }

    [Test]
    public void ARobotsNameIsAnyOfTheListTheLastOneToo()
    {
        var drawn = new HashSet<string>();
        for (int seed = 0; seed < 200; ++seed)
        {
            OrvunEngine.Random.seed = seed;
            drawn.Add(RobotNames.PickRandom());
        }
        Assert.AreEqual(RobotNames.Names.Length, drawn.Count, "every name is drawn");
        Assert.IsTrue(drawn.Contains(RobotNames.Names[RobotNames.Names.Length - 1]), "the last one too");
    }

    [Test]
    public void ARobotIsNeverNamedAsTheLocalDancerNorAsAnotherRobot()
    {
        // The first name, the last and one between, alone and with a robot's beside them: every other
        // name is drawn, those never.
        string[] names = RobotNames.Names;
        foreach (string[] taken in new[] { new[] { names[0] }, new[] { names[3] }, new[] { names[names.Length - 1] },
                                           new[] { names[0], names[5] }, new[] { "Solo", names[2], names[names.Length - 1] } })
        {
            var drawn = new HashSet<string>();
            for (int seed = 0; seed < 200; ++seed)
            {
                OrvunEngine.Random.seed = seed;
                drawn.Add(RobotNames.PickRandom(taken));
            }
            int listed = 0;
            foreach (string name in taken)
            {
                Assert.IsTrue(!drawn.Contains(name), "a robot named " + name);
                listed += Array.IndexOf(names, name) >= 0 ? 1 : 0;
            }
            Assert.AreEqual(names.Length - listed, drawn.Count, "every other name beside " + string.Join(", ", taken));
        }
        // Names the list lacks draw as the plain draw does.
        for (int seed = 0; seed < 20; ++seed)
        {
            OrvunEngine.Random.seed = seed;
            string plain = RobotNames.PickRandom();
            OrvunEngine.Random.seed = seed;
            Assert.AreEqual(plain, RobotNames.PickRandom(new[] { "Solo" }), "seed " + seed);
        }
    }

    [Test]
    public void TheDetailShowsStarsAndDifficultyFromTheSharedSpritesAndRefusesOthers()
    {
        using (Screen screen = new Screen(true))
        {
            GameObject panel = screen.Open(PanelManager.SongDetailPanelName);
            SongDetailPanel detail = SongDetailPanel.Find();
            Assert.IsTrue(detail != null && detail.gameObject == panel, "the panel is found by its name");
            for (int stars = 0; stars <= 6; ++stars)
            {
                detail.SetStars(stars);
                Assert.AreEqual(SongSprites.Stars[stars], PrefabParts.Sprite(panel, SongDetailPanel.StarsName), stars + " stars");
            }
            Assert.AreEqual("stars6", PrefabParts.Sprite(panel, SongDetailPanel.StarsName), "6 stars: the seventh sprite");
            Assert.Throws<IndexOutOfRangeException>(() => detail.SetStars(7));
            Assert.Throws<IndexOutOfRangeException>(() => detail.SetStars(-1));
            for (int difficulty = 0; difficulty <= 2; ++difficulty)
            {
                detail.SetDifficulty(difficulty);
                Assert.AreEqual(SongSprites.Difficulties[difficulty], PrefabParts.Sprite(panel, SongDetailPanel.DifficultyName), "difficulty " + difficulty);
            }
            Assert.Throws<IndexOutOfRangeException>(() => detail.SetDifficulty(3));
            detail.SetTitle("Pad Drill");
            detail.SetFirstNumber(12);
            detail.SetSecondNumber(-3);
            detail.SetIcon("song301");
            Assert.AreEqual("Pad Drill", PrefabParts.Label(panel, SongDetailPanel.TitleName));
            Assert.AreEqual("12", PrefabParts.Label(panel, SongDetailPanel.FirstNumberName));
            Assert.AreEqual("-3", PrefabParts.Label(panel, SongDetailPanel.SecondNumberName));
            Assert.AreEqual("song301", PrefabParts.Sprite(panel, SongDetailPanel.IconName));
        }
    }

    [Test]
    public void PlaySendsTheRobotMatchOnlyForALocalDancerAndOnlyASuccessSetsTheModes()
    {
        var cases = new[] {
            new { what = "a local dancer", local = true, reply = "{\"status\":0,\"songId\":22}", sent = true, modes = true, played = true },
            new { what = "a refused song", local = true, reply = "{\"status\":29}", sent = true, modes = false, played = false },
            // The modes follow the server's answer; only the scene change needs the dancer.
            new { what = "nobody logged in", local = false, reply = "{\"status\":0,\"songId\":22}", sent = false, modes = true,
                  played = false },
        };
        foreach (var row in cases)
            using (Screen screen = new Screen(row.local))
            {
                GameObject panel = screen.Open(PanelManager.SongDetailPanelName);
                SongDetailPanel detail = panel.GetComponent<SongDetailPanel>();
                detail.songId = 21;
                string log = Logged(() => { Press(SongDetailPanel.PlayButtonName); Frame(); });
                Assert.AreEqual(row.sent, log.IndexOf("/request-robot-match", StringComparison.Ordinal) >= 0, row.what + ": " + log);
                log = Logged(() => detail.OnPlayReply(row.reply));
                Assert.AreEqual(row.modes, Game.GetSimulateOpponents(), row.what + ": robots");
                Assert.AreEqual(row.modes ? 2 : 0, PanelManager.startIndex, row.what + ": the lobby's start");
                Assert.AreEqual(row.played, log.IndexOf("there is no level 4", StringComparison.Ordinal) >= 0, row.what + ": " + log);
                Assert.IsTrue(panel != null, row.what + ": the panel stays");
                AvatarModel me = screen.util.GetLocalPlayer();
                if (me != null)
                    Assert.AreEqual(row.played ? 22 : 0, me.songId, row.what + ": the dancer's song");
            }
    }

    [Test]
    public void TheSongListShowsTheSavedDifficultyAndItsTabsRewriteAddAndHideRows()
    {
        using (Screen screen = new Screen(true))
        {
            SettingsStore.LastMusicListMode = 1;
            GameObject panel = screen.Open(SongListPanel.PanelName);
            SongListPanel list = panel.GetComponent<SongListPanel>();
            GameObject grid = GameObject.Find(SongListPanel.GridName);
            Assert.AreEqual("21,22", Ids(ShownIds<SongRow>(grid, r => r.songId)), "difficulty 1 without the practice song");
            foreach (string tab in SongListPanel.TabNames)
                Assert.IsTrue(TabEnabled(tab), tab + ": no tab is marked at start");
            var tabs = new[] {
                new { tab = 0, ids = "11,12,13", stars = new[] { 0, 6, 4 } },
                new { tab = 2, ids = "31", stars = new[] { 3 } },
                new { tab = 1, ids = "21,22", stars = new[] { 6, 2 } },
            };
            foreach (var row in tabs)
            {
                Press(SongListPanel.TabNames[row.tab]);
                Frame();
                for (int t = 0; t < 3; ++t)
                    Assert.AreEqual(t != row.tab, TabEnabled(SongListPanel.TabNames[t]), "tab " + row.tab + " pressed: tab " + t);
                Assert.AreEqual(row.ids, Ids(ShownIds<SongRow>(grid, r => r.songId)), "tab " + row.tab);
                var stars = new List<int>();
                for (int i = 0; i < grid.transform.childCount; ++i)
                    if (grid.transform.GetChild(i).gameObject.activeSelf)
                        stars.Add(ActiveStars(grid.transform.GetChild(i).GetComponent<SongRow>().stars));
                Assert.AreEqual(Ids(new List<int>(row.stars)), Ids(stars), "tab " + row.tab + ": stars (9 shows six)");
            }
            Assert.IsTrue(!list.rows.ContainsKey(MusicItemTable.PracticeSongId), "the practice song never has a row");
        }
    }

    [Test]
    public void ChoosingASongShowsItBelowAndClosesTheList()
    {
        var cases = new[] {
            new { reply = "{\"status\":0}", shown = true },
            new { reply = "{\"status\":8}", shown = false },
        };
        foreach (var row in cases)
            using (Screen screen = new Screen(true))
            {
                UITextBlock title = screen.Make(SongRow.SharedTitleName).AddComponent<UITextBlock>();
                UIAtlasImage icon = screen.Make(SongRow.SharedIconName).AddComponent<UIAtlasImage>();
                UIAtlasImage mark = screen.Make(SongRow.SharedDifficultyName).AddComponent<UIAtlasImage>();
                SettingsStore.LastMusicListMode = 2;
                screen.Open(SongListPanel.PanelName);
                GameObject grid = GameObject.Find(SongListPanel.GridName);
                SongRow song = grid.transform.GetChild(0).GetComponent<SongRow>();
                string log = Logged(() => { Press(SongRow.ChooseButtonName); Frame(); });
                Assert.Contains("/choose-song", log);
                song.OnChooseReply(row.reply);
                Frame();
                Assert.IsTrue(GameObject.Find(SongListPanel.PanelName) == null, row.reply + ": the list is gone");
                Assert.AreEqual(row.shown ? "Thirty-one" : "", title.text ?? "", row.reply + ": title");
                Assert.AreEqual(row.shown ? "icon31" : "", icon.spriteLabel ?? "", row.reply + ": icon");
                Assert.AreEqual(row.shown ? SongSprites.Difficulties[2] : "", mark.spriteLabel ?? "", row.reply + ": difficulty");
            }
    }

    // The records panel from the bundle's prefab: its container clips and scrolls the rows.
    static SongRecordsPanel OpenRecords(Screen screen, out UIScrollPanel scroll)
    {
        GameObject panel = null;
        string log = Logged(() => panel = screen.Open(PanelManager.SongRecordsPanelName));
        Assert.IsTrue(!log.Contains("Exception"), "the build went through: " + log);
        SongRecordsPanel records = panel.GetComponent<SongRecordsPanel>();
        scroll = records.container.GetComponent<UIScrollPanel>();
        Assert.IsTrue(scroll != null && scroll.enabled && scroll.clipPanel != null, "the container is a clipped scroll panel");
        return records;
    }

    [Test]
    public void TheRecordsListMarksAndScrollsToTheLastSongAndNeverListsPractice()
    {
        Vector3 reset;
        Vector4 resetClip;
        using (Screen screen = new Screen(true))
        {
            SettingsStore.LastMusicId = 0;
            SettingsStore.LastMusicListMode = 0;
            UIScrollPanel scroll;
            SongRecordsPanel records = OpenRecords(screen, out scroll);
            reset = scroll.transform.localPosition;
            resetClip = scroll.clipPanel.clipRect;
            Assert.AreEqual("11,12,13", Ids(new List<int>(records.rows.Keys)));
            foreach (GameObject row in records.rows.Values)
                Assert.AreEqual(Color.white, row.GetComponent<SongRecordRow>().widgets[SongRecordRow.BackgroundName].GetComponent<UIAtlasImage>().color,
                                "no saved song: no highlight");
        }
        // Five songs of one difficulty, the last chosen one fifth.
        using (Screen screen = new Screen(true))
        {
            screen.songs.items.Clear();
            for (int i = 0; i < 5; ++i)
                screen.songs.items.Add(40 + i, new MusicItem { id = 40 + i, title = "S" + i, name = "i" + i, group = 1, value = i });
            screen.songs.items.Add(MusicItemTable.PracticeSongId, new MusicItem { id = MusicItemTable.PracticeSongId, group = 1 });
            SettingsStore.LastMusicId = 44;
            SettingsStore.LastMusicListMode = 1;
            UIScrollPanel scroll;
            SongRecordsPanel records = OpenRecords(screen, out scroll);
            Assert.AreEqual("40,41,42,43,44", Ids(new List<int>(records.rows.Keys)), "the practice song is not listed");
            Vector3 moved = scroll.transform.localPosition - reset;
            Assert.AreNear(0, moved.x, 1e-4f, "x");
            Assert.AreNear(1.808f, moved.y, 1e-4f, "the fifth row moves the content up by 4 steps");
            Assert.AreNear(0, moved.z, 1e-4f, "z");
            // The clip goes the other way: the window stays where the prefab puts it.
            Vector4 clip = scroll.clipPanel.clipRect;
            Assert.AreNear(resetClip.x, clip.x, 1e-4f, "the clip's x");
            Assert.AreNear(resetClip.y - 1.808f, clip.y, 1e-4f, "the clip's y");
            Color expected = new Color(93f / 255f * 0.8f, 0, 0.8f, 0.8f);
            Color marked = records.GetRow(44).widgets[SongRecordRow.BackgroundName].GetComponent<UIAtlasImage>().color;
            Assert.AreNear(expected.r, marked.r, 1e-5f, "red is 93/255 x 0.8");
            Assert.AreNear(expected.g, marked.g, 1e-5f, "green");
            Assert.AreNear(expected.b, marked.b, 1e-5f, "blue");
            Assert.AreNear(expected.a, marked.a, 1e-5f, "alpha");
            Assert.Throws<NullReferenceException>(() => records.GetRow(MusicItemTable.PracticeSongId));
        }
    }

    // In the lobby a records row opens the song's detail panel in place of the records, filled
    // from the song table; the detail's back button brings the records back with the song marked.
    [Test]
    public void ARecordsRowOpensItsSongsDetailInTheLobbyAndBackReturnsToTheRecords()
    {
        using (Screen screen = new Screen(false))
        {
            screen.songs.GetItem(13).stat1 = 70;
            screen.songs.GetItem(13).stat2 = 8;
            SettingsStore.LastMusicId = 0;
            SettingsStore.LastMusicListMode = 0;
            foreach (string name in new[] { PanelManager.AvatarAnchorName, PanelManager.PlayCountObjectName })
                screen.Make(name);
            foreach (string name in PanelManager.ButtonNames)
                screen.Make(name);
            PanelManager.startIndex = SongDetailPanel.PlayStartIndex;
            PanelManager manager = null;
            Logged(() => {
                manager = screen.Make(PanelManager.ObjectName).AddComponent<PanelManager>();
                Frame();
            });
            SongRecordsPanel records = GameObject.Find(PanelManager.SongRecordsPanelName).GetComponent<SongRecordsPanel>();
            UIEventHooks press = records.GetRow(13).widgets[SongRecordRow.BackgroundName].GetComponent<UIEventHooks>();
            Assert.IsTrue(press != null && press.clickHook != null, "the row's background is bound");
            Assert.IsTrue(press.GetComponent<Collider>() != null, "the row's background takes touches");
            string log = Logged(() => { press.clickHook(press.gameObject); Frame(); });
            Assert.IsTrue(GameObject.Find(PanelManager.SongRecordsPanelName) == null, "the records are closed: " + log);
            Assert.IsTrue(!manager.IsPanelOpen(PanelManager.SongRecordsPanelName), "and no longer registered");
            Assert.IsTrue(manager.IsPanelOpen(PanelManager.SongDetailPanelName), "the detail is registered");
            SongDetailPanel detail = SongDetailPanel.Find();
            Assert.AreEqual(13, detail.songId);
            Assert.Contains("/open-song-detail", log);
            GameObject panel = detail.gameObject;
            Assert.AreEqual("Thirteen", PrefabParts.Label(panel, SongDetailPanel.TitleName));
            Assert.AreEqual("icon13", PrefabParts.Sprite(panel, SongDetailPanel.IconName));
            Assert.AreEqual("70", PrefabParts.Label(panel, SongDetailPanel.FirstNumberName));
            Assert.AreEqual("8", PrefabParts.Label(panel, SongDetailPanel.SecondNumberName));
            Assert.AreEqual(SongSprites.Stars[4], PrefabParts.Sprite(panel, SongDetailPanel.StarsName));
            Assert.AreEqual(SongSprites.Difficulties[0], PrefabParts.Sprite(panel, SongDetailPanel.DifficultyName));
            Assert.AreEqual(13, SettingsStore.LastMusicId, "the song is remembered");
            Logged(() => { Press(SongDetailPanel.BackButtonName); Frame(); });
            Assert.IsTrue(GameObject.Find(PanelManager.SongDetailPanelName) == null, "the detail is closed");
            records = GameObject.Find(PanelManager.SongRecordsPanelName).GetComponent<SongRecordsPanel>();
            Color marked = records.GetRow(13).widgets[SongRecordRow.BackgroundName].GetComponent<UIAtlasImage>().color;
            Assert.AreNear(SongRecordsPanel.BuildHighlight.b, marked.b, 1e-5f, "the remembered song is marked");
            Assert.AreEqual(Color.white, records.GetRow(12).widgets[SongRecordRow.BackgroundName].GetComponent<UIAtlasImage>().color);
            OrvunEngine.Object.DestroyImmediate(records.gameObject);
        }
    }

    [Test]
    public void RecordsRepliesFillKnownSongsTheLastOfTwoWinningAndTabsRefreshInPlace()
    {
        using (Screen screen = new Screen(true))
        {
            SettingsStore.LastMusicId = 12;
            SettingsStore.LastMusicListMode = 0;
            GameObject panel = screen.Open(PanelManager.SongRecordsPanelName);
            SongRecordsPanel records = panel.GetComponent<SongRecordsPanel>();
            GameObject grid = GameObject.Find(SongRecordsPanel.ContainerName);
            Assert.IsTrue(!TabEnabled(SongRecordsPanel.TabNames[0]) && TabEnabled(SongRecordsPanel.TabNames[1]) &&
                          TabEnabled(SongRecordsPanel.TabNames[2]), "the saved difficulty's tab is marked");
            records.OnRecordsReply("{\"status\":0,\"int1\":4,\"entries\":[{\"int1\":12,\"int2\":500,\"int3\":2,\"int4\":3}," +
                                   "{\"int1\":777,\"int2\":9,\"int3\":9,\"int4\":5},{\"int1\":12,\"int2\":800,\"int3\":3,\"int4\":6}," +
                                   "{\"int1\":13,\"int2\":100,\"int3\":1,\"int4\":1}]}");
            MusicItem twelve = screen.songs.GetItem(12);
            Assert.AreEqual(800, twelve.recordValue1, "the last record of a song wins");
            Assert.AreEqual(3, twelve.recordValue2);
            Assert.AreEqual(6, twelve.recordGrade);
            Assert.AreEqual(1, screen.songs.GetItem(13).recordGrade);
            Assert.IsTrue(!screen.songs.items.ContainsKey(777), "an unknown song is ignored");
            Assert.AreEqual(0, screen.songs.GetItem(11).recordGrade);
            Assert.AreEqual(MusicListEntry.GradeSprites[0], PrefabParts.Sprite(records.GetRow(12).gameObject, SongRecordRow.GradeName),
                            "grade 6 shows index 0's sprite");
            Assert.AreEqual(MusicListEntry.GradeSprites[1], PrefabParts.Sprite(records.GetRow(13).gameObject, SongRecordRow.GradeName));
            Color refresh = records.GetRow(12).widgets[SongRecordRow.BackgroundName].GetComponent<UIAtlasImage>().color;
            Assert.AreNear(0.8f, refresh.r, 1e-5f, "the refresh marks in yellow");
            // A difficulty with fewer songs hides rows, one with more adds them.
            var tabs = new[] { new { tab = 2, ids = "31" }, new { tab = 0, ids = "11,12,13" }, new { tab = 1, ids = "21,22" } };
            foreach (var row in tabs)
            {
                Press(SongRecordsPanel.TabNames[row.tab]);
                Frame();
                for (int t = 0; t < 3; ++t)
                    Assert.AreEqual(t != row.tab, TabEnabled(SongRecordsPanel.TabNames[t]), "tab " + row.tab + " pressed: tab " + t);
                Assert.AreEqual(row.ids, Ids(ShownIds<SongRecordRow>(grid, r => r.songId)), "tab " + row.tab);
                Assert.AreEqual(row.tab, SettingsStore.LastMusicListMode, "the difficulty is saved");
            }
            // A failed reply changes nothing.
            records.OnRecordsReply("{\"status\":8,\"entries\":[{\"int1\":11,\"int2\":1,\"int3\":1,\"int4\":4}]}");
            Assert.AreEqual(0, screen.songs.GetItem(11).recordGrade);
        }
    }
}
}
