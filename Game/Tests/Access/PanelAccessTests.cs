using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Friends;
using OrvunGame.Scenes;

namespace OrvunGameTests
{
// The rest of panel access (the binders' click and press cases are PanelAccessBindingTests).
public class PanelAccessTests
{
    [Test]
    public void AMissingOrInactiveTargetRaisesTheNullReferenceError()
    {
        GameObject hidden = new GameObject("HiddenButton");
        hidden.SetActive(false);
        var cases = new[] {
            new { what = "inactive by name", bind = (Action)(() => PanelAccess.BindHandlerByName("HiddenButton", go => { })), message = "HiddenButton" },
            new { what = "unknown name", bind = (Action)(() => PanelAccess.BindHandlerByName("NoSuchButton", go => { })), message = "NoSuchButton" },
            new { what = "null click target", bind = (Action)(() => PanelAccess.BindHandler(null, go => { })), message = "" },
            new { what = "null press target", bind = (Action)(() => PanelAccess.BindPressHandler(null, (go, down) => { })), message = "" },
        };
        foreach (var c in cases)
        {
            NullReferenceException error = Assert.Throws<NullReferenceException>(c.bind);
            if (c.message != "")
                Assert.AreEqual(c.message, error.Message, c.what);
        }
        Assert.IsTrue(hidden.GetComponent<UIEventHooks>() == null, "nothing bound on the inactive object");
        OrvunEngine.Object.DestroyImmediate(hidden);
    }

    [Test]
    public void FindDescendantIncludesTheRootAndRefusesAMissingRootOrName()
    {
        GameObject root = new GameObject("DescentRoot");
        GameObject middle = new GameObject("Middle");
        middle.transform.parent = root.transform;
        GameObject leaf = new GameObject("Leaf");
        leaf.transform.parent = middle.transform;
        GameObject hidden = new GameObject("Hidden");
        hidden.transform.parent = root.transform;
        hidden.SetActive(false);
        Assert.IsTrue(PanelAccess.FindDescendant(root, "DescentRoot") == root, "the root itself");
        Assert.IsTrue(PanelAccess.FindDescendant(root, "Leaf") == leaf, "depth first");
        Assert.IsTrue(PanelAccess.FindDescendant(root, "leaf") == null, "case counts");
        Assert.IsTrue(PanelAccess.FindDescendant(root, "Hidden") == null, "inactive objects are not found");
        Assert.Throws<ArgumentNullException>(() => PanelAccess.FindDescendant(null, "Leaf"));
        Assert.Throws<ArgumentNullException>(() => PanelAccess.FindDescendant(root, ""));
        OrvunEngine.Object.DestroyImmediate(root);
    }

    [Test]
    public void AccessorsGiveNullForAMissingComponentAndRaiseWithoutTheRoot()
    {
        GameObject root = ServiceRoot.New();
        Assert.IsTrue(PanelAccess.GetEquipItemTable() == null, "equipment table");
        Assert.IsTrue(PanelAccess.GetEffectItemTable() == null, "effect table");
        Assert.IsTrue(PanelAccess.GetEffectSpawner() == null, "spawner");
        Assert.IsTrue(PanelAccess.GetFriendRegistry() == null, "friends");
        FriendRegistry friends = root.AddComponent<FriendRegistry>();
        Assert.IsTrue(PanelAccess.GetFriendRegistry() == friends, "the root's registry");
        Assert.IsTrue(PanelAccess.GetService<FriendRegistry>() == friends, "by type");
        OrvunEngine.Object.DestroyImmediate(root);
        Assert.Throws<NullReferenceException>(() => PanelAccess.GetEquipItemTable());
        Assert.Throws<NullReferenceException>(() => PanelAccess.GetService<FriendRegistry>());
    }

    [Test]
    public void ALevelTheBuildDoesNotHaveKeepsTheTargetAndIsLogged()
    {
        GameObject root = ServiceRoot.New();
        Loading.SetTargetLevel(2);
        Natives.BeginLogCapture();
        PanelAccess.GoToLevel(Application.levelCount);
        string log = string.Join("\n", Natives.EndLogCapture());
        Assert.AreEqual(2, Loading.GetTargetLevel());
        Assert.Contains("there is no level " + Application.levelCount, log);
        Assert.IsTrue(GameObject.Find(PanelAccess.RootName) == root, "the root stays");
        OrvunEngine.Object.DestroyImmediate(root);
        Natives.BeginLogCapture();
        PanelAccess.GoToLevel(0);
        Assert.Contains("NullReferenceException", string.Join("\n", Natives.EndLogCapture()));
    }

    // The tick box calls the bound handler on each change after its start; binding again replaces it.
    [Test]
    public void AToggleHandlerIsBoundToATickBoxByNameAndAnObjectWithoutOneIsLeftAlone()
    {
        GameObject switchObject = new GameObject("NamedSwitch");
        UITickBox box = switchObject.AddComponent<UITickBox>();
        box.startOn = false;
        SceneNatives.RunFrame(0.02f, 0);
        var first = new System.Collections.Generic.List<bool>();
        var second = new System.Collections.Generic.List<bool>();
        PanelAccess.BindToggleHandlerByName("NamedSwitch", state => first.Add(state));
        switchObject.SendMessage("OnClick");
        PanelAccess.BindToggleHandlerByName("NamedSwitch", state => second.Add(state));
        switchObject.SendMessage("OnClick");
        Assert.AreEqual("True", string.Join(",", first.ConvertAll(s => s.ToString()).ToArray()), "the first handler until rebound");
        Assert.AreEqual("False", string.Join(",", second.ConvertAll(s => s.ToString()).ToArray()), "then only the second");

        GameObject plain = new GameObject("PlainObject");
        PanelAccess.BindToggleHandlerByName("PlainObject", state => first.Add(state));
        Assert.IsTrue(plain.GetComponent<UITickBox>() == null, "no tick box is added");
        Assert.IsTrue(plain.GetComponent<UIEventHooks>() == null, "nor event hooks");

        switchObject.SetActive(false);
        NullReferenceException inactive =
            Assert.Throws<NullReferenceException>(() => PanelAccess.BindToggleHandlerByName("NamedSwitch", state => { }));
        Assert.AreEqual("NamedSwitch", inactive.Message);
        NullReferenceException missing =
            Assert.Throws<NullReferenceException>(() => PanelAccess.BindToggleHandlerByName("NoSuchSwitch", state => { }));
        Assert.AreEqual("NoSuchSwitch", missing.Message);
        OrvunEngine.Object.DestroyImmediate(switchObject);
        OrvunEngine.Object.DestroyImmediate(plain);
    }

    [Test]
    public void LabelsAndSpritesAreSetByNameAndAMissingOneIsLeftAlone()
    {
        GameObject label = new GameObject("NamedLabel");
        UITextBlock text = label.AddComponent<UITextBlock>();
        GameObject image = new GameObject("NamedImage");
        UIAtlasImage sprite = image.AddComponent<UIAtlasImage>();
        PanelAccess.SetLabelTextByName("NamedLabel", "Ready");
        PanelAccess.SetSpriteByName("NamedImage", "star");
        PanelAccess.SetLabelTextByName("NamedImage", "not a label");
        PanelAccess.SetSpriteByName("NoSuchImage", "star");
        Assert.AreEqual("Ready", text.text);
        Assert.AreEqual("star", sprite.spriteLabel);
        OrvunEngine.Object.DestroyImmediate(label);
        OrvunEngine.Object.DestroyImmediate(image);
    }
}
}
