using System.Runtime.CompilerServices;

namespace ScriptingBench
{
public static class Calls
{
    [MethodImpl(MethodImplOptions.InternalCall)] extern static int NativeAdd(int a, int b);

    [MethodImpl(MethodImplOptions.NoInlining)]
    static int ManagedAdd(int a, int b)
    {
        return a + b;
    }

    // The same loop around an internal call and around a managed call of the same shape, so that
    // the loop itself cancels out.
    public static int InternalCalls(int count)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum = NativeAdd(sum, i);
        return sum;
    }

    public static int ManagedCalls(int count)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum = ManagedAdd(sum, i);
        return sum;
    }

    public static int Add(int a, int b)
    {
        return a + b;
    }
}
}
