/*
 * Writes a small MP4 for tests, made of flat colours or given pictures, with an optional tone
 * whose loudness changes from shot to shot. Each track is set up before the header is written;
 * then a loop over the video frames encodes one picture and as much sound as is due by its end.
 * Both tracks send their packets through Encode into the same muxer, and a missing track is a null
 * encoder that is passed over. At the end both encoders are drained before the trailer. FFmpeg's
 * negative result codes stop the work and become the error text.
 */
#include "Kits/Host/Testing/MovieFixture.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Kits/Host/MediaHandles.h"

extern "C" {
#include <libavutil/log.h>
}

namespace
{
// Freeing the context does not close its file, so that is done first. On returns before avio_open,
// pb is still null and there is nothing to close.
struct OutputCloser
{
    void operator()(AVFormatContext* context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

uint8_t Clamp(double value)
{
    return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

// Sends a frame (or the end, for null) and writes every packet the encoder gives back.
int Encode(AVCodecContext* encoder, AVFrame* frame, AVFormatContext* output, AVStream* stream, AVPacket* packet)
{
    // A track that was not asked for counts as success, so callers need not test for it.
    if (!encoder)
        return 0;
    int result = avcodec_send_frame(encoder, frame);
    while (result >= 0)
    {
        result = avcodec_receive_packet(encoder, packet);
        // EAGAIN means that the encoder wants another frame, AVERROR_EOF that it is drained after
        // the null frame. Neither is a failure.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return 0;
        if (result < 0)
            return result;
        // The muxer may change the stream's time base when it writes the header, so the encoder's
        // times must be converted. At 30 frames a second, time 3 becomes 1536 if the stream counts
        // in 1/15360 seconds.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so one packet serves
        // the whole file and both tracks.
        result = av_interleaved_write_frame(output, packet);
    }
    return result;
}
// The MPEG-4 video stream and its encoder; below zero, with the reason, when they cannot be made.
int OpenVideoTrack(AVFormatContext* output, const MovieFixture& fixture, AVStream*& stream, MediaCodecContext& encoder,
                   std::string& error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    stream = codec ? avformat_new_stream(output, nullptr) : nullptr;
    encoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!stream || !encoder)
    {
        error = "no MPEG-4 encoder";
        return AVERROR_ENCODER_NOT_FOUND;
    }
    encoder->width = fixture.width;
    encoder->height = fixture.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, fixture.framesPerSecond};
    encoder->framerate = AVRational{fixture.framesPerSecond, 1};
    // Sets the key frame interval to half a second: 15 frames at 30 a second.
    encoder->gop_size = fixture.framesPerSecond / 2;
    // Without B-frames the packets come out in display order.
    encoder->max_b_frames = 0;
    // Near-lossless: the tests compare colours within the codec's tolerance.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 2;
    // Containers such as MP4 keep the codec's headers apart from the packets. The flag has to be
    // set before the encoder is opened.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(encoder.get(), codec, nullptr);
    // Copied only after opening, which is when the encoder fills in its header data.
    if (result < 0 || (result = avcodec_parameters_from_context(stream->codecpar, encoder.get())) < 0)
    {
        error = "cannot set up the encoder: " + MediaErrorText(result);
        return result;
    }
    stream->time_base = encoder->time_base;
    return 0;
}

// The encoder stays null when the movie has no sound. `written` counts samples of the tone itself,
// without the delay before the sound starts.
struct SoundTrack
{
    AVStream* stream = nullptr;
    MediaCodecContext encoder;
    MediaFrame frame;
    int64_t written = 0;
};

int OpenSoundTrack(AVFormatContext* output, const MovieFixture& fixture, SoundTrack& track)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return AVERROR_ENCODER_NOT_FOUND;
    track.stream = avformat_new_stream(output, nullptr);
    track.encoder.reset(avcodec_alloc_context3(codec));
    if (!track.stream || !track.encoder)
        return AVERROR(ENOMEM);
    AVCodecContext* encoder = track.encoder.get();
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = fixture.sampleRate;
    encoder->bit_rate = 128000;
    av_channel_layout_default(&encoder->ch_layout, 2);
    encoder->time_base = AVRational{1, fixture.sampleRate};
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(encoder, codec, nullptr);
    if (result < 0 || (result = avcodec_parameters_from_context(track.stream->codecpar, encoder)) < 0)
        return result;
    track.stream->time_base = encoder->time_base;
    track.frame.reset(av_frame_alloc());
    if (!track.frame)
        return AVERROR(ENOMEM);
    track.frame->format = AV_SAMPLE_FMT_FLTP;
    // The encoder sets its frame size when it is opened, so the buffer cannot be laid out earlier.
    track.frame->nb_samples = encoder->frame_size;
    track.frame->sample_rate = fixture.sampleRate;
    av_channel_layout_copy(&track.frame->ch_layout, &encoder->ch_layout);
    return av_frame_get_buffer(track.frame.get(), 0);
}

// Encodes the tone up to `until` samples, a whole encoder frame at a time.
int WriteSound(SoundTrack& track, const MovieFixture& fixture, int64_t until, int64_t samplesPerColour,
               AVFormatContext* output, AVPacket* packet)
{
    if (!track.encoder)
        return 0;
    AVFrame* frame = track.frame.get();
    int result = 0;
    // Whole frames overshoot the target, and the surplus carries over to the next call. With
    // frames of 1024 samples and a target of 1470, two are written, giving 2048; a next target of
    // 2940 then needs only one more.
    while (track.written < until && result >= 0)
    {
        // The encoder may still hold a reference to the samples sent last time, which must not be
        // overwritten.
        av_frame_make_writable(frame);
        for (int i = 0; i < frame->nb_samples; ++i)
        {
            const int64_t sample = track.written + i;
            // Picks the shot by sample position: at 44100 samples a colour, sample 50000 belongs
            // to colour 1. Past the end of the loudness list the tone is silent. samplesPerColour
            // must be above zero.
            const size_t colour = static_cast<size_t>(sample / samplesPerColour);
            const float loudness = colour < fixture.loudness.size() ? fixture.loudness[colour] : 0.0f;
            // The phase follows the running sample number, so the wave continues unbroken across
            // encoder frames.
            const float value = loudness * static_cast<float>(std::sin(2.0 * M_PI * kMovieFixtureToneHz * sample /
                                                                       fixture.sampleRate));
            for (int channel = 0; channel < 2; ++channel)
                reinterpret_cast<float*>(frame->data[channel])[i] = value;
        }
        // Only the timestamp is shifted by the start time: 0.5 seconds at 44100 Hz adds 22050. The
        // tone and its loudness steps still count from sample 0.
        frame->pts = track.written + std::llround(fixture.soundStartSeconds * fixture.sampleRate);
        track.written += frame->nb_samples;
        result = Encode(track.encoder.get(), frame, output, track.stream, packet);
    }
    return result;
}

void FillColour(AVFrame* frame, int height, const std::array<uint8_t, 3>& yuv)
{
    for (int plane = 0; plane < 3; ++plane)
    {
        // The chroma planes have half the rows, rounded up, so a height of 5 gives 3. Each row is
        // filled over its full stride, padding included.
        const int rows = plane == 0 ? height : (height + 1) / 2;
        for (int row = 0; row < rows; ++row)
            std::memset(frame->data[plane] + static_cast<ptrdiff_t>(row) * frame->linesize[plane], yuv[plane],
                        frame->linesize[plane]);
    }
}

// Y for every pixel, U and V of each two by two block's mean colour.
void FillPicture(AVFrame* frame, int width, int height, const std::vector<uint8_t>& rgb)
{
    // The source is packed RGB without row padding, whereas the frame's planes have strides of
    // their own. Both sides must be even, or the last chroma row or column would stay unset;
    // WriteMovieFixture checks this.
    auto at = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* pixel = at(x, y);
            frame->data[0][static_cast<ptrdiff_t>(y) * frame->linesize[0] + x] = MovieFixtureYuv({pixel[0], pixel[1], pixel[2]})[0];
        }
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
        {
            std::array<uint8_t, 3> mean{};
            // Adding 2 before dividing by 4 rounds to the nearest: 10, 10, 11 and 11 sum to 42 and
            // give 11, not 10.
            for (int c = 0; c < 3; ++c)
                mean[c] = static_cast<uint8_t>((at(2 * x, 2 * y)[c] + at(2 * x + 1, 2 * y)[c] + at(2 * x, 2 * y + 1)[c] +
                                                at(2 * x + 1, 2 * y + 1)[c] + 2) / 4);
            const std::array<uint8_t, 3> yuv = MovieFixtureYuv(mean);
            frame->data[1][static_cast<ptrdiff_t>(y) * frame->linesize[1] + x] = yuv[1];
            frame->data[2][static_cast<ptrdiff_t>(y) * frame->linesize[2] + x] = yuv[2];
        }
}
}  // namespace

std::vector<std::array<uint8_t, 3>> IntroMovieColours()
{
    static const uint8_t kColours[][3] = {{200, 40, 40}, {40, 180, 60}, {50, 70, 200}, {220, 200, 60}};
    std::vector<std::array<uint8_t, 3>> colours;
    for (const auto& colour : kColours)
        colours.push_back({colour[0], colour[1], colour[2]});
    return colours;
}

// BT.601 conversion in the limited range, with Y from 16 to 235. White gives 235, 128, 128, and
// pure red gives 81, 90, 240.
std::array<uint8_t, 3> MovieFixtureYuv(const std::array<uint8_t, 3>& rgb)
{
    const double r = rgb[0] / 255.0;
    const double g = rgb[1] / 255.0;
    const double b = rgb[2] / 255.0;
    return {Clamp(16.0 + 65.481 * r + 128.553 * g + 24.966 * b), Clamp(128.0 - 37.797 * r - 74.203 * g + 112.0 * b),
            Clamp(128.0 + 112.0 * r - 93.786 * g - 18.214 * b)};
}

bool WriteMovieFixture(const std::string& path, const MovieFixture& fixture, std::string& error)
{
    // Checked before anything is opened, so a bad picture leaves an existing file at the path
    // untouched.
    for (const std::vector<uint8_t>& picture : fixture.pictures)
        if (fixture.width % 2 != 0 || fixture.height % 2 != 0 ||
            picture.size() != static_cast<size_t>(fixture.width) * fixture.height * 3)
        {
            error = "every picture must be " + std::to_string(fixture.width) + " x " + std::to_string(fixture.height) +
                    " RGB pixels, both sides even";
            return false;
        }
    // The encoders' own lines (the AAC encoder's statistics) are not the tests' output; a failure
    // comes back in `error`.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* made = nullptr;
    int result = avformat_alloc_output_context2(&made, nullptr, "mp4", path.c_str());
    if (result < 0 || !made)
    {
        error = "no MP4 muxer: " + MediaErrorText(result);
        return false;
    }
    // From here on each return closes the file and frees the context together with its streams.
    std::unique_ptr<AVFormatContext, OutputCloser> output(made);
    AVStream* stream = nullptr;
    MediaCodecContext encoder;
    if (fixture.video && (result = OpenVideoTrack(output.get(), fixture, stream, encoder, error)) < 0)
        return false;
    SoundTrack sound;
    if (!fixture.loudness.empty() && (result = OpenSoundTrack(output.get(), fixture, sound)) < 0)
    {
        error = "cannot set up the sound encoder: " + MediaErrorText(result);
        return false;
    }
    // The header describes the streams, so both tracks must be set up before it is written.
    if ((result = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0 ||
        (result = avformat_write_header(output.get(), nullptr)) < 0)
    {
        error = "cannot write " + path + ": " + MediaErrorText(result);
        return false;
    }

    MediaFrame frame(av_frame_alloc());
    MediaPacket packet(av_packet_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = fixture.width;
    frame->height = fixture.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
    {
        error = "out of memory";
        return false;
    }
    // Both lengths are rounded separately. At 15 frames a second, 0.5 seconds is 7.5 and becomes 8
    // frames, while at 44100 Hz the loudness changes after 22050 samples. Picture and sound change
    // together when both products are whole.
    const int framesPerColour = static_cast<int>(std::lround(fixture.secondsPerColour * fixture.framesPerSecond));
    const int64_t samplesPerColour = std::llround(fixture.secondsPerColour * fixture.sampleRate);
    int64_t index = 0;
    // Pictures, when given, replace the colours altogether. The frame index runs on across shots,
    // so timestamps never restart.
    const size_t shots = fixture.pictures.empty() ? fixture.colours.size() : fixture.pictures.size();
    for (size_t shot = 0; shot < shots; ++shot)
    {
        for (int i = 0; i < framesPerColour && result >= 0; ++i, ++index)
        {
            av_frame_make_writable(frame.get());
            if (fixture.pictures.empty())
                FillColour(frame.get(), fixture.height, MovieFixtureYuv(fixture.colours[shot]));
            else
                FillPicture(frame.get(), fixture.width, fixture.height, fixture.pictures[shot]);
            frame->pts = index;
            // Without video this does nothing, yet the loop still paces the sound. After frame 0
            // at 30 frames a second and 44100 Hz, the sound is due up to sample 1470.
            result = Encode(encoder.get(), frame.get(), output.get(), stream, packet.get());
            // The sound runs just ahead of the pictures, as a muxer interleaves them.
            if (result >= 0)
                result = WriteSound(sound, fixture, (index + 1) * fixture.sampleRate / fixture.framesPerSecond,
                                    samplesPerColour, output.get(), packet.get());
        }
    }
    // The null frame makes an encoder hand over the packets it still holds. Both tracks must be
    // drained before the trailer, which ends the file.
    if (result >= 0)
        result = Encode(encoder.get(), nullptr, output.get(), stream, packet.get());
    if (result >= 0)
        result = Encode(sound.encoder.get(), nullptr, output.get(), sound.stream, packet.get());
    // The MP4 muxer writes its index here; without it the file cannot be played.
    if (result >= 0)
        result = av_write_trailer(output.get());
    if (result < 0)
    {
        error = "cannot write " + path + ": " + MediaErrorText(result);
        return false;
    }
    return true;
}
