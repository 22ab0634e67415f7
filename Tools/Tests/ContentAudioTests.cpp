/*
 * Builds descriptions with audio in them and checks the objects that load back, or the one message
 * a faulty clip must give. SetUp makes half a second of tone as WAV and Ogg Vorbis with the sox
 * and oggenc programs, and Clip wraps such a file in an asset entry. The playback test replaces
 * the output's clock with ReadClock, so time moves only when the test changes s_Clock. That clock
 * and the audio manager slot are global, so the test puts them back at its end.
 */
#include <cstdlib>
#include <fstream>

#include "ContentFixture.h"
#include "Kits/Audio/AudioOutput.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"

using nlohmann::json;

namespace
{
// Time in seconds for the audio output. It lives outside the fixture because the settings take a
// plain function, which has no access to a test object.
double s_Clock = 0.0;
double ReadClock()
{
    return s_Clock;
}

class ContentAudioTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        const std::string wav = m_Folder / "tone.wav";
        // 0.5 seconds at 22050 Hz in one channel is 11025 samples, the count the clips are checked
        // for. -D turns dithering off, so no random noise is added to the tone.
        ASSERT_EQ(0, std::system(("sox -q -D -n -r 22050 -c 1 -b 16 '" + wav + "' synth 0.5 sine 440").c_str()));
        // Encodes the WAV file just made, so it has to come second.
        ASSERT_EQ(0, std::system(("oggenc -Q '" + wav + "' -o '" + (m_Folder / "tone.ogg") + "'").c_str()));
    }

    json Clip(const std::string& file, int loadMode) const
    {
        return json{{"class", "AudioClip"}, {"audio", m_Folder / file}, {"loadMode", loadMode},
                    {"fields", {{"m_Name", file}}}};
    }
};

TEST_F(ContentAudioTest, WavAndOggClipsPlayInEveryLoadMode)
{
    json description = MinimalDescription();
    json& assets = description["levels"][0]["assets"];
    for (const char* file : {"tone.wav", "tone.ogg"})
        for (int mode = 0; mode < 3; ++mode)
            assets.push_back(Clip(file, mode));
    ASSERT_TRUE(Build(description));
    // Load mode 2 streams from a companion file, so the build must have written one beside the
    // shared assets.
    EXPECT_TRUE(IsRegularFile(DataPath("sharedassets0.assets.resS")));

    // The clock is in place before the manager is made and before a channel plays, so no position
    // depends on real time.
    AudioKit::OutputSettings settings;
    settings.clock = &ReadClock;
    AudioKit::SetOutputSettings(settings);
    s_Clock = 0.0;
    AudioManager* manager = static_cast<AudioManager*>(CreateGameManagerFromCode(AudioManager::kClassID));
    SetGameManager(kAudioManagerSlot, manager);
    // Path ID 1 is the preload data; the clips follow in declaration order.
    const int types[] = {AudioKit::kTypeWAV, AudioKit::kTypeOggVorbis};
    // The clips were added file by file with three modes each, so i / 3 picks the file and i % 3
    // the mode: i = 4 is path ID 6, tone.ogg in mode 1.
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        AudioClip* clip = CheckedObjectCast<AudioClip>(Load("sharedassets0.assets", 2 + i));
        ASSERT_NE(nullptr, clip);
        EXPECT_EQ(types[i / 3], clip->GetType());
        EXPECT_EQ(i % 3, clip->GetLoadMode());
        EXPECT_EQ(11025u, clip->GetSampleCount());
        EXPECT_EQ(22050, clip->GetFrequency());
        AudioKit::Channel channel = clip->CreateChannel(nullptr);
        ASSERT_FALSE(channel.IsNull());
        channel.SetPaused(false);
        // 0.1 seconds at 22050 Hz is 2205 samples. The clock is not reset between clips, so the
        // position has to count from the moment this channel started.
        s_Clock += 0.1;
        manager->Update();
        unsigned int position = 0;
        ASSERT_EQ(AudioKit::kOK, channel.GetPosition(&position, AudioKit::kTimeUnitPCM));
        EXPECT_EQ(2205u, position);
        channel.Stop();
    }
    // The objects are unloaded while the manager is still in its slot; the slot and the output
    // settings are reset after that.
    UnloadAllObjects();
    SetGameManager(kAudioManagerSlot, nullptr);
    AudioKit::SetOutputSettings(AudioKit::OutputSettings());
}

TEST_F(ContentAudioTest, AudioThatCannotBeStoredIsADescriptionFault)
{
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a build reads it.
        std::ofstream(m_Folder / "noise.wav") << "RIFF....WAVE but nothing more";
    }
    struct Case
    {
        const char* name;
        json clip;
        std::string message;
    };
    const std::string at = "Invalid content description at levels[0].assets[0]";
    // Each of these starts as a valid clip and gets one fault; 3 is the first load mode past the
    // allowed range of 0 to 2.
    json given = Clip("tone.wav", 0);
    given["fields"]["m_AudioData"] = json::array({1, 2, 3});
    json badMode = Clip("tone.wav", 3);
    json noAudio = Clip("tone.wav", 0);
    noAudio.erase("audio");
    const Case cases[] = {
        {"undecodable", Clip("noise.wav", 0),
         at + ".audio: the file '" + (m_Folder / "noise.wav") + "' is not WAV or Ogg Vorbis audio the engine can decode "
              "(Unsupported file or audio format.)"},
        {"missing", Clip("missing.ogg", 1), at + ".audio: the file '" + (m_Folder / "missing.ogg") + "' was not found"},
        {"load mode", badMode,
         at + ".loadMode: must be 0 (decoded at load), 1 (kept compressed) or 2 (streamed from the companion file)"},
        {"data given", given, at + ".fields.m_AudioData: is set from the \"audio\" file and cannot be given"},
        {"no audio", noAudio, at + ": an AudioClip needs \"audio\": the WAV or Ogg Vorbis file it plays"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        json description = MinimalDescription();
        description["levels"][0]["assets"] = json::array({c.clip});
        LogCapture log;
        EXPECT_FALSE(Build(description));
        // Compares the whole list, so a second message for the same fault fails the test too.
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages());
    }
}
}  // namespace

namespace
{
TEST_F(ContentAudioTest, ListenersAndReverbZonesAreWritten)
{
    json description = MinimalDescription();
    // The explicit path IDs let the test load the components directly, without working out where
    // the build would place them. The distances are whole numbers here and must arrive as floats.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Ear", "components": [{"class": "AudioListener", "pathID": 50}]},
        {"name": "Hall", "components": [{"class": "AudioReverbZone", "pathID": 60,
            "fields": {"m_MinDistance": 2, "m_MaxDistance": 6, "m_ReverbPreset": 27, "m_Room": -700}}]}
    ])");
    ASSERT_TRUE(Build(description));
    Object* listener = Load("mainData", 50);
    ASSERT_NE(nullptr, listener);
    EXPECT_EQ(AudioListener::kClassID, listener->GetClassID());
    AudioReverbZone* zone = CheckedObjectCast<AudioReverbZone>(Load("mainData", 60));
    ASSERT_NE(nullptr, zone);
    EXPECT_FLOAT_EQ(2.0f, zone->GetMinDistance());
    EXPECT_FLOAT_EQ(6.0f, zone->GetMaxDistance());
    EXPECT_EQ(27, zone->GetReverbPreset());
    EXPECT_EQ(-700, zone->GetRoom());
}
}  // namespace
