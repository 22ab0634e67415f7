using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The engine's frame clock, read and set by scripts; values change once per frame and per fixed step.
public sealed class Time
{
    public static extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern float timeSinceLevelLoad { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern float deltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern float fixedTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    // Clamped to 0.0001..10 (NaN becomes 10); the maximum delta time follows it up.
    public static extern float fixedDeltaTime
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Never below the fixed step.
    public static extern float maximumDeltaTime
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern float smoothDeltaTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    // 0..100; any other value is logged and the scale stays.
    public static extern float timeScale
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern int frameCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern int renderedFrameCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public static extern float realtimeSinceStartup { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public static extern int captureFramerate
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
