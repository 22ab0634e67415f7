/*
 * Checks the build settings' level names and files, class hash lookup, defaults and stored form.
 * Most lookups run on an object whose fields were filled in first and then passed through
 * OnLoaded, the order a file load follows. The stored form is checked twice, once as a list of
 * fields and once as bytes that must survive a read and a write unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
class BuildSettingsTest : public PlayerTest
{
protected:
    // Fills in the levels before OnLoaded, so that the call sees them as it would after a read.
    // The object stays alive until TearDown deletes it.
    BuildSettings& Loaded(const std::vector<std::string>& levels)
    {
        BuildSettings* settings = Create<BuildSettings>();
        settings->levels = levels;
        settings->OnLoaded(1);
        return *settings;
    }
};

TEST_F(BuildSettingsTest, AnEmptyLevelListBecomesOneUnnamedLevelInTheMainDataFile)
{
    BuildSettings& settings = Loaded({});
    EXPECT_EQ(1, settings.GetLevelCount());
    EXPECT_EQ("", settings.GetLevelName(0));
    EXPECT_EQ("mainData", settings.GetLevelPathName(0));
}

TEST_F(BuildSettingsTest, LevelsAfterTheFirstLiveInNumberedFiles)
{
    BuildSettings& settings = Loaded({"Assets/Scenes/Menu.unity", "Assets/Scenes/Stage.unity", "Assets/Shop.unity"});
    EXPECT_EQ(3, settings.GetLevelCount());
    EXPECT_EQ((std::vector<std::string>{"mainData", "level0", "level1"}), settings.GetRuntimeFileNames());
    // The first level is in mainData, so a later index n is in file level(n - 1): index 2 gives
    // "level1".
    EXPECT_EQ("level1", settings.GetLevelPathName(2));
    EXPECT_EQ("Stage", settings.GetLevelName(1));
    // The indices just outside 0 to 2 give empty strings instead of failing.
    for (int index : {-1, 3})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ("", settings.GetLevelPathName(index));
        EXPECT_EQ("", settings.GetLevelName(index));
    }
}

TEST_F(BuildSettingsTest, LevelsAreFoundByTheirSceneNameIgnoringCase)
{
    BuildSettings& settings =
        Loaded({"Assets/Intro.scene", "Assets/Worlds/DanceFloor.Scene", "Assets/Other/dancefloor.scene", "Plain"});
    // Levels 1 and 2 both have this name when case is ignored, and the earlier one wins.
    EXPECT_EQ(1, settings.GetLevelIndexByName("dancefloor"));
    EXPECT_EQ(1, settings.GetLevelIndexByName("DANCEFLOOR"));
    EXPECT_EQ(3, settings.GetLevelIndexByName("plain"));
    // The whole scene name has to match: neither a part of it nor the full asset path finds a
    // level.
    EXPECT_EQ(-1, settings.GetLevelIndexByName("dance"));
    EXPECT_EQ(-1, settings.GetLevelIndexByName("Assets/Intro.scene"));
}

TEST_F(BuildSettingsTest, ClassHashesAreLookedUpByClassID)
{
    BuildSettings& settings = Loaded({"A"});
    // Kept sorted after loading, whatever order the file had.
    settings.runtimeClassHashes.push_back({114, 0xAAAA0001u});
    settings.runtimeClassHashes.push_back({4, 0x12345678u});
    settings.runtimeClassHashes.push_back({1, 0xFFFFFFFFu});
    // Loaded already ran this once, before the hashes were there, so it has to run again to sort
    // them.
    settings.OnLoaded(1);
    EXPECT_EQ(0x12345678u, settings.GetRuntimeClassHash(4));
    EXPECT_EQ(0xAAAA0001u, settings.GetRuntimeClassHash(114));
    EXPECT_EQ(0xFFFFFFFFu, settings.GetRuntimeClassHash(1));
    // ID 2 falls between the listed 1 and 4, and 500 lies past the last, 114. Both give 0, so a
    // missing class looks the same as one whose hash is 0.
    EXPECT_EQ(0u, settings.GetRuntimeClassHash(2));
    EXPECT_EQ(0u, settings.GetRuntimeClassHash(500));
}

TEST_F(BuildSettingsTest, ANewObjectHasTheDefaultSwitchesAndVersion)
{
    BuildSettings* settings = Create<BuildSettings>();
    EXPECT_TRUE(settings->hasRenderTexture);
    EXPECT_FALSE(settings->isEmbedded);
    EXPECT_TRUE(settings->hasShadows && settings->hasSoftShadows && settings->hasLocalLightShadows);
    EXPECT_TRUE(settings->enableDynamicBatching && settings->isDebugBuild && settings->usesOnMouseEvents);
    EXPECT_EQ("1.6.0", settings->m_Version);
    // OnLoaded has not run here, so the number must agree with the default text from the start.
    EXPECT_EQ(static_cast<int>(ParseNumericVersion("1.6.0")), settings->GetNumericVersion());
}

TEST_F(BuildSettingsTest, StoredFormListsTheLevelsFlagsVersionAndHashes)
{
    BuildSettings* settings = Create<BuildSettings>();
    const TypeTree tree = BuildTypeTreeOf(*settings);
    // The order is the order of the stored bytes, and the read-back test below finds single
    // switches by their position in it.
    const std::vector<std::string> fields = {
        "Base: BuildSettings size=-1 flags=0x8000 version=2",
        "  levels: vector size=-1 flags=0x8000",
        "  hasRenderTexture: bool size=1",
        "  reservedFlag0: bool size=1",
        "  reservedFlag1: bool size=1",
        "  reservedFlag2: bool size=1",
        "  reservedFlag3: bool size=1",
        "  isEmbedded: bool size=1",
        "  reservedFlag4: bool size=1",
        "  hasShadows: bool size=1",
        "  hasSoftShadows: bool size=1",
        "  hasLocalLightShadows: bool size=1",
        "  reservedFlag5: bool size=1",
        "  enableDynamicBatching: bool size=1",
        "  isDebugBuild: bool size=1",
        "  usesOnMouseEvents: bool size=1 flags=0x4000",
        "  m_Version: string size=-1 flags=0xC000",
        "  reservedString: string size=-1 flags=0xC000",
        "  runtimeClassHashes: map size=-1",
    };
    EXPECT_EQ(fields, DescribeTypeTreeNode(tree, ""));
    // Two 4-byte numbers make an entry of fixed size 8, while the map around it has no fixed size
    // and shows -1.
    EXPECT_EQ((std::vector<std::string>{"data: pair size=8", "  first: int size=4", "  second: unsigned int size=4"}),
              DescribeTypeTreeNode(tree, "runtimeClassHashes.Array.data"));
    EXPECT_EQ((std::vector<std::string>{"data: string size=-1 flags=0x8000", "  Array: Array size=-1 flags=0x4001"}),
              DescribeTypeTreeNode(tree, "levels.Array.data"));
}

TEST_F(BuildSettingsTest, StoredFieldsReadBackAndReservedBytesStayAsTheyWere)
{
    BuildSettings* source = Create<BuildSettings>();
    source->levels = {"Assets/A.scene", "Assets/B.scene"};
    source->hasRenderTexture = false;
    source->isEmbedded = true;
    source->hasSoftShadows = false;
    source->usesOnMouseEvents = false;
    source->m_Version = "2.0.1";
    source->runtimeClassHashes.push_back({4, 77u});
    source->runtimeClassHashes.push_back({28, 0xDEADBEEFu});

    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*source, bytes, 0);
    // The levels: count 2, then two 14-character names padded to 16.
    const size_t flagsStart = 4 + 2 * (4 + 16);
    // flagsStart is 4 + 2 * 20 = 44 and fourteen one-byte switches follow, so the data must be
    // longer than 58 bytes before they are indexed.
    ASSERT_GT(bytes.size(), flagsStart + 14);
    EXPECT_EQ(0, bytes[flagsStart]);
    // isEmbedded is the sixth switch and so sits at offset 5.
    EXPECT_EQ(1, bytes[flagsStart + 5]);
    // Reserved bytes of any value survive a read and a write.
    bytes[flagsStart + 1] = 0x7F;
    // Offset 6 is reservedFlag4. Reading it as a plain true would write 1 back, and the comparison
    // at the end would fail.
    bytes[flagsStart + 6] = 2;

    BuildSettings* loaded = Create<BuildSettings>();
    ASSERT_TRUE(ReadObjectFromMemory(*loaded, bytes, 0));
    loaded->OnLoaded(1);
    EXPECT_EQ(source->levels, loaded->levels);
    EXPECT_FALSE(loaded->hasRenderTexture);
    EXPECT_TRUE(loaded->isEmbedded);
    // Left at its default in the source; a switch read from the wrong offset would show up here.
    EXPECT_TRUE(loaded->hasShadows);
    EXPECT_FALSE(loaded->hasSoftShadows);
    EXPECT_FALSE(loaded->usesOnMouseEvents);
    EXPECT_EQ("2.0.1", loaded->m_Version);
    EXPECT_EQ(static_cast<int>(ParseNumericVersion("2.0.1")), loaded->GetNumericVersion());
    EXPECT_EQ(0xDEADBEEFu, loaded->GetRuntimeClassHash(28));
    EXPECT_EQ(77u, loaded->GetRuntimeClassHash(4));

    dynamic_array<UInt8> again(kMemSerialization);
    WriteObjectToMemory(*loaded, again, 0);
    // Equal sizes have to be certain first, or memcmp could read past the shorter buffer.
    ASSERT_EQ(bytes.size(), again.size());
    EXPECT_EQ(0, memcmp(bytes.data(), again.data(), bytes.size()));
}
}  // namespace
