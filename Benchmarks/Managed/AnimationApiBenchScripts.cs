using System.Runtime.CompilerServices;
using OrvunEngine;

namespace AnimationApiBench
{
// A crowd of moves on one dancer: every frame the script cross-fades to the next move and reads
// every state's time and weight, as a choreography display does; beside it the same number of
// internal calls that do nothing.
public static class Frames
{
    const int kStates = 100;
    static Animation s_Animation;
    static string[] s_Names;

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Nothing();

    public static void Prepare()
    {
        GameObject dancer = new GameObject("dancer");
        s_Animation = (Animation)dancer.AddComponent(typeof(Animation));
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, 2, 2));
        s_Names = new string[kStates];
        for (int i = 0; i < kStates; ++i)
        {
            s_Names[i] = "move" + i;
            s_Animation.AddClip(clip, s_Names[i]);
        }
    }

    // The internal calls one frame makes: the cross-fade, a count before every step of the
    // enumeration, a state per step, and two reads per state.
    public static int CallsPerFrame()
    {
        return 1 + (kStates + 1) + kStates + 2 * kStates;
    }

    public static float Run(int frames)
    {
        float total = 0;
        for (int frame = 0; frame < frames; ++frame)
        {
            s_Animation.CrossFade(s_Names[frame % kStates]);
            foreach (AnimationState state in s_Animation)
                total += state.time + state.weight;
        }
        return total;
    }

    public static int Plain(int frames)
    {
        int calls = CallsPerFrame();
        for (int frame = 0; frame < frames; ++frame)
            for (int i = 0; i < calls; ++i)
                Nothing();
        return frames;
    }
}
}
