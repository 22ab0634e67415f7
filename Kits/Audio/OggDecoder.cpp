/*
 * Decodes Ogg Vorbis from a ByteSource into interleaved 16-bit frames, with vorbisfile pulling its
 * data through callbacks. Open fixes the channel count that Read later holds each section of the
 * stream to. The callbacks and Read share errno: the read callback sets it, and Read consults it
 * to tell a source that is still waiting for data from a broken one.
 */
#include "Kits/Audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <cerrno>

namespace AudioKit
{
struct OggDecoder::File
{
    // Valid only while open is true; the destructor must not clear a file that vorbisfile never
    // opened.
    OggVorbis_File vf;
    bool open = false;
};

namespace
{
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    uint32_t got = 0;
    const size_t bytes = size * count;
    const Result result =
        static_cast<ByteSource*>(source)->Read(buffer, static_cast<uint32_t>(bytes > UINT32_MAX ? UINT32_MAX : bytes), got);
    // vorbisfile tells "not yet" from the end only through errno.
    errno = result == kErrNotReady ? EAGAIN : 0;
    // Counts whole items, as fread does, not bytes.
    return size ? got / size : 0;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    return SeekFrom(*static_cast<ByteSource*>(source), offset, whence) < 0 ? -1 : 0;
}

long TellCallback(void* source)
{
    return static_cast<long>(static_cast<ByteSource*>(source)->Tell());
}
}  // namespace

OggDecoder::OggDecoder() : m_File(new File) {}

OggDecoder::~OggDecoder()
{
    if (m_File->open)
        ov_clear(&m_File->vf);
}

Result OggDecoder::Open(std::unique_ptr<ByteSource>& source, std::unique_ptr<Decoder>& out)
{
    std::unique_ptr<OggDecoder> decoder(new OggDecoder);
    decoder->m_Source = std::move(source);
    // A null seek callback makes vorbisfile treat the source as a plain stream. The null close
    // callback leaves the source's lifetime to the decoder.
    ov_callbacks callbacks = {&ReadCallback, decoder->m_Source->CanSeek() ? &SeekCallback : nullptr, nullptr,
                              &TellCallback};
    if (ov_open_callbacks(decoder->m_Source.get(), &decoder->m_File->vf, nullptr, 0, callbacks) != 0)
    {
        // The caller gets its source back when vorbisfile cannot open the data, though its read
        // position may have moved.
        source = std::move(decoder->m_Source);
        return kErrFormat;
    }
    decoder->m_File->open = true;
    const vorbis_info* info = ov_info(&decoder->m_File->vf, -1);
    if (!info || !IsValidChannelsAndRate(info->channels, static_cast<int>(info->rate)))
        return kErrFormat;
    decoder->m_Format.type = kTypeOggVorbis;
    decoder->m_Format.format = kFormatPCM16;
    decoder->m_Format.channels = info->channels;
    decoder->m_Format.frequency = static_cast<int>(info->rate);
    // For a source that cannot seek, this is a negative error code and no length is set.
    const ogg_int64_t total = ov_pcm_total(&decoder->m_File->vf, -1);
    if (total >= 0 && total < DecodedFormat::kUnknownLength)
        decoder->m_Format.lengthFrames = static_cast<uint32_t>(total);
    out = std::move(decoder);
    return kOK;
}

Result OggDecoder::Read(void* dst, uint32_t frames, uint32_t& framesRead)
{
    framesRead = 0;
    const int frameBytes = m_Format.FrameBytes();
    char* out = static_cast<char*>(dst);
    uint64_t remaining = static_cast<uint64_t>(frames) * frameBytes;
    while (remaining >= static_cast<uint64_t>(frameBytes))
    {
        int section = 0;
        const long chunk = remaining > 65536 ? 65536 : static_cast<long>(remaining);
        // Asks for little-endian, 2-byte, signed samples. One call may return far less than the
        // chunk, hence the loop.
        const long got = ov_read(&m_File->vf, out, chunk, 0, 2, 1, &section);
        if (got == 0)
            return framesRead ? kOK : kErrFileEOF;
        if (got == OV_HOLE)
            continue;  // a gap in the data; decoding goes on after it
        if (got < 0)
            return framesRead ? kOK : (errno == EAGAIN ? kErrNotReady : kErrFileBad);
        // A chained stream with another layout is not one sound.
        const vorbis_info* info = ov_info(&m_File->vf, section);
        // Checked before the frames are counted: the samples of the foreign section are already in
        // dst, but framesRead leaves them out.
        if (!info || info->channels != m_Format.channels)
            return framesRead ? kOK : kErrFormat;
        out += got;
        remaining -= static_cast<uint64_t>(got);
        framesRead += static_cast<uint32_t>(got / frameBytes);
    }
    return kOK;
}

Result OggDecoder::Seek(uint32_t frame)
{
    if (!m_Source->CanSeek())
        return kErrFileCouldNotSeek;
    return ov_pcm_seek(&m_File->vf, frame) == 0 ? kOK : kErrInvalidPosition;
}
}  // namespace AudioKit
