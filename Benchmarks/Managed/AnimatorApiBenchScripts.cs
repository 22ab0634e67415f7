using System;
using System.Runtime.CompilerServices;
using OrvunEngine;

namespace AnimatorApiBench
{
// A script that drives 100 float parameters of one animator by ID every frame, setting and reading
// each, as a rig driven from gameplay values does; beside it as many internal calls that do nothing.
public static class Frames
{
    const int kParameters = 100;
    static Animator s_Animator;
    static int[] s_IDs;

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Nothing();

    // One layer of one state and the float parameters "p0" to "p99".
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern RuntimeAnimatorController NewController(int parameters);

    public static void Prepare()
    {
        s_Animator = (Animator)new GameObject("rig").AddComponent(typeof(Animator));
        s_Animator.runtimeAnimatorController = NewController(kParameters);
        s_IDs = new int[kParameters];
        for (int i = 0; i < kParameters; ++i)
            s_IDs[i] = Animator.StringToHash("p" + i);
        // A controller without the parameters would time only refused calls.
        s_Animator.SetFloat(s_IDs[0], 42f);
        if (s_Animator.GetFloat(s_IDs[0]) != 42f)
            throw new InvalidOperationException("The benchmark animator does not hold its float parameters.");
    }

    public static float Run(int frames)
    {
        float total = 0;
        for (int frame = 0; frame < frames; ++frame)
            for (int i = 0; i < kParameters; ++i)
            {
                s_Animator.SetFloat(s_IDs[i], frame + i);
                total += s_Animator.GetFloat(s_IDs[i]);
            }
        return total;
    }

    public static int Plain(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            for (int i = 0; i < 2 * kParameters; ++i)
                Nothing();
        return frames;
    }
}
}
