#pragma once
// Owners of libavformat and libavcodec objects, and the libraries' error texts, for the movie
// decoder and the tests' movie writer. Include only where the FFmpeg headers are wanted.

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

struct MediaCodecFree
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct MediaPacketFree
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct MediaFrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using MediaCodecContext = std::unique_ptr<AVCodecContext, MediaCodecFree>;
using MediaPacket = std::unique_ptr<AVPacket, MediaPacketFree>;
using MediaFrame = std::unique_ptr<AVFrame, MediaFrameFree>;

inline std::string MediaErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
