using System;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// The animation runner's natives: frames of the animation manager and what scripts cannot see.
public static class AnimationNatives
{
    // Each frame moves the time on by 1/60 s and runs the animation manager's pass.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RunFrames(int count);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] UnresolvedInternalCalls(Type type);
    // The animation module's binding tables' names, in registration order.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int[] SyncedLayers(Animation animation);
    // 0 ready, 1 seek, 2 exhausted, 3 held at an event.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int EventCursorState(Animation animation, int index);
    // The network provider's view, called directly: (enabled, weight, time) per state.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int NetworkStateCount(Animation animation);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float[] GetNetworkStates(Animation animation, int count);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetNetworkStates(Animation animation, float[] triples);
}

// Scenes and clips the tests share.
public static class AnimationScenes
{
    // A legacy clip moving the root's x from 0 to the length over the length.
    public static AnimationClip MovingClip(float length)
    {
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, length, length));
        return clip;
    }

    public static Animation NewAnimation(string name)
    {
        GameObject gameObject = new GameObject(name);
        return (Animation)gameObject.AddComponent(typeof(Animation));
    }

    // An animation holding the clips under the names given, each moving the root for 2 s.
    public static Animation WithClips(params string[] names)
    {
        Animation animation = NewAnimation("dancer");
        foreach (string name in names)
            animation.AddClip(MovingClip(2), name);
        return animation;
    }

    // What the action logged.
    public static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        try
        {
            action();
        }
        catch
        {
            Natives.EndLogCapture();
            throw;
        }
        return Natives.EndLogCapture();
    }
}
}
