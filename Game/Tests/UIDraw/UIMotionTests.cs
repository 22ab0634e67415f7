using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Real time comes from the toolkit's clock, stepped here by exact amounts.
public class UIMotionTests
{
    static void ClockAt(float seconds)
    {
        UIToolkitClock.stepped = true;
        UIToolkitClock.steppedTime = seconds;
    }

    [Test]
    public void RealTimeStepsAreWholeMillisecondsClampedToOneSecond()
    {
        ClockAt(10f);
        GameObject asleep = new GameObject("Never");
        UIHelper.SetSelfActive(asleep, false);
        RealTimeProbe never = asleep.AddComponent<RealTimeProbe>();
        ClockAt(12f);
        Assert.AreEqual(0f, never.Step(), "the first step of a component never enabled");

        var steps = new[] {
            new { at = 20.0164f, delta = 0.016f, what = "16.4 ms: 16 ms, 0.4 carried" },
            new { at = 20.0328f, delta = 0.017f, what = "16.4 ms more: 16.8 carried rounds to 17" },
            new { at = 20.0300f, delta = 0f, what = "a backwards clock adds nothing" },
            new { at = 25.0300f, delta = 1f, what = "5 s: one step of 1 s" },
            new { at = 25.0400f, delta = 0.01f, what = "the rest of the stall is dropped" },
        };
        ClockAt(20f);
        RealTimeProbe probe = new GameObject("Probe").AddComponent<RealTimeProbe>();
        Assert.AreEqual(0f, probe.smoothedRealDelta, "enabling starts at 0");
        foreach (var s in steps)
        {
            ClockAt(s.at);
            Assert.AreNear(s.delta, probe.Step(), 1e-6f, s.what);
            Assert.AreEqual(s.at, probe.sampledRealTime, "sampled for " + s.what);
        }
        probe.enabled = false;
        ClockAt(40f);
        probe.enabled = true;
        ClockAt(40.005f);
        Assert.AreNear(0.005f, probe.Step(), 1e-6f, "enabling again restarts from that moment");
    }

    static SpringPosition Spring(Vector3 from, Vector3 to, float strength, bool realTime)
    {
        GameObject go = new GameObject("Sprung");
        go.transform.localPosition = from;
        SpringPosition spring = SpringPosition.Launch(go, to, strength);
        spring.useRealTime = realTime;
        return spring;
    }

    [Test]
    public void ASpringArrivesOnceWithinAThousandthOfItsDistance()
    {
        ClockAt(1f);
        SpringPosition spring = Spring(new Vector3(100f, 0f, 0f), Vector3.zero, 10f, true);
        int handled = 0;
        spring.finishedHandler = s => ++handled;
        GameObject receiver = new GameObject("Receiver");
        SpringRecorder recorder = receiver.AddComponent<SpringRecorder>();
        spring.finishReceiver = receiver;
        spring.finishMessage = "Arrived";
        float t = 1f;
        float before = 100f;
        while (spring.enabled && t < 10f)
        {
            t += 0.1f;
            ClockAt(t);
            UIDraw.Frame();
            float x = spring.transform.localPosition.x;
            if (spring.enabled)
            {
                Assert.IsTrue(x > 0.1f && x < before, "moving in, not there yet: " + x);
                before = x;
            }
        }
        Assert.IsTrue(!spring.enabled, "disabled on arrival");
        Assert.AreEqual(Vector3.zero, spring.transform.localPosition, "snapped to the target");
        Assert.AreEqual(1, handled, "the handler once");
        Assert.IsTrue(recorder.arrived == spring, "the message carries the spring");
        Assert.AreEqual(1, recorder.count, "the message once");
    }

    [Test]
    public void SpringEdgeCases()
    {
        ClockAt(1f);
        SpringPosition there = Spring(new Vector3(5f, 5f, 0f), new Vector3(5f, 5f, 0f), 10f, true);
        int handled = 0;
        there.finishedHandler = s => ++handled;
        ClockAt(1.02f);
        UIDraw.Frame();
        Assert.IsTrue(!there.enabled && handled == 1, "already at the target: snaps and notifies in the first update");

        ClockAt(3f);
        SpringPosition stalled = Spring(new Vector3(100f, 0f, 0f), Vector3.zero, 1f, true);
        ClockAt(6f);
        UIDraw.Frame();
        Assert.AreNear(UILayoutMath.SpringApproach(100f, 0f, 1f, 1f), stalled.transform.localPosition.x, 1e-3f,
                       "a 3 s frame moves as a 1 s frame");
        Assert.IsTrue(stalled.transform.localPosition.x < 100f, "and moves");

        // The threshold stays that of the first run's distance: 0.1 from 100 away.
        SpringPosition relaunched = Spring(new Vector3(100f, 0f, 0f), Vector3.zero, 1f, true);
        ClockAt(6.1f);
        UIDraw.Frame();
        SpringPosition.Launch(relaunched.gameObject, new Vector3(relaunched.transform.localPosition.x - 0.05f, 0f, 0f), 1f);
        ClockAt(6.2f);
        UIDraw.Frame();
        Assert.IsTrue(!relaunched.enabled, "a new target 0.05 away is within the kept threshold");

        GameObject parent = new GameObject("Parent");
        SpringPosition local = Spring(new Vector3(10f, 0f, 0f), Vector3.zero, 10f, true);
        local.transform.parent = parent.transform;
        local.transform.localPosition = new Vector3(10f, 0f, 0f);
        ClockAt(6.3f);
        UIDraw.Frame();
        parent.transform.position = new Vector3(0f, 50f, 0f);
        ClockAt(6.4f);
        UIDraw.Frame();
        Assert.AreNear(0f, local.transform.localPosition.y, 1e-4f, "the parent's motion leaves the local spring alone");
        Assert.IsTrue(local.transform.localPosition.x < 10f, "the local position moves");
    }
}

public class SpringRecorder : MonoBehaviour
{
    public SpringPosition arrived;
    public int count;

    void Arrived(SpringPosition spring)
    {
        arrived = spring;
        ++count;
    }
}
}
