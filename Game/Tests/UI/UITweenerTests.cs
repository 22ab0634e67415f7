using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// The tween base on the toolkit's stepped real-time clock, through a kind that records its factors.
public class UITweenerTests
{
    static FactorProbe NewProbe(float at)
    {
        TweenClock.At(at);
        return new GameObject("Tweened").AddComponent<FactorProbe>();
    }

    // A tween that has run forward to the progress given, in steps of at most a second.
    static FactorProbe RunTo(float progress, UITweener.Repeat repeat, out float t)
    {
        t = 10f;
        FactorProbe probe = NewProbe(t);
        probe.repeat = repeat;
        TweenClock.Frame(t);
        float left = progress;
        while (left > 0f)
        {
            float step = Mathf.Min(left, 0.5f);
            t += step;
            left -= step;
            TweenClock.Frame(t);
        }
        return probe;
    }

    [Test]
    public void ADefaultTweenRunsOneSecondNotifiesOnceAndStops()
    {
        FactorProbe probe = NewProbe(10f);
        Assert.AreEqual(UITweener.Easing.Linear, probe.easing, "easing");
        Assert.AreEqual(UITweener.Repeat.Once, probe.repeat, "repeat");
        Assert.IsTrue(probe.useRealTime && probe.duration == 1f && probe.startDelay == 0f && !probe.steeper &&
                      probe.group == 0, "the other defaults");
        Assert.AreNear(0.3f, probe.curve.Evaluate(0.3f), 1e-6f, "the default curve is a straight line");
        int handled = 0;
        probe.finishedHandler = tween => ++handled;
        FinishRecorder recorder = new GameObject("Receiver").AddComponent<FinishRecorder>();
        probe.finishReceiver = recorder.gameObject;
        probe.finishMessage = "Finished";

        TweenClock.Frame(10f);
        Assert.AreEqual(0f, probe.factor, "applied in the frame it starts");
        float[] times = { 10.25f, 10.5f, 10.75f, 11f };
        foreach (float t in times)
        {
            TweenClock.Frame(t);
            Assert.AreNear(t - 10f, probe.factor, 1e-6f, "at " + t);
            Assert.IsTrue(probe.enabled && !probe.finished && handled == 0, "still running at " + t);
        }
        TweenClock.Frame(11.1f);
        Assert.IsTrue(probe.factor == 1f && probe.finished, "the end sampled as finished");
        Assert.IsTrue(!probe.enabled, "disabled at the end");
        Assert.AreEqual(1, handled, "the handler once");
        Assert.AreEqual(1, recorder.count, "the message once");
        Assert.IsTrue(recorder.last == (object)probe, "the message carries the tween");
        TweenClock.Frames(11.5f, 12f);
        Assert.IsTrue(handled == 1 && recorder.count == 1, "nothing more once disabled");
        TweenClock.Release();
    }

    [Test]
    public void RunEdgeCases()
    {
        float t;
        FactorProbe instant = NewProbe(10f);
        instant.duration = 0f;
        Assert.AreEqual(1000f, instant.Rate, "duration 0: rate 1000");
        instant.duration = -2f;
        Assert.AreEqual(1000f, instant.Rate, "a negative duration: rate 1000");
        TweenClock.Frames(10f, 10.01f);
        Assert.IsTrue(!instant.enabled && instant.factor == 1f, "ends in the first step after the delay");

        FactorProbe back = RunTo(1.5f, UITweener.Repeat.Once, out t);
        Assert.IsTrue(!back.enabled && back.Progress == 1f, "ran to the end");
        int handled = 0;
        back.finishedHandler = tween => ++handled;
        back.Play(false);
        Assert.IsTrue(back.enabled && back.Direction == PlayDirection.Backward, "Play(false) runs backward");
        TweenClock.Frame(t + 0.5f);
        Assert.AreNear(0.5f, back.factor, 1e-6f, "half way back");
        TweenClock.Frame(t + 1f);
        Assert.IsTrue(back.factor == 0f && back.enabled && handled == 0, "exactly 0 is not past the end");
        TweenClock.Frame(t + 1.6f);
        Assert.IsTrue(back.factor == 0f && !back.enabled && handled == 1, "back at 0, notified and disabled");

        FactorProbe loop = RunTo(1.25f, UITweener.Repeat.Loop, out t);
        Assert.AreNear(0.25f, loop.Progress, 1e-6f, "Loop: 1.25 goes on from 0.25");
        Assert.IsTrue(loop.enabled && loop.Direction == PlayDirection.Forward, "and keeps running forward");
        FactorProbe pingPong = RunTo(1.25f, UITweener.Repeat.PingPong, out t);
        Assert.AreNear(0.75f, pingPong.Progress, 1e-6f, "PingPong: 1.25 goes on from 0.75");
        Assert.IsTrue(pingPong.Direction == PlayDirection.Backward, "going backward");

        FactorProbe turned = RunTo(0.5f, UITweener.Repeat.Once, out t);
        turned.Play(false);
        TweenClock.Frame(t + 0.25f);
        Assert.AreNear(0.25f, turned.Progress, 1e-6f, "running backward");
        turned.duration = 2f;
        TweenClock.Frame(t + 0.75f);
        Assert.AreNear(0.5f, turned.Progress, 1e-6f, "a new duration turns it forward at its rate");
        Assert.IsTrue(turned.Direction == PlayDirection.Forward, "forward");
        TweenClock.Release();
    }

    [Test]
    public void ResetAndLaunch()
    {
        float t;
        foreach (bool running in new[] { true, false })
        {
            FactorProbe probe = RunTo(0.5f, UITweener.Repeat.Once, out t);
            probe.Play(false);
            probe.enabled = running;
            probe.ResetToStart();
            Assert.IsTrue(probe.factor == 1f && probe.Progress == 1f, "backward: reset to 1, running " + running);
            Assert.AreEqual(running, probe.enabled, "the enabled state kept");
        }

        GameObject go = new GameObject("Launched");
        FactorProbe first = UITweener.Launch<FactorProbe>(go, 2f);
        first.easing = UITweener.Easing.EaseIn;
        first.startDelay = 0.5f;
        first.finishMessage = "Finished";
        first.repeat = UITweener.Repeat.PingPong;
        first.curve = AnimationCurve.Linear(0f, 0f, 1f, 2f);
        TweenClock.Frames(20f, 20.6f, 21f);
        first.Play(false);
        FactorProbe again = UITweener.Launch<FactorProbe>(go, 3f);
        Assert.IsTrue(again == first, "the component is reused");
        Assert.AreEqual(1, go.GetComponents<FactorProbe>().Length, "one component");
        Assert.IsTrue(again.Progress == 0f && again.Direction == PlayDirection.Forward && again.enabled,
                      "progress 0, forward, enabled");
        Assert.IsTrue(again.duration == 3f && again.repeat == UITweener.Repeat.Once && again.finishMessage == null,
                      "duration set, repeat and finish message cleared");
        Assert.AreNear(0.3f, again.curve.Evaluate(0.3f), 1e-6f, "a straight curve again");
        Assert.IsTrue(again.easing == UITweener.Easing.EaseIn && again.startDelay == 0.5f, "easing and delay kept");
        TweenClock.Release();
    }

    // The formulas in single precision, independent of the tween's own.
    static float Bounce(float x)
    {
        if (x < 0.363636f)
            return 7.5625f * x * x;
        if (x < 0.727272f)
            return 7.5625f * (x - 0.545454f) * (x - 0.545454f) + 0.75f;
        if (x < 0.90909f)
            return 7.5625f * (x - 0.818181f) * (x - 0.818181f) + 0.9375f;
        return 7.5625f * (x - 0.9545454f) * (x - 0.9545454f) + 0.984375f;
    }

    static float Expected(UITweener.Easing easing, bool steeper, float v)
    {
        const float h = 1.5707964f;
        const float t = 6.2831855f;
        switch (easing)
        {
            case UITweener.Easing.EaseIn:
                float i = 1f - (float)Math.Sin(h * (1f - v));
                return steeper ? i * i : i;
            case UITweener.Easing.EaseOut:
                float o = (float)Math.Sin(h * v);
                return steeper ? 1f - (1f - o) * (1f - o) : o;
            case UITweener.Easing.EaseInOut:
                float s = v - (float)Math.Sin(v * t) / t;
                if (!steeper)
                    return s;
                float w = s * 2f - 1f;
                float sign = w >= 0f ? 1f : -1f;
                float r = 1f - Math.Abs(w);
                return sign * (1f - r * r) * 0.5f + 0.5f;
            case UITweener.Easing.BounceAtEnd:
                return Bounce(v);
            case UITweener.Easing.BounceAtStart:
                return 1f - Bounce(1f - v);
        }
        return v;
    }

    [Test]
    public void EveryEasingWithAndWithoutSteeper()
    {
        FactorProbe probe = NewProbe(1f);
        probe.curve = null;
        foreach (UITweener.Easing easing in Enum.GetValues(typeof(UITweener.Easing)))
            foreach (bool steeper in new[] { false, true })
            {
                probe.easing = easing;
                probe.steeper = steeper;
                foreach (float v in new[] { 0.25f, 0.5f, 0.75f })
                {
                    probe.SampleAt(v, false);
                    Assert.AreEqual(Expected(easing, steeper, v), probe.factor, easing + " steeper " + steeper + " at " + v);
                }
                probe.SampleAt(0f, false);
                Assert.AreNear(0f, probe.factor, 1e-6f, easing + " steeper " + steeper + " maps 0 to 0");
                probe.SampleAt(1f, false);
                Assert.AreNear(1f, probe.factor, 1e-6f, easing + " steeper " + steeper + " maps 1 to 1");
                probe.SampleAt(-0.5f, false);
                Assert.AreNear(0f, probe.factor, 1e-6f, easing + " clamps below 0");
            }
        probe.easing = UITweener.Easing.BounceAtEnd;
        probe.steeper = false;
        probe.SampleAt(0.5f, false);
        Assert.AreNear(0.7656f, probe.factor, 1e-4f, "BounceAtEnd at 0.5");
        probe.curve = AnimationCurve.Linear(0f, 0f, 1f, 2f);
        probe.easing = UITweener.Easing.Linear;
        probe.SampleAt(0.75f, false);
        Assert.AreNear(1.5f, probe.factor, 1e-5f, "the curve reshapes the eased value past 1");
    }

    [Test]
    public void AHandlerTurningTheTweenRoundKeepsItRunning()
    {
        float t;
        FactorProbe probe = RunTo(0.5f, UITweener.Repeat.Once, out t);
        int handled = 0;
        probe.finishedHandler = tween => {
            ++handled;
            tween.Play(false);
        };
        TweenClock.Frame(t + 0.6f);
        Assert.IsTrue(handled == 1 && probe.factor == 1f && probe.enabled, "turned round at the end, still enabled");
        TweenClock.Frame(t + 1.1f);
        Assert.AreNear(0.5f, probe.Progress, 1e-6f, "running back");
        TweenClock.Release();
    }

    [Test]
    public void TheDelayCountsAgainAfterADisable()
    {
        FactorProbe probe = NewProbe(10f);
        probe.startDelay = 0.5f;
        TweenClock.Frames(10f, 10.25f, 10.45f);
        Assert.AreEqual(0, probe.samples, "nothing before the delay");
        TweenClock.Frame(10.55f);
        Assert.AreNear(0.1f, probe.factor, 1e-6f, "the frame past the delay moves by its step");
        probe.enabled = false;
        TweenClock.At(20f);
        probe.enabled = true;
        TweenClock.Frames(20f, 20.25f);
        Assert.AreEqual(1, probe.samples, "waits again after a disable");
        TweenClock.Frame(20.55f);
        Assert.AreNear(0.4f, probe.factor, 1e-6f, "and goes on from where it stood once the delay has passed");
        TweenClock.Release();
    }

    [Test]
    public void OnGameTimeTheTweenFollowsTheTimeScale()
    {
        FactorProbe probe = NewProbe(10f);
        probe.useRealTime = false;
        probe.duration = 1f / 3f;
        float kept = Time.timeScale;
        try
        {
            TimeNatives.StepGameTime();
            SceneNatives.RunFrame(1f / 30f, 0);
            float start = probe.Progress;
            Time.timeScale = 0.5f;
            for (int i = 0; i < 2; ++i)
            {
                TimeNatives.StepGameTime();
                SceneNatives.RunFrame(1f / 30f, 0);
            }
            Assert.AreNear(start + 0.1f, probe.Progress, 1e-4f, "two frames at half speed: 1/30 s of game time");
            Time.timeScale = 0f;
            TweenClock.At(30f);
            TimeNatives.StepGameTime();
            SceneNatives.RunFrame(1f / 30f, 0);
            Assert.AreNear(start + 0.1f, probe.Progress, 1e-4f, "paused game time stops it, whatever the real clock");
        }
        finally
        {
            Time.timeScale = kept;
            TweenClock.Release();
        }
    }

    // Backward below 0 wraps as forward above 1 does, instead of sticking at 0.
    [Test]
    public void ABackwardLoopWrapsBelowZero()
    {
        float t;
        FactorProbe probe = RunTo(0.25f, UITweener.Repeat.Loop, out t);
        probe.Play(false);
        TweenClock.Frame(t + 0.5f);
        Assert.AreNear(0.75f, probe.Progress, 1e-6f, "-0.25 goes on from 0.75");
        TweenClock.Frame(t + 1f);
        Assert.AreNear(0.25f, probe.Progress, 1e-6f, "and keeps looping backward");
        Assert.IsTrue(probe.enabled && probe.Direction == PlayDirection.Backward, "never ends");
        TweenClock.Release();
    }
}
}
