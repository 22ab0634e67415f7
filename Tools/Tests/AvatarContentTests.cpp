// Avatars written by the file writer: orvun-dump shows their stored constant and the player's
// loader reads them back; humanoid clips are posed on a built avatar.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Evaluation/Clips/ClipSampling.h"
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Human/HumanIK.h"
#include "Runtime/Animation/Evaluation/Human/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Tools/Dump/SerializedFileDump.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

// This avatar gets no "avatar" section, only a name, so the test covers a stored constant that
// nothing was built into. It goes through three stages: Build writes the file, the dump shows the
// constant's fields as text, and Load makes an object of it again. Such an avatar still counts as
// valid, but not as human.
TEST_F(ContentTest, AnAvatarIsWrittenDumpedAndLoaded)
{
    json description = MinimalDescription();
    // The test finds this asset again by its path ID of 2, in sharedassets0.assets, where the
    // first level's assets are written. The ID here and the one passed to Load must change
    // together.
    description["levels"][0]["assets"] =
        json::array({json{{"class", "Avatar"}, {"id", "rig"}, {"pathID", 2}, {"fields", {{"m_Name", "Rig"}}}}});
    LogCapture log;
    ASSERT_TRUE(Build(description)) << log.AllText();
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
    // The search text runs over the line break, so it also fixes m_Name as the first field printed
    // under the object's class line.
    EXPECT_NE(std::string::npos, text.find(": Avatar\n  m_Name (string) = \"Rig\"\n")) << text;
    EXPECT_NE(std::string::npos, text.find("m_Avatar (AvatarConstant)")) << text;
    EXPECT_NE(std::string::npos, text.find("m_HumanBoneMass (staticvector)")) << text;
    EXPECT_NE(std::string::npos, text.find("m_TOS (map)")) << text;
    // The objects in memory go first, so that the avatar checked below is the one Load makes from
    // the file.
    UnloadAllObjects();
    Avatar* loaded = CheckedObjectCast<Avatar>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, loaded);
    // The capture was opened before Build, so one check covers what was logged while building,
    // dumping and loading.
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
    // Index of the parent in kFigure, or -1 for Hips, the one bone directly under "Figure".
    int parent;
    // The table holds positions in the figure's space. FigureBoneObject subtracts the parent's to
    // get the local position that is written: LeftLowerLeg at y 0.5 under LeftUpperLeg at 0.95
    // gets a local y of -0.45.
    float x, y, z;
};
// The order matters beyond the parent indices. Tests change entries of FigureHuman by position (0
// is Hips, 2 RightUpperLeg, 13 LeftUpperArm), and the loaded avatar is asked for bones 13 and 15
// by the same numbers. A bone put in the middle would shift all of these.
const FigureBone kFigure[] = {
    {"Hips", -1, 0, 1, 0},           {"LeftUpperLeg", 0, -0.1f, 0.95f, 0}, {"RightUpperLeg", 0, 0.1f, 0.95f, 0},
    {"LeftLowerLeg", 1, -0.1f, 0.5f, 0}, {"RightLowerLeg", 2, 0.1f, 0.5f, 0}, {"LeftFoot", 3, -0.1f, 0.08f, 0},
    {"RightFoot", 4, 0.1f, 0.08f, 0}, {"Spine", 0, 0, 1.1f, 0},          {"Chest", 7, 0, 1.3f, 0},
    {"Neck", 8, 0, 1.55f, 0},        {"Head", 9, 0, 1.65f, 0},             {"LeftShoulder", 8, -0.05f, 1.5f, 0},
    {"RightShoulder", 8, 0.05f, 1.5f, 0}, {"LeftUpperArm", 11, -0.18f, 1.5f, 0}, {"RightUpperArm", 12, 0.18f, 1.5f, 0},
    {"LeftLowerArm", 13, -0.45f, 1.5f, 0}, {"RightLowerArm", 14, 0.45f, 1.5f, 0}, {"LeftHand", 15, -0.7f, 1.5f, 0},
    {"RightHand", 16, 0.7f, 1.5f, 0}, {"LeftToes", 5, -0.1f, 0.02f, 0.12f}, {"RightToes", 6, 0.1f, 0.02f, 0.12f},
};

// Builds the game object of one bone with its whole subtree. Each call scans the table for the
// bones that name it as parent and recurses into them, so a bone without children ends with an
// empty array, and index 0 gives the complete figure.
json FigureBoneObject(int index)
{
    const FigureBone& bone = kFigure[index];
    // Takes the place of a parent for Hips, whose index of -1 must not reach the table. With zeros
    // subtracted, its local position equals its position in the figure. It has to be a named local
    // because the reference below may bind to it.
    const FigureBone origin{"", -1, 0, 0, 0};
    const FigureBone& parent = bone.parent < 0 ? origin : kFigure[bone.parent];
    json children = json::array();
    for (int i = 0; i < int(std::size(kFigure)); ++i)
        if (kFigure[i].parent == index)
            children.push_back(FigureBoneObject(i));
    // The json library turns a braced list of pairs that start with a string into an object, and
    // other lists into arrays. The three coordinates therefore become an array while everything
    // around them becomes objects.
    return {{"name", bone.name},
            {"transform", {{"fields", {{"m_LocalPosition", {bone.x - parent.x, bone.y - parent.y, bone.z - parent.z}}}}}},
            {"children", children}};
}

// Entries come in the order of kFigure, so entry i describes bone i. Callers get their own copy
// and change single entries to add a limit or to bring in a mistake.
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
    // The first level gets the figure under the id "figure" and the avatar as assets[0], with id
    // "rig" and path ID 2. The argument becomes the asset's "avatar" section, which names the
    // figure through "root" and picks "human" or "generic". Assets that a test appends start at
    // assets[1], which the expected error paths rely on.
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
    // Entry 13 is LeftUpperArm. Limits are given in degrees, with both ends present, since a limit
    // with one end is refused.
    human[13]["min"] = {-40, -80, 0};
    human[13]["max"] = {40, 80, 0};
    LogCapture log;
    // Two settings are given and the others left out, so the checks below see both a value taken
    // from the description and a default, legTwist's 0.5.
    ASSERT_TRUE(Build(FigureDescription({{"root", {{"ref", "figure"}}}, {"human", human},
                                         {"settings", {{"armTwist", 0.25}, {"feetSpacing", 0.1}}}})))
        << log.AllText();
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
    EXPECT_NE(std::string::npos, text.find("m_Name (string) = \"FigureAvatar\"")) << text;
    // Paths start below the root object: the figure's own name is not part of them. The lookup by
    // CRC32 at the end of the test follows the same rule.
    EXPECT_NE(std::string::npos, text.find("\"Hips/LeftUpperLeg/LeftLowerLeg\"")) << text;
    UnloadAllObjects();
    Avatar* loaded = CheckedObjectCast<Avatar>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    ASSERT_TRUE(loaded->IsHuman());
    int mapped = 0;
    // An index of -1 marks a human bone without a node in the skeleton. Of the 54 bones asked for,
    // the 21 in kFigure must be mapped.
    for (int bone = 0; bone < 54; ++bone)
        mapped += loaded->GetHumanSkeletonIndex(bone) != -1 ? 1 : 0;
    EXPECT_EQ(21, mapped);
    const kelvara::Human& built = *loaded->GetAvatarConstant()->m_Human.Get();
    // The height of the body root is only bounded from below, but the human scale has to equal it.
    EXPECT_GT(built.m_RootX.t.y, 0.9f);
    EXPECT_FLOAT_EQ(built.m_RootX.t.y, loaded->GetHumanScale());
    EXPECT_EQ(0.25f, built.m_ArmTwist);
    EXPECT_EQ(0.1f, built.m_FeetSpacing);
    EXPECT_EQ(0.5f, built.m_LegTwist);
    // Bone 15 is LeftLowerArm. Its length is the distance to the hand: from x -0.45 to -0.7, which
    // is 0.25.
    EXPECT_NEAR(0.25f, loaded->GetAxisLength(15), 1e-5f);
    const kelvara::Skeleton& skeleton = *built.m_Skeleton.Get();
    // The limit is reached through three tables: the human bone gives a skeleton node, the node
    // gives an axes index, and the axes hold the limit. The bone must be mapped, since an index of
    // -1 would read before the node array.
    const kelvara::Limit& limit =
        skeleton.m_AxesArray.Get()[skeleton.m_Node.Get()[loaded->GetHumanSkeletonIndex(13)].m_AxesId].m_Limit;
    // The limit is stored in radians: -80 degrees * pi / 180 = -1.396263.
    EXPECT_NEAR(-1.396263f, limit.m_Min.y, 1e-5f);
    ASSERT_TRUE(loaded->FindPath(kelvara::CRC32("Hips/Spine/Chest/Neck/Head")));
}

// Each case builds the same figure with one mistake in its "avatar" section. Build must fail and
// log one message that starts with the JSON path of the mistake.
TEST_F(ContentTest, AvatarFaultsAreReportedAtTheirPaths)
{
    struct Case
    {
        const char* name;
        json avatar;
        const char* message;
    };
    json missingHips = FigureHuman();
    // The name contains a printf conversion. It has to appear unchanged in the message, which
    // would fail if the name were ever used as a format string.
    missingHips[0]["bone"] = "Pelvis%n";
    json halfLimit = FigureHuman();
    halfLimit[2]["min"] = {0, 0, 0};
    // The first and last cases expect the avatar builder's own message, placed at the avatar as a
    // whole. The others expect the description's checks, which name the key or list entry where
    // there is one.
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
        // A new capture for each case keeps one case's message out of the next comparison.
        LogCapture log;
        EXPECT_FALSE(Build(FigureDescription(c.avatar)));
        // The whole list is compared, so a second message fails the test as much as a wrong one
        // does.
        EXPECT_EQ(std::vector<std::string>{std::string("Invalid content description at ") + c.message}, log.Messages());
    }
}

// The same figure with "generic" in place of "human" gives a valid avatar that is not human.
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
    // Hips is the figure's only child and comes second in the skeleton, after the figure's own
    // node, so its index is 1.
    EXPECT_EQ(1, loaded->GetAvatarConstant()->m_RootMotionBoneIndex);
}

namespace
{
// A humanoid clip over the figure's avatar: the legs swing and the body root travels forward.
json HumanoidClipAsset(const char* avatar)
{
    // A curve of two keys one second apart with linear tangents, so its value at time t is from +
    // (to - from) * t. The forward travel from 0 to 0.8 is at 0.4 after half a second. The empty
    // path and the class Animator bind it to the animator itself and not to a bone.
    auto curve = [](const char* name, float from, float to) {
        return json{{"path", ""},
                    {"class", "Animator"},
                    {"property", name},
                    {"tangents", "linear"},
                    {"keys", {{{"time", 0}, {"value", from}}, {{"time", 1}, {"value", to}}}}};
    };
    // The clip gets path ID 3 and refers to its avatar by id. It keys six muscles and, of the body
    // root, only the forward position; the test of the goals counts on both.
    return {{"class", "AnimationClip"},
            {"id", "walk"},
            {"pathID", 3},
            {"fields", {{"m_Name", "Walk"}}},
            {"clip",
             {{"animationType", "humanoid"},
              {"avatar", {{"ref", avatar}}},
              {"sampleRate", 30},
              {"settings", {{"loopTime", true}}},
              {"curves",
               {curve("Left Upper Leg Front-Back", -0.6f, 0.6f), curve("Right Upper Leg Front-Back", 0.6f, -0.6f),
                curve("Left Lower Leg Stretch", 0.2f, -0.4f), curve("Right Arm Down-Up", 0.0f, 0.8f),
                curve("Left Forearm Stretch", -0.3f, 0.3f), curve("Spine Front-Back", 0.0f, 0.2f),
                curve("RootT.z", 0.0f, 0.8f)}}}}};
}
}  // namespace

// The tool poses the avatar at every frame: the retargeted pose of the clip's muscles and body root
// puts the feet and hands where the compiled goals say, and those change as the muscles do.
TEST_F(ContentTest, AHumanoidClipsGoalsMatchTheRetargetedPosesFeetAndHands)
{
    json description = FigureDescription({{"root", {{"ref", "figure"}}}, {"human", FigureHuman()}});
    description["levels"][0]["assets"].push_back(HumanoidClipAsset("rig"));
    LogCapture log;
    ASSERT_TRUE(Build(description)) << log.AllText();
    UnloadAllObjects();
    Avatar* avatar = CheckedObjectCast<Avatar>(Load("sharedassets0.assets", 2));
    AnimationClip* clip = CheckedObjectCast<AnimationClip>(Load("sharedassets0.assets", 3));
    ASSERT_NE(nullptr, avatar);
    ASSERT_NE(nullptr, clip);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_EQ(3, clip->GetAnimationType());
    const kelvara::ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(nullptr, muscle);
    EXPECT_TRUE(muscle->m_LoopTime);
    // Motion stays to the root; root, goals and the keyed muscles have curves, the rest none.
    EXPECT_EQ(-1, muscle->m_IndexArray[kelvara::kMotionCurveSlot]);
    // Of these slots the description keys only RootT.z. The rest of the body root and the goals
    // must have been filled in by the tool.
    for (int slot = kelvara::kRootCurveSlot; slot < kelvara::kBodyMuscleCurveSlot; ++slot)
        EXPECT_NE(-1, muscle->m_IndexArray[slot]) << kelvara::GetMuscleClipCurveName(slot);
    int muscles = 0;
    for (int slot = kelvara::kBodyMuscleCurveSlot; slot < kelvara::kMuscleClipCurveCount; ++slot)
        muscles += muscle->m_IndexArray[slot] != -1 ? 1 : 0;
    EXPECT_EQ(6, muscles);
    // Not one binding leads to a bone's transform: the bones move only through the avatar.
    for (const GenericBinding& binding : clip->GetBindingConstant().genericBindings)
        EXPECT_TRUE(IsAnimatorSelfBinding(binding));

    const kelvara::Human& human = *avatar->GetAvatarConstant()->m_Human.Get();
    const kelvara::Clip& compiled = *muscle->m_Clip.Get();
    // The sampling memory and the output are both sized by this count, and the indices in
    // m_IndexArray refer to places in that output.
    const uint32_t curves = kelvara::GetMuscleClipCurveCount(*muscle);
    // The clip memory, the output and both poses are taken from this allocator, so it has to
    // outlive them.
    kelvara::memory::ChainedAllocator allocator(64 * 1024);
    kelvara::ClipMemory* memory = kelvara::CreateClipMemory(compiled, curves, allocator);
    kelvara::ClipOutput* output = kelvara::CreateClipOutput(curves, allocator);
    kelvara::SkeletonPose* local = kelvara::CreateSkeletonPose(*human.m_Skeleton.Get(), allocator);
    kelvara::SkeletonPose* global = kelvara::CreateSkeletonPose(*human.m_Skeleton.Get(), allocator);
    float firstLeftFoot = 0;
    // At 30 frames a second these are the times 0, 0.233, 0.5 and 1: both ends of the clip and two
    // poses between keys.
    for (int frame : {0, 7, 15, 30})
    {
        const float time = frame / 30.0f;
        SCOPED_TRACE(time);
        kelvara::SampleClip(compiled, kelvara::ClipInput{time}, *memory, *output);
        kelvara::HumanPose pose;
        kelvara::HumanPoseFromCurveValues(*muscle, output->m_Values, pose);
        // The clip stores its goals relative to the body root. Composing them with the root first
        // puts them in the same space as the root that RetargetTo is given.
        for (kelvara::HumanGoal& goal : pose.m_GoalArray)
            goal.m_X = kelvara::Compose(pose.m_RootX, goal.m_X);
        kelvara::HumanPose working;
        kelvara::RetargetTo(human, pose, nullptr, kelvara::xform(), working, *local, *global);
        // The body root has to be in node 0 before the global pose is computed from the local one.
        // The bones then stand in the same space as the goals they are compared with.
        local->m_X.Get()[0] = working.m_RootX;
        kelvara::SkeletonPoseComputeGlobal(*human.m_Skeleton.Get(), *local, *global);
        EXPECT_NEAR(0.8f * time, pose.m_RootX.t.z, 1e-5f);
        for (int g = 0; g < kelvara::kHumanGoalCount; ++g)
        {
            SCOPED_TRACE(g);
            // The first entry of a goal's chain is the bone at its end, the foot or the hand, here
            // turned into its skeleton node.
            const int32_t node = human.m_HumanBoneIndex[kelvara::GetHumanGoalChain(g)[0]];
            const kelvara::xform& bone = global->m_X.Get()[node];
            // The retargeting takes the foot goals from the sole up to the foot bone.
            const kelvara::float4 end = working.m_GoalArray[g].m_X.t;
            const Float4 rotation = kelvara::Load(kelvara::HumanGetAxesRotation(human, node, bone.q));
            // The dot product is squared because q and -q are the same rotation. For unit
            // quaternions it is the cosine of half the angle between them, so a square above
            // 0.9999 allows about 0.02 radians, or 1.1 degrees.
            EXPECT_GT(kelvara::Dot(rotation, kelvara::Load(working.m_GoalArray[g].m_X.q)) *
                          kelvara::Dot(rotation, kelvara::Load(working.m_GoalArray[g].m_X.q)),
                      1 - 1e-4f);
            EXPECT_NEAR(bone.t.x, end.x, 1e-4f);
            EXPECT_NEAR(bone.t.y, end.y, 1e-4f);
            EXPECT_NEAR(bone.t.z, end.z, 1e-4f);
        }
        // The swung leg's foot moves along the body, which the root alone does not do.
        const float leftFoot = working.m_GoalArray[kelvara::kLeftFootGoal].m_X.t.z - working.m_RootX.t.z;
        if (frame == 0)
        {
            firstLeftFoot = leftFoot;
        }
        else if (frame == 30)
        {
            EXPECT_GT(std::fabs(leftFoot - firstLeftFoot), 0.1f);
        }
    }
    // The start root and feet are the clip's first pose; the delta pose leads from stop to start.
    EXPECT_NEAR(0.0f, muscle->m_StartX.t.z, 1e-6f);
    // The delta is start minus stop. The root goes from 0 to 0.8, which gives -0.8, and the left
    // upper leg's muscle goes from -0.6 to 0.6, which gives -1.2.
    EXPECT_NEAR(-0.8f, muscle->m_DeltaPose.m_RootX.t.z, 1e-5f);
    EXPECT_NEAR(-1.2f, muscle->m_DeltaPose.m_DoFArray[kelvara::MuscleFromHumanBone(kelvara::kLeftUpperLeg, 2)], 1e-5f);
}

// A humanoid clip is in muscle space: built over a figure standing turned and away from the origin
// it samples the same values as over one standing at the origin, so that the turned figure walks
// where it faces.
TEST_F(ContentTest, AHumanoidClipIsTheSameWhereverTheFigureItWasBuiltOverStood)
{
    json description = FigureDescription({{"root", {{"ref", "figure"}}}, {"human", FigureHuman()}});
    json& objects = description["levels"][0]["objects"];
    json& assets = description["levels"][0]["assets"];
    // A copy of the figure with the same bones and names. Only the id tells the two apart, and the
    // second avatar finds its root by that id.
    json turned = objects[0];
    turned["id"] = "turned";
    // Moves the figure and turns it by 90 degrees about y: half the angle is 45 degrees, whose
    // sine and cosine are both 0.7071068.
    turned["transform"] = {
        {"fields", {{"m_LocalPosition", {2, 0, -3}}, {"m_LocalRotation", {0, 0.7071068, 0, 0.7071068}}}}};
    objects.push_back(turned);
    json avatar = assets[0];
    avatar["id"] = "turnedRig";
    avatar["pathID"] = 4;
    avatar["avatar"]["root"] = {{"ref", "turned"}};
    assets.push_back(avatar);
    assets.push_back(HumanoidClipAsset("rig"));
    json clip = HumanoidClipAsset("turnedRig");
    clip["id"] = "turnedWalk";
    clip["pathID"] = 5;
    assets.push_back(clip);
    LogCapture log;
    ASSERT_TRUE(Build(description)) << log.AllText();
    UnloadAllObjects();
    std::vector<float> sampled[2];
    for (int c = 0; c < 2; ++c)
    {
        AnimationClip* loaded = CheckedObjectCast<AnimationClip>(Load("sharedassets0.assets", c == 0 ? 3 : 5));
        ASSERT_NE(nullptr, loaded);
        const kelvara::ClipMuscleConstant& muscle = *loaded->GetMuscleClip();
        const uint32_t curves = kelvara::GetMuscleClipCurveCount(muscle);
        kelvara::memory::ChainedAllocator allocator(64 * 1024);
        kelvara::ClipMemory* memory = kelvara::CreateClipMemory(*muscle.m_Clip.Get(), curves, allocator);
        kelvara::ClipOutput* output = kelvara::CreateClipOutput(curves, allocator);
        for (float time : {0.0f, 0.5f, 1.0f})
        {
            kelvara::SampleClip(*muscle.m_Clip.Get(), kelvara::ClipInput{time}, *memory, *output);
            // Values are collected in slot order, not in the order of the compiled curves, so
            // equal positions in the two lists mean the same quantity even if the clips lay out
            // their curves differently.
            for (int slot = 0; slot < kelvara::kMuscleClipCurveCount; ++slot)
                if (muscle.m_IndexArray[slot] != -1)
                    sampled[c].push_back(output->m_Values[muscle.m_IndexArray[slot]]);
        }
    }
    // This has to stop the test on a mismatch, because the loop below indexes both lists by the
    // size of the first.
    ASSERT_EQ(sampled[0].size(), sampled[1].size());
    for (size_t i = 0; i < sampled[0].size(); ++i)
        EXPECT_NEAR(sampled[0][i], sampled[1][i], 1e-4f) << i;
}

TEST_F(ContentTest, AHumanoidClipNeedsAHumanAvatar)
{
    // The avatar is sound but generic, so the clip is refused for the kind of its avatar and not
    // for a missing one. The avatar is assets[0], which makes the clip assets[1] in the message.
    json description = FigureDescription({{"root", {{"ref", "figure"}}}, {"generic", {{"rootMotion", "Hips"}}}});
    description["levels"][0]["assets"].push_back(HumanoidClipAsset("rig"));
    LogCapture log;
    EXPECT_FALSE(Build(description));
    EXPECT_EQ(std::vector<std::string>{"Invalid content description at levels[0].assets[1].clip.avatar: must name a "
                                       "humanoid avatar the tool built"},
              log.Messages());
}

TEST_F(ContentTest, AHumanoidClipHasNoRootMotionNode)
{
    json description = FigureDescription({{"root", {{"ref", "figure"}}}, {"human", FigureHuman()}});
    json clip = HumanoidClipAsset("rig");
    // The clip builds without this setting, as the tests above show, so the setting alone causes
    // the failure. It names a bone that exists, which means the refusal is about the kind of clip
    // and not about the name.
    clip["clip"]["settings"]["rootMotion"] = "Hips";
    description["levels"][0]["assets"].push_back(clip);
    LogCapture log;
    EXPECT_FALSE(Build(description));
    EXPECT_EQ(std::vector<std::string>{"Invalid content description at levels[0].assets[1].clip.settings.rootMotion: "
                                       "belongs to a generic clip: a humanoid's root motion is its body root's"},
              log.Messages());
}
