/*
 * Turns a URL into a movie source, probes it on a worker or in place, and reads a loaded file's
 * pictures one by one. The probe's result is stored under the asset's mutex before the completion
 * is posted to the main queue. A reader copies the asset's source, so it does not depend on the
 * asset afterwards; it probes the file again, starts its own decoder, and its status then decides
 * what each call may do.
 */
#include "Kits/Host/MovieAsset.h"

#include <cctype>

#include "Kits/Host/MainQueue.h"

namespace
{
// A movie that has not opened within this long fails to load.
constexpr double kLoadStallSeconds = 10.0;
}  // namespace

bool MovieAsset::HasScheme(const std::string& url, const char* scheme)
{
    size_t i = 0;
    for (; scheme[i]; ++i)
        if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
            return false;
    return url.size() > i;
}

std::shared_ptr<MovieAsset> MovieAsset::FromURL(const std::string& url)
{
    MovieDecoder::Source source;
    source.stallTimeoutSeconds = kLoadStallSeconds;
    if (HasScheme(url, "file://"))
        source.location = url.substr(7);
    else if (HasScheme(url, "http://") || HasScheme(url, "https://"))
    {
        source.location = url;
        source.network = true;
    }
    else
        return nullptr;
    return std::shared_ptr<MovieAsset>(new MovieAsset(std::move(source)));
}

MovieAsset::~MovieAsset()
{
    // An address still opening would hold the main thread until it stalls.
    m_Cancelled = true;
    if (m_Worker.joinable())
        m_Worker.join();
}

void MovieAsset::LoadValuesAsynchronously(MainQueue& queue, std::function<void()> done, bool wait)
{
    if (m_Started)
        return;
    m_Started = true;
    // The completion holds no reference: the asset may go first, and must not end on the worker.
    std::weak_ptr<MovieAsset> weak = shared_from_this();
    auto post = [&queue, weak, done] {
        // The lock's temporary reference ends with the condition, so none is held while done runs
        // and done may itself release the asset.
        queue.Post([weak, done] {
            if (weak.lock())
                done();
        });
    };
    if (wait)
    {
        Load();
        post();
        return;
    }
    // The raw this stays valid because the destructor joins the worker before the members go.
    m_Worker = std::thread([this, post] {
        Load();
        post();
    });
}

void MovieAsset::Load()
{
    MovieDecoder::MovieInfo info;
    std::string error;
    // Probed without the mutex, so IsLoaded and GetError do not block while a slow address opens.
    const bool opened = MovieDecoder::Probe(m_Source, info, error, &m_Cancelled);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Info = info;
    m_Loaded = opened;
    m_Error = opened ? std::string() : error;
}

bool MovieAsset::IsLoaded() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Loaded;
}

std::string MovieAsset::GetError() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Error;
}

std::unique_ptr<MovieAssetReader> MovieAssetReader::Create(const MovieAsset& asset, std::string& error)
{
    // IsLoaded is checked before GetInfo, as the info is read without a lock and is settled only
    // once loading has finished.
    if (!asset.IsFileURL() || !asset.IsLoaded() || !asset.GetInfo().playable)
    {
        error = asset.IsFileURL() ? "the movie " + asset.GetSource().location + " has not loaded a video track"
                                  : "only files are read";
        return nullptr;
    }
    MovieDecoder::Source source = asset.GetSource();
    source.audioRate = 0;
    return std::unique_ptr<MovieAssetReader>(new MovieAssetReader(source));
}

bool MovieAssetReader::StartReading()
{
    // A reader starts once: a repeated call gives true while reading, and false after it
    // completed, failed or was cancelled.
    if (m_Status != Status::kUnknown)
        return m_Status == Status::kReading;
    // The file may have gone since the asset loaded: that shows here, not at the first sample.
    MovieDecoder::MovieInfo info;
    if (!MovieDecoder::Probe(m_Source, info, m_Error))
    {
        m_Status = Status::kFailed;
        return false;
    }
    m_Decoder = std::make_unique<MovieDecoder>();
    m_Decoder->Start(m_Source);
    m_Status = Status::kReading;
    return true;
}

void MovieAssetReader::CancelReading()
{
    if (m_Decoder)
        m_Decoder->Cancel();
    m_Status = Status::kCancelled;
}

std::unique_ptr<VideoSample> MovieAssetReader::CopyNextSampleBuffer()
{
    if (m_Status != Status::kReading)
        return nullptr;
    std::unique_ptr<MovieFrame> frame = m_Decoder->TakeNextFrame();
    if (!frame)
    {
        // No frame means either the end or a failure; only the decoder's error text tells them
        // apart, and an empty one means completed.
        m_Error = m_Decoder->GetError();
        m_Status = m_Error.empty() ? Status::kCompleted : Status::kFailed;
        return nullptr;
    }
    auto sample = std::make_unique<VideoSample>();
    // Seconds become whole microsecond ticks: a frame at 0.5 gives 500000 / 1000000.
    sample->presentationTime = MediaTimeWithSeconds(frame->time, kMediaTimescale);
    sample->imageBuffer = std::make_shared<PixelBuffer>();
    if (!m_Scaler.Scale(*frame, frame->width, frame->height, *sample->imageBuffer))
    {
        m_Error = "a picture could not be turned into BGRA";
        m_Status = Status::kFailed;
        m_Decoder->Cancel();
        return nullptr;
    }
    return sample;
}
