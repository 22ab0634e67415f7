/*
 * Decodes one movie on a worker thread and hands its pictures and sound to other threads through
 * two bounded queues. Run opens the input, then loops: it reads a packet, routes it to the picture
 * or sound decoder, and queues whatever comes out through Push and PushAudio. One mutex guards
 * both queues and their counters, and one condition variable announces their changes. Because
 * packets arrive interleaved, a worker blocked on one full queue cannot fill the other, so a
 * waiting reader raises a flag that lets the opposite queue grow to a second, higher bound. Run
 * leaves through Finish, which records the outcome and wakes the waiters.
 */
#include "Kits/Host/MovieDecoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

#include "Kits/Host/MediaHandles.h"

extern "C" {
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

namespace
{
// Enough frames ahead to ride out a slow decode, few enough to bound the memory.
constexpr size_t kQueuedFrames = 8;
// The same for the sound: the mixer reads ahead by its decode chunks, well under this.
constexpr double kQueuedAudioSeconds = 2.0;
// How far one queue may grow past its bound while a reader waits for the other: a file whose
// sound and pictures lie further apart than this plays with silence or a held picture instead.
constexpr size_t kMostQueuedFrames = 64;
constexpr double kMostQueuedAudioSeconds = 10.0;
// Containers a movie may come in; the others (playlists, concatenation lists, image sequences)
// would open further files or addresses of their own.
constexpr const char* kFormats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpeg,mpegts,m4v";

using Clock = std::chrono::steady_clock;

// Ends any blocking libavformat call once the movie is cancelled or the stream stalls.
struct Interrupt
{
    // Not owned: the flag must outlive the format context whose callback reads it.
    const std::atomic<bool>* cancelled = nullptr;
    // A fixed moment, not a sliding one: the code that starts a blocking step must move it forward
    // first, or time spent earlier counts against that step.
    Clock::time_point deadline;

    // Called by libavformat on the thread that is blocked in it; a non-zero result makes the
    // pending call fail with an error instead of waiting on.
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

struct ResamplerFree
{
    void operator()(SwrContext* context) const { swr_free(&context); }
};

// Both formats have the same layout of three 8-bit planes, which is what CopyPlanes relies on;
// they differ in value range, which MovieFrame does not carry.
bool IsPlanar420(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

using FormatContext = std::unique_ptr<AVFormatContext, FormatCloser>;

Clock::duration StallOf(const MovieDecoder::Source& source)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(source.stallTimeoutSeconds));
}

// The container's length in seconds, or 0 when it does not say.
double DurationOf(const AVFormatContext& format)
{
    // The container counts in units of 1/AV_TIME_BASE, that is microseconds: 12500000 gives 12.5
    // seconds.
    return format.duration != AV_NOPTS_VALUE && format.duration > 0 ? static_cast<double>(format.duration) / AV_TIME_BASE
                                                                     : 0.0;
}

// Opens the source with only the listed protocols and containers and finds its best video stream
// (-1 when it has none it can decode).
bool OpenInput(const MovieDecoder::Source& source, Interrupt& interrupt, FormatContext& format, const AVCodec*& codec,
               int& stream, std::string& error)
{
    // Allocated by hand, rather than by avformat_open_input, so that the interrupt callback is
    // already in place while the open itself blocks.
    AVFormatContext* opening = avformat_alloc_context();
    if (!opening)
    {
        error = "out of memory";
        return false;
    }
    // The context keeps this pointer for its whole life, so callers declare the Interrupt before
    // the FormatContext and it is destroyed after it.
    opening->interrupt_callback = {&Interrupt::Check, &interrupt};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", source.network ? "http,https,tcp,tls" : "file", 0);
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    // A bundle file is named as a file, so that no text in its name is taken for a protocol.
    const std::string url = source.network ? source.location : "file:" + source.location;
    // On failure this call frees the context and nulls the pointer, so the smart pointer takes
    // over only after success.
    const int opened = avformat_open_input(&opening, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
    {
        error = "cannot open: " + MediaErrorText(opened);
        return false;
    }
    format.reset(opening);
    // Reading the stream headers gets a full stall period of its own, however long the opening
    // took.
    interrupt.deadline = Clock::now() + StallOf(source);
    const int found = avformat_find_stream_info(format.get(), nullptr);
    if (found < 0)
    {
        error = "cannot read the streams: " + MediaErrorText(found);
        return false;
    }
    // Any negative result is folded into -1 and still counts as a successful open: Probe reports
    // such a movie as not playable, while Run turns it into an error.
    stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (!codec)
        stream = -1;
    return true;
}

// Expects a positive size and a format IsPlanar420 accepts. The result owns its pixels, so the
// decoder may reuse its buffers as soon as this returns.
std::unique_ptr<MovieFrame> CopyPlanes(const AVFrame& decoded)
{
    auto frame = std::make_unique<MovieFrame>();
    frame->width = decoded.width;
    frame->height = decoded.height;
    for (int plane = 0; plane < 3; ++plane)
    {
        // Chroma sides round up so that an odd last column or row keeps its colour: a 5x3 picture
        // has a 5x3 Y plane and 3x2 U and V planes.
        const int width = plane == 0 ? decoded.width : (decoded.width + 1) / 2;
        const int height = plane == 0 ? decoded.height : (decoded.height + 1) / 2;
        frame->planeWidth[plane] = width;
        frame->planeHeight[plane] = height;
        frame->planes[plane].resize(static_cast<size_t>(width) * height);
        // Copied row by row because the decoder's rows may carry padding (linesize above the
        // width), while the frame's rows are packed.
        for (int row = 0; row < height; ++row)
            std::memcpy(&frame->planes[plane][static_cast<size_t>(row) * width],
                        decoded.data[plane] + static_cast<ptrdiff_t>(row) * decoded.linesize[plane], width);
    }
    return frame;
}
}  // namespace

// Lives on the worker's stack in Run and is touched by that thread alone, so nothing here needs
// the lock. An index of -1 means there is no sound, or that it has ended.
struct MovieDecoder::SoundStream
{
    int index = -1;
    MediaCodecContext decoder;
    std::unique_ptr<SwrContext, ResamplerFree> resampler;
    MediaFrame frame;
    // What the resampler was set up for; a frame that differs ends the sound.
    int inFormat = 0;
    int inRate = 0;
    int inChannels = 0;
    int rate = 0;
    double timeBase = 0.0;
    // Seconds of the video stream's start: the sound is laid out from there.
    double videoStart = 0.0;
    // Whether the first sound frame has been set against the start of the pictures; this happens
    // once, and later frames simply follow on.
    bool placed = false;
    // Frames of sound before the first picture, still to drop.
    int64_t toDrop = 0;
    // Scratch space for the resampler's output, kept between frames to save allocations.
    std::vector<float> converted;
};

MovieDecoder::~MovieDecoder()
{
    // Cancelling must come before the join: a worker waiting on a full queue would otherwise never
    // wake, and the join would hang.
    Cancel();
    if (m_Worker.joinable())
        m_Worker.join();
}

void MovieDecoder::Start(const Source& source)
{
    // A failure reaches the caller as the decoder's error; the libraries' own lines would only
    // repeat it on the console.
    static std::once_flag quiet;
    // The log level belongs to the whole process, so this also silences other users of the
    // libraries.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    // The thread stays joinable after Run returns, until the destructor joins it, so a second
    // Start does nothing even when the first movie has ended.
    if (!m_Worker.joinable())
    {
        // Set before the thread exists, since the worker derives its queue bounds from it.
        m_AudioRate = source.audioRate;
        m_Worker = std::thread(&MovieDecoder::Run, this, source);
    }
}

void MovieDecoder::Cancel()
{
    {
        // Set under the lock: a worker between its full-queue check and its wait would otherwise
        // miss the signal and never end.
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Atomic as well, because the interrupt callback and the worker's loop read it without the
        // lock.
        m_Cancelled = true;
    }
    m_Changed.notify_all();
}

// With frames at 0.00, 0.04 and 0.08 queued, a time of 0.05 returns the one at 0.04, drops the
// first and leaves the third, which proves that nothing nearer is still to come.
std::unique_ptr<MovieFrame> MovieDecoder::TakeFrameDue(double time, bool wait)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    std::unique_ptr<MovieFrame> due;
    for (;;)
    {
        // Looking at the front is enough because Run stamps frames with strictly rising times.
        while (!m_Frames.empty() && m_Frames.front()->time <= time)
        {
            due = std::move(m_Frames.front());
            m_Frames.pop_front();
            m_Changed.notify_all();
        }
        // The sound's upper bound also ends the wait, since the worker may then be blocked in
        // PushAudio and unable to bring another picture. The test for an empty queue matters when
        // there is no sound: its rate and bound are 0, and the size test alone would end the wait
        // at once.
        if (!wait || !m_Frames.empty() || m_WorkerDone || (!m_Audio.empty() && m_Audio.size() >= MostQueuedAudio()))
        {
            m_FramesWanted = false;
            return due;
        }
        // Lets PushAudio go past its usual bound; a frame already found due is kept in hand across
        // the wait.
        m_FramesWanted = true;
        m_Changed.notify_all();
        m_Changed.wait(lock);
    }
}

std::unique_ptr<MovieFrame> MovieDecoder::TakeNextFrame()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_FramesWanted = true;
    m_Changed.notify_all();
    for (;;)
    {
        m_Changed.wait(lock, [this] {
            return !m_Frames.empty() || m_WorkerDone || (!m_Audio.empty() && m_Audio.size() >= MostQueuedAudio());
        });
        // Otherwise the wait ended because the sound queue is at its upper bound, so it is cut
        // back to let the worker go on.
        if (!m_Frames.empty() || m_WorkerDone)
            break;
        // Sound nobody reads would hold the pictures back: its oldest part is passed over, as if
        // read, so the rest keeps its times.
        const size_t passed = m_Audio.size() - QueuedAudio();
        m_Audio.erase(m_Audio.begin(), m_Audio.begin() + static_cast<std::ptrdiff_t>(passed));
        // Counted in stereo frames, not floats. At 48000 Hz, a queue of 960000 floats is cut to
        // 192000, which moves the read position on by 384000 frames, or 8 seconds.
        m_AudioRead += passed / kAudioChannels;
        m_Changed.notify_all();
    }
    m_FramesWanted = false;
    if (m_Frames.empty())
        return nullptr;
    std::unique_ptr<MovieFrame> next = std::move(m_Frames.front());
    m_Frames.pop_front();
    m_Changed.notify_all();
    return next;
}

// Fills all of dst whatever is queued: the sound there is first, then zeros.
void MovieDecoder::ReadAudio(float* dst, unsigned int frames, bool wait)
{
    const size_t wanted = static_cast<size_t>(frames) * kAudioChannels;
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (wait)
    {
        m_AudioWanted = true;
        m_Changed.notify_all();
        // A full picture queue ends the wait too, as the worker may be stuck in Push and unable to
        // reach more sound; the shortfall becomes silence.
        m_Changed.wait(lock, [&] {
            return m_Cancelled || m_WorkerDone || m_Sound == Sound::kNone || m_Audio.size() >= wanted ||
                   m_Frames.size() >= kMostQueuedFrames;
        });
        m_AudioWanted = false;
    }
    const size_t taken = std::min(wanted, m_Audio.size());
    std::copy_n(m_Audio.begin(), taken, dst);
    m_Audio.erase(m_Audio.begin(), m_Audio.begin() + static_cast<std::ptrdiff_t>(taken));
    std::fill(dst + taken, dst + wanted, 0.0f);
    // Advances by the full request, silence included; PushAudio compares this with what was made
    // to find the sound that came too late.
    m_AudioRead += frames;
    m_Changed.notify_all();
}

// Sound still queued does not count, but an untaken frame keeps this false even after the worker
// has ended.
bool MovieDecoder::IsFinished()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_WorkerDone && m_Frames.empty();
}

double MovieDecoder::GetDuration()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Duration;
}

std::string MovieDecoder::GetError()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Error;
}

// Once this has run the worker queues nothing more, so readers may take what is left without
// waiting.
void MovieDecoder::Finish(const std::string& error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_WorkerDone = true;
    if (m_Sound == Sound::kUnknown)
        m_Sound = Sound::kNone;
    // Cancelling makes blocked library calls fail, and that failure is not reported as the movie's
    // error.
    m_Error = m_Cancelled ? std::string() : error;
    m_Changed.notify_all();
}

// Waits at 8 queued frames, or at 64 while a reader waits for sound. False means cancelled, and
// the frame is discarded.
bool MovieDecoder::Push(std::unique_ptr<MovieFrame> frame)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] {
        return m_Cancelled || m_Frames.size() < kQueuedFrames || (m_AudioWanted && m_Frames.size() < kMostQueuedFrames);
    });
    if (m_Cancelled)
        return false;
    m_Frames.push_back(std::move(frame));
    m_Changed.notify_all();
    return true;
}

void MovieDecoder::SetSound(Sound sound)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Sound = sound;
    m_Changed.notify_all();
}

void MovieDecoder::EndSound(SoundStream& sound)
{
    // Stops Run from sending further packets to this decoder and from calling DecodeSound.
    sound.index = -1;
    // A reader waiting for more sound reads what is queued, then silence.
    SetSound(Sound::kNone);
}

size_t MovieDecoder::QueuedAudio() const
{
    // In floats, not stereo frames: 48000 Hz gives 2 * 48000 * 2 = 192000.
    return static_cast<size_t>(kQueuedAudioSeconds * m_AudioRate) * kAudioChannels;
}

size_t MovieDecoder::MostQueuedAudio() const
{
    return static_cast<size_t>(kMostQueuedAudioSeconds * m_AudioRate) * kAudioChannels;
}

// The bound is checked before adding, so one call may overshoot it by its own length. False means
// cancelled.
bool MovieDecoder::PushAudio(const float* samples, size_t frames)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    const size_t limit = QueuedAudio();
    m_Changed.wait(lock, [&] {
        return m_Cancelled || m_Audio.size() < limit || (m_FramesWanted && m_Audio.size() < MostQueuedAudio());
    });
    if (m_Cancelled)
        return false;
    // The reader was given silence in place of these first frames; the rest keep their times.
    const size_t passed =
        m_AudioRead > m_AudioMade ? static_cast<size_t>(std::min<uint64_t>(m_AudioRead - m_AudioMade, frames)) : 0;
    // Counts the dropped frames too, to stay on the time line. With 1000 read and 800 made, a push
    // of 500 drops 200, queues 300 and brings this to 1300.
    m_AudioMade += frames;
    m_Audio.insert(m_Audio.end(), samples + passed * kAudioChannels, samples + frames * kAudioChannels);
    m_Changed.notify_all();
    return true;
}

// Failure is not an error for the movie: the caller marks the sound as absent and the pictures
// play on.
bool MovieDecoder::OpenSound(AVFormatContext& format, int videoStream, int rate, SoundStream& sound)
{
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(&format, AVMEDIA_TYPE_AUDIO, -1, videoStream, &codec, 0);
    if (index < 0 || !codec)
        return false;
    const AVStream* stream = format.streams[index];
    sound.decoder.reset(avcodec_alloc_context3(codec));
    if (!sound.decoder || avcodec_parameters_to_context(sound.decoder.get(), stream->codecpar) < 0)
        return false;
    sound.decoder->thread_count = 1;
    if (avcodec_open2(sound.decoder.get(), codec, nullptr) < 0)
        return false;
    AVChannelLayout in = {};
    // The resampler needs a definite layout, so a stream that gives only a channel count gets the
    // usual layout for that count.
    if (sound.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, sound.decoder->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&in, &sound.decoder->ch_layout) < 0)
        return false;
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* made = nullptr;
    const int set = swr_alloc_set_opts2(&made, &out, AV_SAMPLE_FMT_FLT, rate, &in, sound.decoder->sample_fmt,
                                        sound.decoder->sample_rate, 0, nullptr);
    sound.resampler.reset(made);
    sound.inChannels = in.nb_channels;
    // A copied layout may own memory, so it is released before the result is checked, on success
    // and failure alike.
    av_channel_layout_uninit(&in);
    if (set < 0 || swr_init(sound.resampler.get()) < 0)
        return false;
    sound.frame.reset(av_frame_alloc());
    if (!sound.frame)
        return false;
    // Set after the last step that can fail, so a half-built sound keeps -1 and receives no
    // packets.
    sound.index = index;
    sound.inFormat = sound.decoder->sample_fmt;
    sound.inRate = sound.decoder->sample_rate;
    sound.rate = rate;
    sound.timeBase = av_q2d(stream->time_base);
    const AVStream* video = format.streams[videoStream];
    sound.videoStart = video->start_time != AV_NOPTS_VALUE ? video->start_time * av_q2d(video->time_base) : 0.0;
    return true;
}

// Takes every decoded sound frame the decoder has and queues it; with `flush`, the resampler's
// tail too. A damaged sound ends the sound only; the pictures play on. False when cancelled.
bool MovieDecoder::DecodeSound(SoundStream& sound, bool flush)
{
    AVFrame* frame = sound.frame.get();
    for (;;)
    {
        const int received = avcodec_receive_frame(sound.decoder.get(), frame);
        if (received == AVERROR(EAGAIN))
            return true;
        // Covers both the normal end of the stream and a decoding error; either way the sound ends
        // below.
        if (received < 0)
            break;
        // The resampler was built for one input format, and other data would be misread.
        if (frame->format != sound.inFormat || frame->sample_rate != sound.inRate ||
            frame->ch_layout.nb_channels != sound.inChannels)
        {
            av_frame_unref(frame);
            EndSound(sound);
            return true;
        }
        if (!sound.placed)
        {
            sound.placed = true;
            const int64_t stamp = frame->best_effort_timestamp;
            const double start = stamp != AV_NOPTS_VALUE ? stamp * sound.timeBase - sound.videoStart : 0.0;
            // Positive means the sound starts late and silence is queued first; negative means
            // early sound to drop. At 48000 Hz, a start of 0.5 s gives 24000 frames of silence,
            // and -0.1 s gives 4800 to drop.
            const int64_t offset = std::llround(start * sound.rate);
            // No longer than the sound the queue may hold, so a damaged stamp cannot freeze the
            // pictures while silence drains; a second at a time, as the queue takes it.
            const int64_t longest = static_cast<int64_t>(kMostQueuedAudioSeconds) * sound.rate;
            const std::vector<float> silence(static_cast<size_t>(sound.rate) * kAudioChannels);
            for (int64_t left = std::min(offset, longest); left > 0; left -= sound.rate)
                if (!PushAudio(silence.data(), static_cast<size_t>(std::min<int64_t>(left, sound.rate))))
                    return false;
            sound.toDrop = offset < 0 ? -offset : 0;
        }
        // An upper bound that includes samples held inside the resampler; the count actually
        // written is what swr_convert returns.
        const int room = swr_get_out_samples(sound.resampler.get(), frame->nb_samples);
        sound.converted.resize(static_cast<size_t>(std::max(room, 0)) * kAudioChannels);
        uint8_t* out = reinterpret_cast<uint8_t*>(sound.converted.data());
        const int made = swr_convert(sound.resampler.get(), &out, room, const_cast<const uint8_t**>(frame->extended_data),
                                     frame->nb_samples);
        av_frame_unref(frame);
        if (made < 0)
            break;
        // The drop may span several frames: with 4800 to drop and 1024 made, nothing is queued and
        // 3776 remain for the next ones.
        const int64_t dropped = std::min<int64_t>(sound.toDrop, made);
        sound.toDrop -= dropped;
        if (!PushAudio(sound.converted.data() + dropped * kAudioChannels, static_cast<size_t>(made - dropped)))
            return false;
    }
    if (flush && sound.index >= 0)
    {
        // Without new input, the resampler gives up the samples it still holds back.
        const int room = swr_get_out_samples(sound.resampler.get(), 0);
        sound.converted.resize(static_cast<size_t>(std::max(room, 0)) * kAudioChannels);
        uint8_t* out = reinterpret_cast<uint8_t*>(sound.converted.data());
        const int made = room > 0 ? swr_convert(sound.resampler.get(), &out, room, nullptr, 0) : 0;
        if (made > sound.toDrop && !PushAudio(sound.converted.data() + sound.toDrop * kAudioChannels,
                                              static_cast<size_t>(made - sound.toDrop)))
            return false;
    }
    EndSound(sound);
    return true;
}

bool MovieDecoder::Probe(const Source& source, MovieInfo& info, std::string& error,
                         const std::atomic<bool>* cancelled)
{
    const std::atomic<bool> never{false};
    // Without a caller's flag, only the stall deadline can end the open.
    Interrupt interrupt{cancelled ? cancelled : &never, Clock::now() + StallOf(source)};
    FormatContext format;
    const AVCodec* codec = nullptr;
    int stream = -1;
    if (!OpenInput(source, interrupt, format, codec, stream, error))
        return false;
    info.playable = stream >= 0;
    if (info.playable)
    {
        // Taken from the container's stream parameters; no picture is decoded to confirm them.
        info.width = format->streams[stream]->codecpar->width;
        info.height = format->streams[stream]->codecpar->height;
    }
    info.duration = DurationOf(*format);
    info.audioTracks = 0;
    // Counts every audio stream, including any that could not be decoded.
    for (unsigned int i = 0; i < format->nb_streams; ++i)
        info.audioTracks += format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO ? 1 : 0;
    return true;
}

// The source arrives by value, so the caller's copy may go away while the thread runs.
void MovieDecoder::Run(Source source)
{
    const Clock::duration stall = StallOf(source);
    Interrupt interrupt{&m_Cancelled, Clock::now() + stall};
    FormatContext format;
    const AVCodec* codec = nullptr;
    int stream = -1;
    std::string error;
    if (!OpenInput(source, interrupt, format, codec, stream, error))
        return Finish(error);
    if (stream < 0)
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
    // Written as a negated range so that a value that is not a number also falls back to 1/30.
    if (!(frameDuration >= 1.0 / 240.0 && frameDuration <= 1.0))
        frameDuration = 1.0 / 30.0;
    if (const double duration = DurationOf(*format); duration > 0)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Duration = duration;
    }
    SoundStream sound;
    // A rate of 0 skips the opening, and readers waiting for the sound are released at once.
    SetSound(source.audioRate > 0 && OpenSound(*format, stream, source.audioRate, sound) ? Sound::kPresent
                                                                                          : Sound::kNone);
    // Laid out from that far into the movie, the sound before it is dropped.
    sound.videoStart += source.soundFrom;
    MediaPacket packet(av_packet_alloc());
    MediaFrame decoded(av_frame_alloc());
    if (!packet || !decoded)
        return Finish("out of memory");

    bool haveFirst = false;
    int64_t first = 0;
    // One frame before zero, so that a first frame without a stamp lands at time 0.
    double lastTime = -frameDuration;
    int frames = 0;
    bool draining = false;
    // When pictures are not wanted, video packets are discarded and the loop runs until the file
    // and its sound are through.
    bool pictureDone = !source.pictures;
    for (;;)
    {
        if (m_Cancelled)
            return Finish(std::string());
        int sent = 0;
        if (!draining)
        {
            // Renewed for each read, so the timeout limits one stall and not the whole movie.
            interrupt.deadline = Clock::now() + stall;
            const int read = av_read_frame(format.get(), packet.get());
            if (read == AVERROR_EOF)
            {
                draining = true;
                // A null packet tells a decoder that no more input follows, so it releases the
                // frames it was holding for reordering.
                sent = avcodec_send_packet(decoder.get(), nullptr);
                if (sound.index >= 0)
                    avcodec_send_packet(sound.decoder.get(), nullptr);
            }
            else if (read < 0)
                return Finish(m_Cancelled ? std::string() : "cannot read: " + MediaErrorText(read));
            else
            {
                if (packet->stream_index == stream && !pictureDone)
                    sent = avcodec_send_packet(decoder.get(), packet.get());
                else if (packet->stream_index == sound.index && sound.index >= 0 &&
                         avcodec_send_packet(sound.decoder.get(), packet.get()) < 0)
                    EndSound(sound);
                // The decoders keep their own reference to what they were sent, so the packet is
                // released whichever way it went.
                av_packet_unref(packet.get());
            }
        }
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return Finish("damaged video data: " + MediaErrorText(sent));
        // Emptied after each packet, so that the decoder has room for the next one.
        while (!pictureDone)
        {
            const int received = avcodec_receive_frame(decoder.get(), decoded.get());
            if (received == AVERROR(EAGAIN) && !draining)
                break;
            // While draining, a decoder that asks for input will get none, so that counts as the
            // end too and the loop cannot spin.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            {
                pictureDone = true;
                break;
            }
            if (received < 0)
                return Finish("damaged video data: " + MediaErrorText(received));
            // Checked before the copy, which relies on the layout; the size limit keeps one frame
            // to about 25 MB at 4096x4096.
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
            // After a frame at 1.00 with a duration of 0.04, a stamp that gives 0.98 becomes 1.04,
            // and so does one at 50 under a 10 second stall. The negated test also rejects a value
            // that is not a number.
            if (!(time > lastTime) || time - lastTime > source.stallTimeoutSeconds)
                time = lastTime + frameDuration;
            frame->time = lastTime = time;
            frame->duration = frameDuration;
            av_frame_unref(decoded.get());
            if (!Push(std::move(frame)))
                return Finish(std::string());
            // Tested after the push, so exactly maxFrames pictures are queued; the sound stops
            // with them.
            if (source.maxFrames > 0 && ++frames >= source.maxFrames)
                return Finish(std::string());
        }
        // Runs after the pictures on each pass; once draining, it also flushes the resampler
        // before the worker ends.
        if (sound.index >= 0 && !DecodeSound(sound, draining))
            return Finish(std::string());
        if (draining && pictureDone)
            return Finish(std::string());
    }
}
