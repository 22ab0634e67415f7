#pragma once
// What one camera of the host sees: its video file, decoded through MovieDecoder (so only the
// decoder's listed protocols and formats open), played in a loop from the start of the capture,
// each frame scaled and turned into BGRA with libswscale at the size the capture asks for. Its
// frames are read by time, so on the host's virtual clock every run sees the same ones. One
// thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Host/MovieDecoder.h"
#include "Kits/Host/PixelBuffer.h"

struct SwsContext;

using CameraFrame = PixelBuffer;

// Turns decoded frames into BGRA of any size, keeping its libswscale context between frames of one
// size.
class CameraFrameScaler
{
public:
    CameraFrameScaler() = default;
    ~CameraFrameScaler();
    CameraFrameScaler(const CameraFrameScaler&) = delete;
    CameraFrameScaler& operator=(const CameraFrameScaler&) = delete;

    // False for a size outside 1 to the decoder's largest side.
    bool Scale(const MovieFrame& frame, int width, int height, CameraFrame& out);

private:
    SwsContext* m_Context = nullptr;
    std::vector<uint8_t> m_Rows;
};

class CameraSource
{
public:
    CameraSource() = default;
    CameraSource(const CameraSource&) = delete;
    CameraSource& operator=(const CameraSource&) = delete;

    // Decodes the first frame to learn the video's size. False, with the reason, when the file
    // cannot be opened or holds no frame it can decode.
    bool Open(const std::string& video, std::string& error);
    int GetVideoWidth() const { return m_VideoWidth; }
    int GetVideoHeight() const { return m_VideoHeight; }

    // The frame due `seconds` after the capture started, scaled to width x height (each 1 to the
    // decoder's largest side), when it differs from the one given last; false otherwise. With
    // `wait`, first waits for the decoder (see MovieDecoder::TakeFrameDue).
    bool FrameAt(double seconds, bool wait, int width, int height, CameraFrame& out);

private:
    void Restart();

    MovieDecoder::Source m_Source;
    std::unique_ptr<MovieDecoder> m_Decoder;
    std::unique_ptr<MovieFrame> m_Pending;
    int m_VideoWidth = 0;
    int m_VideoHeight = 0;
    // The loop now playing began this many seconds after the capture; one loop lasts m_Period.
    double m_LoopStart = 0.0;
    double m_Period = 0.0;
    bool m_Failed = false;
    CameraFrameScaler m_Scaler;
};
