using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class MicrophoneTests
{
    static void Devices(string[] names, short[][] recordings)
    {
        string[] files = new string[names.Length];
        for (int i = 0; i < names.Length; ++i)
            files[i] = WavFile.Write("microphone" + i + ".wav", recordings[i], 44100);
        AudioNatives.Configure("", names, files);
    }

    [Test]
    public void WithoutRecordDevicesTheListIsEmptyNotNull()
    {
        string[] devices = Microphone.devices;
        Assert.IsTrue(devices != null, "an array");
        Assert.AreEqual(0, devices.Length);
        Assert.AreEqual(false, Microphone.IsRecording(null));
        Assert.AreEqual(0, Microphone.GetPosition(""));
    }

    [Test]
    public void DevicesOfOneNameAreToldApart()
    {
        Devices(new string[] { "Mic", "Mic", "Line" },
                new short[][] { WavFile.Ramp(100, 0), WavFile.Ramp(100, 0), WavFile.Ramp(100, 0) });
        Assert.AreEqual("Mic,Mic 1,Line", string.Join(",", Microphone.devices));
        int minFrequency, maxFrequency;
        Microphone.GetDeviceCaps("Line", out minFrequency, out maxFrequency);
        Assert.AreEqual(44100, minFrequency);
        Assert.AreEqual(44100, maxFrequency);
    }

    [Test]
    public void ARecordingFillsItsClipWithTheFilesSamplesAtTheClocksPace()
    {
        short[] first = WavFile.Ramp(44100, 0);
        short[] second = WavFile.Ramp(44100, -10000);
        Devices(new string[] { "Front", "Back" }, new short[][] { first, second });
        foreach (string name in new string[] { "nobody", "", null })
        {
            AudioClip clip = Microphone.Start(name, false, 1, 44100);
            Assert.IsTrue(clip != null, "a recording for " + name);
            Assert.AreEqual("Microphone", clip.name);
            Assert.AreEqual(1, clip.channels);
            Assert.AreEqual(44100, clip.samples);
            Assert.IsTrue(Microphone.IsRecording("Front"), "the first device records for " + name);
            Assert.IsTrue(!Microphone.IsRecording("Back"), "the second does not");
            AudioFrames.Run(30);
            Assert.AreEqual(22050, Microphone.GetPosition(name));
            float[] samples = new float[300];
            clip.GetData(samples, 0);
            for (int i = 0; i < samples.Length; ++i)
                Assert.AreNear(first[i] / 32768.0f, samples[i], 1e-4f, "sample " + i);
            Microphone.End(name);
            Assert.IsTrue(!Microphone.IsRecording("Front"), "ended");
        }
    }

    [Test]
    public void ARecordingOfNoLengthIsRefused()
    {
        Devices(new string[] { "Mic" }, new short[][] { WavFile.Ramp(100, 0) });
        object clip = "not started";
        string[] logged = AudioFrames.Logged(delegate { clip = Microphone.Start("Mic", true, 0, 44100); });
        Assert.AreEqual(null, clip);
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("Length of the recording must be greater than zero", logged[0]);
        Assert.AreEqual(false, Microphone.IsRecording("Mic"));
    }
}
}
