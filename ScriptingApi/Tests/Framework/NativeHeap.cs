using System;
using System.Runtime.CompilerServices;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The bytes in live blocks of the allocator behind native new and delete, in every test assembly.
public static partial class Natives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static long HeapBytesInUse();
}

// A raise skips the destructors of the native frames it unwinds, so whatever they would have freed
// stays allocated: many raising calls show it as growth of the native heap, which the leak checker
// cannot report (allocations made under a script call count as the runtime's).
public static class NativeHeap
{
    const int kCalls = 500;

    // The call must throw T every time, and 500 calls may leave less than 100 kilobytes behind: a
    // kilobyte left by each call shows well above what the engine allocates meanwhile.
    public static void RaisesLeavingNothing<T>(Action call) where T : Exception
    {
        long before = Natives.HeapBytesInUse();
        for (int i = 0; i < kCalls; ++i)
            Assert.Throws<T>(call);
        long grown = Natives.HeapBytesInUse() - before;
        Assert.IsTrue(grown < 100 * 1024, "grew by " + grown + " bytes over " + kCalls + " raising calls");
    }
}
}
