/*
 * Pins down how the audio classes are stored, so that a changed field name, type or order shows up
 * as a failure. One test turns each object's type tree into "name: type" strings and compares the
 * end of that list with the expected fields. The other copies the manager through its stored form,
 * then writes it for several targets and compares the byte counts.
 */
#include "AudioTestFixture.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"

namespace
{
class AudioStoredFormTest : public AudioTest
{
protected:
    // The stored field names of the object's own type tree, in order, with their types.
    static std::vector<std::string> Fields(Object& object)
    {
        std::vector<std::string> fields;
        for (const std::string& line : DescribeTypeTreeNode(BuildTypeTreeOf(object), ""))
        {
            // Cuts a line down to the text between its indent and " size=", leaving for example
            // "m_Volume: float". The second argument of substr is a length, so the indent is
            // subtracted from the end position.
            const size_t size = line.find(" size=");
            fields.push_back(line.substr(line.find_first_not_of(' '), size - line.find_first_not_of(' ')));
        }
        return fields;
    }
};

TEST_F(AudioStoredFormTest, ClassesStoreTheirFieldsInOrder)
{
    struct Case
    {
        Object* object;
        std::vector<std::string> tail;  // after the base class's fields
    };
    // The order inside each list is the stored order. A field added, renamed or moved in one of
    // these classes needs the same change here.
    const Case cases[] = {
        {m_Manager,
         {"m_Volume: float", "Rolloff Scale: float", "m_SpeedOfSound: float", "Doppler Factor: float",
          "Default Speaker Mode: int", "m_DSPBufferSize: int", "m_DisableAudio: bool"}},
        {Create<AudioClip>(),
         {"m_Format: int", "m_Type: int", "m_3D: bool", "m_UseHardware: bool", "m_Stream: int",
          "m_AudioData: vector"}},
        {&Source(nullptr),
         {"m_audioClip: PPtr<AudioClip>", "m_PlayOnAwake: bool", "m_Volume: float", "m_Pitch: float",
          "Loop: bool", "Mute: bool", "Priority: int", "DopplerLevel: float", "MinDistance: float",
          "MaxDistance: float", "Pan2D: float", "rolloffMode: int", "BypassEffects: bool",
          "BypassListenerEffects: bool", "BypassReverbZones: bool", "rolloffCustomCurve: AnimationCurve",
          "panLevelCustomCurve: AnimationCurve", "spreadCustomCurve: AnimationCurve"}},
        {Create<AudioEchoFilter>(),
         {"m_Delay: unsigned int", "m_DecayRatio: float", "m_WetMix: float", "m_DryMix: float"}},
        {Create<AudioReverbZone>(),
         {"m_MinDistance: float", "m_MaxDistance: float", "m_ReverbPreset: int", "m_Room: int", "m_RoomHF: int",
          "m_DecayTime: float", "m_DecayHFRatio: float", "m_Reflections: int", "m_ReflectionsDelay: float",
          "m_Reverb: int", "m_ReverbDelay: float", "m_HFReference: float", "m_RoomRolloffFactor: float",
          "m_Diffusion: float", "m_Density: float", "m_LFReference: float", "m_RoomLF: int"}},
        // Nothing beyond the behaviour's own.
        {Create<AudioListener>(), {"m_Enabled: UInt8"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object->GetClassName());
        const std::vector<std::string> fields = Fields(*c.object);
        // Without this check a list shorter than the expected tail would put the iterator below
        // before the start of the vector.
        ASSERT_GE(fields.size(), c.tail.size());
        // Just the last fields are compared, so what the base classes store in front of them is
        // not checked here.
        EXPECT_EQ(c.tail, std::vector<std::string>(fields.end() - static_cast<long>(c.tail.size()), fields.end()));
    }
}

TEST_F(AudioStoredFormTest, ManagerSettingsReadBackAndTargets18And20LeaveOutTheOutputSettings)
{
    AudioManager& copy = *Create<AudioManager>();
    ASSERT_TRUE(CopyThroughStoredForm(*m_Manager, copy));
    EXPECT_EQ(m_Manager->GetSpeakerMode(), copy.GetSpeakerMode());
    // Four 32-bit fields fewer for the two targets.
    size_t sizes[3] = {};
    // The first target, -2, is the reference the other two are measured against.
    const int targets[] = {-2, 18, 20};
    for (int i = 0; i < 3; ++i)
    {
        // Buffer, writer and transfer are new for each target, so the cursor's position afterwards
        // is the size of that one write.
        dynamic_array<UInt8> bytes(kMemSerialization);
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0, targets[i]);
        transfer.GetCursor().Init(writer);
        m_Manager->SerializeWrite(transfer);
        sizes[i] = transfer.GetCursor().GetPosition();
    }
    // Four fields of 4 bytes make the 16 bytes that targets 18 and 20 leave out.
    EXPECT_EQ(sizes[0] - 16, sizes[1]);
    EXPECT_EQ(sizes[0] - 16, sizes[2]);
}
}  // namespace
