using System;
using System.IO;
using System.IO.Compression;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Audio;

namespace OrvunGameTests
{
// The voice packing and the sample conversions on real engine clips.
public class VoiceClipPackerTests
{
    static AudioClip Clip(float[] samples, int channels)
    {
        AudioClip clip = AudioClip.Create("test", samples.Length / channels, channels, 8000, false, false);
        clip.SetData(samples, 0);
        return clip;
    }

    static byte[] Gzip(byte[] content)
    {
        using (var output = new MemoryStream())
        {
            using (var gzip = new GZipStream(output, CompressionMode.Compress, true))
                gzip.Write(content, 0, content.Length);
            return output.ToArray();
        }
    }

    [Test]
    public void SixteenBitSamplesTruncateAndStopAtTheSymmetricLimits()
    {
        var cases = new[] {
            new { name = "1.0", sample = 1.0f, gain = 1f, value = 32767 },
            new { name = "-1.0", sample = -1.0f, gain = 1f, value = -32767 },
            new { name = "1.5", sample = 1.5f, gain = 1f, value = 32767 },
            new { name = "-3 by gain", sample = -0.75f, gain = 4f, value = -32767 },
            new { name = "truncated toward zero", sample = 0.5f, gain = 1f, value = 16383 },
            new { name = "negative truncated toward zero", sample = -0.5f, gain = 1f, value = -16383 },
            new { name = "gain halves", sample = 0.5f, gain = 0.5f, value = 8191 },
            new { name = "NaN", sample = float.NaN, gain = 1f, value = 0 },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.value, (int)AudioSampleConverter.ClipToSigned16(Clip(new[] { c.sample }, 1), c.gain)[0], c.name);
    }

    [Test]
    public void EightBitSamplesRoundToEvenAroundOneHundredTwentySeven()
    {
        var cases = new[] {
            new { name = "1.0", sample = 1.0f, value = 255 },
            new { name = "-1.0", sample = -1.0f, value = 0 },
            new { name = "silence", sample = 0f, value = 127 },
            new { name = "1/256, a tie to even", sample = 1f / 256, value = 127 },
            new { name = "3/256, a tie to even", sample = 3f / 256, value = 129 },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.value, (int)AudioSampleConverter.ClipToUnsigned8(Clip(new[] { c.sample }, 1))[0], c.name);
    }

    [Test]
    public void IntegerSamplesBecomeClipsOfWholeFrames()
    {
        AudioClip wide = AudioSampleConverter.Signed16ToClip(new short[] { 32767, -32767, 0, 16384, 5 }, 2, 8000, false, 0.5f);
        Assert.AreEqual(2, wide.samples, "the odd value is dropped");
        Assert.AreEqual(2, wide.channels);
        float[] read = new float[4];
        wide.GetData(read, 0);
        Assert.AreNear(0.5f, read[0], 1e-6f, "full scale by gain");
        Assert.AreNear(-0.5f, read[1], 1e-6f, "negative full scale by gain");
        AudioClip bytes = AudioSampleConverter.Unsigned8ToClip(new byte[] { 255, 127, 0 }, 1, 8000, false, 1f);
        Assert.AreEqual(3, bytes.samples);
        bytes.GetData(read, 0);
        Assert.AreNear(1f, read[0], 1e-6f, "255");
        Assert.AreNear(0f, read[1], 1e-6f, "127");
        Assert.AreNear(-127f / 128, read[2], 1e-6f, "0");
    }

    [Test]
    public void SmallSignalsAreSquelchedToOneBeforeEncoding()
    {
        short[] values = { -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 300 };
        short[] squelched = { -6, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 6, 300 };
        float[] samples = new float[values.Length];
        for (int i = 0; i < values.Length; ++i)
            samples[i] = (values[i] + 0.5f * Math.Sign(values[i])) / 32767f;
        byte[] packed = VoiceClipPacker.EncodeClip(Clip(samples, 1), 1f);
        byte[] expected = new ImaAdpcmCodec().Encode(squelched);
        Assert.AreEqual(Convert.ToBase64String(expected), Convert.ToBase64String(VoiceClipPacker.Decompress(packed)));
        Assert.IsTrue(Convert.ToBase64String(expected) != Convert.ToBase64String(new ImaAdpcmCodec().Encode(values)),
                      "the squelch changes the stream");
    }

    [Test]
    public void AVoiceComesBackAsTheClipWithItsLengthRoundedUpToPairs()
    {
        float[] tone = new float[8001];
        for (int i = 0; i < tone.Length; ++i)
            tone[i] = 0.5f * (float)Math.Sin(2 * Math.PI * 440 * i / 8000);
        byte[] packed = VoiceClipPacker.EncodeClip(Clip(tone, 1), 1f);
        Assert.AreEqual(0x1F, (int)packed[0], "a gzip member");
        Assert.AreEqual(0x8B, (int)packed[1], "a gzip member");
        AudioClip back = VoiceClipPacker.DecodeClip(packed, 1, false, 8000, 1f);
        Assert.AreEqual(8002, back.samples, "one sample more than the odd clip");
        Assert.AreEqual(8000, back.frequency);
        float[] read = new float[back.samples];
        back.GetData(read, 0);
        double error = 0;
        for (int i = 100; i < tone.Length; ++i)
            error = Math.Max(error, Math.Abs(read[i] - tone[i]));
        Assert.IsTrue(error < 0.05, "the tone survives ADPCM, largest error " + error);
        Assert.AreEqual(500, VoiceClipPacker.DecodeClip(Gzip(new byte[500]), 2, false, 8000, 1f).samples,
                        "1,000 samples as 2 channels");
    }

    // The engine holds no clip of 0 samples, so an empty voice packs and unpacks but is no clip.
    [Test]
    public void AnEmptyVoiceIsAMemberOfNoContentAndNoClip()
    {
        byte[] packed = VoiceClipPacker.Compress(new byte[0]);
        Assert.IsTrue(packed.Length >= 18, "a whole member");
        Assert.AreEqual(0, VoiceClipPacker.Decompress(packed).Length);
        Natives.BeginLogCapture();
        AudioClip clip = VoiceClipPacker.DecodeClip(packed, 1, false, 8000, 1f);
        string log = string.Join("\n", Natives.EndLogCapture());
        Assert.IsTrue(clip == null, "no clip");
        Assert.AreEqual("", log);
    }

    [Test]
    public void DamagedOrOversizedVoicesAreRefused()
    {
        byte[] good = Gzip(new byte[1000]);
        byte[] cut = new byte[good.Length - 5];
        Array.Copy(good, cut, cut.Length);
        byte[] flipped = (byte[])good.Clone();
        flipped[12] ^= 0x55;
        var cases = new[] {
            new { name = "nothing", data = new byte[0], refused = true },
            new { name = "not gzip", data = new byte[] { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 }, refused = true },
            new { name = "cut short", data = cut, refused = true },
            new { name = "damaged body", data = flipped, refused = true },
            new { name = "exactly the cap", data = Gzip(new byte[VoiceClipPacker.MaxUnpackedBytes]), refused = false },
            new { name = "one byte past the cap", data = Gzip(new byte[VoiceClipPacker.MaxUnpackedBytes + 1]), refused = true },
            new { name = "a bomb", data = Gzip(new byte[8 << 20]), refused = true },
        };
        foreach (var c in cases)
        {
            bool refused = false;
            try
            {
                VoiceClipPacker.Decompress(c.data);
            }
            catch (InvalidDataException)
            {
                refused = true;
            }
            catch (IOException)
            {
                refused = true;
            }
            Assert.AreEqual(c.refused, refused, c.name);
            Assert.AreEqual(c.refused, VoiceClipPacker.DecodeClip(c.data, 1, false, 8000, 1f) == null, c.name + " as a clip");
        }
    }
}
}
