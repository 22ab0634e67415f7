using System;
using OrvunEngine;

// Measures real time between its own updates, so menus keep moving while the game is paused.
// Whole milliseconds are handed out; the rest is carried to the next frame.
public class UIRealTimeBehaviour : MonoBehaviour
{
    float realTime;
    float previousSample;
    float realDelta;
    float carriedTime;
    bool started;

    public float sampledRealTime
    {
        get { return realTime; }
    }

    public float smoothedRealDelta
    {
        get { return realDelta; }
    }

    protected virtual void OnEnable()
    {
        started = true;
        realDelta = 0f;
        previousSample = UIToolkitClock.realTime;
    }

    // A long stall yields one step of 1 s; the rest of it is dropped rather than spread later.
    protected float StepRealTime()
    {
        realTime = UIToolkitClock.realTime;
        if (started)
        {
            float elapsed = realTime - previousSample;
            carriedTime += Mathf.Max(0f, elapsed);
            realDelta = 0.001f * (float)Math.Round(carriedTime * 1000f, MidpointRounding.ToEven);
            carriedTime -= realDelta;
            if (realDelta > 1f)
                realDelta = 1f;
            previousSample = realTime;
        }
        else
        {
            started = true;
            previousSample = realTime;
            realDelta = 0f;
        }
        return realDelta;
    }
}
