#include "Kits/Host/MovieDecoder.h"

#include <chrono>
#include <cstring>
#include <mutex>

#include "Kits/Host/MediaHandles.h"

extern "C" {
#include <libavutil/log.h>
}

namespace
{
// Enough frames ahead to ride out a slow decode, few enough to bound the memory.
constexpr size_t kQueuedFrames = 8;
// Containers a movie may come in; the others (playlists, concatenation lists, image sequences)
// would open further files or addresses of their own.
constexpr const char* kFormats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpeg,mpegts,m4v";

using Clock = std::chrono::steady_clock;

// Ends any blocking libavformat call once the movie is cancelled or the stream stalls.
struct Interrupt
{
    const std::atomic<bool>* cancelled = nullptr;
    Clock::time_point deadline;

    static int Check(void* opaque)
    {
        const Interrupt* self = static_cast<const Interrupt*>(opaque);
        return self->cancelled->load() || Clock::now() > self->deadline ? 1 : 0;
    }
};

struct FormatCloser
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

bool IsPlanar420(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

std::unique_ptr<MovieFrame> CopyPlanes(const AVFrame& decoded)
{
    auto frame = std::make_unique<MovieFrame>();
    frame->width = decoded.width;
    frame->height = decoded.height;
    for (int plane = 0; plane < 3; ++plane)
    {
        const int width = plane == 0 ? decoded.width : (decoded.width + 1) / 2;
        const int height = plane == 0 ? decoded.height : (decoded.height + 1) / 2;
        frame->planeWidth[plane] = width;
        frame->planeHeight[plane] = height;
        frame->planes[plane].resize(static_cast<size_t>(width) * height);
        for (int row = 0; row < height; ++row)
            std::memcpy(&frame->planes[plane][static_cast<size_t>(row) * width],
                        decoded.data[plane] + static_cast<ptrdiff_t>(row) * decoded.linesize[plane], width);
    }
    return frame;
}
}  // namespace

MovieDecoder::~MovieDecoder()
{
    Cancel();
    if (m_Worker.joinable())
        m_Worker.join();
}

void MovieDecoder::Start(const Source& source)
{
    // A failure reaches the caller as the decoder's error; the libraries' own lines would only
    // repeat it on the console.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (!m_Worker.joinable())
        m_Worker = std::thread(&MovieDecoder::Run, this, source);
}

void MovieDecoder::Cancel()
{
    {
        // Set under the lock: a worker between its full-queue check and its wait would otherwise
        // miss the signal and never end.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Cancelled = true;
    }
    m_Changed.notify_all();
}

std::unique_ptr<MovieFrame> MovieDecoder::TakeFrameDue(double time, bool wait)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    std::unique_ptr<MovieFrame> due;
    for (;;)
    {
        while (!m_Frames.empty() && m_Frames.front()->time <= time)
        {
            due = std::move(m_Frames.front());
            m_Frames.pop_front();
            m_Changed.notify_all();
        }
        if (!wait || !m_Frames.empty() || m_WorkerDone)
            return due;
        m_Changed.wait(lock);
    }
}

bool MovieDecoder::IsFinished()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_WorkerDone && m_Frames.empty();
}

std::string MovieDecoder::GetError()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Error;
}

void MovieDecoder::Finish(const std::string& error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_WorkerDone = true;
    m_Error = m_Cancelled ? std::string() : error;
    m_Changed.notify_all();
}

bool MovieDecoder::Push(std::unique_ptr<MovieFrame> frame)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Cancelled || m_Frames.size() < kQueuedFrames; });
    if (m_Cancelled)
        return false;
    m_Frames.push_back(std::move(frame));
    m_Changed.notify_all();
    return true;
}

void MovieDecoder::Run(Source source)
{
    const auto stall = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(source.stallTimeoutSeconds));
    Interrupt interrupt{&m_Cancelled, Clock::now() + stall};

    AVFormatContext* opening = avformat_alloc_context();
    if (!opening)
        return Finish("out of memory");
    opening->interrupt_callback = {&Interrupt::Check, &interrupt};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", source.network ? "http,https,tcp,tls" : "file", 0);
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    // A bundle file is named as a file, so that no text in its name is taken for a protocol.
    const std::string url = source.network ? source.location : "file:" + source.location;
    const int opened = avformat_open_input(&opening, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return Finish("cannot open: " + MediaErrorText(opened));
    std::unique_ptr<AVFormatContext, FormatCloser> format(opening);

    interrupt.deadline = Clock::now() + stall;
    int found = avformat_find_stream_info(format.get(), nullptr);
    if (found < 0)
        return Finish("cannot read the streams: " + MediaErrorText(found));
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return Finish("no video stream it can decode");
    const AVStream* video = format->streams[stream];
    MediaCodecContext decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), video->codecpar) < 0)
        return Finish("cannot set up the decoder");
    decoder->thread_count = 1;
    const int ready = avcodec_open2(decoder.get(), codec, nullptr);
    if (ready < 0)
        return Finish("cannot open the decoder: " + MediaErrorText(ready));

    const double timeBase = av_q2d(video->time_base);
    const AVRational rate = av_guess_frame_rate(format.get(), const_cast<AVStream*>(video), nullptr);
    // A damaged stream may claim any rate; a frame stays between 1/240 s and 1 s.
    double frameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
    if (!(frameDuration >= 1.0 / 240.0 && frameDuration <= 1.0))
        frameDuration = 1.0 / 30.0;
    MediaPacket packet(av_packet_alloc());
    MediaFrame decoded(av_frame_alloc());
    if (!packet || !decoded)
        return Finish("out of memory");

    bool haveFirst = false;
    int64_t first = 0;
    double lastTime = -frameDuration;
    int frames = 0;
    bool draining = false;
    for (;;)
    {
        if (m_Cancelled)
            return Finish(std::string());
        int sent = 0;
        if (!draining)
        {
            interrupt.deadline = Clock::now() + stall;
            const int read = av_read_frame(format.get(), packet.get());
            if (read == AVERROR_EOF)
            {
                draining = true;
                sent = avcodec_send_packet(decoder.get(), nullptr);
            }
            else if (read < 0)
                return Finish(m_Cancelled ? std::string() : "cannot read: " + MediaErrorText(read));
            else
            {
                if (packet->stream_index == stream)
                    sent = avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return Finish("damaged video data: " + MediaErrorText(sent));
        for (;;)
        {
            const int received = avcodec_receive_frame(decoder.get(), decoded.get());
            if (received == AVERROR(EAGAIN) && draining)
                return Finish(std::string());
            if (received == AVERROR(EAGAIN))
                break;
            if (received == AVERROR_EOF)
                return Finish(std::string());
            if (received < 0)
                return Finish("damaged video data: " + MediaErrorText(received));
            if (!IsPlanar420(decoded->format) || decoded->width <= 0 || decoded->height <= 0 ||
                decoded->width > kMaxFrameSide || decoded->height > kMaxFrameSide)
                return Finish("unsupported picture format or size");
            std::unique_ptr<MovieFrame> frame = CopyPlanes(*decoded);
            const int64_t stamp = decoded->best_effort_timestamp;
            if (stamp != AV_NOPTS_VALUE && !haveFirst)
            {
                haveFirst = true;
                first = stamp;
            }
            // Times only move forward, and by less than a stall, whatever a damaged stream stamps.
            double time = stamp != AV_NOPTS_VALUE ? (static_cast<double>(stamp) - static_cast<double>(first)) * timeBase
                                                  : lastTime + frameDuration;
            if (!(time > lastTime) || time - lastTime > source.stallTimeoutSeconds)
                time = lastTime + frameDuration;
            frame->time = lastTime = time;
            frame->duration = frameDuration;
            av_frame_unref(decoded.get());
            if (!Push(std::move(frame)))
                return Finish(std::string());
            if (source.maxFrames > 0 && ++frames >= source.maxFrames)
                return Finish(std::string());
        }
    }
}
