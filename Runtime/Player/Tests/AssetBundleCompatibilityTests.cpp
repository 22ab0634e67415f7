/*
 * Checks how a bundle's recorded script and class hashes are weighed against those of the running
 * player. SetUp gives the player one known class hash and one loaded script, and the test then
 * rewrites the bundle's two lists for each case. A differing hash fails the check only when the
 * player knows the entry as well. The result, the error text and the log line are checked
 * together.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
// The bundle check as the player connects it: the build settings' class hashes and the script
// assets that are loaded.
class AssetBundleCompatibilityTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        ConnectPlayer();
        BuildSettings* build = Create<BuildSettings>();
        build->runtimeClassHashes.push_back({ClassID::AssetBundle, 0x0000BEEFu});
        // Runs after the hash is added, because loading is what puts the list in order for
        // lookups.
        build->OnLoaded(1);
        SetGameManager(kBuildSettingsSlot, build);
        m_Script = static_cast<MonoScript*>(
            CreateObjectFromClassId(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The cases use the same namespace and assembly, so the class name alone decides whether a
        // bundle entry finds this script.
        m_Script->Init("Dancer", "Game", "OrvunGame.dll", false);
        m_Bundle = static_cast<AssetBundle*>(
            CreateObjectFromClassId(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // Both objects belong to the object model and are deleted by TearDown.
    MonoScript* m_Script = nullptr;
    AssetBundle* m_Bundle = nullptr;
};

TEST_F(AssetBundleCompatibilityTest, ScriptAndClassHashesDecide)
{
    struct Case
    {
        const char* name;
        UInt32 scriptHash;  // the loaded script's is 0 (no script runtime here)
        const char* scriptClass;
        int classID;
        UInt32 classHash;
        const char* error;  // empty: compatible
        const char* line;
    } cases[] = {
        {"all match", 0, "Dancer", ClassID::AssetBundle, 0x0000BEEFu, "", ""},
        {"script hash differs", 0x1234, "Dancer", ClassID::AssetBundle, 0x0000BEEFu,
         "could not be loaded because it references scripts that are not compatible with the currently loaded ones.",
         "AssetBundle loading failed because the Game.Dancer script serialization hash does not match. Supported: "
         "00000000, loading: 00001234"},
        {"a script that is not loaded is skipped", 0x1234, "Other", ClassID::AssetBundle, 0x0000BEEFu, "", ""},
        {"class hash differs", 0, "Dancer", ClassID::AssetBundle, 0x0000F00Du,
         "could not be loaded because it contains run-time classes of incompatible version.",
         "AssetBundle loading failed because the AssetBundle class serialization hash does not match. Supported: "
         "0000beef, loading: 0000f00d"},
        {"a class the settings do not list never fails", 0, "Dancer", ClassID::GameObject, 0x1111u, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AssetBundleScriptInfo script;
        script.className = c.scriptClass;
        script.nameSpace = "Game";
        script.assemblyName = "OrvunGame.dll";
        script.hash = c.scriptHash;
        // Assigning replaces the whole list, so no entry of an earlier case stays behind.
        m_Bundle->GetScriptCompatibility() = {script};
        AssetBundleClassInfo classInfo;
        classInfo.first = c.classID;
        classInfo.second = c.classHash;
        m_Bundle->GetClassCompatibility() = {classInfo};
        // A new capture for each case, so the entry count below covers this one call.
        LogCapture log;
        std::string error;
        const bool compatible = m_Bundle->CheckCompatibility("props", error);
        EXPECT_EQ(std::string(c.error).empty(), compatible);
        if (compatible)
        {
            EXPECT_EQ("", error);
            EXPECT_TRUE(log.Entries().empty()) << log.AllText();
            continue;
        }
        // The table holds just the middle of the message; the name passed to the check is quoted
        // in front of it.
        EXPECT_EQ(std::string("The asset bundle 'props' ") + c.error + " Rebuild the AssetBundle to fix this error.",
                  error);
        // A failure logs one line with both hashes as eight hex digits, so 0x1234 appears as
        // 00001234.
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_TRUE(log.Contains(c.line)) << log.AllText();
    }
}
}  // namespace
