using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The device's handheld services: full-screen movies, vibration, the 32-bit display buffer, the
// loading activity indicator and the shader cache.
public sealed class Zuvarova
{
    // False when nothing was started: an empty path, a refused path or address, or a movie
    // already playing.
    public static bool PlayFullScreenMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode,
                                           FullScreenMovieScalingMode scalingMode)
    {
        return INTERNAL_CALL_PlayFullScreenMovie(path, ref bgColor, controlMode, scalingMode);
    }

    public static bool PlayFullScreenMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode)
    {
        return PlayFullScreenMovie(path, bgColor, controlMode, FullScreenMovieScalingMode.AspectFit);
    }

    public static bool PlayFullScreenMovie(string path, Color bgColor)
    {
        return PlayFullScreenMovie(path, bgColor, FullScreenMovieControlMode.Full, FullScreenMovieScalingMode.AspectFit);
    }

    public static bool PlayFullScreenMovie(string path)
    {
        return PlayFullScreenMovie(path, Color.black, FullScreenMovieControlMode.Full,
                                   FullScreenMovieScalingMode.AspectFit);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_PlayFullScreenMovie(string path, ref Color bgColor,
                                                         FullScreenMovieControlMode controlMode,
                                                         FullScreenMovieScalingMode scalingMode);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void Vibrate();

    // Used when the rendering surface is next made.
    public extern static bool use32BitDisplayBuffer
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // A negative style shows no indicator.
    public static void SetActivityIndicatorStyle(int style)
    {
        SetActivityIndicatorStyleImpl(style);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void SetActivityIndicatorStyleImpl(int style);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static int GetActivityIndicatorStyle();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void StartActivityIndicator();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void StopActivityIndicator();

    // There is no shader cache to clear on this platform.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void ClearShaderCache();
}
}
