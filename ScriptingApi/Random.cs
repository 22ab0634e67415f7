using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The engine's one random generator, shared by every script: the same seed gives the same
// sequence of draws.
public sealed class Random
{
    // The generator's first state word: equal to the seed only until the next draw.
    public static extern int seed
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Between the bounds in either order, both ends included.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static float Range(float min, float max);

    public static int Range(int min, int max)
    {
        return RandomRangeInt(min, max);
    }

    // The upper bound excluded; min == max gives min without a draw.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static int RandomRangeInt(int min, int max);

    public static float RandomRange(float min, float max)
    {
        return Range(min, max);
    }

    public static int RandomRange(int min, int max)
    {
        return Range(min, max);
    }

    // 0..1, both ends included.
    public static extern float value { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public static extern Vector3 insideUnitSphere { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void GetRandomUnitCircle(out Vector2 output);

    public static Vector2 insideUnitCircle
    {
        get
        {
            Vector2 point = new Vector2();
            GetRandomUnitCircle(out point);
            return point;
        }
    }

    public static extern Vector3 onUnitSphere { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern Quaternion rotation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern Quaternion rotationUniform { [MethodImpl(MethodImplOptions.InternalCall)] get; }
}
}
