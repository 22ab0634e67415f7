using OrvunEngine;
using OrvunGame.Audio;

namespace VoiceCodecScripts
{
// The game's codecs and voice packing as native tests and benchmarks call them, on plain arrays.
public static class Codecs
{
    const int kFrequency = 8000;

    static AudioClip s_Voice;
    static byte[] s_Packed;

    public static byte[] AdpcmEncode(short[] samples) { return new ImaAdpcmCodec().Encode(samples); }
    public static short[] AdpcmDecode(byte[] data) { return new ImaAdpcmCodec().Decode(data); }
    public static byte[] MuLawEncode(short[] samples) { return new MuLawCodec().Encode(samples); }
    public static short[] MuLawDecode(byte[] data) { return new MuLawCodec().Decode(data); }
    public static byte[] Compress(byte[] data) { return VoiceClipPacker.Compress(data); }

    public static AudioClip Clip(short[] samples)
    {
        return AudioSampleConverter.Signed16ToClip(samples, 1, kFrequency, false, 1f);
    }

    public static byte[] EncodeClip(AudioClip clip) { return VoiceClipPacker.EncodeClip(clip, 1f); }

    public static AudioClip DecodeClip(byte[] data) { return VoiceClipPacker.DecodeClip(data, 1, false, kFrequency, 1f); }

    // The decoded clip's samples back as 16-bit values; null for refused bytes.
    public static short[] DecodeClipSamples(byte[] data)
    {
        AudioClip clip = DecodeClip(data);
        if (clip == null)
            return null;
        float[] floats = new float[clip.samples];
        clip.GetData(floats, 0);
        short[] samples = new short[floats.Length];
        for (int i = 0; i < floats.Length; ++i)
            samples[i] = (short)Mathf.RoundAsInt(floats[i] * 32767f);
        return samples;
    }
    // The benchmark's clip and its packed bytes; answers their count.
    public static int PrepareVoice(short[] samples)
    {
        s_Voice = Clip(samples);
        s_Packed = EncodeClip(s_Voice);
        return s_Packed.Length;
    }

    public static void EncodeVoice(int repeats)
    {
        for (int i = 0; i < repeats; ++i)
            EncodeClip(s_Voice);
    }

    // Each clip is destroyed, as a played voice's would be, so that repeats do not pile up clips.
    public static void DecodeVoice(int repeats)
    {
        for (int i = 0; i < repeats; ++i)
            Object.DestroyImmediate(DecodeClip(s_Packed));
    }
}
}
