#pragma once
// Reads one movie on a worker thread of its own, over libavformat and libavcodec: opens the file
// or the http(s) address, demuxes its first video stream and decodes it into planar Y, U and V
// frames with their presentation times (seconds from the first frame), queued for the main
// thread, and, when asked, its sound into stereo floats that start at the first frame's time (or
// later), queued for the mixer. Only the listed protocols and container formats are opened, so an
// address or a damaged file cannot reach pipes, other files or playlists. Opening and every later
// read give up after the stall timeout; Cancel (and the destructor) stop the worker at its next
// step. Taking frames is the main thread's; the worker touches nothing but its queue.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVFormatContext;

struct MovieFrame
{
    // Seconds after the movie's first frame, and how long it is meant to stay.
    double time = 0.0;
    double duration = 0.0;
    int width = 0;
    int height = 0;
    // Y at full size, U and V at half size rounded up; rows packed without padding.
    std::vector<uint8_t> planes[3];
    int planeWidth[3] = {};
    int planeHeight[3] = {};
};

class MovieDecoder
{
public:
    struct Source
    {
        // A file path, or an address when `network` is set.
        std::string location;
        bool network = false;
        double stallTimeoutSeconds = 10.0;
        // Decoding stops after this many frames; 0 decodes them all.
        int maxFrames = 0;
        // The sound's rate: the best audio stream is decoded at this rate; 0 leaves the sound out.
        int audioRate = 0;
        // The sound starts this many seconds into the movie.
        double soundFrom = 0.0;
        // False: no picture is decoded, the sound alone is read.
        bool pictures = true;
    };

    // What opening a movie tells before any frame is decoded.
    struct MovieInfo
    {
        double duration = 0.0;
        int width = 0;
        int height = 0;
        int audioTracks = 0;
        // It has a video stream that can be decoded.
        bool playable = false;
    };
    // Opens the source as Start would, on the calling thread: false, with the reason, when it
    // cannot be opened or its streams cannot be read, or once `cancelled` is set.
    static bool Probe(const Source& source, MovieInfo& info, std::string& error,
                      const std::atomic<bool>* cancelled = nullptr);

    static constexpr int kAudioChannels = 2;

    // The largest frame side taken; bigger streams end as damaged.
    static constexpr int kMaxFrameSide = 4096;

    MovieDecoder() = default;
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Starts the worker; a decoder runs once.
    void Start(const Source& source);
    void Cancel();

    // The latest frame due at `time` (earlier ones are dropped), or null when none is. With
    // `wait`, first waits until the worker has shown whether a later frame exists, so that a run
    // on the virtual clock sees the same frames whatever the worker's speed.
    std::unique_ptr<MovieFrame> TakeFrameDue(double time, bool wait);
    // The next frame in order, waiting for the worker; null once it has ended and every frame
    // was taken. Sound left unread while it waits is passed over once its queue is full.
    std::unique_ptr<MovieFrame> TakeNextFrame();
    // The worker has ended and every frame was taken.
    bool IsFinished();
    // Why the worker ended early; empty after a whole movie. Valid once IsFinished().
    std::string GetError();
    // The movie's length in seconds as its file gives it; 0 until opened or when unknown.
    double GetDuration();

    // The next `frames` stereo frames of the sound, silence where there is none yet; sound that
    // comes later than its time was read is dropped, so the rest keeps its place. With `wait`,
    // first waits until the worker has decoded them, has ended or has found no sound to decode,
    // so that a mix on the virtual clock is the same whatever the worker's speed. Any thread.
    void ReadAudio(float* dst, unsigned int frames, bool wait);

private:
    enum class Sound
    {
        kUnknown,
        kNone,
        kPresent,
    };
    struct SoundStream;

    void Run(Source source);
    void Finish(const std::string& error);
    bool Push(std::unique_ptr<MovieFrame> frame);
    void SetSound(Sound sound);
    // The sound stream is done with, ended or given up.
    void EndSound(SoundStream& sound);
    bool PushAudio(const float* samples, size_t frames);
    // The sound queued before the worker waits, and the most it queues while frames are wanted.
    size_t QueuedAudio() const;
    size_t MostQueuedAudio() const;
    static bool OpenSound(AVFormatContext& format, int videoStream, int rate, SoundStream& sound);
    bool DecodeSound(SoundStream& sound, bool flush);

    std::thread m_Worker;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<std::unique_ptr<MovieFrame>> m_Frames;
    // Interleaved stereo. A reader waiting for one queue lets the worker fill the other past its
    // bound, so a file that stores its sound far from its pictures cannot stall both.
    std::deque<float> m_Audio;
    // Stereo frames of the sound's time line handed to the reader (the silence given where none
    // was decoded yet counts) and made by the worker: what comes after its time is dropped.
    uint64_t m_AudioRead = 0;
    uint64_t m_AudioMade = 0;
    Sound m_Sound = Sound::kUnknown;
    int m_AudioRate = 0;
    double m_Duration = 0.0;
    bool m_FramesWanted = false;
    bool m_AudioWanted = false;
    std::atomic<bool> m_Cancelled{false};
    bool m_WorkerDone = false;
    std::string m_Error;
};
