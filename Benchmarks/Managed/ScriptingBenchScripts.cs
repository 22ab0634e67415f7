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

namespace ScriptingBench
{
// A behaviour whose Update does almost nothing, so that a frame of many of them measures the
// engine's cost of calling them.
public class Ticker : OrvunEngine.MonoBehaviour
{
    public static int Ticks;
    static readonly System.Collections.Generic.List<Ticker> s_All = new System.Collections.Generic.List<Ticker>();

    void Awake()
    {
        s_All.Add(this);
    }

    void OnDestroy()
    {
        s_All.Remove(this);
    }

    void Update()
    {
        ++Ticks;
    }

    // The baseline: the same Update methods called from one C# loop.
    public static int UpdateAllDirectly()
    {
        for (int i = 0; i < s_All.Count; ++i)
            s_All[i].Update();
        return Ticks;
    }
}

// A one-argument engine message handler, for the cost of delivering a message with its value.
public class LevelListener : OrvunEngine.MonoBehaviour
{
    public static int Levels;

    void OnLevelWasLoaded(int level)
    {
        Levels += level;
    }
}
}
