#pragma once
// The platform's movie assets, readers and samples. An asset is a movie named by a URL (a file
// URL, or an http(s) address), whose tracks and playability load on a worker thread of its own;
// the completion runs on the main queue. A reader turns a file asset's video track into samples,
// in order, each picture in BGRA with its presentation time. Main thread only, but for the worker.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Kits/Host/CameraSource.h"
#include "Kits/Host/MediaTime.h"
#include "Kits/Host/MovieDecoder.h"
#include "Kits/Host/PixelBuffer.h"

class MainQueue;

class MovieAsset : public std::enable_shared_from_this<MovieAsset>
{
public:
    // Null for a text that is no file, http or https URL.
    static std::shared_ptr<MovieAsset> FromURL(const std::string& url);
    // The URL starts with the lower-case scheme (in any letter case) and has more after it.
    static bool HasScheme(const std::string& url, const char* scheme);
    ~MovieAsset();
    MovieAsset(const MovieAsset&) = delete;
    MovieAsset& operator=(const MovieAsset&) = delete;

    // Opens the movie on the worker and posts `done` to the queue once it knows; with `wait` (the
    // virtual clock, so that runs repeat) opens it before returning, `done` still on a later turn.
    // An asset loads once (later calls do nothing); `done` does not run once the asset is gone.
    void LoadValuesAsynchronously(MainQueue& queue, std::function<void()> done, bool wait);
    // After `done`: false, with the reason, when the movie could not be opened or read.
    bool IsLoaded() const;
    std::string GetError() const;
    const MovieDecoder::MovieInfo& GetInfo() const { return m_Info; }
    bool IsFileURL() const { return !m_Source.network; }
    const MovieDecoder::Source& GetSource() const { return m_Source; }

private:
    explicit MovieAsset(MovieDecoder::Source source) : m_Source(std::move(source)) {}
    void Load();

    const MovieDecoder::Source m_Source;
    std::thread m_Worker;
    std::atomic<bool> m_Cancelled{false};
    bool m_Started = false;
    mutable std::mutex m_Mutex;
    bool m_Loaded = false;
    std::string m_Error;
    // Written by the worker before the completion is posted, read only after it.
    MovieDecoder::MovieInfo m_Info;
};

// A picture of the video track and when it is shown.
struct VideoSample
{
    MediaTime presentationTime;
    std::shared_ptr<PixelBuffer> imageBuffer;
};

class MovieAssetReader
{
public:
    enum class Status
    {
        kUnknown,
        kReading,
        kCompleted,
        kFailed,
        kCancelled,
    };

    // Null, with the reason, for an asset that is not a loaded, playable file.
    static std::unique_ptr<MovieAssetReader> Create(const MovieAsset& asset, std::string& error);

    // False, with the reason in GetError, when the file cannot be opened now.
    bool StartReading();
    void CancelReading();
    Status GetStatus() const { return m_Status; }
    // The next sample, waiting for the decoder; null at the end (completed) or on a failure
    // (failed, with the reason in GetError).
    std::unique_ptr<VideoSample> CopyNextSampleBuffer();
    const std::string& GetError() const { return m_Error; }

private:
    explicit MovieAssetReader(const MovieDecoder::Source& source) : m_Source(source) {}

    MovieDecoder::Source m_Source;
    std::unique_ptr<MovieDecoder> m_Decoder;
    CameraFrameScaler m_Scaler;
    Status m_Status = Status::kUnknown;
    std::string m_Error;
};
