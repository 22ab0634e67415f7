using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Character;
using OrvunGame.Dancers;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The character creation screen over the game's tool-built name list against the real game
// server. Its tabs are checked in the player run, which has physics for their colliders.
public class CharacterCreateRunTests
{
    static CharacterCreateScreen NewScreen(ServerRequests requests)
    {
        return CreationScreen.New(requests.GetComponent<BundleLoader>(), WebNatives.NextTurn);
    }

    // A new guest's login on the request layer, and the game's utility that holds its dancers.
    static GameUtil LogInAsGuest(ServerRequests requests)
    {
        GameObject utility = new GameObject(PanelAccess.UtilityName);
        utility.transform.parent = requests.transform;
        GameUtil util = utility.AddComponent<GameUtil>();
        ServerRequestRunTests.ShowIndicator();
        List<string> login = ServerRequestRunTests.Replies(done => requests.RequestLogin(Guid.NewGuid().ToString(), "", "", 1, done));
        LoginReply reply = JsonText.Read<LoginReply>(login[0]);
        Assert.AreEqual(0, reply.status);
        requests.sessionNumber = reply.sessionNumber;
        requests.sessionText = reply.sessionText;
        return util;
    }

    static void Press(string name) { CreationScreen.Press(name); }
    static UITextField Input() { return CreationScreen.Input(); }

    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    [Test]
    public void TheNameListIsReadAndASeededDrawReachesEveryNameTheLastOneToo()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            CharacterCreateScreen screen = NewScreen(ServerRequestRunTests.NewRoot(server.address));
            Assert.AreEqual(string.Join(",", CreationScreen.Names), string.Join(",", screen.randomNames.ToArray()));
            OrvunEngine.Random.seed = 20240;
            var drawn = new HashSet<string>();
            for (int i = 0; i < 200; ++i)
            {
                Press(CharacterCreateScreen.RandomNameButton);
                drawn.Add(Input().value);
            }
            Assert.IsTrue(drawn.Contains(CreationScreen.Names[CreationScreen.Names.Length - 1]), "the last name is drawn");
            Assert.AreEqual(CreationScreen.Names.Length, drawn.Count);
            // An empty list fails inside the handler: logged, the input keeps its text.
            screen.randomNames.Clear();
            string before = Input().value;
            Assert.Contains("ArgumentOutOfRangeException", Logged(() => Press(CharacterCreateScreen.RandomNameButton)));
            Assert.AreEqual(before, Input().value);
            OrvunEngine.Object.DestroyImmediate(screen.gameObject);
        }
    }

    [Test]
    public void WithoutItsNameListTheScreenSaysWhichBundleItLacks()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            ServerRequestRunTests.NewRoot(server.address);
            CharacterCreateScreen screen = null;
            string log = Logged(() => screen = CreationScreen.Build());
            Assert.Contains("CharacterCreateScreen: the name list of " + ContentUrls.DataBundleUrl(BundleNames.Steps) + " is not loaded", log);
            Assert.AreEqual(0, screen.randomNames.Count);
            OrvunEngine.Object.DestroyImmediate(screen.gameObject);
        }
    }

    static Color Lit(string name) { return GameObject.Find(name).GetComponent<UIAtlasImage>().color; }

    [Test]
    public void EachTabSetsItsKindAndLightsOnlyItsOwnHighlight()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            CharacterCreateScreen screen = NewScreen(ServerRequestRunTests.NewRoot(server.address));
            Assert.AreEqual(2, screen.tabs.Count);
            var lit = new Color(1, 1, 1, 0.58f);
            var steps = new[] {
                new { tab = CharacterCreateScreen.SecondTabName, kind = 1, litName = CharacterCreateScreen.SecondHighlightName,
                      unlit = CharacterCreateScreen.FirstHighlightName },
                new { tab = CharacterCreateScreen.FirstTabName, kind = 0, litName = CharacterCreateScreen.FirstHighlightName,
                      unlit = CharacterCreateScreen.SecondHighlightName },
            };
            foreach (var step in steps)
            {
                string log = Logged(() => Press(step.tab));
                Assert.Contains("CharacterCreateScreen: kind " + step.kind, log);
                Assert.AreEqual(step.kind, screen.kind);
                Assert.AreEqual(lit, Lit(step.litName));
                Assert.AreEqual(0f, Lit(step.unlit).a);
            }
            OrvunEngine.Object.DestroyImmediate(screen.gameObject);
        }
    }

    // A name that only looks like another is refused by the server, and the screen's alert says
    // why in the game's own text of the bad-name code; no dancer is made.
    [Test]
    public void ALookAlikeNameIsRefusedAndTheAlertSaysWhy()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            GameUtil util = LogInAsGuest(requests);
            CharacterCreateScreen screen = NewScreen(requests);
            try
            {
                Input().value = "Zora ";
                Press(CharacterCreateScreen.CreateButton);
                ServerRequestRunTests.RunUntil(() => WebNatives.OldestAlert() != "none", 20);
                Assert.Contains("access POST /create-character 200 27 ", server.Log);
                Assert.Contains("may not begin or end with a space", LocalizedText.GetText(27));
                Assert.Contains("|" + LocalizedText.GetText(27) + "|", WebNatives.OldestAlert());
                Assert.AreEqual(0, util.dancers.Count);
                WebNatives.TouchAlertButton(0);
                ServerRequestRunTests.RunUntil(() => false, 0.2);
            }
            finally
            {
                OrvunEngine.Object.DestroyImmediate(screen.gameObject);
            }
        }
    }

    [Test]
    public void AnEmptyNameSendsNothingAndACreatedCharacterBecomesTheLocalDancer()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            GameUtil util = LogInAsGuest(requests);
            CharacterCreateScreen screen = NewScreen(requests);
            long saved = GameUtil.userId;
            try
            {
                Input().value = "";
                Press(CharacterCreateScreen.CreateButton);
                ServerRequestRunTests.RunUntil(() => false, 0.5);
                Assert.IsTrue(server.Log.IndexOf("/create-character", StringComparison.Ordinal) < 0, "nothing sent");
                Assert.AreEqual(0, util.dancers.Count);
                Press(CharacterCreateScreen.SecondTabName);
                Input().value = "Zora";
                string log = Logged(() => {
                    Press(CharacterCreateScreen.CreateButton);
                    ServerRequestRunTests.RunUntil(() => util.dancers.Count > 0, 20);
                });
                Assert.Contains("access POST /create-character 200 0 ", server.Log);
                Assert.AreEqual(1, util.dancers.Count);
                // The server's own record of the character is what the dancer shows.
                List<string> listed = ServerRequestRunTests.Replies(requests.Request03);
                PlayerProfile profile = JsonText.Read<ProfileListReply>(listed[0]).profiles[0];
                Assert.AreEqual((long)profile.playerId, GameUtil.userId);
                AvatarModel local = util.GetLocalAvatar();
                Assert.AreEqual("Zora", local.displayName);
                Assert.AreEqual(profile.name, local.displayName);
                Assert.IsTrue(local.gender == profile.genderFlag && profile.genderFlag, "the second kind");
                Assert.AreEqual(profile.first16BitValue, local.level);
                Assert.AreEqual(profile.second16BitValue, local.number6);
                Assert.AreEqual(profile.equipmentList, local.equipment);
                Assert.AreEqual(profile.equipmentList, local.worn);
                // The web host has no scenes: the change of level says which one it wanted.
                Assert.Contains("there is no level 3", log);
            }
            finally
            {
                GameUtil.userId = saved;
                OrvunEngine.Object.DestroyImmediate(screen.gameObject);
            }
        }
    }
}
}
