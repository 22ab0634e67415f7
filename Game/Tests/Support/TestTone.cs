using System;
using OrvunEngine;

namespace OrvunGameTests
{
// A recording's stand-in: a 440 Hz tone at half scale, 8000 samples a second.
public static class TestTone
{
    public static AudioClip Clip(int samples)
    {
        float[] data = new float[samples];
        for (int i = 0; i < samples; ++i)
            data[i] = 0.5f * (float)Math.Sin(2 * Math.PI * 440 * i / 8000.0);
        AudioClip clip = AudioClip.Create("tone", samples, 1, 8000, false, false);
        clip.SetData(data, 0);
        return clip;
    }
}
}
