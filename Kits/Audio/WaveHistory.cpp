/*
 * Keeps a ring of the latest 16384 stereo frames and reads from it one channel's waveform or its
 * magnitude spectrum. The ring is allocated by the first accepted request, and until then Record
 * returns at once, so a history nobody asks for costs no copying. Read and Spectrum check their
 * arguments and then share ReadUnchecked, which lays the samples before the cursor out in time
 * order. Spectrum goes on to window them and transform them in place.
 */
#include "Kits/Audio/WaveHistory.h"

#include <cmath>
#include <complex>

#include "Kits/Audio/System.h"

namespace AudioKit
{
namespace
{
float WindowWeight(FFTWindow window, size_t i, size_t n)
{
    // Runs from 0 at the first sample to 1 at the last, so n must be above 1. The triangle then
    // weighs 0, 1 and 0 at the start, middle and end; Hamming keeps 0.08 at both ends.
    const double x = static_cast<double>(i) / static_cast<double>(n - 1);
    const double pi2 = 2.0 * M_PI;
    switch (window)
    {
        case kFFTWindowTriangle: return static_cast<float>(1.0 - std::fabs(2.0 * x - 1.0));
        case kFFTWindowHamming: return static_cast<float>(0.54 - 0.46 * std::cos(pi2 * x));
        case kFFTWindowHanning: return static_cast<float>(0.5 - 0.5 * std::cos(pi2 * x));
        case kFFTWindowBlackman:
            return static_cast<float>(0.42 - 0.5 * std::cos(pi2 * x) + 0.08 * std::cos(2.0 * pi2 * x));
        case kFFTWindowBlackmanHarris:
            return static_cast<float>(0.35875 - 0.48829 * std::cos(pi2 * x) + 0.14128 * std::cos(2.0 * pi2 * x) -
                                      0.01168 * std::cos(3.0 * pi2 * x));
        default: return 1.0f;
    }
}

// In place, radix 2; n is a power of two.
void Transform(std::vector<std::complex<float>>& data)
{
    const size_t n = data.size();
    // Puts the data in bit-reversed order; j counts along with i but carries from the top bit
    // down. For n = 8, i = 1, 2, 3, 4 gives j = 4, 2, 6, 1. Swapping only when i < j keeps a pair
    // from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const std::complex<float> step = std::polar(1.0f, static_cast<float>(-2.0 * M_PI / length));
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<float> w(1.0f, 0.0f);
            for (size_t k = 0; k < length / 2; ++k, w *= step)
            {
                // Both inputs are copied out first, because the two results overwrite the same
                // slots.
                const std::complex<float> even = data[start + k];
                const std::complex<float> odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
            }
        }
    }
}
}  // namespace

void WaveHistory::Clear()
{
    // An empty vector also means that recording is off, so Record ignores blocks until the next
    // request allocates the ring again.
    m_Frames.clear();
    m_Frames.shrink_to_fit();
    m_Cursor = 0;
}

void WaveHistory::Record(const float* frames, unsigned int count)
{
    if (m_Frames.empty())
        return;
    for (unsigned int i = 0; i < count; ++i)
    {
        m_Frames[m_Cursor * 2] = frames[i * 2];
        m_Frames[m_Cursor * 2 + 1] = frames[i * 2 + 1];
        m_Cursor = m_Cursor + 1 == static_cast<size_t>(kMaxSamples) ? 0 : m_Cursor + 1;
    }
}

void WaveHistory::ReadUnchecked(float* out, int count, int channelOffset)
{
    if (m_Frames.empty())
    {
        m_Frames.assign(static_cast<size_t>(kMaxSamples) * System::kOutputChannels, 0.0f);
        m_Cursor = 0;
    }
    const size_t capacity = kMaxSamples;
    // The cursor is one past the newest frame. Capacity is added before subtracting so the
    // unsigned value cannot wrap below zero: cursor 10 and count 64 start at 16330 and run through
    // the wrap to frame 9.
    size_t frame = (m_Cursor + capacity - static_cast<size_t>(count)) % capacity;
    for (int i = 0; i < count; ++i, frame = frame + 1 == capacity ? 0 : frame + 1)
        out[i] = m_Frames[frame * System::kOutputChannels + channelOffset];
}

Result WaveHistory::Read(float* samples, int count, int channelOffset)
{
    if (!samples || count <= 0 || count > kMaxSamples || channelOffset < 0 || channelOffset >= System::kOutputChannels)
        return kErrInvalidParam;
    ReadUnchecked(samples, count, channelOffset);
    return kOK;
}

Result WaveHistory::Spectrum(float* bands, int count, int channelOffset, FFTWindow window)
{
    // The upper limit follows from the ring: 8192 bands need 16384 samples, exactly its capacity.
    // The bit test is zero only for powers of two, which Transform relies on.
    if (!bands || count < 64 || count > 8192 || (count & (count - 1)) || channelOffset < 0 ||
        channelOffset >= System::kOutputChannels || window < kFFTWindowRect || window > kFFTWindowBlackmanHarris)
        return kErrInvalidParam;
    std::vector<float> wave(static_cast<size_t>(count) * 2);
    ReadUnchecked(wave.data(), count * 2, channelOffset);
    std::vector<std::complex<float>> data(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        data[i] = wave[i] * WindowWeight(window, i, wave.size());
    // The input is real, so the upper half of the result mirrors the lower and only the first
    // `count` bins are read out.
    Transform(data);
    // Through the rectangular window a full-scale sine at a band's centre reads 1.
    for (int i = 0; i < count; ++i)
        bands[i] = std::abs(data[static_cast<size_t>(i)]) * 2.0f / static_cast<float>(wave.size());
    return kOK;
}
}  // namespace AudioKit
