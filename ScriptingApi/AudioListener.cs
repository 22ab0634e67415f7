using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The ear of the scene. Its volume and pause are the whole mix's; the output queries read what the
// mix last put out.
public class AudioListener : Behaviour
{
    public extern static float volume
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static bool pause
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern AudioVelocityUpdateMode velocityUpdateMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static float[] GetOutputData(int numSamples, int channel)
    {
        float[] samples = new float[numSamples];
        GetOutputDataHelper(samples, channel);
        return samples;
    }

    public static void GetOutputData(float[] samples, int channel)
    {
        GetOutputDataHelper(samples, channel);
    }

    public static float[] GetSpectrumData(int numSamples, int channel, FFTWindow window)
    {
        float[] samples = new float[numSamples];
        GetSpectrumDataHelper(samples, channel, window);
        return samples;
    }

    public static void GetSpectrumData(float[] samples, int channel, FFTWindow window)
    {
        GetSpectrumDataHelper(samples, channel, window);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void GetOutputDataHelper(float[] samples, int channel);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void GetSpectrumDataHelper(float[] samples, int channel, FFTWindow window);
}
}
