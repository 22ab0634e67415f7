using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Lobby;
using OrvunGame.Match;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Rhythm;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunEngineTests
{
public static partial class WebNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Accelerate(float x, float y, float z);
}
}

namespace OrvunGameTests
{
// The quick match panel against the real game server: shakes given as accelerometer samples, the
// match and the robot match the server answers, and where they lead.
public class MatchRunTests
{
    // The game's root with the request layer, the dancers' registry and the game's song table.
    internal sealed class MatchRoot : IDisposable
    {
        public readonly ServerRequestRunTests.GameServer server = new ServerRequestRunTests.GameServer(600);
        public readonly ServerRequests requests;
        public readonly GameUtil util;
        public readonly MusicItemTable songs;
        readonly List<GameObject> made = new List<GameObject>();
        readonly long savedUser = GameUtil.userId;
        readonly int savedStart = PanelManager.startIndex;
        readonly bool savedRobots = Game.GetSimulateOpponents();

        public MatchRoot()
        {
            requests = ServerRequestRunTests.NewRoot(server.address);
            WaitIndicatorStandIn.Show();
            GameObject utility = new GameObject(PanelAccess.UtilityName);
            utility.transform.parent = requests.transform;
            util = utility.AddComponent<GameUtil>();
            songs = requests.gameObject.AddComponent<MusicItemTable>();
            songs.Load(File.ReadAllText(Path.Combine(Path.GetDirectoryName(GameTestPaths.LocalizedTexts), "Songs.xml")));
        }

        // A new account with its character, logged in as the local dancer.
        public AvatarModel SignIn(string account, byte gender, string name)
        {
            long id = ServerRequestRunTests.NewPlayer(requests, account, "pass-" + account, gender, name);
            GameUtil.userId = id;
            return util.GetOrCreatePlayer(id, gender, name, 1);
        }

        public GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            this.made.Add(made);
            return made;
        }

        public T Label<T>(string name) where T : Component { return Make(name).AddComponent<T>(); }

        public int Posts(string path)
        {
            string log = server.Log;
            int count = 0;
            for (int at = log.IndexOf("access POST /" + path + " ", StringComparison.Ordinal); at >= 0;
                 at = log.IndexOf("access POST /" + path + " ", at + 1, StringComparison.Ordinal))
                ++count;
            return count;
        }

        public void Dispose()
        {
            WaitIndicatorStandIn.Stop();
            GameObject indicator = GameObject.Find(PopupUtil.WaitIndicatorName);
            if (indicator != null)
                OrvunEngine.Object.DestroyImmediate(indicator);
            foreach (GameObject gone in made)
                if (gone != null)
                    OrvunEngine.Object.DestroyImmediate(gone);
            util.ClearPlayers();
            OrvunEngine.Object.DestroyImmediate(requests.gameObject);
            GameUtil.userId = savedUser;
            PanelManager.startIndex = savedStart;
            Game.SetSimulateOpponents(savedRobots);
            server.Dispose();
        }
    }

    // The panel's objects, the indicator with a looping clip of its own.
    sealed class Panel
    {
        public readonly QuickMatch match;
        public readonly UITextBlock status;
        public readonly Animation indicator;

        public Panel(MatchRoot root)
        {
            status = root.Label<UITextBlock>(QuickMatch.StatusLabelName);
            indicator = root.Make(QuickMatch.IndicatorName).AddComponent<Animation>();
            AnimationClip spin = new AnimationClip();
            spin.name = "Spin";
            spin.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, 1, 1));
            spin.wrapMode = WrapMode.Loop;
            indicator.AddClip(spin, "Spin");
            indicator.clip = spin;
            root.Make(QuickMatch.MatchButtonName);
            root.Make(QuickMatch.BackButtonName);
            match = root.Make("QuickMatchPanel").AddComponent<QuickMatch>();
            SceneNatives.RunFrame(0.02f, 0);
        }

        public void Press()
        {
            UIEventHooks hooks = GameObject.Find(QuickMatch.MatchButtonName).GetComponent<UIEventHooks>();
            Assert.IsTrue(hooks != null && hooks.clickHook != null, "the match button is bound");
            hooks.clickHook(hooks.gameObject);
        }
    }

    static void Settle(double seconds) { ServerRequestRunTests.RunUntil(() => false, seconds); }

    // Waits for the expected number of posts of a path past a count, then a little longer, so that
    // one more would show.
    static void AwaitPosts(MatchRoot root, string path, int before, int expected)
    {
        ServerRequestRunTests.RunUntil(() => root.Posts(path) - before >= expected, 20);
        Settle(1);
    }

    [Test]
    public void OnlyAShakeFartherThanTwoFromTheStartPoseSearchesAndTheButtonSearchesAgain()
    {
        Vector3 rest = new Vector3(0, 0, -1);
        var cases = new[] {
            new { what = "held still", samples = new[] { rest, rest, rest }, searches = 0 },
            new { what = "exactly 2.0 away", samples = new[] { new Vector3(0, 0, 1) }, searches = 0 },
            new { what = "2.0001 away", samples = new[] { new Vector3(0, 0, 1.0001f) }, searches = 1 },
            new { what = "a new rest pose 2.5 away, held", samples = new[] { new Vector3(2.5f, 0, -1), new Vector3(2.5f, 0, -1) }, searches = 1 },
            new { what = "a NaN sample", samples = new[] { new Vector3(float.NaN, 0, 0) }, searches = 0 },
        };
        using (MatchRoot root = new MatchRoot())
        {
            root.SignIn("shaker1", 0, "Lena");
            foreach (var row in cases)
            {
                int before = root.Posts("request-match");
                WebNatives.Accelerate(rest.x, rest.y, rest.z);
                Panel panel = new Panel(root);
                Assert.AreEqual(rest, panel.match.restAcceleration, row.what + ": the start pose");
                foreach (Vector3 sample in row.samples)
                {
                    WebNatives.Accelerate(sample.x, sample.y, sample.z);
                    SceneNatives.RunFrame(0.02f, 0);
                }
                AwaitPosts(root, "request-match", before, row.searches);
                Assert.AreEqual(row.searches, root.Posts("request-match") - before, row.what);
                Assert.AreEqual(row.searches > 0, panel.match.busy, row.what + ": shakes are off once one searched");
                OrvunEngine.Object.DestroyImmediate(panel.match.gameObject);
            }
            // The button during a shake's search sends a second request.
            WebNatives.Accelerate(rest.x, rest.y, rest.z);
            Panel shaken = new Panel(root);
            int first = root.Posts("request-match");
            WebNatives.Accelerate(0, 3, 0);
            SceneNatives.RunFrame(0.02f, 0);
            shaken.Press();
            AwaitPosts(root, "request-match", first, 2);
            Assert.AreEqual(2, root.Posts("request-match") - first, "the shake's search and the button's");
        }
    }

    [Test]
    public void APartnerWaitingGivesTheirDancerAndTheMatchScene()
    {
        using (MatchRoot root = new MatchRoot())
        {
            // The partner asks first and waits.
            AvatarModel partner = root.SignIn("partner2", 1, "Ines");
            long partnerId = partner.userId;
            List<string> waiting = ServerRequestRunTests.Replies(done => root.requests.RequestMatch(partnerId, done));
            Assert.AreEqual(QuickMatch.NoPartner, JsonText.Read<ServerReply>(waiting[0]).status);
            root.util.ClearPlayers();
            AvatarModel me = root.SignIn("seeker2", 0, "Tom");
            Panel panel = new Panel(root);
            Game.SetSimulateOpponents(true);
            PanelManager.startIndex = 0;
            string log = ServerRequestRunTests.Logged(() => {
                panel.Press();
                Assert.AreEqual(LocalizedText.GetText(10044), panel.status.text, "searching");
                Assert.IsTrue(panel.indicator.isPlaying, "the indicator turns while searching");
                ServerRequestRunTests.RunUntil(() => root.util.HasPlayer(partnerId), 20);
                Settle(0.3);
            });
            AvatarModel found = root.util.GetPlayer(partnerId);
            Assert.IsTrue(found != null, "the partner's dancer: " + log);
            Assert.AreEqual("Ines", found.displayName);
            Assert.AreEqual(true, (bool)found.gender);
            Assert.AreEqual(found.equipment, found.worn, "worn and saved outfits are the record's");
            Assert.AreEqual(LocalizedText.GetText(10045), panel.status.text, "partners found");
            Assert.IsTrue(!panel.indicator.isPlaying, "the indicator stops");
            Assert.IsTrue(me.songId > 0, "the round's song is the local dancer's");
            Assert.AreEqual(false, Game.GetSimulateOpponents());
            Assert.AreEqual(1, PanelManager.startIndex);
            Assert.Contains("PanelAccess: there is no level 4", log);
        }
    }

    [Test]
    public void NobodyWaitingLeadsToOneToThreeRobotsInDefaultOutfits()
    {
        var seeds = new[] { new { seed = 7, gender = (byte)0 }, new { seed = 8, gender = (byte)1 }, new { seed = 21, gender = (byte)0 },
                            new { seed = 40, gender = (byte)1 } };
        var counts = new HashSet<int>();
        // A fresh server for each: a player who searched stays in the server's queue.
        foreach (var row in seeds)
            using (MatchRoot root = new MatchRoot())
            {
                // Named as robots may be: the board knows the local dancer by name.
                AvatarModel me = root.SignIn("lonely" + row.seed, row.gender, RobotNames.Names[row.seed % RobotNames.Names.Length]);
                Panel panel = new Panel(root);
                Game.SetSimulateOpponents(false);
                PanelManager.startIndex = 0;
                OrvunEngine.Random.seed = row.seed;
                string log = ServerRequestRunTests.Logged(() => {
                    panel.Press();
                    ServerRequestRunTests.RunUntil(() => root.util.HasPlayer(0), 20);
                    Assert.AreEqual(1L, me.userId, "the first account of a fresh server");
                    Settle(0.3);
                });
                Assert.Contains("/request-robot-match", log);
                // The robots take the lowest ids no dancer holds: the first account of a fresh server is 1.
                var robotIds = new List<long>();
                foreach (long id in root.util.dancers.Keys)
                    if (id != me.userId)
                        robotIds.Add(id);
                int robots = robotIds.Count;
                Assert.IsTrue(robots >= 1 && robots <= 3, "seed " + row.seed + ": " + robots + " robots");
                counts.Add(robots);
                long[] expectedIds = { 0, 2, 3 };
                for (int i = 0; i < robots; ++i)
                    Assert.AreEqual(expectedIds[i], robotIds[i], "robot " + i + "'s id beside the local dancer " + me.userId);
                Assert.IsTrue(!me.robot, "the local dancer stays itself");
                Assert.AreEqual(row.gender != 0, (bool)me.gender, "and keeps its gender");
                string outfit = row.gender != 0 ? DefaultOutfits.forTrue : DefaultOutfits.forFalse;
                foreach (long id in robotIds)
                {
                    AvatarModel robot = root.util.GetPlayer(id);
                    int i = (int)id;
                    Assert.IsTrue(robot.robot, "robot " + i);
                    Assert.IsTrue(Array.IndexOf(RobotNames.Names, robot.displayName) >= 0, "a robot's name: " + robot.displayName);
                    Assert.IsTrue(robot.displayName != me.displayName, "seed " + row.seed + ": a robot named as the player");
                    Assert.IsTrue(robot.level >= 1 && robot.level <= 19, "level " + robot.level);
                    Assert.AreEqual(outfit, robot.worn, "robot " + i + " worn");
                    Assert.AreEqual(outfit, robot.equipment, "robot " + i + " saved");
                }
                Assert.IsTrue(root.songs.items.ContainsKey(me.songId) && me.songId != MusicItemTable.PracticeSongId,
                              "a song of the table: " + me.songId);
                Assert.AreEqual(true, Game.GetSimulateOpponents());
                Assert.AreEqual(1, PanelManager.startIndex);
                Assert.Contains("PanelAccess: there is no level 4", log);
                Assert.IsTrue(panel.match.busy, "a shake searches no more");
            }
        Assert.IsTrue(counts.Count > 1, "the count is drawn: " + string.Join(",", new List<int>(counts).ConvertAll(c => c.ToString()).ToArray()));
    }

    [Test]
    public void AnErrorReplyShowsTheIdleStatusAndTheButtonSearchesAgain()
    {
        using (MatchRoot root = new MatchRoot())
        {
            long me = root.SignIn("refused3", 0, "Ada").userId;
            // Another player's id is not the session's: the server refuses the search (46, which
            // also forgets who is logged in).
            root.util.GetOrCreatePlayer(me + 1000, 0, "Other", 1);
            GameUtil.userId = me + 1000;
            Panel panel = new Panel(root);
            panel.Press();
            Assert.IsTrue(panel.indicator.isPlaying, "searching");
            ServerRequestRunTests.RunUntil(() => panel.match.busy, 20);
            Assert.AreEqual(LocalizedText.GetText(10043), panel.status.text, "idle again");
            Assert.IsTrue(!panel.indicator.isPlaying, "the indicator stopped");
            Assert.IsTrue(panel.match.busy, "shakes are off");
            Settle(0.5);
            Assert.AreEqual(0, root.Posts("request-robot-match"), "no robot match after an error");
            GameUtil.userId = me;
            int before = root.Posts("request-match");
            panel.Press();
            AwaitPosts(root, "request-match", before, 1);
            Assert.AreEqual(1, root.Posts("request-match") - before, "the button still searches");
        }
    }

    [Test]
    public void WithoutALocalDancerNothingIsSent()
    {
        using (MatchRoot root = new MatchRoot())
        {
            root.SignIn("absent4", 0, "Kai");
            root.util.ClearPlayers();
            Panel panel = new Panel(root);
            panel.Press();
            WebNatives.Accelerate(0, 5, 0);
            SceneNatives.RunFrame(0.02f, 0);
            Settle(1);
            Assert.AreEqual(0, root.Posts("request-match"));
            Assert.AreEqual(LocalizedText.GetText(10043), panel.status.text);
        }
    }
}
}
