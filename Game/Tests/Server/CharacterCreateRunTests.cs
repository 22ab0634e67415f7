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

namespace OrvunGameTests
{
// The character creation screen over the game's tool-built name list, on a screen of the
// objects its names find, against the real game server.
public class CharacterCreateRunTests
{
    static readonly string[] kNames = { "Ava", "Bela", "Cleo", "Dario", "Emil", "Fenna", "Gino", "Hana" };

    static GameObject Tab(string name, string highlight, float alpha)
    {
        GameObject tab = new GameObject(name);
        tab.AddComponent<BoxCollider>();
        tab.AddComponent<UIStateTint>();
        GameObject lit = new GameObject(highlight);
        lit.transform.parent = tab.transform;
        lit.AddComponent<UIAtlasImage>().color = new Color(1, 1, 1, alpha);
        return tab;
    }

    // The screen's objects, the loader holding the name list, the screen itself started.
    static CharacterCreateScreen NewScreen(ServerRequests requests)
    {
        WWW download = new WWW("file://" + GameTestPaths.GameStreamingAssets + "/Data/steps.data.orvun3d");
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!download.isDone && DateTime.Now < deadline)
            WebNatives.NextTurn();
        Assert.IsTrue(download.error == null, "the name list's bundle read: " + download.error);
        requests.GetComponent<BundleLoader>().AddLoaded(ContentUrls.DataBundleUrl(BundleNames.Steps), download);
        GameObject screen = new GameObject("CharacterCreate");
        foreach (string name in new[] { CharacterCreateScreen.RandomNameButton, CharacterCreateScreen.CreateButton })
            new GameObject(name).transform.parent = screen.transform;
        Tab(CharacterCreateScreen.FirstTabName, CharacterCreateScreen.FirstHighlightName, 0.58f).transform.parent = screen.transform;
        Tab(CharacterCreateScreen.SecondTabName, CharacterCreateScreen.SecondHighlightName, 0f).transform.parent = screen.transform;
        GameObject input = new GameObject(CharacterCreateScreen.NameInputName);
        input.transform.parent = screen.transform;
        input.AddComponent<UITextField>();
        CharacterCreateScreen created = screen.AddComponent<CharacterCreateScreen>();
        SceneNatives.RunFrame(0.02f, 0);
        return created;
    }

    static void Press(string name)
    {
        GameObject button = GameObject.Find(name);
        button.GetComponent<UIEventHooks>().clickHook(button);
    }

    static UITextField Input() { return GameObject.Find(CharacterCreateScreen.NameInputName).GetComponent<UITextField>(); }

    static Color Lit(string name) { return GameObject.Find(name).GetComponent<UIAtlasImage>().color; }

    static bool Usable(string tab) { return GameObject.Find(tab).GetComponent<Collider>().enabled; }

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
            Assert.AreEqual(string.Join(",", kNames), string.Join(",", screen.randomNames.ToArray()));
            OrvunEngine.Random.seed = 20240;
            var drawn = new HashSet<string>();
            for (int i = 0; i < 200; ++i)
            {
                Press(CharacterCreateScreen.RandomNameButton);
                drawn.Add(Input().value);
            }
            Assert.IsTrue(drawn.Contains(kNames[kNames.Length - 1]), "the last name is drawn");
            Assert.AreEqual(kNames.Length, drawn.Count);
            // An empty list fails inside the handler: logged, the input keeps its text.
            screen.randomNames.Clear();
            string before = Input().value;
            Assert.Contains("ArgumentOutOfRangeException", Logged(() => Press(CharacterCreateScreen.RandomNameButton)));
            Assert.AreEqual(before, Input().value);
            OrvunEngine.Object.DestroyImmediate(screen.gameObject);
        }
    }

    [Test]
    public void TheSecondTabThenTheFirstLeavesKindZeroAndTheFirstTabDisabled()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            CharacterCreateScreen screen = NewScreen(ServerRequestRunTests.NewRoot(server.address));
            Assert.AreEqual(2, screen.tabs.Count);
            string log = Logged(() => Press(CharacterCreateScreen.SecondTabName));
            Assert.Contains("CharacterCreateScreen: kind 1", log);
            Assert.AreEqual(1, screen.kind);
            Assert.IsTrue(Usable(CharacterCreateScreen.FirstTabName) && !Usable(CharacterCreateScreen.SecondTabName), "the second tab is the pressed one");
            Assert.AreEqual(new Color(1, 1, 1, 0.58f), Lit(CharacterCreateScreen.SecondHighlightName));
            Assert.AreEqual(0f, Lit(CharacterCreateScreen.FirstHighlightName).a);
            log = Logged(() => Press(CharacterCreateScreen.FirstTabName));
            Assert.Contains("CharacterCreateScreen: kind 0", log);
            Assert.AreEqual(0, screen.kind);
            Assert.IsTrue(!Usable(CharacterCreateScreen.FirstTabName) && Usable(CharacterCreateScreen.SecondTabName), "the first tab is disabled");
            Assert.AreEqual(new Color(1, 1, 1, 0.58f), Lit(CharacterCreateScreen.FirstHighlightName));
            Assert.AreEqual(0f, Lit(CharacterCreateScreen.SecondHighlightName).a);
            OrvunEngine.Object.DestroyImmediate(screen.gameObject);
        }
    }

    [Test]
    public void AnEmptyNameSendsNothingAndACreatedCharacterBecomesTheLocalDancer()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            GameObject utility = new GameObject(PanelAccess.UtilityName);
            utility.transform.parent = requests.transform;
            GameUtil util = utility.AddComponent<GameUtil>();
            List<string> login = ServerRequestRunTests.Replies(done => requests.RequestLogin(Guid.NewGuid().ToString(), "", "", 1, done));
            LoginReply reply = JsonText.Read<LoginReply>(login[0]);
            Assert.AreEqual(0, reply.status);
            requests.sessionNumber = reply.sessionNumber;
            requests.sessionText = reply.sessionText;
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
                Assert.AreEqual(profile.playerId, GameUtil.userId);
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
