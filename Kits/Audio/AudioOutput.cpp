/*
 * Keeps the process-wide output settings with the first output failure, and writes the mix as a
 * 16-bit WAV file. Open puts down a header with a data size of zero, each Write appends samples
 * and counts their bytes, and the destructor rewrites the header with the final sizes, then closes
 * the file and moves it into place. A failed write marks the sink and leaves its reason in the
 * shared state until the settings are next set. The mutex covers only that shared state, so calls
 * on one sink must not overlap.
 */
#include "Kits/Audio/AudioOutput.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace AudioKit
{
namespace
{
// Guards both the settings and the failure reason, so that setting new settings and clearing the
// old reason is one step to other threads.
std::mutex s_SettingsMutex;
OutputSettings s_Settings;
std::string s_OutputFailure;

// Stores the low byte first whatever the machine's own order, as WAV requires: 36 becomes 24 00 00
// 00 in hex.
void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
// A file is written beside itself and moved into place whole; a device or a pipe as it is.
bool WritesBeside(const std::string& path)
{
    struct stat info;
    // A path that does not exist yet counts as a file. A device such as /dev/null must be opened
    // directly, because a rename would replace its node with a plain file.
    return stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}
}  // namespace

void SetOutputSettings(const OutputSettings& settings)
{
    std::lock_guard<std::mutex> lock(s_SettingsMutex);
    s_Settings = settings;
    s_OutputFailure.clear();
}

OutputSettings GetOutputSettings()
{
    std::lock_guard<std::mutex> lock(s_SettingsMutex);
    return s_Settings;
}

void ReportOutputFailure(const std::string& reason)
{
    std::lock_guard<std::mutex> lock(s_SettingsMutex);
    if (s_OutputFailure.empty())
        s_OutputFailure = reason;
}

std::string GetOutputFailure()
{
    std::lock_guard<std::mutex> lock(s_SettingsMutex);
    return s_OutputFailure;
}

WavFileSink::~WavFileSink()
{
    // A sink whose file was never set has nothing to finish.
    if (!m_File)
        return;
    WriteHeader();
    // A full disk often shows only when the buffered samples and the header's sizes are flushed.
    if (std::fflush(m_File) != 0 || std::ferror(m_File))
        ReportWriteFailure();
    if (std::fclose(m_File) != 0)
        ReportWriteFailure();
    // Written directly, as to a device: there is nothing to move, and the removal below must not
    // touch it.
    if (m_Target == m_Path)
        return;
    // Only a whole file replaces what was there; a cut one goes.
    if (!m_Failed && std::rename(m_Target.c_str(), m_Path.c_str()) != 0)
        ReportWriteFailure();
    // Also reached when the rename has just failed, since the report sets m_Failed; the temporary
    // file then goes too.
    if (m_Failed)
        std::remove(m_Target.c_str());
}

void WavFileSink::ReportWriteFailure()
{
    if (m_Failed)
        return;
    // Set once, so later failures of this sink do not build another message from a newer errno.
    m_Failed = true;
    ReportOutputFailure("the sound file '" + m_Path + "' could not be written: " + std::strerror(errno));
}

std::unique_ptr<WavFileSink> WavFileSink::Open(const std::string& path, int rate, int channels)
{
    // The mix goes beside the file and over it when the sink closes, so that a run that cannot
    // finish it keeps the earlier file.
    const std::string target = WritesBeside(path) ? path + ".tmp" : path;
    std::FILE* file = std::fopen(target.c_str(), "wb");
    if (!file)
        return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<WavFileSink> sink(new WavFileSink);
    sink->m_Path = path;
    sink->m_Target = target;
    sink->m_File = file;
    sink->m_Rate = rate;
    sink->m_Channels = channels;
    sink->WriteHeader();
    return sink;
}

void WavFileSink::WriteHeader()
{
    uint8_t header[44];
    // The RIFF size field holds 36 plus the data size, so the data size is capped at UINT32_MAX -
    // 36 to keep that sum from wrapping in 32 bits.
    const uint32_t data = m_DataBytes > UINT32_MAX - 36 ? UINT32_MAX - 36 : static_cast<uint32_t>(m_DataBytes);
    std::copy_n("RIFF", 4, header);
    PutU32(header + 4, 36 + data);
    std::copy_n("WAVEfmt ", 8, header + 8);
    PutU32(header + 16, 16);
    PutU16(header + 20, 1);
    PutU16(header + 22, static_cast<uint16_t>(m_Channels));
    PutU32(header + 24, static_cast<uint32_t>(m_Rate));
    // Bytes per second: 48000 Hz in stereo gives 48000 * 2 * 2 = 192000.
    PutU32(header + 28, static_cast<uint32_t>(m_Rate * m_Channels * 2));
    PutU16(header + 32, static_cast<uint16_t>(m_Channels * 2));
    PutU16(header + 34, 16);
    std::copy_n("data", 4, header + 36);
    PutU32(header + 40, data);
    // Remembers the end of the samples, as the header is written over the start of the file. On
    // the first call the file is empty and the position simply stays after the 44 bytes, where the
    // samples begin.
    const long end = std::ftell(m_File);
    std::fseek(m_File, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof(header), m_File);
    if (end > static_cast<long>(sizeof(header)))
        std::fseek(m_File, end, SEEK_SET);
}

void WavFileSink::Write(const float* frames, unsigned int count)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * m_Channels * 2);
    for (size_t i = 0; i < static_cast<size_t>(count) * m_Channels; ++i)
    {
        // NaN must go before the clamp, as both comparisons are false for it and it would pass
        // through. Infinities become silence too, not full scale.
        float v = std::isfinite(frames[i]) ? frames[i] : 0.0f;
        v = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767, so
        // -32768 is never produced.
        const int16_t s = static_cast<int16_t>(std::lrint(v * 32767.0f));
        PutU16(&bytes[i * 2], static_cast<uint16_t>(s));
    }
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), m_File);
    // Counts what was really written, so a short write does not inflate the sizes in the header.
    m_DataBytes += written;
    if (written != bytes.size())
        ReportWriteFailure();
}
}  // namespace AudioKit
