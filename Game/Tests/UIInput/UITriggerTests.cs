using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Counts the finish messages of the tweens it was handed as their receiver.
public class TweenFinishRecorder : MonoBehaviour
{
    public int count;
    public UITweener last;

    void Finished(UITweener tween)
    {
        ++count;
        last = tween;
    }
}

// The tween and animation triggers on box A under a desktop event camera: which event plays, in
// which direction, which tweens, and what becomes of the target.
public class UITriggerTests
{
    static readonly Vector2 OnA = new Vector2(200f, 500f);
    static readonly Vector2 OnB = new Vector2(400f, 500f);
    static readonly Vector2 OnNothing = new Vector2(600f, 100f);

    // The events ending in the one each code reacts to, from 1 s on.
    static void Drive(int code, GameObject a)
    {
        switch (code)
        {
            case 4:
                UIReactionTests.Tap(OnA, 2f);
                UIReactionTests.Tap(OnB, 3f);
                break;
            case 6:
                UIReactionTests.Tap(OnA, 2f);
                break;
            case 9:
                UICamera.Dispatch(a, UIToolkitText.ActivateMessage, true);
                UICamera.Dispatch(a, UIToolkitText.ActivateMessage, false);
                UICameraEventTests.Frame(2f);
                break;
            case 13:
                UIReactionTests.Tap(OnA, 2f);
                UIReactionTests.Tap(OnNothing, 3f);
                break;
        }
    }

    static UIPositionTween Slide(GameObject go, int group)
    {
        UIPositionTween tween = go.AddComponent<UIPositionTween>();
        tween.to = new Vector3(10f, 0f, 0f);
        tween.duration = 0.2f;
        tween.group = group;
        tween.enabled = false;
        return tween;
    }

    static Animation Dancer(Transform parent)
    {
        GameObject dancer = new GameObject("Dancer");
        dancer.transform.parent = parent;
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0f, 0f, 1f, 1f));
        Animation animation = dancer.AddComponent<Animation>();
        animation.AddClip(clip, "Dance");
        return animation;
    }

    // 13 (select off) plays forward where 4 (hover leaves), 6 (release) and 9 (activate off) reverse.
    [Test]
    public void SelectOffPlaysForwardWhereLeavingReleasingAndDeactivatingReverse()
    {
        foreach (int code in new[] { 4, 6, 9, 13 })
        {
            bool forward = code == 13;
            GameObject a, b;
            UICamera camera = UICameraEventTests.TwoBoxes(2, out a, out b);
            GameObject panel = new GameObject("Panel");
            UIPositionTween tween = Slide(panel, 0);
            UITweenTrigger tweens = a.AddComponent<UITweenTrigger>();
            tweens.tweenTarget = panel;
            tweens.fireOn = code;
            int finished = 0;
            tweens.finishedHandler = t => ++finished;
            Animation animation = Dancer(panel.transform);
            UIAnimationTrigger plays = a.AddComponent<UIAnimationTrigger>();
            plays.animationTarget = animation;
            plays.clip = "Dance";
            plays.fireOn = code;
            UICameraEventTests.Frame(1.05f);
            Drive(code, a);
            UIReactionTests.RunUntil(3.05f, 3.5f);
            Assert.AreEqual(1, finished, "code " + code + ": the tween played once");
            Assert.AreEqual(forward ? PlayDirection.Forward : PlayDirection.Backward, tween.Direction, "code " + code + " tween");
            ActiveAnimation player = animation.GetComponent<ActiveAnimation>();
            Assert.IsTrue(player != null, "code " + code + ": the animation played");
            Assert.AreEqual(forward, animation["Dance"].speed > 0f, "code " + code + " animation forward");
            UICameraEventTests.CleanUp(camera, a, b, panel);
        }
    }

    [Test]
    public void AReversedClickPlaysItsGroupBackwardAndLeavesOtherGroupsAlone()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(8, out a, out b);
        GameObject panel = new GameObject("Panel");
        UIPositionTween mine = Slide(panel, 2);
        UIPositionTween other = Slide(panel, 0);
        GameObject child = new GameObject("Child");
        child.transform.parent = panel.transform;
        UIPositionTween below = Slide(child, 2);
        UITweenTrigger trigger = a.AddComponent<UITweenTrigger>();
        trigger.tweenTarget = panel;
        trigger.group = 2;
        trigger.direction = -1;
        GameObject notified = new GameObject("Notified");
        TweenFinishRecorder recorder = notified.AddComponent<TweenFinishRecorder>();
        trigger.notifyObject = notified;
        trigger.notifyMessage = "Finished";
        UICameraEventTests.Frame(1.05f);
        UIReactionTests.Tap(OnA, 2f);
        Assert.IsTrue(mine.enabled && mine.Direction == PlayDirection.Backward, "its group plays backward");
        Assert.IsTrue(mine.finishReceiver == notified && mine.finishMessage == "Finished", "with the notification handed on");
        Assert.IsTrue(!other.enabled && other.Direction == PlayDirection.Forward, "another group is untouched");
        Assert.IsTrue(!below.enabled, "tweens of descendants only with withChildren");
        Assert.AreEqual(2, trigger.tweens.Length, "the tweens found on the target");
        UIReactionTests.RunUntil(2.05f, 2.5f);
        Assert.IsTrue(recorder.count == 1 && recorder.last == mine, "one finish message, from the group's tween");
        trigger.withChildren = true;
        trigger.direction = 1;
        UIReactionTests.Tap(OnA, 3f);
        Assert.IsTrue(mine.enabled && below.enabled && below.Direction == PlayDirection.Forward, "with children: both, forward");
        UICameraEventTests.CleanUp(camera, a, b, panel, notified);
    }

    [Test]
    public void FinishAndEnableModesSwitchTheTarget()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(8, out a, out b);
        GameObject panel = new GameObject("Panel");
        Slide(panel, 0);
        UITweenTrigger trigger = a.AddComponent<UITweenTrigger>();
        trigger.tweenTarget = panel;
        trigger.finishMode = 1;
        trigger.direction = -1;
        UICameraEventTests.Frame(1.05f);
        UIReactionTests.Tap(OnA, 2f);
        UIReactionTests.RunUntil(2.05f, 2.5f);
        Assert.IsTrue(panel.activeSelf && trigger.tweens == null, "ran backward: finishMode 1 keeps the target");
        trigger.direction = 1;
        UIReactionTests.Tap(OnA, 3f);
        UIReactionTests.RunUntil(3.05f, 3.5f);
        Assert.IsTrue(!panel.activeSelf, "ran forward: deactivated when they stopped");

        UIReactionTests.Tap(OnA, 4f);
        Assert.IsTrue(!panel.activeSelf, "enableMode 0: an inactive target is left alone");
        trigger.enableMode = 1;
        trigger.finishMode = 0;
        UIReactionTests.Tap(OnA, 5f);
        Assert.IsTrue(panel.activeSelf && panel.GetComponent<UIPositionTween>().enabled, "enableMode 1 activates and plays");
        UICameraEventTests.CleanUp(camera, a, b, panel);
    }
}
}
