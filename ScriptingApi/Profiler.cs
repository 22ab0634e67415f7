using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Profiling is absent from this build: the switches log and stay off, the samples do nothing and
// only the memory manager's totals are live.
public sealed class Profiler
{
    public static extern bool supported { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public static extern string logFile
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern bool enableBinaryLog
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern bool enabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void AddFramesFromFile(string file);

    public static void BeginSample(string name)
    {
        BeginSampleOnly(name);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void BeginSample(string name, Object targetObject);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void BeginSampleOnly(string name);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void EndSample();

    public static extern uint usedHeapSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static int GetRuntimeMemorySize(Object o);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static uint GetMonoHeapSize();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static uint GetMonoUsedSize();

    // Bytes; past 4 GiB they stay at uint.MaxValue.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static uint GetTotalAllocatedMemory();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static uint GetTotalUnusedReservedMemory();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static uint GetTotalReservedMemory();
}
}
