using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// The host's audio: a kit mixing 1/60 s a frame, its output and record devices, and what the kit
// was told.
public static class AudioNatives
{
    // From a reload of the audio system on: the mix into the file (none for "") and a record
    // device per name, recording the file of the same index.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Configure(string output, string[] names, string[] files);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void MixFrame();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void CloseAudio();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string Folder();
    [MethodImpl(MethodImplOptions.InternalCall)] extern static void INTERNAL_CALL_ListenerVelocity(out Vector3 velocity);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int HeardRoom(AudioReverbZone zone);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float FilterParameter(Behaviour filter, int index);

    public static Vector3 ListenerVelocity()
    {
        Vector3 velocity;
        INTERNAL_CALL_ListenerVelocity(out velocity);
        return velocity;
    }
}

public static class AudioFrames
{
    // Frames of the player loop: the scripts' steps, then the audio step.
    public static void Run(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            SceneNatives.RunFrame(1.0f / 60.0f, 1);
            AudioNatives.MixFrame();
        }
    }

    public static T Add<T>(string name) where T : Component
    {
        return (T)new GameObject(name).AddComponent(typeof(T));
    }

    // A source of its own playing nothing yet: put together inactive, so that it does not play
    // on awake.
    public static AudioSource Source(AudioClip clip)
    {
        GameObject speaker = new GameObject("speaker");
        speaker.SetActive(false);
        AudioSource source = (AudioSource)speaker.AddComponent(typeof(AudioSource));
        source.playOnAwake = false;
        source.clip = clip;
        speaker.SetActive(true);
        return source;
    }

    // A clip of one steady value, 2D unless asked.
    public static AudioClip Steady(string name, float seconds, int channels, float value, bool is3D = false)
    {
        int frames = (int)(seconds * 44100);
        AudioClip clip = AudioClip.Create(name, frames, channels, 44100, is3D, false);
        float[] samples = new float[frames * channels];
        for (int i = 0; i < samples.Length; ++i)
            samples[i] = value;
        clip.SetData(samples, 0);
        return clip;
    }

    // The mix is kept for its wave data from the first request on.
    public static void KeepOutput()
    {
        AudioListener.GetOutputData(1, 0);
    }

    // The loudest of the last 512 samples of the left output channel.
    public static float LoudestOutput()
    {
        float loudest = 0.0f;
        foreach (float sample in AudioListener.GetOutputData(512, 0))
            loudest = Math.Max(loudest, Math.Abs(sample));
        return loudest;
    }

    // What the engine logged while the action ran.
    public static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }
}

// Little-endian 16-bit mono WAV files for the record devices.
public static class WavFile
{
    public static string Write(string name, short[] samples, int rate)
    {
        string path = Path.Combine(AudioNatives.Folder(), name);
        using (BinaryWriter writer = new BinaryWriter(File.Create(path)))
        {
            writer.Write(new char[] { 'R', 'I', 'F', 'F' });
            writer.Write(36 + samples.Length * 2);
            writer.Write(new char[] { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
            writer.Write(16);
            writer.Write((short)1);
            writer.Write((short)1);
            writer.Write(rate);
            writer.Write(rate * 2);
            writer.Write((short)2);
            writer.Write((short)16);
            writer.Write(new char[] { 'd', 'a', 't', 'a' });
            writer.Write(samples.Length * 2);
            foreach (short sample in samples)
                writer.Write(sample);
        }
        return path;
    }

    // A ramp that repeats every 100 samples, from `start` up.
    public static short[] Ramp(int count, int start)
    {
        short[] samples = new short[count];
        for (int i = 0; i < count; ++i)
            samples[i] = (short)(start + (i % 100) * 100);
        return samples;
    }

    // The last 16-bit sample of the file's left channel.
    public static short LastLeftSample(string path)
    {
        byte[] bytes = File.ReadAllBytes(path);
        return BitConverter.ToInt16(bytes, bytes.Length - 4);
    }
}
}
