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
    // What finalisers left for the main thread, and the frame's step that releases it.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int QueuedReleases();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void ReleaseFinalizedRecords();
    // A script component of the type added through the component rules; null when refused.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static MonoBehaviour AddScript(GameObject gameObject, Type type);

    // Runs abandon on a thread of its own, whose stack is gone by the collection (the collector
    // scans stacks conservatively, and a stale copy left on this one would keep its objects alive),
    // then collects and waits for the finalisers; answers how many releases they queued.
    public static int FinaliseAbandoned(System.Threading.ThreadStart abandon)
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        ReleaseFinalizedRecords();
        System.Threading.Thread abandoning = new System.Threading.Thread(abandon);
        abandoning.Start();
        abandoning.Join();
        GC.Collect();
        GC.WaitForPendingFinalizers();
        return QueuedReleases();
    }
}
}
