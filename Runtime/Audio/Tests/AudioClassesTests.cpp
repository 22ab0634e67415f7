/*
 * Compares the class registry with a table of the audio classes. The test walks the table, finds
 * each record by class id and checks its name, its direct base, whether it is abstract and whether
 * it has a factory. Nothing here looks for registered classes that the table leaves out, so a new
 * class is covered once it has a row.
 */
#include "AudioTestFixture.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
typedef AudioTest AudioClassesTest;

struct AudioClassCase
{
    const char* name;
    int classID;
    // The direct parent, not an ancestor further up: AudioReverbZone sits under Behaviour,
    // AudioSource under AudioBehaviour.
    int baseClassID;
    bool isAbstract;
};

// The module's rows give names only: the bases are the classes' Super, and the two abstract bases
// say so themselves, which the classes derived from them do not inherit.
const AudioClassCase kAudioClassCases[] = {
    {"AudioManager", ClassID::AudioManager, ClassID::GlobalGameManager, false},
    {"AudioBehaviour", ClassID::AudioBehaviour, ClassID::Behaviour, true},
    {"AudioListener", ClassID::AudioListener, ClassID::AudioBehaviour, false},
    {"AudioSource", ClassID::AudioSource, ClassID::AudioBehaviour, false},
    {"AudioClip", ClassID::AudioClip, ClassID::NamedObject, false},
    {"AudioReverbZone", ClassID::AudioReverbZone, ClassID::Behaviour, false},
    {"AudioFilter", ClassID::AudioFilter, ClassID::Behaviour, true},
    {"AudioReverbFilter", ClassID::AudioReverbFilter, ClassID::AudioFilter, false},
    {"AudioHighPassFilter", ClassID::AudioHighPassFilter, ClassID::AudioFilter, false},
    {"AudioLowPassFilter", ClassID::AudioLowPassFilter, ClassID::AudioFilter, false},
    {"AudioChorusFilter", ClassID::AudioChorusFilter, ClassID::AudioFilter, false},
    {"AudioEchoFilter", ClassID::AudioEchoFilter, ClassID::AudioFilter, false},
    {"AudioDistortionFilter", ClassID::AudioDistortionFilter, ClassID::AudioFilter, false},
};
}  // namespace

TEST_F(AudioClassesTest, TheModuleRegistersEachClassUnderItsBaseAndKind)
{
    for (const AudioClassCase& c : kAudioClassCases)
    {
        SCOPED_TRACE(c.name);
        const ClassRecord* record = ClassRegistry::FindClass(c.classID);
        // The checks below read through the record, so a missing class ends the test here and
        // later rows are not tried.
        ASSERT_NE(nullptr, record);
        EXPECT_STREQ(c.name, record->className);
        EXPECT_EQ(c.baseClassID, ClassRegistry::GetSuperClassId(c.classID));
        EXPECT_EQ(c.isAbstract, record->isAbstract);
        // Being abstract and having no factory go together: AudioFilter must have a null one,
        // AudioEchoFilter must not.
        EXPECT_EQ(c.isAbstract, record->factory == nullptr);
    }
}
