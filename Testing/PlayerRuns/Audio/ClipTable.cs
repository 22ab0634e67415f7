using System;
using System.Globalization;
using OrvunEngine;

namespace AudioRun
{
// Plays the level's audio sources one at a time, in the order of their game objects' names, a
// fixed number of frames apart, and prints what each clip reports right after its Play. Sources
// that play on awake are only reported, at the first frame.
public class ClipTable : MonoBehaviour
{
    public const int kFramesApart = 16;

    AudioSource[] m_Table;
    int m_Frame;

    void Start()
    {
        AudioSource[] sources = FindObjectsOfType<AudioSource>();
        Array.Sort(sources, (a, b) => string.CompareOrdinal(a.gameObject.name, b.gameObject.name));
        m_Table = Array.FindAll(sources, s => !s.playOnAwake);
        foreach (AudioSource source in sources)
        {
            if (source.playOnAwake)
                Report("awake", source, AudioSettings.dspTime);
        }
    }

    void Update()
    {
        ++m_Frame;
        int row = m_Frame / kFramesApart - 1;
        if (m_Frame % kFramesApart != 0 || row >= m_Table.Length)
            return;
        AudioSource source = m_Table[row];
        // Read before Play: the mix of this frame, which the clip starts in, begins at this time.
        double dspTime = AudioSettings.dspTime;
        source.Play();
        Report("clip", source, dspTime);
    }

    static void Report(string what, AudioSource source, double dspTime)
    {
        AudioClip clip = source.clip;
        Debug.Log(string.Format(CultureInfo.InvariantCulture, "{0}: {1} frame={2} dsp={3} playing={4} length={5} " +
                                "samples={6} frequency={7} channels={8}", what, source.gameObject.name,
                                Time.frameCount, dspTime.ToString("R", CultureInfo.InvariantCulture),
                                source.isPlaying, clip.length.ToString("R", CultureInfo.InvariantCulture),
                                clip.samples, clip.frequency, clip.channels));
    }
}
}
