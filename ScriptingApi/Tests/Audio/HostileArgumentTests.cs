using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// What a careless or hostile script may pass: refused without a crash, nothing written where it
// should not be.
public class HostileArgumentTests
{
    static bool Untouched(float[] samples)
    {
        foreach (float sample in samples)
            if (sample != 7.0f)
                return false;
        return true;
    }

    static float[] Sevens(int length)
    {
        float[] samples = new float[length];
        for (int i = 0; i < length; ++i)
            samples[i] = 7.0f;
        return samples;
    }

    [Test]
    public void SampleCopiesOutsideTheClipMoveNothing()
    {
        AudioClip clip = AudioFrames.Steady("short", 0.01f, 2, 0.5f);
        clip.GetData(null, 0);
        clip.SetData(null, 0);
        foreach (int offset in new int[] { -1, int.MinValue, clip.samples, int.MaxValue })
        {
            float[] samples = Sevens(8);
            int at = offset;
            AudioFrames.Logged(delegate {
                clip.GetData(samples, at);
                clip.SetData(Sevens(8), at);
            });
            Assert.IsTrue(Untouched(samples), "offset " + offset);
        }
        float[] whole = new float[clip.samples * 2];
        clip.GetData(whole, 0);
        Assert.AreEqual(0.5f, whole[whole.Length - 1], "the clip itself is unchanged");
    }

    [Test]
    public void OutputQueriesTheKitRefusesLeaveTheArrays()
    {
        AudioSource source = AudioFrames.Source(AudioFrames.Steady("steady", 1.0f, 1, 0.5f));
        source.Play();
        AudioFrames.Run(1);
        foreach (int channel in new int[] { -1, 2, int.MaxValue })
        {
            float[] samples = Sevens(16);
            AudioListener.GetOutputData(samples, channel);
            source.GetOutputData(samples, channel);
            AudioListener.GetSpectrumData(samples, channel, FFTWindow.Hamming);
            Assert.IsTrue(Untouched(samples), "channel " + channel);
        }
        float[] tooLong = Sevens(20000);
        AudioListener.GetOutputData(tooLong, 0);
        source.GetSpectrumData(tooLong, 0, FFTWindow.Rectangular);
        Assert.IsTrue(Untouched(tooLong), "more samples than the kit keeps");
        AudioListener.GetOutputData(null, 0);
        source.GetSpectrumData(null, 0, FFTWindow.Rectangular);
        float[] unknownWindow = Sevens(64);
        AudioListener.GetSpectrumData(unknownWindow, 0, (FFTWindow)99);
        source.GetSpectrumData(unknownWindow, 0, (FFTWindow)(-1));
        Assert.IsTrue(Untouched(unknownWindow), "a window the kit does not know");
        Assert.Throws<OverflowException>(delegate { AudioListener.GetOutputData(-1, 0); });
    }

    [Test]
    public void AStartLaterThanTheClockCanCountNeverComes()
    {
        AudioClip clip = AudioFrames.Steady("never", 1.0f, 1, 0.5f);
        AudioSource[] sources = new AudioSource[5];
        for (int i = 0; i < sources.Length; ++i)
            sources[i] = AudioFrames.Source(clip);
        AudioFrames.Logged(delegate { sources[0].Play(ulong.MaxValue); });
        sources[1].PlayDelayed(float.MaxValue);
        sources[2].PlayDelayed(float.PositiveInfinity);
        sources[3].PlayScheduled(double.MaxValue);
        sources[4].PlayScheduled(double.PositiveInfinity);
        // A time that is no number at all counts as none: that source plays now, as with 0.
        AudioSource unnumbered = AudioFrames.Source(clip);
        unnumbered.PlayScheduled(double.NaN);
        AudioFrames.Run(10);
        for (int i = 0; i < sources.Length; ++i)
            Assert.AreEqual(0.0f, sources[i].time, "source " + i + " is still waiting");
        Assert.IsTrue(unnumbered.time > 0.1f, "NaN plays now: " + unnumbered.time);
    }

    [Test]
    public void ATimeBeyondWhatTheSampleCountHoldsReadsTheLatestOne()
    {
        AudioSource source = AudioFrames.Source(AudioFrames.Steady("late", 1.0f, 1, 0.5f));
        source.time = 90000.0f;
        Assert.AreEqual(90000.0f, source.time, "within the count");
        foreach (float time in new float[] { 1e10f, float.MaxValue, float.PositiveInfinity })
        {
            source.time = time;
            Assert.IsTrue(source.time > 97391.0f && source.time < 97392.0f,
                          time + " gives the last sample a count holds, not " + source.time);
        }
        source.time = float.NaN;
        Assert.AreEqual(0.0f, source.time, "NaN");
    }

    [Test]
    public void ClipsTheAudioSystemCannotMakeAreRefusedWithAnError()
    {
        // Channel counts past 16 bits among them: they must not wrap round to a count that works.
        int[,] shapes = { { 65537, 44100 }, { -65535, 44100 }, { 65536, 44100 }, { 9, 44100 }, { 1, 500 },
                          { 1, int.MaxValue } };
        for (int i = 0; i < shapes.GetLength(0); ++i)
        {
            int channels = shapes[i, 0], frequency = shapes[i, 1];
            string shape = channels + " channel(s) at " + frequency + " Hz";
            AudioClip clip = null;
            string[] logged = AudioFrames.Logged(delegate {
                clip = AudioClip.Create("odd", 100, channels, frequency, false, false);
            });
            Assert.AreEqual(1, logged.Length, shape + " is refused with an error");
            Assert.Contains("Cannot create the audio clip odd", logged[0]);
            Assert.AreEqual(0, clip.channels, shape);
        }
    }

    [Test]
    public void ExtremeSizesAreRefusedWithTheirErrors()
    {
        string[] logged = AudioFrames.Logged(delegate { AudioSettings.SetDSPBufferSize(int.MinValue, int.MaxValue); });
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("DSP ringbuffer of 64 samples (x 2147483647) is invalid for this platform", logged[0]);
        AudioFrames.Run(1);
        Assert.IsTrue(AudioSettings.dspTime > 0.0, "the audio system runs on");

        AudioClip huge = null;
        logged = AudioFrames.Logged(delegate { huge = AudioClip.Create("huge", int.MaxValue, 8, 44100, false, false); });
        Assert.AreEqual(1, logged.Length);
        Assert.AreEqual(0, huge.channels);

        AudioNatives.Configure("", new string[] { "Mic" },
                               new string[] { WavFile.Write("mic.wav", WavFile.Ramp(100, 0), 44100) });
        object clip = "not started";
        logged = AudioFrames.Logged(delegate { clip = Microphone.Start("Mic", false, int.MaxValue, int.MaxValue); });
        Assert.AreEqual(null, clip);
        Assert.AreEqual(1, logged.Length);
        Assert.AreEqual(false, Microphone.IsRecording("Mic"));
    }
}
}
