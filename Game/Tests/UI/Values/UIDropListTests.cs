using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UIDropListTests
{
    const string Glyphs = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";

    static void Frame()
    {
        SceneNatives.RunFrame(1f / 60f, 0);
    }

    // A list button under a panel, with a value label unless told otherwise, choosing One, Two or Three.
    static UIDropList NewList(bool withLabel, AnnounceRecorder recorder)
    {
        GameObject root = new GameObject("Screen");
        root.AddComponent<UIRenderPanel>();
        GameObject button = UIHelper.CreateChild(root);
        button.name = "Button";
        UIDropList list = button.AddComponent<UIDropList>();
        list.atlas = UILayout.AtlasOf("panel", "mark");
        list.typeface = UIBlockGlyphs.Face(Glyphs);
        list.panelSprite = "panel";
        list.markSprite = "mark";
        list.animated = false;
        list.entries.AddRange(new[] { "One", "Two", "Three" });
        if (withLabel)
        {
            list.valueLabel = UIHelper.CreateWidget<UITextBlock>(button);
            list.valueLabel.typeface = list.typeface;
        }
        if (recorder != null)
            list.notifyObject = recorder.gameObject;
        Frame();
        return list;
    }

    static void Discard(UIDropList list)
    {
        UIValues.Discard(list.atlas, list.typeface, UIHelper.RootObject(list.gameObject));
    }

    [Test]
    public void EntriesStackUnderTheMarginOnABackgroundThatHoldsThem()
    {
        UIDropList list = NewList(true, null);
        list.SendMessage(UIToolkitText.ClickMessage);
        Assert.IsTrue(list.isOpen, "opened");
        Assert.AreEqual(UIToolkitText.DropListObjectName, list.dropObject.name, "the list object");
        float[] ys = { -4f, -28f, -52f };
        for (int i = 0; i < 3; ++i)
        {
            Assert.AreEqual(ys[i], list.entryBlocks[i].transform.localPosition.y, "entry " + i);
            Assert.AreEqual(4f, list.entryBlocks[i].transform.localPosition.x, "entry " + i + " inset");
        }
        Assert.AreEqual(76f, list.panelImage.transform.localScale.y, "background height");
        Assert.AreEqual(list.entryBlocks[0].transform.localPosition + new Vector3(0f, 0f, 1f),
                        list.markImage.transform.localPosition, "the highlight sits under the chosen entry");
        Assert.IsTrue(list.panelImage.depth > list.valueLabel.depth, "the list draws above the button");
        list.SendMessage(UIToolkitText.SelectMessage, false);
        Assert.IsTrue(!list.isOpen, "deselecting closes");
        Discard(list);
    }

    [Test]
    public void ChoosingAnnouncesChangesAndWithoutALabelEveryChoice()
    {
        foreach (bool withLabel in new[] { true, false })
        {
            AnnounceRecorder recorder = new GameObject("Recorder").AddComponent<AnnounceRecorder>();
            UIDropList list = NewList(withLabel, recorder);
            List<string> called = new List<string>();
            list.choiceChanged = delegate(string s) { called.Add(s); };
            Assert.AreEqual(withLabel ? "choice One" : "", string.Join(",", recorder.heard.ToArray()),
                            "the start choice, with a label " + withLabel);
            recorder.heard.Clear();
            list.SendMessage(UIToolkitText.ClickMessage);
            UIEventHooks hooks = list.entryBlocks[1].GetComponent<UIEventHooks>();
            hooks.pressHook(hooks.gameObject, true);
            hooks.pressHook(hooks.gameObject, true);
            Assert.AreEqual(withLabel ? "choice Two" : "choice Two,choice Two", string.Join(",", recorder.heard.ToArray()),
                            "choosing twice, with a label " + withLabel);
            Assert.AreEqual(recorder.heard.Count, called.Count, "the callback as often");
            if (withLabel)
                Assert.AreEqual("Two", list.valueLabel.text, "shown");
            Discard(list);
            UIValues.Discard(recorder);
        }
    }

    [Test]
    public void ArrowKeysMoveWithinTheListAndEscapeCloses()
    {
        UIDropList list = NewList(true, null);
        list.SendMessage(UIToolkitText.ClickMessage);
        list.SendMessage(UIToolkitText.KeyMessage, KeyCode.UpArrow);
        Assert.AreEqual("One", list.selection, "up on the first does nothing");
        list.SendMessage(UIToolkitText.KeyMessage, KeyCode.DownArrow);
        list.SendMessage(UIToolkitText.KeyMessage, KeyCode.DownArrow);
        list.SendMessage(UIToolkitText.KeyMessage, KeyCode.DownArrow);
        Assert.AreEqual("Three", list.selection, "down on the last does nothing");
        list.SendMessage(UIToolkitText.KeyMessage, KeyCode.Escape);
        Assert.IsTrue(!list.isOpen, "escape closes");
        Discard(list);
    }

    [Test]
    public void AnUnknownHighlightLeavesTheEmptyListUntilClosed()
    {
        UIDropList list = NewList(true, null);
        list.markSprite = "missing";
        list.SendMessage(UIToolkitText.ClickMessage);
        Assert.IsTrue(list.isOpen, "the list object stays");
        Assert.AreEqual(0, list.entryBlocks.Count, "without entries");
        list.SendMessage(UIToolkitText.ClickMessage);
        Assert.IsTrue(!list.isOpen, "closed by the next click");
        Discard(list);
    }

    [Test]
    public void AZeroEntryHeightWarnsAndDoesNotOpen()
    {
        UIDropList list = NewList(true, null);
        list.textSize = 0f;
        string[] log = UIValues.Logged(delegate { list.SendMessage(UIToolkitText.ClickMessage); });
        Assert.IsTrue(!list.isOpen, "not opened");
        Assert.AreEqual(1, UIValues.Count(log, UIToolkitText.DropListZeroLine), "warned");
        Discard(list);
    }

    [Test]
    public void AnAnimatedCloseFadesWithCollidersOffThenDestroys()
    {
        UIDropList list = NewList(true, null);
        list.animated = true;
        TweenClock.Frame(0f);
        list.SendMessage(UIToolkitText.ClickMessage);
        TweenClock.Frames(0.05f, 0.3f, 0.35f);
        GameObject drop = list.dropObject;
        list.SendMessage(UIToolkitText.ClickMessage);
        Assert.IsTrue(!list.isOpen, "closed at once");
        foreach (Collider c in drop.GetComponentsInSubtree<Collider>())
            Assert.IsTrue(!c.enabled, "colliders off while fading");
        TweenClock.Frames(0.4f, 0.425f);
        Assert.IsTrue(drop != null, "still fading");
        float alpha = drop.GetComponentInSubtree<UITextBlock>().alpha;
        Assert.IsTrue(alpha > 0f && alpha < 1f, "part-way: " + alpha);
        SceneNatives.RunDelayedCalls(0.2f);
        Frame();
        Assert.IsTrue(drop == null, "destroyed after the fade");
        TweenClock.Release();
        Discard(list);
    }

    [Test]
    public void TranslatedListsShowLookupsAndRelabelOnLocalize()
    {
        PlayerPrefs.DeleteKey(UIToolkitText.LanguageKey);
        TextAsset deutsch = UIValues.Language("Deutsch", "One=Eins\nTwo=Zwei\nThree=Drei");
        TextAsset english = UIValues.Language("English", "One=One");
        GameObject tableObject = new GameObject("Table");
        tableObject.SetActive(false);
        UIStringTable table = tableObject.AddComponent<UIStringTable>();
        table.languageAssets = new[] { english, deutsch };
        tableObject.SetActive(true);
        UIDropList list = NewList(true, null);
        UIHelper.RootObject(list.gameObject).AddComponent<UIScaleRoot>();
        list.translate = true;
        table.language = "Deutsch";
        Assert.AreEqual("Eins", list.valueLabel.text, "relabelled by the localisation message");
        list.SendMessage(UIToolkitText.ClickMessage);
        Assert.AreEqual("Zwei", list.entryBlocks[1].text, "entries show lookups");
        Assert.AreEqual("Two", list.entryBlocks[1].GetComponent<UIEventHooks>().payload, "the choice stays the key");
        Discard(list);
        UIValues.Discard(table, deutsch, english);
        PlayerPrefs.DeleteKey(UIToolkitText.LanguageKey);
    }
}
}
