/*
 * Checks where the mix goes and where sound comes in: a WAV file, no output at all, SDL's playback
 * and capture drivers, and a stream that reads through user callbacks. OutputTest leaves the
 * system unstarted in SetUp, because output settings have to be in place before the system is
 * created and initialised. Most tests drive the mixer with the test clock and Frames; the two that
 * use SDL also wait for its drivers, which run in real time. A test that releases the system
 * itself sets m_System to null, so that TearDown does not release it again.
 */
#include <chrono>
#include <cstring>
#include <thread>

#include "KitTestSupport.h"
#include "Testing/FileSizeLimit.h"

using namespace AudioKit;
using KitTest::KitFixture;

namespace
{
class OutputTest : public KitFixture
{
protected:
    // Replaces the fixture's start and only resets the clock. TearDown still releases whatever
    // system a test made and puts the default settings back.
    void SetUp() override { KitTest::s_Now = 0.0; }
};

TEST_F(OutputTest, WavFileHoldsEveryMixedFrame)
{
    OutputSettings settings;
    settings.device = OutputDevice::kWavFile;
    settings.wavPath = m_Folder / "out.wav";
    StartSystem(settings);
    int drivers = 0;
    m_System->GetNumDrivers(&drivers);
    EXPECT_EQ(1, drivers);
    ASSERT_TRUE(m_Folder.Tone("t.wav", "-r 44100 -c 1 -b 16", 1.0));
    Sound* sound = Load(m_Folder / "t.wav");
    Channel channel;
    ASSERT_EQ(kOK, m_System->PlaySound(kChannelFree, sound, false, &channel));
    Frames(6);
    // The file is complete only once the system is released, so this comes before reading it.
    m_System->Release();
    m_System = nullptr;
    const std::vector<char> wav = KitTest::ReadFile(settings.wavPath);
    // A 44-byte header, then 6 updates of 735 frames at 4 bytes each, two 16-bit sides: 17640
    // bytes of samples.
    ASSERT_EQ(44u + 6u * 735u * 4u, wav.size());
    EXPECT_EQ(0, std::memcmp(wav.data(), "RIFF", 4));
    uint32_t dataBytes = 0;
    // In a plain 44-byte WAV header the size of the sample data stands at byte 40.
    std::memcpy(&dataBytes, wav.data() + 40, 4);
    EXPECT_EQ(6u * 735u * 4u, dataBytes);
    // The tone reached the file: some sample in the first frame is loud.
    int16_t loudest = 0;
    // Looks at both sides of the first update. It spans about seven periods of 440 Hz, so it
    // includes a peak near 16384, half of the 16-bit range.
    for (size_t i = 44; i < 44 + 735 * 4; i += 2)
    {
        int16_t v;
        std::memcpy(&v, wav.data() + i, 2);
        loudest = std::max<int16_t>(loudest, v);
    }
    EXPECT_GT(loudest, 10000);
}

TEST_F(OutputTest, UnwritableWavPathFailsTheInit)
{
    OutputSettings settings;
    settings.device = OutputDevice::kWavFile;
    // The folders do not exist, so the file cannot be made. Creating the system still works; the
    // error comes from Init, which leaves the system uninitialised.
    settings.wavPath = m_Folder / "missing/folder/out.wav";
    SetOutputSettings(settings);
    ASSERT_EQ(kOK, System::Create(&m_System));
    EXPECT_EQ(kErrOutputInit, m_System->Init(32, 0, nullptr));
    EXPECT_FALSE(m_System->IsInitialized());
}

// A file that cannot be finished (a full disk, here a file-size limit) leaves the earlier file
// as it was, and the reason for whoever asked for the file.
TEST_F(OutputTest, AWavFileThatFailsKeepsTheEarlierFile)
{
    ASSERT_TRUE(m_Folder.Write("out.wav", "earlier"));
    OutputSettings settings;
    settings.device = OutputDevice::kWavFile;
    settings.wavPath = m_Folder / "out.wav";
    {
        // Less than half of what the six updates produce, so writing fails partway. The limit
        // covers the release too, where the file is finished, and is lifted at the end of the
        // block.
        FileSizeLimit limit(8192);
        ASSERT_TRUE(limit.IsApplied());
        StartSystem(settings);
        Frames(6);  // 17640 bytes of samples
        m_System->Release();
        m_System = nullptr;
    }

    const std::vector<char> kept = KitTest::ReadFile(settings.wavPath);
    EXPECT_TRUE(std::string(kept.begin(), kept.end()) == "earlier") << kept.size() << " bytes";
    // No half-written file may stay beside the target either.
    EXPECT_FALSE(std::filesystem::exists(settings.wavPath + ".tmp"));
    // The reason can still be asked for after the system is gone.
    EXPECT_EQ("the sound file '" + settings.wavPath + "' could not be written: File too large", GetOutputFailure());
}

TEST_F(OutputTest, NoSoundOutputStillMixes)
{
    OutputSettings settings;
    settings.device = OutputDevice::kWavFile;
    settings.wavPath = m_Folder / "never.wav";
    settings.clock = &KitTest::TestClock;
    SetOutputSettings(settings);
    ASSERT_EQ(kOK, System::Create(&m_System));
    // Has to come between Create and Init, so this test cannot use StartSystem and sets the test
    // clock itself. It overrides the WAV device of the settings: no file appears, yet the DSP
    // clock still counts 735 frames per update.
    ASSERT_EQ(kOK, m_System->SetOutput(kOutputNoSound));
    ASSERT_EQ(kOK, m_System->Init(32, 0, nullptr));
    Frames(3);
    EXPECT_EQ(3u * 735u, Clock());
    EXPECT_FALSE(std::filesystem::exists(settings.wavPath));
}

TEST_F(OutputTest, SdlOutputMixesInRealTime)
{
    // SDL's dummy driver plays to nowhere, so the test needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    OutputSettings settings;
    settings.device = OutputDevice::kSdl;
    SetOutputSettings(settings);
    ASSERT_EQ(kOK, System::Create(&m_System));
    ASSERT_EQ(kOK, m_System->Init(32, 0, nullptr));
    const auto start = std::chrono::steady_clock::now();
    // Nothing calls Update in this loop, so the clock can only move because the device asks for
    // samples. 4410 frames are a tenth of a second; the five-second limit turns a device that
    // stalls into a failure instead of a hang.
    while (Clock() < 4410 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(Clock(), 4410u);
    EXPECT_EQ(kOK, m_System->Update());
}

// SDL's disk driver captures from a file of raw samples, in real time.
TEST_F(OutputTest, CaptureDevicesFollowTheFilesAndRecordWhatTheyGive)
{
    std::vector<int16_t> raw(22050);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<int16_t>((i * 7) % 20000);
    ASSERT_TRUE(m_Folder.Write("in.raw", std::string(reinterpret_cast<const char*>(raw.data()), raw.size() * 2)));
    ASSERT_TRUE(m_Folder.Tone("mic.wav", "-r 22050 -c 1 -b 16", 0.1));
    // Set before the system starts, so that SDL finds its driver and input file when the devices
    // are opened.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (m_Folder / "in.raw").c_str(), 1);
    OutputSettings settings;
    settings.clock = &KitTest::TestClock;
    settings.recordDevices.push_back({"File", m_Folder / "mic.wav"});
    settings.captureDevices = true;
    SetOutputSettings(settings);
    ASSERT_EQ(kOK, System::Create(&m_System));
    ASSERT_EQ(kOK, m_System->Init(32, 0, nullptr));
    int count = 0;
    ASSERT_EQ(kOK, m_System->GetRecordNumDrivers(&count));
    // Devices from files come first, so the file is number 0 and SDL's capture device number 1.
    ASSERT_EQ(2, count);
    char name[64];
    ASSERT_EQ(kOK, m_System->GetRecordDriverInfo(0, name, sizeof(name)));
    EXPECT_STREQ("File", name);
    ASSERT_EQ(kOK, m_System->GetRecordDriverInfo(1, name, sizeof(name)));
    EXPECT_NE('\0', name[0]);
    unsigned int caps = 0;
    int lowest = 0, highest = 0;
    ASSERT_EQ(kOK, m_System->GetRecordDriverCaps(1, &caps, &lowest, &highest));
    EXPECT_EQ(0x10u, caps);
    EXPECT_EQ(8000, lowest);
    EXPECT_EQ(48000, highest);

    // Makes an empty user sound to record into. Its length is in bytes: frequency * 2 is one
    // second of 16-bit mono.
    auto recording = [&](SoundFormat format, int frequency) {
        CreateSoundInfo info;
        info.numChannels = 1;
        info.format = format;
        info.defaultFrequency = frequency;
        info.length = static_cast<unsigned int>(frequency) * 2;
        Sound* sound = nullptr;
        EXPECT_EQ(kOK, m_System->CreateSound(nullptr, kMode2D | kSoftware | kOpenUser, &info, &sound));
        return sound;
    };
    Sound* floats = recording(kFormatPCMFloat, 22050);
    // Recording takes 16-bit samples and refuses floats. The next sound has the right format but a
    // rate of 96000, above the device's highest of 48000.
    EXPECT_EQ(kErrFormat, m_System->RecordStart(1, floats, false));
    Sound* tooFast = recording(kFormatPCM16, 96000);
    EXPECT_EQ(kErrFormat, m_System->RecordStart(1, tooFast, false));
    Sound* sound = recording(kFormatPCM16, 22050);
    ASSERT_EQ(kOK, m_System->RecordStart(1, sound, false));
    unsigned int position = 0;
    const auto start = std::chrono::steady_clock::now();
    // Sleeping gives the device time to deliver, and Frames updates the system before the position
    // is asked for. It waits for 2205 frames, a tenth of a second at this rate.
    while (position < 2205 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Frames(1);
        ASSERT_EQ(kOK, m_System->GetRecordPosition(1, &position));
    }
    ASSERT_GE(position, 2205u);
    void *p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // The 4410 bytes asked for lie at the start of a 44100-byte sound, so they come as one region
    // and p1 covers them.
    ASSERT_EQ(kOK, sound->Lock(0, 2205 * 2, &p1, &p2, &l1, &l2));
    EXPECT_EQ(0, std::memcmp(raw.data(), p1, 2205 * 2)) << "the device's samples, in order";
    sound->Unlock(p1, p2, l1, l2);
    bool recordingNow = false;
    ASSERT_EQ(kOK, m_System->IsRecording(1, &recordingNow));
    EXPECT_TRUE(recordingNow);
    ASSERT_EQ(kOK, m_System->RecordStop(1));
    ASSERT_EQ(kOK, m_System->IsRecording(1, &recordingNow));
    EXPECT_FALSE(recordingNow);
    // A recording the system closes with it ends too.
    ASSERT_EQ(kOK, m_System->RecordStart(1, sound, true));
    EXPECT_EQ(kOK, m_System->Release());
    m_System = nullptr;
    // The environment belongs to the whole process, so later tests would otherwise open the disk
    // driver too.
    unsetenv("SDL_DISKAUDIOFILEIN");
    unsetenv("SDL_AUDIODRIVER");
}

// A download that has delivered only part of its bytes: reads past them are not ready yet.
struct PartialDownload
{
    std::vector<char> bytes;
    // Bytes that can be read so far. It may grow up to the size of bytes, and position does not
    // pass it.
    size_t arrived = 0;
    size_t position = 0;
};

TEST_F(OutputTest, StreamOverUserFileWaitsForItsBytes)
{
    StartSystem(OutputSettings());
    ASSERT_TRUE(m_Folder.Tone("t.wav", "-r 44100 -c 1 -b 16", 1.0));
    // Static so that the callbacks can reach it without capturing anything, and so that it is
    // still there when TearDown releases the system after the test's locals are gone. It is reset
    // below because it would keep its state if the test ran again.
    static PartialDownload s_Download;
    s_Download = PartialDownload();
    s_Download.bytes = KitTest::ReadFile(m_Folder / "t.wav");
    // The 44-byte header and 735 frames of 16-bit mono, 1514 bytes: enough to open the stream and
    // play one update.
    s_Download.arrived = 44 + 735 * 2;
    CreateSoundInfo info;
    info.suggestedSoundType = kTypeWAV;
    // Reports the size of the whole file, not of the part that has arrived.
    info.userOpen = [](const char*, int, unsigned int* size, void** handle, void**) {
        *size = static_cast<unsigned int>(s_Download.bytes.size());
        *handle = &s_Download;
        return kOK;
    };
    info.userClose = [](void*, void*) { return kOK; };
    info.userRead = [](void*, void* buffer, unsigned int size, unsigned int* read, void*) {
        // Nothing new has arrived: the read gives no bytes and says that it is not ready, which
        // the stream must treat as a wait and not as the end.
        if (s_Download.position >= s_Download.arrived)
        {
            *read = 0;
            return kErrNotReady;
        }
        // Hands out only what has arrived. A request for 4096 bytes at position 44 gets 1470 of
        // them and kErrFileEOF for the short read; the next one gets kErrNotReady.
        const size_t n = std::min<size_t>(size, s_Download.arrived - s_Download.position);
        std::memcpy(buffer, s_Download.bytes.data() + s_Download.position, n);
        s_Download.position += n;
        *read = static_cast<unsigned int>(n);
        return n < size ? kErrFileEOF : kOK;
    };
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, m_System->CreateSound("download", kCreateStream, &info, &sound));
    Channel channel;
    ASSERT_EQ(kOK, m_System->PlaySound(kChannelFree, sound, false, &channel));
    // Three updates could play 2205 frames, but only 735 have arrived. The position must stop
    // there while the channel stays valid.
    Frames(3);
    unsigned int frame = 0;
    ASSERT_EQ(kOK, channel.GetPosition(&frame, kTimeUnitPCM));
    EXPECT_LE(frame, 735u);
    // With the rest in place the same channel has to go on by itself, without being played again.
    s_Download.arrived = s_Download.bytes.size();
    Frames(3);
    channel.GetPosition(&frame, kTimeUnitPCM);
    EXPECT_GT(frame, 735u);
}
}  // namespace
