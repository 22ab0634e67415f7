using System.Collections.Generic;
using OrvunEngine;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A tween kind that only records the factors it is handed.
public class FactorProbe : UITweener
{
    public float factor = -1f;
    public bool finished;
    public int samples;

    protected override void ApplyFactor(float f, bool done)
    {
        factor = f;
        finished = done;
        ++samples;
    }
}

// Counts the finish messages of tweens, springs and animation players, and remembers the sender.
public class FinishRecorder : MonoBehaviour
{
    public int count;
    public object last;

    void Finished(object sender)
    {
        ++count;
        last = sender;
    }
}

// Frames of the toolkit's stepped real-time clock.
public static class TweenClock
{
    public static void At(float seconds)
    {
        UIToolkitClock.stepped = true;
        UIToolkitClock.steppedTime = seconds;
    }

    public static void Frame(float seconds)
    {
        At(seconds);
        SceneNatives.RunFrame(1f / 30f, 0);
    }

    // Frames at each of the times, in order.
    public static void Frames(params float[] times)
    {
        foreach (float t in times)
            Frame(t);
    }

    public static void Release()
    {
        UIToolkitClock.stepped = false;
    }
}
}
