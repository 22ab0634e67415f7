#pragma once
// What the voice codec reference tests and benchmark share: the game's codecs through the
// VoiceCodecScripts assembly (the script runtime started with it), and the independent codecs they
// are checked and timed against, libavcodec's IMA ADPCM (the SSI variant packs the first sample in
// the high nibble) and G.711 mu-law, and zlib's gzip members.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>
#include <zlib.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace VoiceCodecReference
{
using Samples = std::vector<int16_t>;
using Bytes = std::vector<uint8_t>;

template <class T>
MonoArray* ToManaged(const std::vector<T>& values, MonoClass* element)
{
    MonoArray* array = NewManagedArray(element, values.size());
    if (!values.empty())
        std::memcpy(GetManagedArrayStart<T>(array), values.data(), values.size() * sizeof(T));
    return array;
}

inline MonoArray* ToManaged(const Samples& samples)
{
    return ToManaged(samples, mono_get_int16_class());
}

inline MonoArray* ToManaged(const Bytes& bytes)
{
    return ToManaged(bytes, mono_get_byte_class());
}

// A static method of the scripts' Codecs on one array; null when it threw or answered null.
inline MonoArray* Call(const char* method, MonoArray* argument)
{
    ScriptingInvocation invocation("VoiceCodecScripts", "Codecs", method);
    invocation.Arguments().AddArray(argument);
    return reinterpret_cast<MonoArray*>(invocation.Invoke());
}

template <class T>
std::vector<T> FromManaged(MonoArray* array)
{
    if (!array)
        return {};
    const T* start = GetManagedArrayStart<T>(array);
    return std::vector<T>(start, start + GetManagedArrayLength(array));
}

inline Bytes SwapNibbles(Bytes bytes)
{
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(byte << 4 | byte >> 4);
    return bytes;
}

// A mono 16-bit codec at 8000 Hz.
struct CodecContext
{
    explicit CodecContext(const AVCodec* codec) : context(avcodec_alloc_context3(codec))
    {
        context->sample_rate = 8000;
        context->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&context->ch_layout, 1);
        open = avcodec_open2(context, codec, nullptr) == 0;
    }
    ~CodecContext() { avcodec_free_context(&context); }

    AVCodecContext* context;
    bool open = false;
};

// Whole frames of libavcodec's encoder; empty when it fails or the count is no multiple of its
// frame size.
inline Bytes EncodeWithLibavcodec(AVCodecID id, const Samples& samples)
{
    CodecContext codec(avcodec_find_encoder(id));
    if (!codec.open)
        return {};
    const size_t frameSize = codec.context->frame_size > 0 ? codec.context->frame_size : samples.size();
    if (frameSize == 0 || samples.size() % frameSize != 0)
        return {};
    Bytes bytes;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(codec.context, packet) == 0)
        {
            bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    };
    for (size_t start = 0; start < samples.size(); start += frameSize)
    {
        frame->nb_samples = static_cast<int>(frameSize);
        frame->format = AV_SAMPLE_FMT_S16;
        av_channel_layout_copy(&frame->ch_layout, &codec.context->ch_layout);
        bool sent = av_frame_get_buffer(frame, 0) == 0;
        if (sent)
        {
            std::memcpy(frame->data[0], samples.data() + start, frameSize * sizeof(int16_t));
            sent = avcodec_send_frame(codec.context, frame) == 0;
        }
        av_frame_unref(frame);
        if (!sent)
        {
            bytes.clear();
            break;
        }
        drain();
    }
    avcodec_send_frame(codec.context, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    return bytes;
}

// Empty when the decoder fails.
inline Samples DecodeWithLibavcodec(AVCodecID id, const Bytes& bytes)
{
    CodecContext codec(avcodec_find_decoder(id));
    if (!codec.open)
        return {};
    Samples samples;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (av_new_packet(packet, static_cast<int>(bytes.size())) == 0)
    {
        std::memcpy(packet->data, bytes.data(), bytes.size());
        avcodec_send_packet(codec.context, packet);
    }
    avcodec_send_packet(codec.context, nullptr);
    while (avcodec_receive_frame(codec.context, frame) == 0)
    {
        // Mono, so planar and interleaved 16-bit frames are laid out alike.
        const int16_t* data = reinterpret_cast<const int16_t*>(frame->data[0]);
        samples.insert(samples.end(), data, data + frame->nb_samples);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return samples;
}

// One gzip member (windowBits 15 + 16) at deflate level 6; empty when zlib fails.
inline Bytes GzipWithZlib(const Bytes& content)
{
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    Bytes out(deflateBound(&stream, content.size()) + 32);
    stream.next_in = const_cast<Bytef*>(content.data());
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    out.resize(deflate(&stream, Z_FINISH) == Z_STREAM_END ? stream.total_out : 0);
    deflateEnd(&stream);
    return out;
}

// The content of one whole gzip member; false when zlib finds it damaged or unfinished.
inline bool GunzipWithZlib(const Bytes& member, Bytes* content)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(member.data());
    stream.avail_in = static_cast<uInt>(member.size());
    int result = Z_OK;
    uint8_t block[4096];
    while (result == Z_OK)
    {
        stream.next_out = block;
        stream.avail_out = sizeof(block);
        result = inflate(&stream, Z_NO_FLUSH);
        content->insert(content->end(), block, block + (sizeof(block) - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END && stream.avail_in == 0;
}
}  // namespace VoiceCodecReference
