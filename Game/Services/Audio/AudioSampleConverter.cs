using System;
using OrvunEngine;

namespace OrvunGame.Audio
{
// Between the engine's float clip samples (interleaved channels) and 8-bit or 16-bit integer samples.
public static class AudioSampleConverter
{
    const string kClipName = "VoiceClip";

    static float[] ReadSamples(AudioClip clip)
    {
        float[] samples = new float[clip.samples * clip.channels];
        clip.GetData(samples, 0);
        return samples;
    }

    public static byte[] ClipToUnsigned8(AudioClip clip)
    {
        float[] samples = ReadSamples(clip);
        byte[] data = new byte[samples.Length];
        for (int i = 0; i < samples.Length; ++i)
        {
            int v = Mathf.RoundAsInt(samples[i] * 128f) + 127;
            data[i] = (byte)(v < 0 ? 0 : v > 255 ? 255 : v);
        }
        return data;
    }

    public static short[] ClipToSigned16(AudioClip clip, float gain)
    {
        float[] samples = ReadSamples(clip);
        short[] data = new short[samples.Length];
        for (int i = 0; i < samples.Length; ++i)
        {
            double v = (double)samples[i] * gain;
            // A NaN has no integer value; the runtime's conversion of one is undefined, so it is silence.
            if (double.IsNaN(v))
                v = 0;
            else if (Math.Abs(v) > 1)
                v = v > 0 ? 1 : -1;
            data[i] = (short)(int)(v * 32767);
        }
        return data;
    }

    public static AudioClip Unsigned8ToClip(byte[] data, int channels, int frequency, bool is3D, float gain)
    {
        float[] samples = new float[data.Length];
        for (int i = 0; i < data.Length; ++i)
            samples[i] = (float)((data[i] - 127) / 128.0 * gain);
        return NewClip(samples, channels, frequency, is3D);
    }

    public static AudioClip Signed16ToClip(short[] data, int channels, int frequency, bool is3D, float gain)
    {
        float[] samples = new float[data.Length];
        for (int i = 0; i < data.Length; ++i)
            samples[i] = (float)(data[i] / 32767.0 * gain);
        return NewClip(samples, channels, frequency, is3D);
    }

    static AudioClip NewClip(float[] samples, int channels, int frequency, bool is3D)
    {
        AudioClip clip = AudioClip.Create(kClipName, samples.Length / channels, channels, frequency, is3D, false);
        clip.SetData(samples, 0);
        return clip;
    }
}
}
