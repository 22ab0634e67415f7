using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using Sample;

namespace OrvunGameUiTests
{
// Remembers what a relay or a trigger's tweens told it.
public class RelayRecorder : MonoBehaviour
{
    public static string log = "";

    void Relayed(GameObject sender)
    {
        log += gameObject.name + "<" + sender.name + " ";
    }
}

// Hover, press, colour, offset, rotation, scale, sound, message, activation and key reactions under
// the event camera: fingers through the host's touches, keys through its input manager, the
// toolkit's clock stepped. Boxes A (x 100 to 300) and B (x 300 to 500) at y 500.
public class UIReactionTests
{
    static readonly Vector2 OnA = new Vector2(200f, 500f);
    static readonly Vector2 OnB = new Vector2(400f, 500f);

    internal static void Tap(Vector2 at, float time)
    {
        UICameraEventTests.Finger(TouchPhase.Began, at.x, at.y);
        UICameraEventTests.Frame(time);
        UICameraEventTests.Finger(TouchPhase.Ended, at.x, at.y);
        UICameraEventTests.Frame(time + 0.05f);
    }

    // Frames every 50 ms up to the time given.
    internal static void RunUntil(float from, float until)
    {
        for (float t = from + 0.05f; t <= until + 1e-4f; t += 0.05f)
            UICameraEventTests.Frame(t);
    }

    // A frame whose keys go down (positive codes) or up (negative ones) before the scripts run.
    static string KeyFrame(float time, params int[] keys)
    {
        UIToolkitClock.steppedTime = time;
        foreach (int key in keys)
            InputNatives.Key(Math.Abs(key), key > 0);
        InputNatives.Frame();
        SceneNatives.RunFrame(1f / 30f, 0);
        return UIMessageRecorder.Take();
    }

    static void Near(Vector3 expected, Vector3 actual, string what)
    {
        Assert.IsTrue((expected - actual).magnitude < 1e-4f, what + ": expected " + expected + ", got " + actual);
    }

    static void Near(Color expected, Color actual, string what)
    {
        Near(new Vector3(expected.r, expected.g, expected.b), new Vector3(actual.r, actual.g, actual.b), what);
    }

    [Test]
    public void AHoverScaleGrowsOverTheObjectShrinksWhilePressedAndRestsWhenLetGoElsewhere()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(2, out a, out b);
        UIHoverScale scale = a.AddComponent<UIHoverScale>();
        UICameraEventTests.Frame(1.05f);
        Tap(OnA, 2f);
        RunUntil(2.05f, 2.5f);
        Near(new Vector3(1.1f, 1.1f, 1.1f), a.transform.localScale, "hovered after a tap");
        Assert.AreEqual(UITweener.Easing.EaseInOut, a.GetComponent<UIScaleTween>().easing, "eased in and out");

        UICameraEventTests.Finger(TouchPhase.Began, OnA.x, OnA.y);
        UICameraEventTests.Frame(3f);
        RunUntil(3f, 3.5f);
        Near(new Vector3(1.05f, 1.05f, 1.05f), a.transform.localScale, "pressed while hovered");
        UICameraEventTests.Finger(TouchPhase.Ended, OnA.x, OnA.y);
        UICameraEventTests.Frame(3.55f);
        RunUntil(3.55f, 4f);
        Near(new Vector3(1.1f, 1.1f, 1.1f), a.transform.localScale, "released over it");

        UICameraEventTests.Finger(TouchPhase.Began, OnA.x, OnA.y);
        UICameraEventTests.Frame(5f);
        UICameraEventTests.Finger(TouchPhase.Moved, OnB.x, OnB.y);
        UICameraEventTests.Frame(5.05f);
        UICameraEventTests.Finger(TouchPhase.Ended, OnB.x, OnB.y);
        UICameraEventTests.Frame(5.1f);
        RunUntil(5.1f, 5.6f);
        Near(Vector3.one, a.transform.localScale, "released elsewhere: at rest");
        Assert.IsTrue(scale.enabled, "still there");
        UICameraEventTests.CleanUp(camera, a, b);
    }

    [Test]
    public void ARotationSwitchedOffMidTurnSnapsBack()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(2, out a, out b);
        UIHoverRotation turn = a.AddComponent<UIHoverRotation>();
        turn.hoverAngles = new Vector3(0f, 0f, 30f);
        UICameraEventTests.Frame(1.05f);
        Tap(OnA, 2f);
        UICameraEventTests.Frame(2.1f);
        float mid = a.transform.localRotation.eulerDegrees.z;
        Assert.IsTrue(mid > 0.5f && mid < 29.5f, "turning: " + mid);
        turn.enabled = false;
        Assert.AreEqual(Quaternion.identity, a.transform.localRotation, "back at rest at once");
        Assert.IsTrue(!a.GetComponent<UIRotationTween>().enabled, "the tween stopped");
        RunUntil(2.1f, 2.5f);
        Assert.AreEqual(Quaternion.identity, a.transform.localRotation, "and stays there");
        UICameraEventTests.CleanUp(camera, a, b);
    }

    [Test]
    public void AnOffsetMovesByItsShiftsAndEasesBack()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(8, out a, out b);
        UIHoverOffset offset = a.AddComponent<UIHoverOffset>();
        UICameraEventTests.Frame(1.05f);
        Vector3 rest = a.transform.localPosition;
        UICameraEventTests.Finger(TouchPhase.Began, OnA.x, OnA.y);
        UICameraEventTests.Frame(2f);
        RunUntil(2f, 2.5f);
        Near(rest + offset.pressShift, a.transform.localPosition, "pressed: shifted by (2, -2)");
        UICameraEventTests.Finger(TouchPhase.Ended, OnA.x, OnA.y);
        UICameraEventTests.Frame(2.55f);
        RunUntil(2.55f, 3f);
        Near(rest, a.transform.localPosition, "released: back at rest");
        UICameraEventTests.CleanUp(camera, a, b);
    }

    static AudioSource SourceOfPitch(float pitch)
    {
        foreach (AudioSource source in OrvunEngine.Object.FindObjectsOfType<AudioSource>())
            if (source.pitch == pitch)
                return source;
        return null;
    }

    // Playing sets the interface source's pitch to the trigger's, which marks each play here.
    [Test]
    public void ASoundOnLeavingPlaysWhenThePointerLeavesOnly()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(2, out a, out b);
        UISoundTrigger sound = a.AddComponent<UISoundTrigger>();
        sound.clip = AudioClip.Create("Click", 441, 1, 44100, false, false);
        sound.fireOn = UISoundTrigger.Trigger.OnHoverLeave;
        sound.pitch = 1.25f;
        Tap(OnA, 2f);
        Assert.IsTrue(UICamera.IsHovered(a), "hovered");
        Assert.IsTrue(SourceOfPitch(1.25f) == null, "nothing played on entering");
        Tap(OnB, 3f);
        Assert.IsTrue(!UICamera.IsHovered(a), "left");
        Assert.IsTrue(SourceOfPitch(1.25f) != null, "played on leaving");
        SourceOfPitch(1.25f).pitch = 1f;
        sound.fireOn = UISoundTrigger.Trigger.OnClick;
        sound.enabled = false;
        Tap(OnA, 4f);
        Assert.IsTrue(SourceOfPitch(1.25f) == null, "a disabled trigger stays silent");
        UICameraEventTests.CleanUp(camera, a, b);
    }

    [Test]
    public void AStateTintShowsItsOffColourAtOnceAndIgnoresThePointerWhileOff()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(2, out a, out b);
        SampleQuad quad = a.AddComponent<SampleQuad>();
        quad.tint = new Color(0.2f, 0.4f, 0.6f, 1f);
        a.GetComponent<Collider>().enabled = false;
        UIStateTint tint = a.AddComponent<UIStateTint>();
        UICameraEventTests.Frame(1.05f);
        Assert.IsTrue(quad.color.Equals(tint.offColor), "the off colour in the first frame, no fade");
        Assert.IsTrue(!a.GetComponent<UIColorTween>().enabled, "no tween running");
        tint.SendMessage("OnHover", true);
        RunUntil(1.05f, 1.5f);
        Assert.IsTrue(quad.color.Equals(tint.offColor), "hover ignored while off");

        OrvunEngine.Object.DestroyImmediate(a.GetComponent<UIColorTween>());
        tint.SetEnabled(false);
        Assert.IsTrue(a.GetComponent<UIColorTween>() == null, "SetEnabled with the current state starts no tween");
        tint.SetEnabled(true);
        Assert.IsTrue(tint.GetEnabled() && a.GetComponent<UIColorTween>().enabled, "switched on: a fade starts");
        RunUntil(1.5f, 2f);
        Near(new Color(0.2f, 0.4f, 0.6f, 1f), quad.color, "back to its own colour");
        Tap(OnA, 3f);
        RunUntil(3.05f, 3.5f);
        Near(tint.hoverColor, quad.color, "on again: hovered after a tap");
        UICameraEventTests.CleanUp(camera, a, b);
    }

    [Test]
    public void AHoverTintWithNothingToTintWarnsAndStops()
    {
        GameObject bare = new GameObject("Bare");
        UIHoverTint tint = bare.AddComponent<UIHoverTint>();
        Natives.BeginLogCapture();
        SceneNatives.RunFrame(1f / 30f, 0);
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(1, logged.Length, "one warning");
        Assert.Contains("\"Bare\"" + UIToolkitText.NothingToTint, logged[0]);
        Assert.IsTrue(!tint.enabled, "disabled");
        OrvunEngine.Object.DestroyImmediate(bare);
    }

    [Test]
    public void ARelayPassesItsEventToTheReceiverOrItsWholeHierarchy()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(8, out a, out b);
        UIEventRelay relay = a.AddComponent<UIEventRelay>();
        GameObject receiver = new GameObject("Receiver");
        receiver.AddComponent<RelayRecorder>();
        GameObject child = new GameObject("Child");
        child.transform.parent = receiver.transform;
        child.AddComponent<RelayRecorder>();
        GameObject grandchild = new GameObject("Grandchild");
        grandchild.transform.parent = child.transform;
        grandchild.AddComponent<RelayRecorder>();
        relay.receiver = receiver;
        RelayRecorder.log = "";
        Tap(OnA, 2f);
        Assert.AreEqual("", RelayRecorder.log, "an empty message name never sends");
        relay.messageName = "Relayed";
        Tap(OnA, 3f);
        Assert.AreEqual("Receiver<A ", RelayRecorder.log, "the receiver only, with the sender");
        RelayRecorder.log = "";
        relay.toChildren = true;
        relay.fireOn = UIEventRelay.Trigger.OnPress;
        Tap(OnA, 4f);
        Assert.AreEqual("Receiver<A Child<A Grandchild<A ", RelayRecorder.log, "the whole hierarchy on press");
        OrvunEngine.Object.DestroyImmediate(receiver);
        UICameraEventTests.CleanUp(camera, a, b);
    }

    [Test]
    public void ActivateOnClickSwitchesItsSubject()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(8, out a, out b);
        GameObject subject = new GameObject("Subject");
        UIActivateOnClick activate = a.AddComponent<UIActivateOnClick>();
        activate.subject = subject;
        activate.activeState = false;
        Tap(OnA, 2f);
        Assert.IsTrue(!subject.activeSelf, "switched off");
        activate.activeState = true;
        Tap(OnA, 3f);
        Assert.IsTrue(subject.activeSelf, "switched on");
        OrvunEngine.Object.DestroyImmediate(subject);
        UICameraEventTests.CleanUp(camera, a, b);
    }

    [Test]
    public void AHotkeyPressesAndClicksItsObject()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(2, out a, out b);
        UIHotkey hotkey = a.AddComponent<UIHotkey>();
        Assert.AreEqual("", KeyFrame(2f, (int)KeyCode.Space), "no key set: nothing");
        KeyFrame(2.05f, -(int)KeyCode.Space);
        hotkey.key = KeyCode.Space;
        Assert.AreEqual("OnPress(A,True)", KeyFrame(3f, (int)KeyCode.Space), "down: pressed");
        Assert.AreEqual("", KeyFrame(3.05f), "held: nothing more");
        Assert.AreEqual("OnPress(A,False) OnClick(A)", KeyFrame(3.1f, -(int)KeyCode.Space), "up: released, then a click");

        // A selected text field takes the keys for its typing: the hotkey stays silent until it is let go.
        b.AddComponent<UITextField>();
        UICamera.selection = b;
        KeyFrame(4f);
        string down = KeyFrame(4.05f, (int)KeyCode.Space);
        string up = KeyFrame(4.1f, -(int)KeyCode.Space);
        Assert.IsTrue(!down.Contains("(A") && !up.Contains("(A"), "a text field selected: ignored, got " + down + " | " + up);
        UICamera.selection = null;
        KeyFrame(5f);
        Assert.AreEqual("OnPress(A,True)", KeyFrame(5.05f, (int)KeyCode.Space), "no field selected: pressed again");
        Assert.AreEqual("OnPress(A,False) OnClick(A)", KeyFrame(5.1f, -(int)KeyCode.Space), "and clicked");
        UICameraEventTests.CleanUp(camera, a, b);
    }

    [Test]
    public void ArrowsAndTabMoveTheSelectionBetweenButtons()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(2, out a, out b);
        GameObject c = UICameraEventTests.Box("C", 9, 200f, 300f, 0f, 100f);
        GameObject d = UICameraEventTests.Box("D", 9, 400f, 300f, 0f, 100f);
        UIArrowFocus focus = a.AddComponent<UIArrowFocus>();
        focus.selectAtStart = true;
        focus.rightFocus = b.transform;
        focus.downFocus = c.transform;
        focus.upFocus = d.transform;
        focus.clickFocus = c.transform;
        UICameraEventTests.Frame(1.05f);
        Assert.IsTrue(UICamera.selection == a, "selected at start");
        var cases = new[] {
            new { keys = new[] { (int)KeyCode.DownArrow }, expected = c, what = "down" },
            new { keys = new[] { (int)KeyCode.UpArrow }, expected = d, what = "up" },
            new { keys = new[] { (int)KeyCode.RightArrow }, expected = b, what = "right" },
            new { keys = new[] { (int)KeyCode.LeftArrow }, expected = a, what = "left is not set: stays" },
            new { keys = new[] { (int)KeyCode.Tab }, expected = b, what = "tab: right first" },
            new { keys = new[] { (int)KeyCode.LeftShift, (int)KeyCode.Tab }, expected = d, what = "shift-tab: left, then up" },
        };
        float t = 2f;
        foreach (var step in cases)
        {
            UICamera.selection = a;
            KeyFrame(t, step.keys);
            int[] up = Array.ConvertAll(step.keys, k => -k);
            KeyFrame(t + 0.3f, up);
            t += 1f;
            Assert.IsTrue(UICamera.selection == step.expected, step.what + ": selected " + UICamera.selection);
        }
        UICamera.selection = null;
        focus.leftFocus = b.transform;
        UICamera.selection = a;
        KeyFrame(t, (int)KeyCode.RightShift, (int)KeyCode.Tab);
        KeyFrame(t + 0.3f, -(int)KeyCode.RightShift, -(int)KeyCode.Tab);
        Assert.IsTrue(UICamera.selection == b, "shift-tab with a left focus: the left one");
        UICamera.selection = null;
        Tap(OnA, t + 1f);
        Assert.IsTrue(UICamera.selection == c, "a click selects the click focus");
        UICameraEventTests.CleanUp(camera, a, b, c, d);
    }
}
}
