/*
 * Checks microphone recording through the audio manager, with sound files standing in for the
 * record devices. Devices puts the list into the output settings and reloads the kit, StartRecord
 * returns the ID of a new clip or 0, and Frames lets the recording advance with the mix. The
 * recorded samples are then compared with those of the device's file. Listing and recording both
 * depend on one shared authorization function, which the fixture connects in SetUp and clears in
 * TearDown.
 */
#include "AudioTestFixture.h"

#include <functional>
#include <vector>

#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
// Connected as the player is, so recording asks the real user-authorization manager, which
// grants the microphone from the start.
class MicrophoneTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        ConnectAudio();
    }
    void TearDown() override
    {
        // The function is shared state outside the fixture, so it is cleared here to keep it from
        // reaching later tests.
        GetMicrophoneAuthorization() = nullptr;
        AudioTest::TearDown();
    }

    // The kit starts again with the record drivers of the devices.
    void Devices(const std::vector<AudioKit::RecordDevice>& devices)
    {
        // Starting from the current settings keeps the frame clock that AudioTest::SetUp
        // installed; just the record devices change.
        AudioKit::OutputSettings settings = AudioKit::GetOutputSettings();
        settings.recordDevices = devices;
        AudioKit::SetOutputSettings(settings);
        m_Manager->ReloadAudioSystem();
    }
};

TEST_F(MicrophoneTest, DevicesOfOneNameAreToldApartAndAnUnknownNameRecordsFromTheFirst)
{
    EXPECT_TRUE(m_Manager->GetRecordDevices().empty());
    const std::string voice = Tone("voice.wav", "-r 44100 -c 1 -b 16", 1.0);
    Devices({{"Headset", voice}, {"Headset", voice}, {"Desk", voice}, {"Headset", voice}});
    // The first of several equal names stays as it is and the later ones get a running number. The
    // position in this list is the device's ID, so "Desk" is 2.
    EXPECT_EQ((std::vector<std::string>{"Headset", "Headset 1", "Desk", "Headset 2"}), m_Manager->GetRecordDevices());
    EXPECT_EQ(1, m_Manager->GetMicrophoneDeviceID("Headset 1"));
    EXPECT_EQ(2, m_Manager->GetMicrophoneDeviceID("Desk"));
    // An unknown or empty name gives 0, the first device, and not an error.
    EXPECT_EQ(0, m_Manager->GetMicrophoneDeviceID("Nowhere"));
    EXPECT_EQ(0, m_Manager->GetMicrophoneDeviceID(""));
    int minFrequency = 0, maxFrequency = 0;
    m_Manager->GetDeviceCaps(2, &minFrequency, &maxFrequency);
    EXPECT_EQ(44100, minFrequency);
    EXPECT_EQ(44100, maxFrequency);
}

TEST_F(MicrophoneTest, RecordingFillsItsClipWithTheFilesSamplesAtTheDSPClocksPace)
{
    const std::string voice = Tone("voice.wav", "-r 44100 -c 1 -b 16", 2.0, 300);
    Devices({{"Headset", voice}});
    // Loaded after Devices because that reloads the kit, and this load mode is not the compressed
    // one that keeps a clip's data through a reload.
    AudioClip* file = Clip(voice);
    const int id = m_Manager->StartRecord(m_Manager->GetMicrophoneDeviceID("Headset"), false, 1, 44100);
    ASSERT_NE(0, id);
    AudioClip* recording = dynamic_cast<AudioClip*>(Object::IDToPointer(id));
    ASSERT_NE(nullptr, recording);
    EXPECT_STREQ("Microphone", recording->GetName());
    EXPECT_TRUE(m_Manager->IsRecording(0));
    Frames(30);
    // 30 frames of 735 samples. The 1000 samples compared below start at 5000, well inside what
    // has been recorded.
    EXPECT_EQ(22050, m_Manager->GetRecordPosition(0));
    std::vector<float> heard(1000), expected(1000);
    recording->GetData(heard.data(), 1000, 5000);
    file->GetData(expected.data(), 1000, 5000);
    EXPECT_EQ(expected, heard);
    // Two silent buffers would be equal too, so one sample has to be non-zero.
    EXPECT_NE(0.0f, heard[100]);
    // A one-pass recording stops when its clip is full.
    Frames(31);
    EXPECT_FALSE(m_Manager->IsRecording(0));

    ASSERT_NE(0, m_Manager->StartRecord(0, true, 1, 44100));
    Frames(61);
    EXPECT_TRUE(m_Manager->IsRecording(0));
    // A looping recording wraps instead of stopping: 61 frames are 44835 samples, 735 past the end
    // of the 44100 in the clip.
    EXPECT_EQ(735, m_Manager->GetRecordPosition(0));
    EXPECT_TRUE(m_Manager->EndRecord(0));
    EXPECT_FALSE(m_Manager->IsRecording(0));
}

// A clip at a lower rate than the mixer's fills at its own rate: a second of mixing records a
// second of the file, sample for sample.
TEST_F(MicrophoneTest, AnEightKilohertzRecordingKeepsTheFilesPitchAndPace)
{
    const std::string voice = Tone("voice8k.wav", "-r 8000 -c 1 -b 16", 2.0, 440);
    Devices({{"Desk", voice}});
    AudioClip* file = Clip(voice);
    const int id = m_Manager->StartRecord(0, false, 10, 8000);
    ASSERT_NE(0, id);
    AudioClip* recording = dynamic_cast<AudioClip*>(Object::IDToPointer(id));
    ASSERT_NE(nullptr, recording);
    Frames(60);
    // A frame is 8000 / 60, about 133.3 samples at this rate, so a whole second is run to reach an
    // exact count. The clip holds ten seconds, so recording goes on.
    EXPECT_EQ(8000, m_Manager->GetRecordPosition(0));
    EXPECT_TRUE(m_Manager->IsRecording(0));
    std::vector<float> heard(2000), expected(2000);
    recording->GetData(heard.data(), 2000, 5000);
    file->GetData(expected.data(), 2000, 5000);
    EXPECT_EQ(expected, heard);
    // Index 101 and not 100: sample 5100 of a 440 Hz tone at 8000 Hz lies at 280.5 cycles, where
    // the sine crosses zero.
    EXPECT_NE(0.0f, heard[101]);
}

TEST_F(MicrophoneTest, BadStartsLogTheirErrorAndLeaveNoClip)
{
    const std::string voice = Tone("voice.wav", "-r 44100 -c 1 -b 16", 1.0);
    Devices({{"Headset", voice}, {"Broken", PathOf("missing.wav")}});
    struct Case
    {
        const char* name;
        int device, seconds, frequency;
        const char* error;
    };
    // The cases fail at different stages: the arguments, the clip's size, the device's caps, and
    // creating the sound. 100000 s at 44100 Hz is 4,410,000,000 samples, above the 4,294,967,295
    // that 32 bits hold. Device 7 lies beyond the two in the list.
    const Case cases[] = {
        {"no length", 0, 0, 44100, "Length of the recording must be greater than zero (0)"},
        {"no frequency", 0, 1, 0, "Frequency must be greater than zero (0)"},
        {"too long for 32 bits", 0, 100000, 44100, "too long for one clip"},
        {"unreadable file", 1, 1, 44100, "Failed to get record driver caps. result="},
        {"no such driver", 7, 1, 44100, "Failed to get record driver caps. result="},
        {"rate the kit refuses", 0, 1, 10, "Failed to create sound clip for recording. result="},
    };
    // Clips are counted before and after, since a failed start returns 0 and gives no ID by which
    // a leftover clip could be found.
    std::vector<Object*> before;
    Object::FindObjectsOfType(AudioClip::kClassID, &before, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps an earlier case's message from satisfying this one.
        LogCapture capture;
        EXPECT_EQ(0, m_Manager->StartRecord(c.device, false, c.seconds, c.frequency));
        EXPECT_TRUE(capture.Contains(c.error)) << capture.AllText();
    }
    std::vector<Object*> after;
    Object::FindObjectsOfType(AudioClip::kClassID, &after, false);
    EXPECT_EQ(before.size(), after.size());
    EXPECT_FALSE(m_Manager->IsRecording(0));
}
TEST_F(MicrophoneTest, WithoutTheUsersAuthorizationNothingIsListedOrRecorded)
{
    ASSERT_TRUE(GetUserAuthorizationManager().HasUserAuthorization(kUserAuthorizationMicrophone));
    const std::string voice = Tone("voice.wav", "-r 44100 -c 1 -b 16", 1.0);
    Devices({{"Headset", voice}});
    struct Case
    {
        const char* name;
        std::function<bool()> authorization;
    };
    // A user who said no cannot be made here: this platform grants the microphone from the start.
    const Case cases[] = {{"not connected", nullptr}, {"the user said no", [] { return false; }}};
    std::vector<Object*> before;
    Object::FindObjectsOfType(AudioClip::kClassID, &before, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetMicrophoneAuthorization() = c.authorization;
        // The device is still in the kit, but without authorization it is not even listed.
        EXPECT_TRUE(m_Manager->GetRecordDevices().empty());
        LogCapture capture;
        EXPECT_EQ(0, m_Manager->StartRecord(0, false, 1, 44100));
        EXPECT_TRUE(capture.Contains("The user has not allowed the microphone")) << capture.AllText();
        EXPECT_FALSE(m_Manager->IsRecording(0));
    }
    std::vector<Object*> after;
    Object::FindObjectsOfType(AudioClip::kClassID, &after, false);
    EXPECT_EQ(before.size(), after.size());

    // Connected again, the real manager's grant lets the same device record.
    ConnectAudio();
    EXPECT_EQ(std::vector<std::string>{"Headset"}, m_Manager->GetRecordDevices());
    EXPECT_NE(0, m_Manager->StartRecord(0, false, 1, 44100));
    EXPECT_TRUE(m_Manager->IsRecording(0));
}
}  // namespace
