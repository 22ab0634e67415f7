using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The social test host's hand on its Game Center service and the player loop's end of frame.
public static class SocialNatives
{
    // A new store for the device's Game Center, on a device of that system version.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void UseStore(string json, string systemVersion);
    // Every request answered by the service, nothing delivered yet.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void WaitForService();
    // The end of one frame, once the service has answered.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RunFrame();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool QueueIsEmpty();
    // "<kind> <category> <time scope>": kind 0 none, 1 achievements, 2 leaderboard.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string ShownView();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void CloseView();
    // The sandbox's kept store; empty until a report wrote it.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string KeptStore();
}
}
