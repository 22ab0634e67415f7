using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// The animation player over a legacy clip like the sample dancer's "Dance": one second that moves
// the dancer's hips, advanced and sampled on the toolkit's stepped real-time clock.
public class ActiveAnimationTests
{
    const string kClip = "Dance";

    static Animation Dancer(out Transform hips)
    {
        GameObject dancer = new GameObject("Dancer");
        hips = new GameObject("Hips").transform;
        hips.parent = dancer.transform;
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("Hips", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, 1f, 1f));
        Animation animation = dancer.AddComponent<Animation>();
        animation.AddClip(clip, kClip);
        return animation;
    }

    static AnimationState State(Animation animation)
    {
        return animation[kClip];
    }

    [Test]
    public void PlaysFromTheEndItStandsAtAndSwitchesDirection()
    {
        Transform hips;
        Animation animation = Dancer(out hips);
        TweenClock.At(10f);
        ActiveAnimation player = ActiveAnimation.Play(animation, kClip, PlayDirection.Backward);
        Assert.IsTrue(player != null && player.enabled && !animation.enabled, "the player drives, the engine component rests");
        Assert.AreEqual(1f, State(animation).time, "backward from 0 starts at the end");
        Assert.AreNear(1f, hips.localPosition.x, 1e-5f, "the start pose is sampled at once");
        TweenClock.Frames(10.5f, 11f, 11.1f);
        Assert.IsTrue(State(animation).time == 0f && !player.enabled && !player.IsPlaying, "back at 0 and stopped");

        Assert.IsTrue(ActiveAnimation.Play(animation, kClip, PlayDirection.Switch) == player, "the component is reused");
        Assert.IsTrue(State(animation).speed > 0f, "Switch after backward: forward");
        TweenClock.Frames(11.6f, 12.1f, 12.2f);
        Assert.AreEqual(1f, State(animation).time, "at the end");
        ActiveAnimation.Play(animation, kClip, PlayDirection.Forward);
        Assert.AreEqual(0f, State(animation).time, "forward from the end restarts at 0");
        Assert.IsTrue(player.IsPlaying, "playing");
        ActiveAnimation.Play(animation, kClip, PlayDirection.Switch);
        Assert.IsTrue(State(animation).speed < 0f, "Switch after forward: backward");

        Transform other;
        Animation first = Dancer(out other);
        ActiveAnimation.Play(first, kClip, PlayDirection.Switch);
        Assert.IsTrue(State(first).speed > 0f, "the first Switch plays forward");
        TweenClock.Release();
    }

    [Test]
    public void RealTimeMovesItWhileTheGameIsPausedAndASameMillisecondFrameDoesNothing()
    {
        Transform hips;
        Animation animation = Dancer(out hips);
        float kept = Time.timeScale;
        try
        {
            Time.timeScale = 0f;
            TweenClock.At(10f);
            ActiveAnimation.Play(animation, kClip, PlayDirection.Forward);
            TweenClock.Frames(10f, 10.25f);
            Assert.AreNear(0.25f, State(animation).time, 1e-5f, "a quarter second of real time at time scale 0");
            Assert.AreNear(0.25f, hips.localPosition.x, 1e-5f, "and sampled");
            TweenClock.Frames(10.2502f, 10.2503f);
            Assert.AreNear(0.25f, State(animation).time, 1e-5f, "frames within the same millisecond change nothing");
        }
        finally
        {
            Time.timeScale = kept;
            TweenClock.Release();
        }
    }

    [Test]
    public void StartAndFinishRulesForInactiveAndEndingPlays()
    {
        Transform hips;
        Animation asleep = Dancer(out hips);
        asleep.gameObject.SetActive(false);
        Assert.IsTrue(ActiveAnimation.Play(asleep, kClip, PlayDirection.Forward, StartRule.LeaveInactive,
                                           FinishRule.KeepActive) == null, "LeaveInactive: nothing");
        Assert.IsTrue(!asleep.gameObject.activeSelf && asleep.GetComponent<ActiveAnimation>() == null, "nothing changed");
        TweenClock.At(10f);
        ActiveAnimation woken = ActiveAnimation.Play(asleep, kClip, PlayDirection.Forward, StartRule.ActivateFirst,
                                                     FinishRule.DeactivateAfterForward);
        Assert.IsTrue(woken != null && asleep.gameObject.activeInHierarchy && woken.IsPlaying, "ActivateFirst: active and playing");
        TweenClock.Frames(10.6f, 11.2f);
        Assert.IsTrue(!asleep.gameObject.activeSelf, "deactivated after the forward play");

        Animation back = Dancer(out hips);
        TweenClock.At(20f);
        ActiveAnimation.Play(back, kClip, PlayDirection.Backward, StartRule.LeaveInactive, FinishRule.DeactivateAfterForward);
        TweenClock.Frames(20.6f, 21.2f);
        Assert.IsTrue(back.gameObject.activeSelf, "not after a backward one");
        Assert.IsTrue(ActiveAnimation.Play(null, kClip, PlayDirection.Forward) == null, "a missing animation: nothing");
        TweenClock.Release();
    }

    [Test]
    public void EachPlayNotifiesOnceAndANewPlayTakesOver()
    {
        Transform hips;
        Animation animation = Dancer(out hips);
        TweenClock.At(10f);
        ActiveAnimation player = ActiveAnimation.Play(animation, kClip, PlayDirection.Forward);
        int firstCalls = 0;
        player.finishedHandler = p => ++firstCalls;
        TweenClock.Frame(10.5f);
        player = ActiveAnimation.Play(animation, kClip, PlayDirection.Backward);
        int secondCalls = 0;
        player.finishedHandler = p => ++secondCalls;
        FinishRecorder recorder = new GameObject("Receiver").AddComponent<FinishRecorder>();
        player.finishReceiver = recorder.gameObject;
        player.finishMessage = "Finished";
        TweenClock.Frames(10.8f, 11.1f, 11.5f, 12f);
        Assert.AreEqual(0, firstCalls, "the first play's handler was cleared by the second");
        Assert.AreEqual(1, secondCalls, "the second play's handler once");
        Assert.IsTrue(recorder.count == 1 && recorder.last == (object)player, "its message once, with the player");
        Assert.AreEqual(0f, State(animation).time, "the second play ran its states back");
        TweenClock.Release();
    }
}
}
