using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UIStoredChoiceTests
{
    static void Frame()
    {
        SceneNatives.RunFrame(1f / 60f, 0);
    }

    [Test]
    public void ATickBoxStartsOnWithoutAStoredValueAndStoresEachChange()
    {
        PlayerPrefs.DeleteKey("Tests.Tick");
        GameObject go = new GameObject("Tick");
        go.SetActive(false);
        UITickBox box = go.AddComponent<UITickBox>();
        box.startOn = false;
        UIStoredChoice stored = go.AddComponent<UIStoredChoice>();
        stored.keyName = "Tests.Tick";
        go.SetActive(true);
        Frame();
        Assert.IsTrue(box.isOn, "on by default");
        box.isOn = false;
        Assert.AreEqual(0, PlayerPrefs.GetInt("Tests.Tick", 5), "stored off");
        go.SetActive(false);
        go.SetActive(true);
        Assert.IsTrue(!box.isOn, "restored off");
        UIValues.Discard(go);
        PlayerPrefs.DeleteKey("Tests.Tick");
    }

    static UIDropList ListWithChoice(string name, string key)
    {
        GameObject go = new GameObject(name);
        go.SetActive(false);
        UIDropList list = go.AddComponent<UIDropList>();
        list.entries.AddRange(new[] { "Easy", "Hard" });
        list.valueLabel = UIHelper.CreateWidget<UITextBlock>(go);
        list.chosen = "Hard";
        UIStoredChoice stored = go.AddComponent<UIStoredChoice>();
        stored.keyName = key;
        go.SetActive(true);
        return list;
    }

    [Test]
    public void ADropListKeepsItsChoiceWithoutAStoredValue()
    {
        PlayerPrefs.DeleteKey("Tests.List");
        UIDropList list = ListWithChoice("List", "Tests.List");
        Assert.AreEqual("Hard", list.selection, "kept");
        PlayerPrefs.SetString("Tests.List", "Easy");
        list.gameObject.SetActive(false);
        list.gameObject.SetActive(true);
        Assert.AreEqual("Easy", list.selection, "restored");
        UIValues.Discard(list);
        PlayerPrefs.DeleteKey("Tests.List");
    }

    [Test]
    public void ObjectsOfOneNameWithoutAKeyShareOneValue()
    {
        UIStoredChoice a = new GameObject("Same").AddComponent<UIStoredChoice>();
        UIStoredChoice b = new GameObject("Same").AddComponent<UIStoredChoice>();
        Assert.AreEqual(UIToolkitText.StoredChoicePrefix + "Same", a.storeKey, "the prefix and the name");
        a.SaveChoice("shared");
        Assert.AreEqual(a.storeKey, b.storeKey, "one key");
        Assert.AreEqual("shared", PlayerPrefs.GetString(b.storeKey), "one value");
        b.keyName = "Tests.Own";
        Assert.AreEqual("Tests.Own", b.storeKey, "a key name of its own");
        UIValues.Discard(a, b);
        PlayerPrefs.DeleteKey(UIToolkitText.StoredChoicePrefix + "Same");
    }

    [Test]
    public void ARadioGroupIsRestoredByNameAndSavedWhenDisabled()
    {
        foreach (string stored in new[] { "", "Hard" })
            RestoreGroup(stored);
    }

    static void RestoreGroup(string stored)
    {
        PlayerPrefs.SetString("Tests.Group", stored);
        GameObject root = new GameObject("Difficulty");
        root.SetActive(false);
        UITickBox[] boxes = new UITickBox[3];
        string[] names = { "Easy", "Normal", "Hard" };
        for (int i = 0; i < 3; ++i)
        {
            GameObject go = UIHelper.CreateChild(root);
            go.name = names[i];
            boxes[i] = go.AddComponent<UITickBox>();
            boxes[i].groupWithSiblings = true;
            boxes[i].startOn = i == 1;
        }
        root.AddComponent<UIStoredChoice>().keyName = "Tests.Group";
        root.SetActive(true);
        Frame();
        if (stored.Length == 0)
        {
            Assert.IsTrue(boxes[1].isOn && !boxes[2].isOn, "nothing stored keeps the start member");
            UIValues.Discard(root);
            return;
        }
        Assert.IsTrue(!boxes[1].isOn && boxes[2].isOn, "the stored member is on");
        PlayerPrefs.SetString("Tests.Group", "Nobody");
        root.SetActive(false);
        Assert.AreEqual("Hard", PlayerPrefs.GetString("Tests.Group"), "saved when disabled");
        PlayerPrefs.SetString("Tests.Group", "Nobody");
        root.SetActive(true);
        Assert.IsTrue(boxes[2].isOn, "an unknown name leaves a started group's choice");
        boxes[0].isOn = true;
        Assert.AreEqual("Easy", PlayerPrefs.GetString("Tests.Group"), "saved as a member turns on");
        UIValues.Discard(root);
        PlayerPrefs.DeleteKey("Tests.Group");
    }
}
}
