// An avatar written by the file writer: orvun-dump shows its stored constant and the player's
// loader reads back an empty, valid, not human avatar.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Tools/Dump/SerializedFileDump.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

TEST_F(ContentTest, AnAvatarIsWrittenDumpedAndLoaded)
{
    json description = MinimalDescription();
    description["levels"][0]["assets"] =
        json::array({json{{"class", "Avatar"}, {"id", "rig"}, {"pathID", 2}, {"fields", {{"m_Name", "Rig"}}}}});
    LogCapture log;
    ASSERT_TRUE(Build(description)) << log.AllText();
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
    EXPECT_NE(std::string::npos, text.find(": Avatar\n  m_Name (string) = \"Rig\"\n")) << text;
    EXPECT_NE(std::string::npos, text.find("m_Avatar (AvatarConstant)")) << text;
    EXPECT_NE(std::string::npos, text.find("m_HumanBoneMass (staticvector)")) << text;
    EXPECT_NE(std::string::npos, text.find("m_TOS (map)")) << text;
    UnloadAllObjects();
    Avatar* loaded = CheckedObjectCast<Avatar>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_EQ(std::string("Rig"), loaded->GetName());
    EXPECT_TRUE(loaded->IsValid());
    EXPECT_FALSE(loaded->IsHuman());
}
