/*
 * Plays a video file as an endless camera picture, read by time. Opening decodes the first frame
 * for its size and keeps it until it is due. Later reads turn capture time into time within the
 * current loop, and when the decoder has finished and the loop's length has passed, a new decoder
 * starts the next loop. The frame due is scaled into padded, aligned rows and then copied out
 * packed.
 */
#include "Kits/Host/CameraSource.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace
{
constexpr double kFirstFrameTimeout = 10.0;
constexpr size_t kScaleAlignment = 64;
}  // namespace

CameraFrameScaler::~CameraFrameScaler()
{
    sws_freeContext(m_Context);
}

void CameraSource::Restart()
{
    // Looping means a new decoder on the same stored source; assigning it destroys the old one.
    m_Decoder = std::make_unique<MovieDecoder>();
    m_Decoder->Start(m_Source);
}

bool CameraSource::Open(const std::string& video, std::string& error)
{
    m_Source = MovieDecoder::Source();
    m_Source.location = video;
    m_Source.stallTimeoutSeconds = kFirstFrameTimeout;
    Restart();
    m_Pending = m_Decoder->TakeFrameDue(0.0, true);
    if (!m_Pending)
    {
        const std::string reason = m_Decoder->GetError();
        error = "the camera's video " + video + " " + (reason.empty() ? "holds no frame" : "cannot be played: " + reason);
        // Without a decoder, FrameAt returns false from its first check.
        m_Decoder.reset();
        return false;
    }
    m_VideoWidth = m_Pending->width;
    m_VideoHeight = m_Pending->height;
    // The end of the latest frame taken. It grows as frames are taken and is the loop's length
    // once the decoder has finished.
    m_Period = m_Pending->time + m_Pending->duration;
    return true;
}

bool CameraSource::FrameAt(double seconds, bool wait, int width, int height, CameraFrame& out)
{
    if (!m_Decoder)
        return false;
    std::unique_ptr<MovieFrame> due;
    // The frame Open decoded is handed out once; a newer one due at the same tick replaces it
    // below.
    if (m_Pending && m_Pending->time <= seconds - m_LoopStart)
        due = std::move(m_Pending);
    // At most one loop ends per call: the next one starts where this one stopped.
    for (int loops = 0; loops < 2 && !m_Failed; ++loops)
    {
        if (std::unique_ptr<MovieFrame> frame = m_Decoder->TakeFrameDue(seconds - m_LoopStart, wait))
        {
            m_Period = frame->time + frame->duration;
            due = std::move(frame);
        }
        // The last frame stays up for its full duration. For a 2.0 s video read at 2.01, the loop
        // start becomes 2.0 and the second pass asks the new decoder for 0.01.
        if (!m_Decoder->IsFinished() || seconds - m_LoopStart < m_Period)
            break;
        // A video damaged past its first frame keeps showing what it showed.
        if (!m_Decoder->GetError().empty())
            m_Failed = true;
        else
        {
            // Advances by the video's length, not to the current time, so a late tick does not
            // shift the following loops.
            m_LoopStart += m_Period;
            Restart();
        }
    }
    return due && m_Scaler.Scale(*due, width, height, out);
}

bool CameraFrameScaler::Scale(const MovieFrame& frame, int width, int height, CameraFrame& out)
{
    if (width < 1 || height < 1 || width > MovieDecoder::kMaxFrameSide || height > MovieDecoder::kMaxFrameSide)
        return false;
    // Reuses the context if sizes and formats match; otherwise it frees the old one and makes
    // another, so the result must replace m_Context even when null.
    m_Context = sws_getCachedContext(m_Context, frame.width, frame.height, AV_PIX_FMT_YUV420P, width, height,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_Context)
        return false;
    // libswscale's vector code writes whole blocks past the end of a narrow row (16 bytes for a
    // 2-pixel row): it draws into rows of a 64-byte multiple with a spare row, copied out packed.
    const size_t stride = (size_t(width) * 4 + kScaleAlignment - 1) / kScaleAlignment * kScaleAlignment;
    // A width of 100 needs 400 bytes a row and gets a stride of 448. Beyond the spare row, 64 more
    // bytes leave room for the alignment shift below.
    m_Rows.resize(stride * size_t(height + 1) + kScaleAlignment);
    // Moves forward 1 to 64 bytes: an address 16 past a boundary moves 48, one already aligned
    // moves a full 64.
    uint8_t* rows = m_Rows.data() + (kScaleAlignment - reinterpret_cast<uintptr_t>(m_Rows.data()) % kScaleAlignment);
    const uint8_t* planes[4] = {frame.planes[0].data(), frame.planes[1].data(), frame.planes[2].data(), nullptr};
    const int strides[4] = {frame.planeWidth[0], frame.planeWidth[1], frame.planeWidth[2], 0};
    uint8_t* destination[4] = {rows, nullptr, nullptr, nullptr};
    const int destinationStrides[4] = {static_cast<int>(stride), 0, 0, 0};
    // The result is the number of rows written; fewer than asked is a failure, and `out` is still
    // untouched.
    if (sws_scale(m_Context, planes, strides, 0, frame.height, destination, destinationStrides) != height)
        return false;
    out.width = width;
    out.height = height;
    out.bytesPerRow = width * 4;
    out.bgra.resize(size_t(out.bytesPerRow) * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(&out.bgra[size_t(row) * out.bytesPerRow], rows + size_t(row) * stride, size_t(out.bytesPerRow));
    return true;
}
