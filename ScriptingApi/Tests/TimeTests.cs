using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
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
}
}
