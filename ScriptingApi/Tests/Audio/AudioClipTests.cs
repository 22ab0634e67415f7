using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Threading;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// What a script clip's callbacks were called with, from whatever thread the kit used.
public class ReaderLog
{
    public readonly object gate = new object();
    public List<int> lengths = new List<int>();
    public List<int> threads = new List<int>();
    public List<int> positions = new List<int>();
    public float value = 0.25f;
    public bool fail;

    public void Read(float[] data)
    {
        lock (gate)
        {
            lengths.Add(data.Length);
            threads.Add(Thread.CurrentThread.ManagedThreadId);
        }
        for (int i = 0; i < data.Length; ++i)
            data[i] = value;
        if (fail)
            throw new InvalidOperationException("the reader gave up");
    }

    public void SetPosition(int position)
    {
        lock (gate)
            positions.Add(position);
    }
}

public class AudioClipTests
{
    [Test]
    public void AReadersSamplesComeFromTheKitsThreadsAndReachTheSoundFile()
    {
        string output = Path.Combine(AudioNatives.Folder(), "out.wav");
        AudioNatives.Configure(output, new string[0], new string[0]);
        ReaderLog log = new ReaderLog();
        AudioClip clip = AudioClip.Create("generated", 44100 * 2, 1, 44100, false, true, log.Read);
        Assert.AreEqual(44100 * 2, clip.samples);
        Assert.AreEqual(1, clip.channels);
        Assert.AreEqual(44100, clip.frequency);
        Assert.AreNear(2.0f, clip.length, 1e-6f, "length");
        AudioSource source = AudioFrames.Source(clip);
        source.Play();
        AudioFrames.Run(20);
        Assert.IsTrue(clip.isReadyToPlay, "ready");
        int main = Thread.CurrentThread.ManagedThreadId;
        lock (log.gate)
        {
            Assert.IsTrue(log.lengths.Count > 0, "the reader ran");
            for (int i = 0; i < log.lengths.Count; ++i)
            {
                Assert.IsTrue(log.lengths[i] > 0, "an array of samples to fill");
                Assert.IsTrue(log.threads[i] != main, "off the main thread");
            }
        }
        AudioNatives.CloseAudio();
        short expected = (short)Math.Round(0.25f * 32767.0f);
        Assert.AreEqual(expected, WavFile.LastLeftSample(output));
    }

    [Test]
    public void AReaderThatThrowsIsLoggedWithItsClipAndItsArrayIsNotUsed()
    {
        ReaderLog log = new ReaderLog();
        log.value = 0.9f;
        log.fail = true;
        AudioClip clip = AudioClip.Create("failing", 44100, 1, 44100, false, true, log.Read);
        AudioSource source = AudioFrames.Source(clip);
        AudioFrames.KeepOutput();
        source.Play();
        string[] logged = AudioFrames.Logged(delegate { AudioFrames.Run(10); });
        Assert.IsTrue(logged.Length > 0, "the exception is logged");
        Assert.Contains("the reader gave up", string.Join("\n", logged));
        Assert.AreEqual(0.0f, AudioFrames.LoudestOutput());
    }

    [Test]
    public void CallbacksAreAttachedOnlyWhenGiven()
    {
        ReaderLog log = new ReaderLog();
        AudioClip positioned = AudioClip.Create("positioned", 44100, 1, 44100, false, true, null, log.SetPosition);
        AudioSource source = AudioFrames.Source(positioned);
        source.Play();
        AudioFrames.Run(2);
        source.timeSamples = 30000;
        AudioFrames.Run(2);
        lock (log.gate)
        {
            Assert.IsTrue(log.positions.Contains(30000), "the set-position callback hears the new position");
            Assert.AreEqual(0, log.lengths.Count);
        }
        Assert.AreEqual(0.0f, AudioFrames.LoudestOutput(), "without a reader the samples are silence");

        // Without a set-position callback a new position only moves the reader on.
        source.Stop();
        ReaderLog reader = new ReaderLog();
        AudioClip read = AudioClip.Create("read", 44100, 1, 44100, false, true, reader.Read, null);
        AudioSource reading = AudioFrames.Source(read);
        reading.Play();
        AudioFrames.Run(2);
        int reads;
        lock (reader.gate)
            reads = reader.lengths.Count;
        string[] logged = AudioFrames.Logged(delegate {
            reading.timeSamples = 35000;
            AudioFrames.Run(2);
        });
        Assert.AreEqual(0, logged.Length);
        lock (reader.gate)
            Assert.IsTrue(reader.lengths.Count > reads, "read on from the new position");
        Assert.IsTrue(reading.timeSamples >= 35000, "moved");
    }

    [Test]
    public void CreateWithoutANameRaisesAndMakesNoClip()
    {
        int clips = Object.FindObjectsOfTypeIncludingAssets(typeof(AudioClip)).Length;
        Assert.Throws<NullReferenceException>(delegate { AudioClip.Create(null, 100, 1, 44100, false, false); });
        Assert.AreEqual(clips, Object.FindObjectsOfTypeIncludingAssets(typeof(AudioClip)).Length);
    }

    [Test]
    public void GetAndSetDataMoveWholeFrames()
    {
        AudioClip clip = AudioClip.Create("stereo", 1000, 2, 44100, false, false);
        float[] ramp = new float[2000];
        for (int i = 0; i < ramp.Length; ++i)
            ramp[i] = i / 4000.0f;
        clip.SetData(ramp, 0);
        float[] read = new float[1001];
        read[1000] = -1.0f;
        clip.GetData(read, 0);
        for (int i = 0; i < 1000; ++i)
            Assert.AreEqual(ramp[i], read[i], "sample " + i);
        Assert.AreEqual(-1.0f, read[1000], "500 frames: the odd float is left alone");
        float[] later = new float[4];
        clip.GetData(later, 10);
        Assert.AreEqual(ramp[20], later[0], "the offset counts frames");
    }

    [Test]
    public void AClipWithoutChannelsMovesNoSamples()
    {
        MethodInfo construct = typeof(AudioClip).GetMethod("Construct_Internal", BindingFlags.NonPublic | BindingFlags.Static);
        AudioClip empty = (AudioClip)construct.Invoke(null, null);
        Assert.AreEqual(0, empty.channels);
        float[] data = new float[] { 0.5f, 0.5f };
        string[] logged = AudioFrames.Logged(delegate {
            empty.GetData(data, 0);
            empty.SetData(data, 0);
        });
        Assert.AreEqual(0, logged.Length);
        Assert.AreEqual(0.5f, data[0]);

        // A clip that could not be made has none either; only its making is reported.
        AudioClip refused = null;
        logged = AudioFrames.Logged(delegate { refused = AudioClip.Create("none", 100, 0, 44100, false, false); });
        Assert.AreEqual(1, logged.Length);
        refused.GetData(data, 0);
        refused.SetData(data, 0);
        Assert.AreEqual(0, refused.channels);
    }

    [Test]
    public void DestroyedClipsRaise()
    {
        AudioClip clip = AudioFrames.Steady("gone", 0.1f, 1, 0.1f);
        Object.DestroyImmediate(clip);
        Assert.Throws<NullReferenceException>(delegate { float unused = clip.length; });
        Assert.Throws<NullReferenceException>(delegate { clip.GetData(new float[4], 0); });
        AudioClip nothing = null;
        Assert.Throws<NullReferenceException>(delegate { nothing.SetData(new float[4], 0); });
    }
}
}
