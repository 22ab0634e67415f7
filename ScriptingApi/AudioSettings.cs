using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The audio output: speaker mode, mixer rate and buffers, and the mixer's clock. Changing the
// mode, rate or buffers loads the whole audio system again.
public sealed class AudioSettings
{
    public extern static AudioSpeakerMode driverCaps
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static AudioSpeakerMode speakerMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static double dspTime
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static int outputSampleRate
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void SetDSPBufferSize(int bufferLength, int numBuffers);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void GetDSPBufferSize(out int bufferLength, out int numBuffers);
}
}
