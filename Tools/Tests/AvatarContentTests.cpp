// An avatar written by the file writer: orvun-dump shows its stored constant and the player's
// loader reads back an empty, valid, not human avatar.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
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

namespace
{
// A T-pose figure: 21 body bones (no eyes, no jaw) under "Figure", each placed relative to its
// parent, and the human list naming each bone after itself.
struct FigureBone
{
    const char* name;
    int parent;
    float x, y, z;
};
const FigureBone kFigure[] = {
    {"Hips", -1, 0, 1, 0},           {"LeftUpperLeg", 0, -0.1f, 0.95f, 0}, {"RightUpperLeg", 0, 0.1f, 0.95f, 0},
    {"LeftLowerLeg", 1, -0.1f, 0.5f, 0}, {"RightLowerLeg", 2, 0.1f, 0.5f, 0}, {"LeftFoot", 3, -0.1f, 0.08f, 0},
    {"RightFoot", 4, 0.1f, 0.08f, 0}, {"Spine", 0, 0, 1.1f, 0},          {"Chest", 7, 0, 1.3f, 0},
    {"Neck", 8, 0, 1.55f, 0},        {"Head", 9, 0, 1.65f, 0},             {"LeftShoulder", 8, -0.05f, 1.5f, 0},
    {"RightShoulder", 8, 0.05f, 1.5f, 0}, {"LeftUpperArm", 11, -0.18f, 1.5f, 0}, {"RightUpperArm", 12, 0.18f, 1.5f, 0},
    {"LeftLowerArm", 13, -0.45f, 1.5f, 0}, {"RightLowerArm", 14, 0.45f, 1.5f, 0}, {"LeftHand", 15, -0.7f, 1.5f, 0},
    {"RightHand", 16, 0.7f, 1.5f, 0}, {"LeftToes", 5, -0.1f, 0.02f, 0.12f}, {"RightToes", 6, 0.1f, 0.02f, 0.12f},
};

json FigureBoneObject(int index)
{
    const FigureBone& bone = kFigure[index];
    const FigureBone origin{"", -1, 0, 0, 0};
    const FigureBone& parent = bone.parent < 0 ? origin : kFigure[bone.parent];
    json children = json::array();
    for (int i = 0; i < int(std::size(kFigure)); ++i)
        if (kFigure[i].parent == index)
            children.push_back(FigureBoneObject(i));
    return {{"name", bone.name},
            {"transform", {{"fields", {{"m_LocalPosition", {bone.x - parent.x, bone.y - parent.y, bone.z - parent.z}}}}}},
            {"children", children}};
}

json FigureHuman()
{
    json human = json::array();
    for (const FigureBone& bone : kFigure)
        human.push_back({{"bone", bone.name}, {"human", bone.name}});
    return human;
}

// A level holding the figure and an avatar asset built over it.
json FigureDescription(const json& avatar)
{
    json description = MinimalDescription();
    description["levels"][0]["objects"] = json::array({{{"name", "Figure"}, {"id", "figure"}, {"children", {FigureBoneObject(0)}}}});
    description["levels"][0]["assets"] = json::array(
        {json{{"class", "Avatar"}, {"id", "rig"}, {"pathID", 2}, {"fields", {{"m_Name", "FigureAvatar"}}}, {"avatar", avatar}}});
    return description;
}
}  // namespace

TEST_F(ContentTest, AFigureAvatarIsBuiltFromTheLevelsTransformsAndReadsBackHuman)
{
    json human = FigureHuman();
    human[13]["min"] = {-40, -80, 0};
    human[13]["max"] = {40, 80, 0};
    LogCapture log;
    ASSERT_TRUE(Build(FigureDescription({{"root", {{"ref", "figure"}}}, {"human", human},
                                         {"settings", {{"armTwist", 0.25}, {"feetSpacing", 0.1}}}})))
        << log.AllText();
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
    EXPECT_NE(std::string::npos, text.find("m_Name (string) = \"FigureAvatar\"")) << text;
    EXPECT_NE(std::string::npos, text.find("\"Hips/LeftUpperLeg/LeftLowerLeg\"")) << text;
    UnloadAllObjects();
    Avatar* loaded = CheckedObjectCast<Avatar>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    ASSERT_TRUE(loaded->IsHuman());
    int mapped = 0;
    for (int bone = 0; bone < 54; ++bone)
        mapped += loaded->GetHumanSkeletonIndex(bone) != -1 ? 1 : 0;
    EXPECT_EQ(21, mapped);
    const kelvara::Human& built = *loaded->GetAvatarConstant()->m_Human.Get();
    EXPECT_GT(built.m_RootX.t.y, 0.9f);
    EXPECT_FLOAT_EQ(built.m_RootX.t.y, loaded->GetHumanScale());
    EXPECT_EQ(0.25f, built.m_ArmTwist);
    EXPECT_EQ(0.1f, built.m_FeetSpacing);
    EXPECT_EQ(0.5f, built.m_LegTwist);
    EXPECT_NEAR(0.25f, loaded->GetAxisLength(15), 1e-5f);
    const kelvara::Skeleton& skeleton = *built.m_Skeleton.Get();
    const kelvara::Limit& limit =
        skeleton.m_AxesArray.Get()[skeleton.m_Node.Get()[loaded->GetHumanSkeletonIndex(13)].m_AxesId].m_Limit;
    EXPECT_NEAR(-1.396263f, limit.m_Min.y, 1e-5f);
    ASSERT_TRUE(loaded->FindPath(kelvara::CRC32("Hips/Spine/Chest/Neck/Head")));
}

TEST_F(ContentTest, AvatarFaultsAreReportedAtTheirPaths)
{
    struct Case
    {
        const char* name;
        json avatar;
        const char* message;
    };
    json missingHips = FigureHuman();
    missingHips[0]["bone"] = "Pelvis%n";
    json halfLimit = FigureHuman();
    halfLimit[2]["min"] = {0, 0, 0};
    const Case cases[] = {
        {"builder message", {{"root", {{"ref", "figure"}}}, {"human", missingHips}},
         "levels[0].assets[0].avatar: AvatarBuilder 'Figure': Transform 'Pelvis%n' for human bone 'Hips' not found"},
        {"no root", {{"human", FigureHuman()}},
         "levels[0].assets[0].avatar: needs the \"root\" game object whose transforms the avatar is built from"},
        {"both kinds", {{"root", {{"ref", "figure"}}}, {"human", FigureHuman()}, {"generic", json::object()}},
         "levels[0].assets[0].avatar: is either a humanoid (\"human\") or a generic rig (\"generic\")"},
        {"half a limit", {{"root", {{"ref", "figure"}}}, {"human", halfLimit}},
         "levels[0].assets[0].avatar.human[2]: a limit gives both \"min\" and \"max\""},
        {"unknown setting", {{"root", {{"ref", "figure"}}}, {"human", FigureHuman()}, {"settings", {{"twist", 1}}}},
         "levels[0].assets[0].avatar.settings.twist: is not a key of the settings here; the keys are \"armTwist\", "
         "\"foreArmTwist\", \"upperLegTwist\", \"legTwist\", \"armStretch\", \"legStretch\", \"feetSpacing\""},
        {"root motion", {{"root", {{"ref", "figure"}}}, {"generic", {{"rootMotion", "Tail"}}}},
         "levels[0].assets[0].avatar: AvatarBuilder 'Figure': Cannot find root motion transform 'Tail'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(Build(FigureDescription(c.avatar)));
        EXPECT_EQ(std::vector<std::string>{std::string("Invalid content description at ") + c.message}, log.Messages());
    }
}

TEST_F(ContentTest, AGenericAvatarTakesItsRootMotionTransform)
{
    LogCapture log;
    ASSERT_TRUE(Build(FigureDescription({{"root", {{"ref", "figure"}}}, {"generic", {{"rootMotion", "Hips"}}}})))
        << log.AllText();
    UnloadAllObjects();
    Avatar* loaded = CheckedObjectCast<Avatar>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_TRUE(loaded->IsValid());
    EXPECT_FALSE(loaded->IsHuman());
    EXPECT_EQ(1, loaded->GetAvatarConstant()->m_RootMotionBoneIndex);
}
