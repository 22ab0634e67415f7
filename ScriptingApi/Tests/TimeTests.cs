using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public static partial class PlayerNatives
{
    // One frame of the engine's clock.
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    public extern static void StepClock();
}

public class TimeTests
{
    const string kScaleOutOfRange = "Time.timeScale is out of range. Needs to be between 0 and 100.";

    [Test]
    public void TimeScaleOutsideZeroToHundredIsLoggedAndKept()
    {
        Time.timeScale = 100.0f;
        Assert.AreEqual(100.0f, Time.timeScale);
        Time.timeScale = 0.0f;
        Assert.AreEqual(0.0f, Time.timeScale);
        Time.timeScale = 2.5f;
        foreach (float bad in new float[] { 150.0f, -0.1f, float.NaN })
        {
            Natives.BeginLogCapture();
            Time.timeScale = bad;
            string[] messages = Natives.EndLogCapture();
            Assert.AreEqual(1, messages.Length, "one message for " + bad);
            Assert.AreEqual(kScaleOutOfRange, messages[0]);
            Assert.AreEqual(2.5f, Time.timeScale, "kept after " + bad);
        }
    }

    [Test]
    public void TheFixedStepIsClampedAndLiftsTheMaximumStep()
    {
        Time.fixedDeltaTime = 0.0f;
        Assert.AreEqual(0.0001f, Time.fixedDeltaTime);
        Time.fixedDeltaTime = float.NaN;
        Assert.AreEqual(10.0f, Time.fixedDeltaTime);
        Assert.AreEqual(10.0f, Time.maximumDeltaTime, "raised to the step");
        Time.fixedDeltaTime = 0.02f;
        Assert.AreEqual(0.02f, Time.fixedDeltaTime);
        Time.maximumDeltaTime = 0.0f;
        Assert.AreEqual(0.02f, Time.maximumDeltaTime, "never below the step");
        Time.maximumDeltaTime = 0.25f;
        Assert.AreEqual(0.25f, Time.maximumDeltaTime);
    }

    [Test]
    public void TheClockReadsTheTimeManager()
    {
        Time.captureFramerate = -7;
        Assert.AreEqual(-7, Time.captureFramerate, "stored unchecked");
        // No frame has run in this host: the clock is at its reset.
        Assert.AreEqual(0, Time.frameCount);
        Assert.AreEqual(0, Time.renderedFrameCount);
        Assert.AreEqual(0.0f, Time.time);
        Assert.AreEqual(Time.time, Time.timeSinceLevelLoad);
        float before = Time.realtimeSinceStartup;
        System.Threading.Thread.Sleep(20);
        Assert.IsTrue(Time.realtimeSinceStartup > before, "real time moves on its own");
    }
    [Test]
    public void TheShortSmoothingFormsStepByThisFramesDelta()
    {
        Time.captureFramerate = 10;
        PlayerNatives.StepClock();
        Assert.AreEqual(0.1f, Time.deltaTime);

        float velocity = 0.0f;
        Assert.AreEqual(0.172634363f, Mathf.SmoothApproach(0.0f, 10.0f, ref velocity, 1.0f));
        Assert.AreEqual(3.27578855f, velocity);

        float shortVelocity = 1.5f, fullVelocity = 1.5f;
        Assert.AreEqual(Mathf.SmoothApproach(2.0f, -4.0f, ref fullVelocity, 0.5f, 3.0f, 0.1f),
                        Mathf.SmoothApproach(2.0f, -4.0f, ref shortVelocity, 0.5f, 3.0f));
        Assert.AreEqual(fullVelocity, shortVelocity);

        float[] angleVelocities = { 0.0f, 0.0f, 0.0f, 0.0f };
        float[] angles = {
            Mathf.SmoothApproachAngle(350.0f, 10.0f, ref angleVelocities[0], 0.3f),
            Mathf.SmoothApproachAngle(350.0f, 10.0f, ref angleVelocities[1], 0.3f, float.PositiveInfinity, 0.1f),
            Mathf.SmoothApproachAngle(350.0f, 10.0f, ref angleVelocities[2], 0.3f, 20.0f),
            Mathf.SmoothApproachAngle(350.0f, 10.0f, ref angleVelocities[3], 0.3f, 20.0f, 0.1f),
        };
        Assert.AreEqual(angles[1], angles[0], "angle, four arguments");
        Assert.AreEqual(angles[3], angles[2], "angle, five arguments");
        Assert.AreEqual(angleVelocities[1], angleVelocities[0]);
        Assert.AreEqual(angleVelocities[3], angleVelocities[2]);
        Assert.IsTrue(angles[0] > 350.0f, "towards 370, not back through 180: " + angles[0]);

        Vector3 from = new Vector3(1.0f, 2.0f, 3.0f), to = new Vector3(-5.0f, 0.0f, 9.0f);
        Vector3[] vectorVelocities = { Vector3.zero, Vector3.zero, Vector3.zero, Vector3.zero };
        Vector3[] steps = {
            Vector3.SmoothApproach(from, to, ref vectorVelocities[0], 0.4f),
            Vector3.SmoothApproach(from, to, ref vectorVelocities[1], 0.4f, float.PositiveInfinity, 0.1f),
            Vector3.SmoothApproach(from, to, ref vectorVelocities[2], 0.4f, 2.0f),
            Vector3.SmoothApproach(from, to, ref vectorVelocities[3], 0.4f, 2.0f, 0.1f),
        };
        Assert.IsTrue(steps[0].Equals(steps[1]) && vectorVelocities[0].Equals(vectorVelocities[1]), "vector, four");
        Assert.IsTrue(steps[2].Equals(steps[3]) && vectorVelocities[2].Equals(vectorVelocities[3]), "vector, five");
        Assert.IsTrue(!steps[0].Equals(steps[2]), "the speed limit counts");
    }
}
}
