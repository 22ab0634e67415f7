using System;
using OrvunEngine;

// Moves one property of its object from a start to an end value over a duration. Timing, easing,
// direction, repetition and the finish notification live here; a kind only writes its property
// for a factor in ApplyFactor.
public abstract class UITweener : UIRealTimeBehaviour
{
    public enum Easing
    {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        BounceAtEnd = 4,
        BounceAtStart = 5,
    }

    public enum Repeat
    {
        Once = 0,
        Loop = 1,
        PingPong = 2,
    }

    public delegate void FinishedHandler(UITweener tween);

    const float kHalfPi = 1.5707964f;
    const float kTwoPi = 6.2831855f;

    public FinishedHandler finishedHandler;
    public AnimationCurve curve = StraightLine();
    public GameObject finishReceiver;
    public string finishMessage;
    public Easing easing = Easing.Linear;
    public Repeat repeat = Repeat.Once;
    public bool useRealTime = true;
    public float startDelay;
    public float duration = 1f;
    public bool steeper;
    public int group;
    bool started;
    float startTime;
    // Not a duration, so the first read computes the rate even for a duration of 0.
    float lastDuration = float.NaN;
    float rate = 1f;
    float progress;

    static AnimationCurve StraightLine()
    {
        return new AnimationCurve(new Keyframe(0f, 0f, 0f, 1f), new Keyframe(1f, 1f, 1f, 0f));
    }

    // Recomputing forgets the sign, so a change of duration turns the tween forward.
    public float Rate
    {
        get
        {
            if (duration != lastDuration)
            {
                lastDuration = duration;
                rate = duration > 0f ? Mathf.Abs(1f / duration) : 1000f;
            }
            return rate;
        }
    }

    public float Progress
    {
        get { return progress; }
    }

    public PlayDirection Direction
    {
        get { return rate < 0f ? PlayDirection.Backward : PlayDirection.Forward; }
    }

    // Applied in the frame it starts.
    void Start()
    {
        Update();
    }

    void Update()
    {
        float delta = useRealTime ? StepRealTime() : Time.deltaTime;
        float now = useRealTime ? sampledRealTime : Time.time;
        if (!started)
        {
            started = true;
            startTime = now + startDelay;
        }
        if (now < startTime)
            return;
        progress += Rate * delta;
        if (repeat == Repeat.Loop)
        {
            // Backward runs wrap below 0 too, or they would stick at 0 and never loop.
            if (progress > 1f || progress < 0f)
                progress -= Mathf.Floor(progress);
        }
        else if (repeat == Repeat.PingPong)
        {
            if (progress > 1f)
            {
                progress = 1f - (progress - Mathf.Floor(progress));
                rate = -rate;
            }
            else if (progress < 0f)
            {
                progress = -progress;
                progress -= Mathf.Floor(progress);
                rate = -rate;
            }
        }
        if (repeat == Repeat.Once && (progress > 1f || progress < 0f))
        {
            progress = Mathf.ClampToUnitRange(progress);
            SampleAt(progress, true);
            if (finishedHandler != null)
                finishedHandler(this);
            if (finishReceiver != null && !string.IsNullOrEmpty(finishMessage))
                finishReceiver.SendMessage(finishMessage, this, SendMessageOptions.DontRequireReceiver);
            // After the notifications, so a handler that turns the tween round keeps it running.
            if ((progress == 1f && rate > 0f) || (progress == 0f && rate < 0f))
                enabled = false;
        }
        else
            SampleAt(progress, false);
    }

    // The delay counts again from the next enable.
    void OnDisable()
    {
        started = false;
    }

    static float Bounce(float x)
    {
        if (x < 0.363636f)
            return 7.5625f * x * x;
        if (x < 0.727272f)
        {
            x -= 0.545454f;
            return 7.5625f * x * x + 0.75f;
        }
        if (x < 0.90909f)
        {
            x -= 0.818181f;
            return 7.5625f * x * x + 0.9375f;
        }
        x -= 0.9545454f;
        return 7.5625f * x * x + 0.984375f;
    }

    float Ease(float factor)
    {
        float v = Mathf.ClampToUnitRange(factor);
        switch (easing)
        {
            case Easing.EaseIn:
                v = 1f - Mathf.Sin(kHalfPi * (1f - v));
                if (steeper)
                    v = v * v;
                break;
            case Easing.EaseOut:
                v = Mathf.Sin(kHalfPi * v);
                if (steeper)
                {
                    v = 1f - v;
                    v = 1f - v * v;
                }
                break;
            case Easing.EaseInOut:
                v = v - Mathf.Sin(v * kTwoPi) / kTwoPi;
                if (steeper)
                {
                    v = v * 2f - 1f;
                    float sign = v >= 0f ? 1f : -1f;
                    v = 1f - Mathf.Abs(v);
                    v = 1f - v * v;
                    v = sign * v * 0.5f + 0.5f;
                }
                break;
            case Easing.BounceAtEnd:
                v = Bounce(v);
                break;
            case Easing.BounceAtStart:
                v = 1f - Bounce(1f - v);
                break;
        }
        // The curve may take the value outside [0, 1].
        return curve != null ? curve.Evaluate(v) : v;
    }

    public void SampleAt(float factor, bool finished)
    {
        ApplyFactor(Ease(factor), finished);
    }

    protected abstract void ApplyFactor(float factor, bool finished);

    public void Play(bool forward)
    {
        rate = Mathf.Abs(Rate);
        if (!forward)
            rate = -rate;
        enabled = true;
    }

    public void ResetToStart()
    {
        started = false;
        progress = rate < 0f ? 1f : 0f;
        SampleAt(progress, false);
    }

    public void FlipDirection()
    {
        rate = progress > 0f ? -Rate : Mathf.Abs(Rate);
        enabled = true;
    }

    // Easing, delay, time source, steepness and group stay as they were.
    public static T Launch<T>(GameObject target, float duration) where T : UITweener
    {
        T tween = target.GetComponent<T>();
        if (tween == null)
            tween = target.AddComponent<T>();
        tween.started = false;
        tween.duration = duration;
        tween.progress = 0f;
        tween.rate = Mathf.Abs(tween.rate);
        tween.repeat = Repeat.Once;
        tween.curve = StraightLine();
        tween.finishReceiver = null;
        tween.finishMessage = null;
        tween.finishedHandler = null;
        tween.enabled = true;
        return tween;
    }

    // The transform kinds take their transform on first use.
    protected Transform CachedTransform(ref Transform slot)
    {
        if (slot == null)
            slot = transform;
        return slot;
    }

    // A component taken on first use may be destroyed later: the tween stops instead of writing
    // through the dead reference.
    protected bool Alive(OrvunEngine.Object component)
    {
        if (component != null)
            return true;
        enabled = false;
        return false;
    }

    // The kinds' launches end alike: a zero duration lands at once.
    protected void FinishLaunch(float launchDuration)
    {
        if (launchDuration <= 0f)
        {
            SampleAt(1f, true);
            enabled = false;
        }
    }
}
