#pragma once
// Where the mix goes, and what drives the mixer. Headless runs hand the kit a clock (the host's
// virtual frame clock): every System::Update mixes exactly the samples up to the clock's time
// before it returns, so the DSP clock and channel positions advance by the frame. Without a
// clock the mixer runs in real time: SDL's audio callback pulls the mix, or, for the file and
// silent outputs, the kit's own thread paces itself by the monotonic clock. Either way the mix
// is computed on a kit thread, never on the caller's.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace AudioKit
{
enum class OutputDevice
{
    kNone,     // mixed and dropped
    kWavFile,  // 16-bit stereo PCM
    kSdl,      // SDL2 audio (SDL_AUDIODRIVER picks the driver)
};

// A record driver: its name and the WAV file it records from.
struct RecordDevice
{
    std::string name;
    std::string wavPath;
};

struct OutputSettings
{
    OutputDevice device = OutputDevice::kNone;
    std::string wavPath;
    // Seconds since any fixed origin; null: real time.
    double (*clock)() = nullptr;
    std::vector<RecordDevice> recordDevices;
    // SDL2's capture devices as record drivers too, after the files' (in a window).
    bool captureDevices = false;
};

// Read by System::Init; a system already running keeps what it started with.
void SetOutputSettings(const OutputSettings& settings);
OutputSettings GetOutputSettings();

// Why the file output lost some of the mix since the settings were last set: the file could not
// be made, or a write or its closing failed. Empty while nothing was lost; the first reason stays.
void ReportOutputFailure(const std::string& reason);
std::string GetOutputFailure();

// A sink for mixed blocks: interleaved float frames at the system's rate and channel count.
class AudioSink
{
public:
    virtual ~AudioSink() = default;
    virtual void Write(const float* frames, unsigned int count) = 0;
};

// A WAV file of 16-bit samples; the header's sizes are written when the sink closes, and the
// file replaces what the path held only then.
class WavFileSink : public AudioSink
{
public:
    ~WavFileSink() override;
    static std::unique_ptr<WavFileSink> Open(const std::string& path, int rate, int channels);
    void Write(const float* frames, unsigned int count) override;

private:
    WavFileSink() = default;
    void WriteHeader();
    void ReportWriteFailure();
    std::string m_Path;
    std::string m_Target;  // what is written: the path itself, or a file beside it
    std::FILE* m_File = nullptr;
    bool m_Failed = false;
    int m_Rate = 0;
    int m_Channels = 0;
    uint64_t m_DataBytes = 0;
};
}  // namespace AudioKit
