using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The older movie and vibration entry points; the movies play as Zuvarova's do.
public sealed class iPhoneUtils
{
    public static void PlayMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode,
                                 FullScreenMovieScalingMode scalingMode)
    {
        INTERNAL_CALL_PlayMovie(path, ref bgColor, (int)controlMode, (int)scalingMode);
    }

    public static void PlayMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode)
    {
        PlayMovie(path, bgColor, controlMode, FullScreenMovieScalingMode.AspectFit);
    }

    public static void PlayMovie(string path, Color bgColor)
    {
        PlayMovie(path, bgColor, FullScreenMovieControlMode.Full, FullScreenMovieScalingMode.AspectFit);
    }

    // The codes as plain numbers, forwarded unchanged.
    public static void PlayMovie(string path, Color bgColor, int controlMode, int scalingMode)
    {
        PlayMovie(path, bgColor, (FullScreenMovieControlMode)controlMode, (FullScreenMovieScalingMode)scalingMode);
    }

    // The text is taken as a web address when it contains "://".
    public static void PlayMovieURL(string url, Color bgColor, FullScreenMovieControlMode controlMode,
                                    FullScreenMovieScalingMode scalingMode)
    {
        INTERNAL_CALL_PlayMovieURL(url, ref bgColor, (int)controlMode, (int)scalingMode);
    }

    public static void PlayMovieURL(string url, Color bgColor, FullScreenMovieControlMode controlMode)
    {
        PlayMovieURL(url, bgColor, controlMode, FullScreenMovieScalingMode.AspectFit);
    }

    public static void PlayMovieURL(string url, Color bgColor)
    {
        PlayMovieURL(url, bgColor, FullScreenMovieControlMode.Full, FullScreenMovieScalingMode.AspectFit);
    }

    public static void PlayMovieURL(string url, Color bgColor, int controlMode, int scalingMode)
    {
        PlayMovieURL(url, bgColor, (FullScreenMovieControlMode)controlMode, (FullScreenMovieScalingMode)scalingMode);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_PlayMovie(string path, ref Color bgColor, int controlMode, int scalingMode);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_PlayMovieURL(string url, ref Color bgColor, int controlMode, int scalingMode);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void Vibrate();
}
}
