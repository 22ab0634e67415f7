using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Sound data as an asset. A clip made by a script is filled by its reader callback, which the
// engine calls on the audio kit's threads through the two entry points below (found by name).
public class AudioClip : Object
{
    public delegate void PCMReaderCallback(float[] data);
    public delegate void PCMSetPositionCallback(int position);

    // Set only by Create; kept alive by the native clip's hold on this object.
    event PCMReaderCallback readerCallbacks;
    event PCMSetPositionCallback setPositionCallbacks;

    public extern float length
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern int samples
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern int channels
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern int frequency
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern bool isReadyToPlay
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Whole frames: the array's length over the channel count.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void GetData(float[] data, int offsetSamples);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetData(float[] data, int offsetSamples);

    public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool is3D, bool stream)
    {
        return Create(name, lengthSamples, channels, frequency, is3D, stream, null, null);
    }

    public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool is3D, bool stream,
                                   PCMReaderCallback reader)
    {
        return Create(name, lengthSamples, channels, frequency, is3D, stream, reader, null);
    }

    // The callbacks are in place before the kit's sound exists: making it may already call them.
    public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool is3D, bool stream,
                                   PCMReaderCallback reader, PCMSetPositionCallback setPosition)
    {
        if (name == null)
            throw new NullReferenceException();
        AudioClip clip = Construct_Internal();
        if (reader != null)
            clip.readerCallbacks += reader;
        if (setPosition != null)
            clip.setPositionCallbacks += setPosition;
        clip.Init_Internal(name, lengthSamples, channels, frequency, is3D, stream);
        return clip;
    }

    void InvokePCMReaderCallback_Internal(float[] data)
    {
        if (readerCallbacks != null)
            readerCallbacks(data);
    }

    void InvokePCMSetPositionCallback_Internal(int position)
    {
        if (setPositionCallbacks != null)
            setPositionCallbacks(position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static AudioClip Construct_Internal();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Init_Internal(string name, int lengthSamples, int channels, int frequency, bool is3D, bool stream);
}
}
