/*
 * Turns a ByteSource of MPEG audio into interleaved 16-bit frames by giving mpg123 callbacks that
 * read and seek the source. Open settles one rate and channel layout before a frame is handed out;
 * Read and Seek then work on that same handle, whose position is the playback position. Open hands
 * out a decoder only once it is fully set up, so neither of them checks the handle.
 */
#include "Kits/Audio/MpegDecoder.h"

#include <mpg123.h>

#include <mutex>

namespace AudioKit
{
namespace
{
ssize_t ReadCallback(void* source, void* buffer, size_t size)
{
    uint32_t got = 0;
    const Result result =
        static_cast<ByteSource*>(source)->Read(buffer, static_cast<uint32_t>(size > UINT32_MAX ? UINT32_MAX : size), got);
    // mpg123 takes 0 bytes as the end of the stream, so a source that has nothing yet answers -1
    // instead. Bytes that did arrive are delivered first.
    if (result == kErrNotReady && got == 0)
        return -1;
    return static_cast<ssize_t>(got);
}

off_t SeekCallback(void* source, off_t offset, int whence)
{
    return static_cast<off_t>(SeekFrom(*static_cast<ByteSource*>(source), offset, whence));
}

bool InitializeLibrary()
{
    // Setup runs once even when several threads open sounds together. Its outcome is kept, so a
    // failed setup makes later calls to Open fail too.
    static std::once_flag s_Once;
    static bool s_Ready = false;
    std::call_once(s_Once, [] { s_Ready = mpg123_init() == MPG123_OK; });
    return s_Ready;
}
}  // namespace

MpegDecoder::~MpegDecoder()
{
    if (m_Handle)
    {
        // The source behind the callbacks is a member, so it still exists here and is destroyed
        // only after this body has run.
        mpg123_close(m_Handle);
        mpg123_delete(m_Handle);
    }
}

Result MpegDecoder::Open(std::unique_ptr<ByteSource>& source, bool accurateLength, std::unique_ptr<Decoder>& out)
{
    if (!InitializeLibrary())
        return kErrFormat;
    std::unique_ptr<MpegDecoder> decoder(new MpegDecoder);
    int error = MPG123_OK;
    decoder->m_Handle = mpg123_new(nullptr, &error);
    if (!decoder->m_Handle)
        return kErrMemory;
    mpg123_handle* mh = decoder->m_Handle;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Only 16-bit output, so that every MPEG sound has one sample format.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The decoder owns the source from here on: a failure below destroys both and leaves the
    // caller's pointer null.
    decoder->m_Source = std::move(source);
    if (mpg123_replace_reader_handle(mh, &ReadCallback, &SeekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, decoder->m_Source.get()) != MPG123_OK)
        return kErrFormat;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK ||
        !IsValidChannelsAndRate(channels, static_cast<int>(rate)))
        return kErrFormat;
    // Later frames may change their channel mode: the library mixes or doubles them into the
    // layout the sound opened with instead of handing out frames of another width.
    mpg123_format_none(mh);
    mpg123_format(mh, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
    decoder->m_Format.type = kTypeMPEG;
    decoder->m_Format.format = kFormatPCM16;
    decoder->m_Format.channels = channels;
    decoder->m_Format.frequency = static_cast<int>(rate);
    if (decoder->m_Source->CanSeek())
    {
        // Without this scan, mpg123_length may return only an estimate.
        if (accurateLength)
            mpg123_scan(mh);
        const off_t length = mpg123_length(mh);
        if (length >= 0 && length < static_cast<off_t>(DecodedFormat::kUnknownLength))
            decoder->m_Format.lengthFrames = static_cast<uint32_t>(length);
    }
    out = std::move(decoder);
    return kOK;
}

Result MpegDecoder::Read(void* dst, uint32_t frames, uint32_t& framesRead)
{
    framesRead = 0;
    const size_t frameBytes = static_cast<size_t>(m_Format.FrameBytes());
    unsigned char* out = static_cast<unsigned char*>(dst);
    size_t remaining = static_cast<size_t>(frames) * frameBytes;
    while (remaining >= frameBytes)
    {
        size_t done = 0;
        const int result = mpg123_read(m_Handle, out, remaining, &done);
        out += done;
        remaining -= done;
        framesRead += static_cast<uint32_t>(done / frameBytes);
        // A format notice is not an error. Reading goes on as long as the channel count, and so
        // the frame size, still matches m_Format.
        if (result == MPG123_NEW_FORMAT)
        {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(m_Handle, &rate, &channels, &encoding);
            if (channels != m_Format.channels)
                return framesRead ? kOK : kErrFormat;
            continue;
        }
        // Frames already decoded take precedence over the end or an error: if 300 of 1024 frames
        // are left, this call returns kOK with 300 and the next one kErrFileEOF.
        if (result == MPG123_DONE)
            return framesRead ? kOK : kErrFileEOF;
        if (result == MPG123_NEED_MORE || (result == MPG123_ERR && done == 0))
            return framesRead ? kOK : (result == MPG123_NEED_MORE ? kErrNotReady : kErrFileBad);
        if (result != MPG123_OK)
            return framesRead ? kOK : kErrFileBad;
    }
    return kOK;
}

Result MpegDecoder::Seek(uint32_t frame)
{
    if (!m_Source->CanSeek())
        return kErrFileCouldNotSeek;
    return mpg123_seek(m_Handle, static_cast<off_t>(frame), SEEK_SET) >= 0 ? kOK : kErrInvalidPosition;
}
}  // namespace AudioKit
