#pragma once
// The last output frames (stereo) of a voice or a channel group, kept from the first request on,
// and the wave data and spectrum read from them. Called with the system's lock held.

#include <cstddef>
#include <vector>

#include "Kits/Audio/AudioKit.h"

namespace AudioKit
{
// Windows for GetSpectrum; callers may hand in any number, which Spectrum refuses.
enum FFTWindow : int
{
    kFFTWindowRect = 0,
    kFFTWindowTriangle = 1,
    kFFTWindowHamming = 2,
    kFFTWindowHanning = 3,
    kFFTWindowBlackman = 4,
    kFFTWindowBlackmanHarris = 5,
};

class WaveHistory
{
public:
    static constexpr int kMaxSamples = 16384;

    bool IsKept() const { return !m_Frames.empty(); }
    void Clear();
    // Mixer side: a block of interleaved stereo frames, when the history is kept.
    void Record(const float* frames, unsigned int count);
    // The last `count` samples of one output channel (0 left, 1 right), oldest first; up to
    // kMaxSamples. The first request starts keeping them, so it answers silence.
    Result Read(float* samples, int count, int channelOffset);
    // Magnitudes of `count` bands (a power of two from 64 to 8192) from 0 to half the output
    // rate, over the last 2 x count samples of the channel, through one of the windows above.
    Result Spectrum(float* bands, int count, int channelOffset, FFTWindow window);

private:
    void ReadUnchecked(float* out, int count, int channelOffset);

    std::vector<float> m_Frames;
    // The next frame to write.
    size_t m_Cursor = 0;
};
}  // namespace AudioKit
