using System;
using System.Collections.Generic;
using System.IO;
using OrvunEngine;
using OrvunGame.Audio;

namespace VoiceClipFuzz
{
// Runs one input, as another player's packed voice, through the unpacking and the whole decode to a
// clip. Unpacking may raise only the gzip reader's error (IOException) and the refusal of a cut or
// oversized member (InvalidDataException); the decode answers null for exactly those and for an
// empty voice. Anything else is a fault, returned as text for the native side to stop on.
public static class Harness
{
    public static int[] Run(byte[] data)
    {
        var features = new List<int>();
        int unpacked = -1;
        try
        {
            unpacked = VoiceClipPacker.Decompress(data).Length;
            features.Add(1 + Math.Min(unpacked, VoiceClipPacker.MaxUnpackedBytes) / 256);
        }
        catch (InvalidDataException refused)
        {
            features.Add(1000 + (refused.Message.GetHashCode() & 63));
        }
        catch (IOException damaged)
        {
            features.Add(1100 + (damaged.Message.GetHashCode() & 63));
        }
        catch (Exception other)
        {
            throw new InvalidOperationException("Decompress raised an undocumented error: " + other);
        }
        AudioClip clip;
        try
        {
            clip = VoiceClipPacker.DecodeClip(data, 1, false, 8000, 1f);
        }
        catch (Exception other)
        {
            throw new InvalidOperationException("DecodeClip raised: " + other);
        }
        // A member of no content holds no samples, which no clip can hold.
        if ((clip == null) != (unpacked <= 0))
            throw new InvalidOperationException("DecodeClip " + (clip == null ? "refused" : "took") +
                                                " bytes that Decompress " + (unpacked < 0 ? "refused" : "took"));
        if (clip != null)
        {
            if (clip.samples != 2 * unpacked)
                throw new InvalidOperationException("a clip of " + clip.samples + " samples from " + unpacked + " bytes");
            // Clips are engine objects: one an input never frees would grow the run.
            OrvunEngine.Object.DestroyImmediate(clip);
        }
        return features.ToArray();
    }
}
}
