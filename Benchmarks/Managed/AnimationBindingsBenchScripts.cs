using System.Runtime.CompilerServices;
using OrvunEngine;

namespace AnimationBindingsBench
{
// A script driving one animation state's time and evaluating a curve, as a rhythm game's
// choreography does every frame, beside an internal call that does nothing.
public static class Calls
{
    static AnimationState s_State;
    static AnimationCurve s_Curve;

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Nothing();

    public static void Prepare()
    {
        GameObject dancer = new GameObject("dancer");
        Animation animation = (Animation)dancer.AddComponent(typeof(Animation));
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, 2, 2));
        animation.AddClip(clip, "walk");
        s_State = animation["walk"];
        s_Curve = AnimationCurve.EaseInOut(0, 0, 2, 1);
        s_Curve.AddKey(1, 0.25f);
    }

    // One set and one read of the state's time a loop.
    public static float StateTime(int loops)
    {
        float total = 0;
        for (int i = 0; i < loops; ++i)
        {
            s_State.time = i * 0.001f;
            total += s_State.time;
        }
        return total;
    }

    public static float Evaluate(int loops)
    {
        float total = 0;
        for (int i = 0; i < loops; ++i)
            total += s_Curve.Evaluate(i * 0.001f);
        return total;
    }

    public static int Plain(int loops)
    {
        for (int i = 0; i < loops; ++i)
            Nothing();
        return loops;
    }
}
}
