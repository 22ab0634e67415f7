using System;
using System.Runtime.CompilerServices;
using OrvunEngine;

namespace OrvunEngineTests
{
// The test runner's frames and script components, in every test assembly.
public static partial class SceneNatives
{
    // Moves the delayed calls' clock on by the time and runs what is due, as after Update.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RunDelayedCalls(float seconds);
    // One frame in the player loop's script order, later by the time, with the fixed steps given.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RunFrame(float seconds, int fixedSteps);
    // A script component of the type added through the component rules; null when refused.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static MonoBehaviour AddScript(GameObject gameObject, Type type);
}
}
