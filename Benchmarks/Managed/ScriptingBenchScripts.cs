using System.Runtime.CompilerServices;
using OrvunEngine;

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

// The transform work of a typical script over many objects, for the native loops beside it.
public static class Transforms
{
    public static void ReadAndWritePositions(Transform[] transforms)
    {
        Vector3 step = new Vector3(0.001f, 0.0f, 0.0f);
        for (int i = 0; i < transforms.Length; ++i)
            transforms[i].position = transforms[i].position + step;
    }

    public static void TranslateSelf(Transform[] transforms)
    {
        Vector3 step = new Vector3(0.0f, 0.0f, 0.001f);
        for (int i = 0; i < transforms.Length; ++i)
            transforms[i].Translate(step, TransformSpace.Self);
    }
}
}
