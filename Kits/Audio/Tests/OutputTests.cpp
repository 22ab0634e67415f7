#include <chrono>
#include <cstring>
#include <thread>

#include "KitTestSupport.h"

using namespace AudioKit;
using KitTest::KitFixture;

namespace
{
class OutputTest : public KitFixture
{
protected:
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
    m_System->Release();
    m_System = nullptr;
    const std::vector<char> wav = KitTest::ReadFile(settings.wavPath);
    ASSERT_EQ(44u + 6u * 735u * 4u, wav.size());
    EXPECT_EQ(0, std::memcmp(wav.data(), "RIFF", 4));
    uint32_t dataBytes = 0;
    std::memcpy(&dataBytes, wav.data() + 40, 4);
    EXPECT_EQ(6u * 735u * 4u, dataBytes);
    // The tone reached the file: some sample in the first frame is loud.
    int16_t loudest = 0;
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
    settings.wavPath = m_Folder / "missing/folder/out.wav";
    SetOutputSettings(settings);
    ASSERT_EQ(kOK, System::Create(&m_System));
    EXPECT_EQ(kErrOutputInit, m_System->Init(32, 0, nullptr));
    EXPECT_FALSE(m_System->IsInitialized());
}

TEST_F(OutputTest, NoSoundOutputStillMixes)
{
    OutputSettings settings;
    settings.device = OutputDevice::kWavFile;
    settings.wavPath = m_Folder / "never.wav";
    settings.clock = &KitTest::TestClock;
    SetOutputSettings(settings);
    ASSERT_EQ(kOK, System::Create(&m_System));
    ASSERT_EQ(kOK, m_System->SetOutput(kOutputNoSound));
    ASSERT_EQ(kOK, m_System->Init(32, 0, nullptr));
    Frames(3);
    EXPECT_EQ(3u * 735u, Clock());
    EXPECT_FALSE(std::filesystem::exists(settings.wavPath));
}

TEST_F(OutputTest, SdlOutputMixesInRealTime)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    OutputSettings settings;
    settings.device = OutputDevice::kSdl;
    SetOutputSettings(settings);
    ASSERT_EQ(kOK, System::Create(&m_System));
    ASSERT_EQ(kOK, m_System->Init(32, 0, nullptr));
    const auto start = std::chrono::steady_clock::now();
    while (Clock() < 4410 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(Clock(), 4410u);
    EXPECT_EQ(kOK, m_System->Update());
}

// A download that has delivered only part of its bytes: reads past them are not ready yet.
struct PartialDownload
{
    std::vector<char> bytes;
    size_t arrived = 0;
    size_t position = 0;
};

TEST_F(OutputTest, StreamOverUserFileWaitsForItsBytes)
{
    StartSystem(OutputSettings());
    ASSERT_TRUE(m_Folder.Tone("t.wav", "-r 44100 -c 1 -b 16", 1.0));
    static PartialDownload s_Download;
    s_Download = PartialDownload();
    s_Download.bytes = KitTest::ReadFile(m_Folder / "t.wav");
    s_Download.arrived = 44 + 735 * 2;
    CreateSoundInfo info;
    info.suggestedSoundType = kTypeWAV;
    info.userOpen = [](const char*, int, unsigned int* size, void** handle, void**) {
        *size = static_cast<unsigned int>(s_Download.bytes.size());
        *handle = &s_Download;
        return kOK;
    };
    info.userClose = [](void*, void*) { return kOK; };
    info.userRead = [](void*, void* buffer, unsigned int size, unsigned int* read, void*) {
        if (s_Download.position >= s_Download.arrived)
        {
            *read = 0;
            return kErrNotReady;
        }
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
    Frames(3);
    unsigned int frame = 0;
    ASSERT_EQ(kOK, channel.GetPosition(&frame, kTimeUnitPCM));
    EXPECT_LE(frame, 735u);
    s_Download.arrived = s_Download.bytes.size();
    Frames(3);
    channel.GetPosition(&frame, kTimeUnitPCM);
    EXPECT_GT(frame, 735u);
}
}  // namespace
