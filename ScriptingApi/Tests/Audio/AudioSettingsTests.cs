using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class AudioSettingsTests
{
    [Test]
    public void BufferSizesAreClampedBeforeTheKitHearsThem()
    {
        int length, count;
        AudioSettings.SetDSPBufferSize(10, 4);
        AudioSettings.GetDSPBufferSize(out length, out count);
        Assert.AreEqual(64, length);
        Assert.AreEqual(4, count);
        AudioSettings.SetDSPBufferSize(10000, 2);
        AudioSettings.GetDSPBufferSize(out length, out count);
        Assert.AreEqual(4096, length);
        Assert.AreEqual(2, count);

        string[] logged = AudioFrames.Logged(delegate { AudioSettings.SetDSPBufferSize(512, 1); });
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("DSP ringbuffer of 512 samples (x 1) is invalid for this platform", logged[0]);
        AudioSettings.GetDSPBufferSize(out length, out count);
        Assert.AreEqual(4096, length);
        AudioFrames.Run(1);
        Assert.IsTrue(AudioSettings.dspTime > 0.0, "the reloaded system mixes");
    }

    [Test]
    public void TheCurrentRateChangesNothingAndAnotherIsRefusedWithAReload()
    {
        Assert.AreEqual(44100, AudioSettings.outputSampleRate);
        AudioFrames.Run(30);
        Assert.AreEqual(0.5, AudioSettings.dspTime);
        AudioSource source = AudioFrames.Source(AudioFrames.Steady("playing", 2.0f, 1, 0.1f));
        source.Play();
        AudioFrames.Run(6);
        string[] logged = AudioFrames.Logged(delegate { AudioSettings.outputSampleRate = 44100; });
        Assert.AreEqual(0, logged.Length);
        Assert.AreEqual(0.6, AudioSettings.dspTime, "no reload: the clock goes on");
        Assert.AreEqual(0.1f, source.time, "and the source plays on");

        logged = AudioFrames.Logged(delegate { AudioSettings.outputSampleRate = 48000; });
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("48000Hz is an invalid output samplerate for this platform", logged[0]);
        Assert.AreEqual(44100, AudioSettings.outputSampleRate);
        Assert.AreEqual(0.0, AudioSettings.dspTime, "reloaded: a new clock");
    }

    [Test]
    public void SpeakerModes()
    {
        Assert.AreEqual(AudioSpeakerMode.Stereo, AudioSettings.speakerMode);
        Assert.AreEqual(AudioSpeakerMode.Stereo, AudioSettings.driverCaps);
        AudioSettings.speakerMode = AudioSpeakerMode.Mono;
        Assert.AreEqual(AudioSpeakerMode.Mono, AudioSettings.speakerMode);
        Assert.AreEqual(AudioSpeakerMode.Stereo, AudioSettings.driverCaps, "the device's own mode");
    }
}
}
