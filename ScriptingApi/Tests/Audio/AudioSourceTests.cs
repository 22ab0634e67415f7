using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Reads its source's time in every Update, as the game's rhythm clock does.
public class SourceTimeReader : MonoBehaviour
{
    public AudioSource source;
    public List<float> times = new List<float>();

    void Update()
    {
        if (source != null)
            times.Add(source.time);
    }
}

public class AudioSourceTests
{
    static int CountNamed(string name)
    {
        int count = 0;
        foreach (Object found in Object.FindObjectsOfTypeIncludingAssets(typeof(GameObject)))
            if (found.name == name)
                ++count;
        return count;
    }

    [Test]
    public void TimeRisesByWholeMillisecondsWithTheFrames()
    {
        AudioSource source = AudioFrames.Source(AudioFrames.Steady("music", 3.0f, 1, 0.1f));
        SourceTimeReader reader = (SourceTimeReader)SceneNatives.AddScript(source.gameObject, typeof(SourceTimeReader));
        string[] logged = AudioFrames.Logged(delegate { source.Play(); });
        Assert.AreEqual(0, logged.Length, "Play() logs nothing");
        reader.source = source;
        AudioFrames.Run(61);
        Assert.AreEqual(61, reader.times.Count);
        float previous = -1.0f;
        foreach (float time in reader.times)
        {
            Assert.AreEqual((float)Math.Round(time * 1000.0f) / 1000.0f, time, "whole milliseconds");
            Assert.IsTrue(time > previous, "rises every frame: " + time);
            previous = time;
        }
        // The script of frame 61 reads what the 60 frames before it mixed.
        Assert.AreEqual(0.0f, reader.times[0]);
        Assert.AreEqual(1.0f, reader.times[60]);
        Assert.AreEqual(1.016f, source.time, "after the last frame's mix");
    }

    [Test]
    public void PlayWithADelayWarnsAndStartsHalfASecondOfDspTimeLater()
    {
        AudioSource source = AudioFrames.Source(AudioFrames.Steady("late", 3.0f, 1, 0.1f));
        string[] logged = AudioFrames.Logged(delegate { source.Play(22050); });
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                        logged[0]);
        AudioFrames.Run(30);
        Assert.AreEqual(0.0f, source.time, "not started after 0.5 s");
        AudioFrames.Run(30);
        Assert.AreEqual(0.5f, source.time, "started 0.5 s late");
    }

    [Test]
    public void NegativeDelaysAndTimesPlayNow()
    {
        AudioClip clip = AudioFrames.Steady("now", 3.0f, 1, 0.1f);
        AudioSource delayed = AudioFrames.Source(clip);
        AudioSource scheduled = AudioFrames.Source(clip);
        delayed.PlayDelayed(-2.0f);
        scheduled.PlayScheduled(-1.0);
        AudioFrames.Run(60);
        Assert.AreEqual(1.0f, delayed.time, "PlayDelayed(-2)");
        Assert.AreEqual(1.0f, scheduled.time, "PlayScheduled(-1)");
    }

    [Test]
    public void OneShotsPlayAtTheSourcesVolumeAndANonLoopingClipEnds()
    {
        AudioSource source = AudioFrames.Source(AudioFrames.Steady("short", 0.1f, 1, 0.8f));
        source.volume = 0.5f;
        AudioFrames.KeepOutput();
        source.PlayOneShot(source.clip);
        AudioFrames.Run(2);
        Assert.AreNear(0.4f, AudioFrames.LoudestOutput(), 1e-4f, "one shot at volume x 1.0");
        source.PlayOneShot(source.clip, 0.5f);
        AudioFrames.Run(2);
        Assert.AreNear(0.6f, AudioFrames.LoudestOutput(), 1e-4f, "a second one shot at half of that");

        source.Play();
        AudioFrames.Run(3);
        Assert.IsTrue(source.isPlaying, "playing within its 0.1 s");
        AudioFrames.Run(5);
        Assert.IsTrue(!source.isPlaying, "ended after its 0.1 s");
        Assert.AreEqual(false, source.loop);
    }

    [Test]
    public void PitchOfInfinityOrNaNWarnsAndLeavesThePitch()
    {
        AudioSource source = AudioFrames.Source(null);
        source.pitch = 1.5f;
        foreach (float pitch in new float[] { float.PositiveInfinity, float.NegativeInfinity, float.NaN })
        {
            float value = pitch;
            string[] logged = AudioFrames.Logged(delegate { source.pitch = value; });
            Assert.AreEqual(1, logged.Length, "one warning for " + value);
            Assert.Contains(float.IsNaN(value) ? "Attempt to set pitch to NaN value from script ignored!"
                                               : "Attempt to set pitch to infinite value from script ignored!",
                            logged[0]);
            Assert.AreEqual(1.5f, source.pitch, "pitch kept after " + value);
        }
        // On a destroyed source the warning still goes out and nothing is raised.
        Object.DestroyImmediate(source);
        string[] late = AudioFrames.Logged(delegate { source.pitch = float.NaN; });
        Assert.AreEqual(1, late.Length);
        Assert.Throws<NullReferenceException>(delegate { source.pitch = 2.0f; });
    }

    [Test]
    public void RetiredSettingsLogTheirErrorsEvenOnADestroyedSource()
    {
        AudioSource source = AudioFrames.Source(null);
        Object.DestroyImmediate(source);
        float read = 1.0f;
        string[] logged = AudioFrames.Logged(delegate { read = source.minVolume; });
        Assert.AreEqual(0.0f, read);
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.", logged[0]);
        logged = AudioFrames.Logged(delegate { source.maxVolume = 1.0f; source.rolloffFactor = read = source.rolloffFactor; });
        Assert.AreEqual(3, logged.Length);
        Assert.Contains("maxVolume is not supported anymore.", logged[0]);
        Assert.Contains("rolloffFactor is not supported anymore.", logged[1]);
        Assert.Contains("rolloffFactor is not supported anymore.", logged[2]);
        Assert.AreEqual(0.0f, read);
    }

    [Test]
    public void NullClipsAndDestroyedSources()
    {
        AudioSource source = AudioFrames.Source(AudioFrames.Steady("kept", 0.5f, 1, 0.1f));
        source.clip = null;
        Assert.AreEqual(null, source.clip);
        Object.DestroyImmediate(source);
        string[] logged = AudioFrames.Logged(delegate { source.PlayOneShot(null); });
        Assert.AreEqual(0, logged.Length, "a one shot of nothing on a destroyed source is silent");
        Assert.Throws<NullReferenceException>(delegate { source.PlayOneShot(AudioFrames.Steady("x", 0.1f, 1, 0.1f)); });
        Assert.Throws<NullReferenceException>(delegate { source.Play(); });
        AudioSource nothing = null;
        Assert.Throws<NullReferenceException>(delegate { nothing.Stop(); });
        Assert.Throws<NullReferenceException>(delegate { nothing.Pause(); });
    }

    [Test]
    public void SettingsReadBackThroughTheNativeSource()
    {
        AudioSource source = AudioFrames.Source(null);
        source.priority = 300;
        Assert.AreEqual(255, source.priority);
        source.rolloffMode = AudioRolloffMode.Linear;
        Assert.AreEqual(AudioRolloffMode.Linear, source.rolloffMode);
        source.velocityUpdateMode = AudioVelocityUpdateMode.FixedStep;
        Assert.AreEqual(AudioVelocityUpdateMode.FixedStep, source.velocityUpdateMode);
        source.spread = 90.0f;
        Assert.AreEqual(90.0f, source.spread);
        source.mute = true;
        source.bypassReverbZones = true;
        source.ignoreListenerPause = true;
        Assert.IsTrue(source.mute && source.bypassReverbZones && source.ignoreListenerPause && !source.playOnAwake,
                      "switches");
        source.minDistance = 2.0f;
        source.maxDistance = 40.0f;
        Assert.AreEqual(2.0f, source.minDistance);
        Assert.AreEqual(40.0f, source.maxDistance);
    }

    [Test]
    public void OutputAndSpectrumOfASource()
    {
        AudioSource source = AudioFrames.Source(AudioFrames.Steady("steady", 1.0f, 1, 0.5f));
        float[] before = new float[256];
        source.GetOutputData(before, 0);
        source.Play();
        source.GetOutputData(256, 0);
        AudioFrames.Run(3);
        float[] wave = source.GetOutputData(256, 0);
        Assert.AreEqual(256, wave.Length);
        Assert.AreNear(0.5f, wave[255], 1e-4f, "the source's last output");
        float[] bands = source.GetSpectrumData(1024, 0, FFTWindow.Rectangular);
        Assert.AreEqual(1024, bands.Length);
        Assert.AreNear(1.0f, bands[0], 0.02f, "a steady half level is all in the lowest band");
        float[] inPlace = new float[64];
        source.GetSpectrumData(inPlace, 0, FFTWindow.Hanning);
        Assert.IsTrue(inPlace[0] > 0.1f, "the caller's array is filled");
    }

    [Test]
    public void PlayClipAtPointGoesAfterTheClipsLengthInScaledTime()
    {
        AudioClip clip = AudioFrames.Steady("two seconds", 2.0f, 1, 0.1f);
        Time.timeScale = 0.5f;
        AudioSource.PlayClipAtPoint(clip, new Vector3(1.0f, 2.0f, 3.0f));
        Assert.AreEqual(1, CountNamed("Clip played at a point"));
        AudioSource played = null;
        foreach (AudioSource found in Object.FindObjectsOfTypeIncludingAssets(typeof(AudioSource)))
            if (found.gameObject.name == "Clip played at a point")
                played = found;
        Assert.IsTrue(played.isPlaying, "plays at once");
        Assert.AreEqual(new Vector3(1.0f, 2.0f, 3.0f), played.transform.position);
        SceneNatives.RunDelayedCalls(0.99f);
        Assert.AreEqual(1, CountNamed("Clip played at a point"));
        SceneNatives.RunDelayedCalls(0.02f);
        Assert.AreEqual(0, CountNamed("Clip played at a point"));

        Time.timeScale = 0.0f;
        AudioSource.PlayClipAtPoint(clip, Vector3.zero, 0.5f);
        SceneNatives.RunDelayedCalls(0.0f);
        Assert.AreEqual(0, CountNamed("Clip played at a point"));
    }

    [Test]
    public void PlayClipAtPointOfNoClipLeavesNothingBehind()
    {
        int sources = Object.FindObjectsOfTypeIncludingAssets(typeof(AudioSource)).Length;
        Assert.Throws<NullReferenceException>(delegate { AudioSource.PlayClipAtPoint(null, Vector3.zero); });
        Assert.AreEqual(0, CountNamed("Clip played at a point"));
        Assert.AreEqual(sources, Object.FindObjectsOfTypeIncludingAssets(typeof(AudioSource)).Length);
    }
}
}
