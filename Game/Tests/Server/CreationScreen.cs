using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Bundles;
using OrvunGame.Character;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// The character creation screen on objects of the names it finds (its tabs without colliders: the
// web host has no physics), its loader holding the game's tool-built name list.
static class CreationScreen
{
    public static readonly string[] Names = { "Ava", "Bela", "Cleo", "Dario", "Emil", "Fenna", "Gino", "Hana" };

    static GameObject Tab(string name, string highlight, float alpha)
    {
        GameObject tab = new GameObject(name);
        tab.AddComponent<UIStateTint>();
        GameObject lit = new GameObject(highlight);
        lit.transform.parent = tab.transform;
        lit.AddComponent<UIAtlasImage>().color = new Color(1, 1, 1, alpha);
        return tab;
    }

    // The screen over the game's tool-built name list, read with the host's own step.
    public static CharacterCreateScreen New(BundleLoader loader, Action step)
    {
        WWW download = new WWW("file://" + GameTestPaths.GameStreamingAssets + "/Data/steps.data.orvun3d");
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!download.isDone && DateTime.Now < deadline)
            step();
        Assert.IsTrue(download.isDone && download.error == null, "the name list's bundle read: " + download.error);
        loader.AddLoaded(ContentUrls.DataBundleUrl(BundleNames.Steps), download);
        return Build();
    }

    public static CharacterCreateScreen Build()
    {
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

    public static void Press(string name)
    {
        GameObject button = GameObject.Find(name);
        button.GetComponent<UIEventHooks>().clickHook(button);
    }

    public static UITextField Input() { return GameObject.Find(CharacterCreateScreen.NameInputName).GetComponent<UITextField>(); }
}
}
