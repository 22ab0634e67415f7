using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UITickBoxTests
{
    static void Frame()
    {
        SceneNatives.RunFrame(1f / 60f, 0);
    }

    // Three members named A, B, C of a group under a root, the first on, all announcing to one recorder.
    static UITickBox[] Group(out AnnounceRecorder recorder, bool allowNone)
    {
        GameObject root = new GameObject("Group");
        recorder = UIHelper.CreateChild<AnnounceRecorder>(root);
        UITickBox[] boxes = new UITickBox[3];
        for (int i = 0; i < 3; ++i)
        {
            GameObject go = UIHelper.CreateChild(root);
            go.name = ((char)('A' + i)).ToString();
            go.SetActive(false);
            UITickBox box = go.AddComponent<UITickBox>();
            box.groupWithSiblings = true;
            box.startOn = i == 0;
            box.allowNone = allowNone;
            box.notifyObject = recorder.gameObject;
            go.SetActive(true);
            boxes[i] = box;
        }
        Frame();
        return boxes;
    }

    static string States(UITickBox[] boxes)
    {
        string s = "";
        foreach (UITickBox box in boxes)
            s += box.isOn ? "1" : "0";
        return s;
    }

    static string Heard(AnnounceRecorder recorder)
    {
        string s = string.Join(",", recorder.heard.ToArray());
        recorder.heard.Clear();
        return s;
    }

    [Test]
    public void ARadioGroupKeepsOneMemberOnAndAnnouncesTheOffFirst()
    {
        foreach (bool allowNone in new[] { false, true })
        {
            AnnounceRecorder recorder;
            UITickBox[] boxes = Group(out recorder, allowNone);
            Assert.AreEqual("A on,B off,C off", Heard(recorder), "each start state announced once");
            Assert.AreEqual("100", States(boxes), "the start states");
            boxes[1].SendMessage(UIToolkitText.ClickMessage);
            Assert.AreEqual("A off,B on", Heard(recorder), "the other member's off before the new on");
            Assert.AreEqual("010", States(boxes), "one on");
            boxes[1].SendMessage(UIToolkitText.ClickMessage);
            Assert.AreEqual(allowNone ? "000" : "010", States(boxes), "clicking the chosen one, allowNone " + allowNone);
            Assert.AreEqual(allowNone ? "B off" : "", Heard(recorder), "announced only when it turned off");
            UIValues.Discard(UIHelper.RootObject(recorder.gameObject));
        }
    }

    [Test]
    public void InactiveMembersAreTurnedOff()
    {
        AnnounceRecorder recorder;
        UITickBox[] boxes = Group(out recorder, false);
        boxes[0].gameObject.SetActive(false);
        boxes[2].isOn = true;
        Assert.AreEqual("001", States(boxes), "the inactive member went off");
        UIValues.Discard(UIHelper.RootObject(recorder.gameObject));
    }

    [Test]
    public void ASetStateBeforeStartOnlyRecordsAndShowsTheMark()
    {
        GameObject go = new GameObject("Box");
        AnnounceRecorder recorder = go.AddComponent<AnnounceRecorder>();
        UIAtlasImage mark = UIHelper.CreateImage(go, UILayout.AtlasOf("mark"), "mark");
        UITickBox box = go.AddComponent<UITickBox>();
        box.markWidget = mark;
        box.snapMark = true;
        box.SetState(false);
        Assert.AreEqual(0, recorder.heard.Count, "nothing announced before start");
        Assert.AreEqual(0f, mark.alpha, "the mark shows the state");
        Assert.IsTrue(!box.startOn, "recorded as the start state");
        Frame();
        Assert.AreEqual("Box off", Heard(recorder), "the first announcement at start");
        box.isOn = true;
        Assert.AreEqual(1f, mark.alpha, "a snapped mark is set at once");
        UIValues.Discard(go);
    }

    [Test]
    public void TheMarkFadesOverItsTimeAndTheAnimationFollowsTheState()
    {
        GameObject go = new GameObject("Box");
        UIAtlasImage mark = UIHelper.CreateImage(go, UILayout.AtlasOf("mark"), "mark");
        Animation animation = go.AddComponent<Animation>();
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, 1f, 10f));
        animation.AddClip(clip, "tick");
        UITickBox box = go.AddComponent<UITickBox>();
        box.markWidget = mark;
        box.markAnimation = animation;
        TweenClock.Frames(0f, 0.01f);
        Assert.AreEqual(1f, mark.alpha, "on at start");
        box.isOn = false;
        Assert.IsTrue(animation["tick"].speed < 0f, "played backward when turned off");
        TweenClock.Frames(0.02f, 0.085f);
        Assert.AreNear(0.5f, mark.alpha, 0.05f, "half-way through the 0.15 s fade begun at 0.01 s");
        TweenClock.Frames(0.2f, 0.25f);
        Assert.AreEqual(0f, mark.alpha, "faded out");
        box.isOn = true;
        Assert.IsTrue(animation["tick"].speed > 0f, "played forward when turned on");
        TweenClock.Release();
        UIValues.Discard(go);
    }

    [Test]
    public void TheCompanionsMirrorTheStateOncePerChange()
    {
        GameObject go = new GameObject("Box");
        UITickBox box = go.AddComponent<UITickBox>();
        Switched target = new GameObject("Target").AddComponent<Switched>();
        UITickBoxEnabler enabler = go.AddComponent<UITickBoxEnabler>();
        enabler.targetBehaviour = target;
        enabler.negate = true;
        GameObject shown = new GameObject("Shown");
        shown.AddComponent<UIRenderPanel>();
        GameObject child = UIHelper.CreateChild(shown);
        UITickBoxActivator activator = go.AddComponent<UITickBoxActivator>();
        activator.targetObject = child;
        Frame();
        Assert.IsTrue(enabler.usesCallback, "the enabler found the box");
        Assert.IsTrue(!target.enabled, "negated on turns the behaviour off");
        Assert.IsTrue(child.activeSelf, "the activator follows the start state");
        box.isOn = false;
        Assert.IsTrue(target.enabled, "turned back on");
        Assert.IsTrue(!child.activeSelf, "deactivated");
        go.SendMessage(UIToolkitText.ActivateMessage, false);
        Assert.IsTrue(target.enabled, "the message is ignored when the callback is used");
        Assert.AreEqual(3, target.changes, "enabled at creation, then one switch per change");

        UITickBoxEnabler listener = new GameObject("Listener").AddComponent<UITickBoxEnabler>();
        listener.targetBehaviour = target;
        Frame();
        listener.gameObject.SendMessage(UIToolkitText.ActivateMessage, false);
        Assert.IsTrue(!target.enabled, "without a box the message applies");
        UIValues.Discard(go, target, shown, listener);
    }
}
}
