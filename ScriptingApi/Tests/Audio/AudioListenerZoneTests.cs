using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class AudioListenerZoneTests
{
    [Test]
    public void TheListenersVelocityComesFromItsPositions()
    {
        AudioListener listener = AudioFrames.Add<AudioListener>("ear");
        Assert.AreEqual(AudioVelocityUpdateMode.Automatic, listener.velocityUpdateMode);
        AudioFrames.Run(1);
        listener.transform.position = new Vector3(0.5f, 0.0f, 0.0f);
        AudioFrames.Run(1);
        Assert.AreNear(30.0f, AudioNatives.ListenerVelocity().x, 1e-3f, "half a unit in 1/60 s");
        AudioFrames.Run(1);
        Assert.AreEqual(0.0f, AudioNatives.ListenerVelocity().x, "at rest");
        listener.velocityUpdateMode = AudioVelocityUpdateMode.EveryFrame;
        Assert.AreEqual(AudioVelocityUpdateMode.EveryFrame, listener.velocityUpdateMode);
        AudioListener nothing = null;
        Assert.Throws<NullReferenceException>(delegate { nothing.velocityUpdateMode = AudioVelocityUpdateMode.FixedStep; });
    }

    [Test]
    public void ListenerVolumeAndPauseAreTheMixs()
    {
        AudioSource source = AudioFrames.Source(AudioFrames.Steady("steady", 2.0f, 1, 0.5f));
        AudioFrames.KeepOutput();
        source.Play();
        AudioListener.volume = 0.5f;
        Assert.AreEqual(0.5f, AudioListener.volume);
        AudioFrames.Run(2);
        Assert.AreNear(0.25f, AudioFrames.LoudestOutput(), 1e-4f, "half the listener volume");
        AudioListener.pause = true;
        Assert.IsTrue(AudioListener.pause, "paused");
        AudioFrames.Run(2);
        Assert.AreEqual(0.0f, AudioFrames.LoudestOutput());
        AudioListener.pause = false;
        float[] bands = AudioListener.GetSpectrumData(256, 0, FFTWindow.BlackmanHarris);
        Assert.AreEqual(256, bands.Length);
        float[] refused = new float[] { 7.0f, 7.0f };
        AudioListener.GetSpectrumData(refused, 0, FFTWindow.Rectangular);
        Assert.AreEqual(7.0f, refused[0], "a length the kit refuses leaves the array as it was");
    }

    [Test]
    public void ZoneDistancesStayInOrder()
    {
        AudioReverbZone zone = AudioFrames.Add<AudioReverbZone>("hall");
        zone.minDistance = 8.0f;
        zone.maxDistance = 5.0f;
        Assert.AreEqual(8.0f, zone.minDistance);
        Assert.AreEqual(8.0f, zone.maxDistance);
        zone.reflectionsDelay = 0.2f;
        Assert.AreEqual(0.2f, zone.reflectionsDelay);
    }

    [Test]
    public void ZoneDistanceOfNaNOrInfinityIsRefused()
    {
        AudioReverbZone zone = AudioFrames.Add<AudioReverbZone>("hall");
        zone.minDistance = 2.0f;
        zone.maxDistance = 4.0f;
        foreach (float distance in new float[] { float.NaN, float.PositiveInfinity })
        {
            float value = distance;
            string[] logged = AudioFrames.Logged(delegate { zone.minDistance = value; zone.maxDistance = value; });
            Assert.AreEqual(2, logged.Length, "one error each for " + value);
            Assert.Contains("Attempt to set the minimum distance of the reverb zone hall", logged[0]);
            Assert.Contains("Attempt to set the maximum distance of the reverb zone hall", logged[1]);
            Assert.AreEqual(2.0f, zone.minDistance, "minimum kept after " + value);
            Assert.AreEqual(4.0f, zone.maxDistance, "maximum kept after " + value);
        }
        zone.minDistance = float.NegativeInfinity;
        Assert.AreEqual(0.0f, zone.minDistance, "below 0 becomes 0");
    }

    [Test]
    public void OnlyTheUserPresetHearsTheZonesOwnSettings()
    {
        AudioReverbZone zone = AudioFrames.Add<AudioReverbZone>("hall");
        Assert.AreEqual(AudioReverbPreset.Generic, zone.reverbPreset);
        int generic = AudioNatives.HeardRoom(zone);
        zone.room = -500;
        Assert.AreEqual(-500, zone.room, "stored");
        Assert.AreEqual(generic, AudioNatives.HeardRoom(zone), "not heard under a standard preset");
        zone.reverbPreset = AudioReverbPreset.User;
        Assert.AreEqual(-500, AudioNatives.HeardRoom(zone), "heard under the user preset");

        zone.reverbPreset = AudioReverbPreset.LivingRoom;
        Assert.IsTrue(zone.room != -500, "the preset's own values replace the fields");
        Assert.AreEqual(zone.room, AudioNatives.HeardRoom(zone), "and are heard at once");
    }

    static float Tail(AudioReverbZone zone, Vector3 zonePlace)
    {
        zone.transform.position = zonePlace;
        // Zones hear 3D sounds only.
        AudioSource source = AudioFrames.Source(AudioFrames.Steady("click", 0.05f, 1, 0.8f, true));
        source.transform.position = new Vector3(0.0f, 0.0f, 0.5f);
        source.Play();
        AudioFrames.Run(6);
        // Long after the click has played, only a reverb still sounds.
        float tail = AudioFrames.LoudestOutput();
        Object.DestroyImmediate(source.gameObject);
        AudioFrames.Run(30);
        return tail;
    }

    [Test]
    public void AZoneIsInTheMixOnlyWhileTheListenerIsWithinItsOuterDistance()
    {
        AudioFrames.Add<AudioListener>("ear");
        AudioFrames.KeepOutput();
        AudioReverbZone zone = AudioFrames.Add<AudioReverbZone>("hall");
        zone.reverbPreset = AudioReverbPreset.ConcertHall;
        zone.minDistance = 2.0f;
        zone.maxDistance = 4.0f;
        AudioFrames.Run(1);
        Assert.IsTrue(Tail(zone, new Vector3(0.0f, 0.0f, 1.0f)) > 1e-3f, "rings inside the zone");
        Assert.AreEqual(0.0f, Tail(zone, new Vector3(0.0f, 0.0f, 5.0f)), "silent outside it");
    }

    [Test]
    public void FiltersKeepWhatScriptsWriteAndHandItToTheKitUnclamped()
    {
        // Filters go on a source's or the listener's game object.
        GameObject speaker = AudioFrames.Source(null).gameObject;
        AudioEchoFilter echo = (AudioEchoFilter)speaker.AddComponent(typeof(AudioEchoFilter));
        echo.delay = 12.7f;
        Assert.AreEqual(12.0f, echo.delay);
        Assert.AreEqual(12.0f, AudioNatives.FilterParameter(echo, 0));
        // The filter's own range starts at 10 ms, the kit's at 1: a script's value is not clamped on
        // the way.
        echo.delay = 3.9f;
        Assert.AreEqual(3.0f, echo.delay);
        Assert.AreEqual(3.0f, AudioNatives.FilterParameter(echo, 0));
        echo.delay = -3.0f;
        Assert.AreEqual(0.0f, echo.delay);

        AudioChorusFilter chorus = (AudioChorusFilter)speaker.AddComponent(typeof(AudioChorusFilter));
        chorus.feedback = 0.7f;
        Assert.AreEqual(0.0f, chorus.feedback);
        chorus.rate = 50.0f;
        Assert.AreEqual(50.0f, chorus.rate, "kept as written");
        Assert.AreEqual(20.0f, AudioNatives.FilterParameter(chorus, 5), "the kit keeps its own range");

        AudioLowPassFilter lowPass = (AudioLowPassFilter)speaker.AddComponent(typeof(AudioLowPassFilter));
        lowPass.cutoffFrequency = 30000.0f;
        lowPass.lowpassResonaceQ = 20.0f;
        Assert.AreEqual(30000.0f, lowPass.cutoffFrequency);
        Assert.AreEqual(22000.0f, AudioNatives.FilterParameter(lowPass, 0));
        Assert.AreEqual(20.0f, lowPass.lowpassResonaceQ);

        AudioHighPassFilter highPass = (AudioHighPassFilter)speaker.AddComponent(typeof(AudioHighPassFilter));
        highPass.highpassResonaceQ = 3.0f;
        Assert.AreEqual(3.0f, highPass.highpassResonaceQ);
        AudioDistortionFilter distortion = (AudioDistortionFilter)speaker.AddComponent(typeof(AudioDistortionFilter));
        distortion.distortionLevel = 0.75f;
        Assert.AreEqual(0.75f, distortion.distortionLevel);
        Assert.AreEqual(0.75f, AudioNatives.FilterParameter(distortion, 0));

        AudioReverbFilter reverb = (AudioReverbFilter)speaker.AddComponent(typeof(AudioReverbFilter));
        reverb.dryLevel = -200.0f;
        reverb.lFReference = 300.0f;
        reverb.hfReference = 6000.0f;
        Assert.AreEqual(-200.0f, reverb.dryLevel);
        Assert.AreEqual(300.0f, reverb.lFReference);
        Assert.AreEqual(6000.0f, reverb.hfReference);
        reverb.reverbPreset = AudioReverbPreset.Cave;
        Assert.AreEqual(AudioReverbPreset.Cave, reverb.reverbPreset);

        Object.DestroyImmediate(echo);
        Assert.Throws<NullReferenceException>(delegate { echo.delay = 1.0f; });
        Object.DestroyImmediate(chorus);
        Assert.AreEqual(0.0f, chorus.feedback, "the chorus's feedback never looks at the filter");
    }
}
}
