using System;
using OrvunEngine.Testing;
using OrvunGame.Audio;

namespace OrvunGameTests
{
// The ADPCM and mu-law codecs on their edge cases.
public class SampleCodecTests
{
    static short[] Square(int count, int period)
    {
        short[] samples = new short[count];
        for (int i = 0; i < count; ++i)
            samples[i] = (i / period) % 2 == 0 ? short.MaxValue : short.MinValue;
        return samples;
    }

    [Test]
    public void EmptyArraysStayEmptyThroughBothCodecs()
    {
        foreach (ISampleCodec codec in new ISampleCodec[] { new ImaAdpcmCodec(), new MuLawCodec() })
        {
            Assert.AreEqual(0, codec.Encode(new short[0]).Length, codec.GetType().Name + " encodes");
            Assert.AreEqual(0, codec.Decode(new byte[0]).Length, codec.GetType().Name + " decodes");
        }
    }

    [Test]
    public void AnOddCountEndsInAZeroHighNibbleAndComesBackOneLonger()
    {
        var codec = new ImaAdpcmCodec();
        byte[] one = codec.Encode(new short[] { 1000 });
        Assert.AreEqual(1, one.Length);
        Assert.AreEqual(0, one[0] >> 4, "the missing sample's nibble");
        Assert.AreEqual(2, codec.Decode(one).Length);
        byte[] three = codec.Encode(new short[] { 1000, -1000, 500 });
        Assert.AreEqual(2, three.Length);
        Assert.AreEqual(0, three[1] >> 4, "the third sample's partner");
        Assert.AreEqual(4, codec.Decode(three).Length);
    }

    [Test]
    public void ZeroFromTheResetStateLeavesTheStateWhereItWas()
    {
        var codec = new ImaAdpcmCodec();
        Assert.AreEqual(0, (int)codec.EncodeSample(0));
        Assert.AreEqual(0, codec.Predictor);
        Assert.AreEqual(0, codec.StepIndex, "the negative adjustment is clamped at 0");
    }

    [Test]
    public void EveryWholeArrayCallStartsFromTheResetState()
    {
        var codec = new ImaAdpcmCodec();
        short[] samples = Square(300, 7);
        byte[] first = codec.Encode(samples);
        codec.EncodeSample(12345);
        byte[] second = codec.Encode(samples);
        Assert.AreEqual(Convert.ToBase64String(first), Convert.ToBase64String(second));
    }

    [Test]
    public void DecodingTheCodesRetracesTheEncodersPredictor()
    {
        var encoder = new ImaAdpcmCodec();
        var decoder = new ImaAdpcmCodec();
        var random = new Random(162);
        for (int i = 0; i < 5000; ++i)
        {
            short sample = (short)(8000 * Math.Sin(i * 0.05) + random.Next(-3000, 3000));
            byte code = encoder.EncodeSample(sample);
            Assert.IsTrue(code < 16, "a code is a nibble");
            Assert.AreEqual(encoder.Predictor, (int)decoder.DecodeSample(code), "sample " + i);
        }
    }

    [Test]
    public void AFullScaleSquareHoldsTheLastStepAndTheSixteenBitRange()
    {
        var codec = new ImaAdpcmCodec();
        short[] samples = Square(4000, 1);
        int reachedAt = -1;
        for (int i = 0; i < samples.Length; ++i)
        {
            codec.EncodeSample(samples[i]);
            Assert.IsTrue(codec.Predictor >= short.MinValue && codec.Predictor <= short.MaxValue, "predictor at " + i);
            if (reachedAt < 0 && codec.StepIndex == 88)
                reachedAt = i;
            else if (reachedAt >= 0)
                Assert.AreEqual(88, codec.StepIndex, "the step index after sample " + i);
        }
        Assert.IsTrue(reachedAt >= 0 && reachedAt < 20, "the step index reached 88 within 20 samples: " + reachedAt);
    }

    [Test]
    public void MuLawCodesOfTheEdgeSamples()
    {
        var cases = new[] {
            new { name = "0", sample = 0, code = 0xFF },
            new { name = "32767", sample = 32767, code = 0x80 },
            new { name = "-32768", sample = -32768, code = 0x00 },
            new { name = "-31612, the trap's last", sample = -31612, code = 0x00 },
            new { name = "-31611, past the trap", sample = -31611, code = 0x01 },
            new { name = "-1", sample = -1, code = 0x7F },
        };
        foreach (var c in cases)
        {
            Assert.AreEqual(c.code, (int)MuLawEncoder.EncodeSample((short)c.sample), c.name);
            Assert.AreEqual(c.code, (int)MuLawEncoder.ComputeSample(c.sample), c.name + " computed");
        }
        Assert.AreEqual(MuLawEncoder.EncodeSample((short)-1), MuLawEncoder.EncodeSample(65535), "an int's low 16 bits");
        Assert.AreEqual(0, (int)MuLawDecoder.Decode(new byte[] { 0xFF })[0]);
    }

    [Test]
    public void TheZeroTrapSendsTheNeighbourForExactlyTheZeroCodes()
    {
        Assert.IsTrue(!MuLawEncoder.ZeroTrap, "off at start");
        MuLawEncoder.ZeroTrap = true;
        try
        {
            Assert.IsTrue(MuLawEncoder.ZeroTrap, "reads back on");
            Assert.AreEqual(0x02, (int)MuLawEncoder.EncodeSample(short.MinValue));
            Assert.AreEqual(0x02, (int)MuLawEncoder.EncodeSample((short)-31612));
            Assert.AreEqual(0x01, (int)MuLawEncoder.EncodeSample((short)-31611), "the first code past the trap");
            for (int value = short.MinValue; value <= short.MaxValue; ++value)
                Assert.IsTrue(MuLawEncoder.EncodeSample(value) != 0, "no zero code is left, " + value);
        }
        finally
        {
            MuLawEncoder.ZeroTrap = false;
        }
        Assert.AreEqual(0x00, (int)MuLawEncoder.EncodeSample(short.MinValue), "off again");
    }

    [Test]
    public void TheDecoderTableHoldsTheFormulaForEveryCode()
    {
        byte[] codes = new byte[256];
        for (int i = 0; i < 256; ++i)
            codes[i] = (byte)i;
        short[] samples = new MuLawCodec().Decode(codes);
        for (int i = 0; i < 256; ++i)
            Assert.AreEqual(MuLawDecoder.ComputeSample((byte)i), samples[i], "code " + i);
        Assert.AreEqual(-32124, (int)samples[0]);
        Assert.AreEqual(32124, (int)samples[0x80]);
        Assert.AreEqual(0, (int)samples[0xFF]);
        Assert.AreEqual(0, (int)samples[0x7F]);
    }
}
}
