using System;
using System.Collections.Generic;
using System.IO;
using System.IO.Compression;
using OrvunEngine;

namespace OrvunGame.Audio
{
// A voice message's bytes: the clip's 16-bit samples, small signals squelched, IMA ADPCM, then one
// gzip member. The stream has no header; the receiver supplies channels and frequency.
public static class VoiceClipPacker
{
    // Ten seconds at 8000 Hz is 40,000 ADPCM bytes. Packed voices come from other players, so a
    // member that inflates past this is refused as damaged rather than filling memory.
    public const int MaxUnpackedBytes = 64 * 1024;
    const int kCopyBlock = 32 * 1024;
    const int kSquelch = 5;
    // A gzip member's fixed header and trailer.
    const int kMemberFrame = 18;

    // Header (no name, no time, from Unix), one empty final block, CRC 0 and length 0.
    static readonly byte[] s_EmptyMember = { 0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    static readonly ImaAdpcmCodec s_Codec = new ImaAdpcmCodec();
    static readonly List<byte> s_ByteBuffer = new List<byte>();
    static readonly List<short> s_SampleBuffer = new List<short>();

    public static byte[] EncodeClip(AudioClip clip, float gain)
    {
        s_ByteBuffer.Clear();
        short[] samples = AudioSampleConverter.ClipToSigned16(clip, gain);
        // Near-silent samples become 1, not 0.
        for (int i = 0; i < samples.Length; ++i)
        {
            if (samples[i] != 0 && samples[i] >= -kSquelch && samples[i] <= kSquelch)
                samples[i] = 1;
        }
        s_ByteBuffer.AddRange(s_Codec.Encode(samples));
        return Compress(s_ByteBuffer.ToArray());
    }

    // Null for bytes that are no whole gzip member, inflate past the cap or hold no samples; the
    // caller reports it.
    public static AudioClip DecodeClip(byte[] data, int channels, bool is3D, int frequency, float gain)
    {
        byte[] raw;
        try
        {
            raw = Decompress(data);
        }
        catch (IOException)
        {
            return null;
        }
        catch (InvalidDataException)
        {
            return null;
        }
        // The engine holds no clip of 0 samples: an empty voice has nothing to play.
        if (raw.Length == 0)
            return null;
        s_SampleBuffer.Clear();
        s_SampleBuffer.AddRange(s_Codec.Decode(raw));
        return AudioSampleConverter.Signed16ToClip(s_SampleBuffer.ToArray(), channels, frequency, is3D, gain);
    }

    public static byte[] Compress(byte[] data)
    {
        // The class library's writer writes nothing at all for no content, which no reader takes.
        if (data.Length == 0)
            return (byte[])s_EmptyMember.Clone();
        using (MemoryStream output = new MemoryStream())
        {
            using (GZipStream gzip = new GZipStream(output, CompressionMode.Compress, true))
            using (MemoryStream input = new MemoryStream(data))
                CopyStream(input, gzip);
            return output.ToArray();
        }
    }

    // Raises the gzip reader's error (IOException) for bytes it cannot inflate, and
    // InvalidDataException for a member cut short or inflating past the cap. The class library's
    // reader ends quietly at a cut, so the trailer's length of the content is checked here.
    public static byte[] Decompress(byte[] data)
    {
        if (data.Length < kMemberFrame)
            throw new InvalidDataException("a gzip member takes at least " + kMemberFrame + " bytes, not " + data.Length);
        using (GZipStream gzip = new GZipStream(new MemoryStream(data), CompressionMode.Decompress))
        using (MemoryStream output = new MemoryStream())
        {
            if (!CopyStream(gzip, output, MaxUnpackedBytes))
                throw new InvalidDataException("the voice inflates past " + MaxUnpackedBytes + " bytes");
            if (BitConverter.ToUInt32(data, data.Length - 4) != (uint)output.Length)
                throw new InvalidDataException("the gzip member is cut short: its trailer does not give the " +
                                               output.Length + " bytes it inflated to");
            return output.ToArray();
        }
    }

    public static void CopyStream(Stream input, Stream output) { CopyStream(input, output, long.MaxValue); }

    // False, with limit bytes copied, when the input holds more than limit.
    static bool CopyStream(Stream input, Stream output, long limit)
    {
        byte[] buffer = new byte[kCopyBlock];
        long copied = 0;
        int count;
        while ((count = input.Read(buffer, 0, buffer.Length)) > 0)
        {
            if (count > limit - copied)
            {
                output.Write(buffer, 0, (int)(limit - copied));
                return false;
            }
            output.Write(buffer, 0, count);
            copied += count;
        }
        return true;
    }
}
}
