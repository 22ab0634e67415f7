// Controllers written by the file writer: orvun-dump shows the stored controller and override
// controller, and the player's loader links the override controller to its base and its pairs.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorOverrideController.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Tools/Dump/SerializedFileDump.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

TEST_F(ContentTest, AnOverrideControllerIsWrittenDumpedAndLoadedOverItsBase)
{
    json description = MinimalDescription();
    description["levels"][0]["assets"] = json::array(
        {json{{"class", "AnimationClip"}, {"id", "walk"}, {"pathID", 2}, {"fields", {{"m_Name", "Walk"}}}},
         json{{"class", "AnimationClip"}, {"id", "run"}, {"pathID", 3}, {"fields", {{"m_Name", "Run"}}}},
         json{{"class", "AnimatorController"}, {"id", "base"}, {"pathID", 4},
              {"fields", {{"m_Name", "Base"}, {"m_AnimationClips", json::array({{{"ref", "walk"}}})}}}},
         json{{"class", "AnimatorOverrideController"}, {"id", "over"}, {"pathID", 5},
              {"fields",
               {{"m_Name", "Over"},
                {"m_Controller", {{"ref", "base"}}},
                {"m_Clips", json::array({{{"m_OriginalClip", {{"ref", "walk"}}}, {"m_OverrideClip", {{"ref", "run"}}}}})}}}}});
    LogCapture log;
    ASSERT_TRUE(Build(description)) << log.AllText();
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
    EXPECT_NE(std::string::npos, text.find(": AnimatorController\n  m_Name (string) = \"Base\"\n")) << text;
    EXPECT_NE(std::string::npos, text.find("m_Controller (ControllerConstant)")) << text;
    EXPECT_NE(std::string::npos, text.find(": AnimatorOverrideController\n  m_Name (string) = \"Over\"\n")) << text;
    EXPECT_NE(std::string::npos, text.find("m_OverrideClip (PPtr<AnimationClip>)")) << text;
    UnloadAllObjects();
    AnimatorOverrideController* over = CheckedObjectCast<AnimatorOverrideController>(Load("sharedassets0.assets", 5));
    ASSERT_NE(nullptr, over);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    AnimatorController* base = CheckedObjectCast<AnimatorController>(Load("sharedassets0.assets", 4));
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(base, over->GetController());
    ASSERT_EQ(1u, over->GetAnimationClips().size());
    EXPECT_EQ(std::string("Run"), over->GetAnimationClips()[0]->GetName());
    EXPECT_EQ(std::string("Walk"), over->GetOriginalClips()[0]->GetName());
}

TEST_F(ContentTest, AnAnimatorIsWrittenWithItsSixFieldsAndLoadsThemBack)
{
    json description = MinimalDescription();
    description["levels"][0]["assets"] = json::array(
        {json{{"class", "AnimatorController"}, {"id", "moves"}, {"pathID", 4}, {"fields", {{"m_Name", "Moves"}}}}});
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Dancer", "components": [
            {"class": "Animator", "pathID": 40,
             "fields": {"m_Controller": {"ref": "moves"}, "m_CullingMode": 1, "m_ApplyRootMotion": false,
                        "m_AnimatePhysics": true, "m_HasTransformHierarchy": false}}]}
    ])");
    LogCapture log;
    ASSERT_TRUE(Build(description)) << log.AllText();
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("mainData"), text));
    EXPECT_NE(std::string::npos, text.find("m_Avatar (PPtr<Avatar>)")) << text;
    EXPECT_NE(std::string::npos, text.find("m_HasTransformHierarchy (bool) = false")) << text;
    UnloadAllObjects();
    Animator* animator = CheckedObjectCast<Animator>(Load("mainData", 40));
    ASSERT_NE(nullptr, animator);
    EXPECT_EQ(nullptr, animator->GetAvatar());
    ASSERT_NE(nullptr, animator->GetRuntimeAnimatorController());
    EXPECT_STREQ("Moves", animator->GetRuntimeAnimatorController()->GetName());
    EXPECT_EQ(1, animator->GetCullingMode());
    EXPECT_FALSE(animator->GetApplyRootMotion());
    EXPECT_TRUE(animator->GetAnimatePhysics());
    EXPECT_FALSE(animator->GetHasTransformHierarchy());
}
