#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
typedef PlayerTest PlayerClassesTest;

struct ManagerClass
{
    int classID;
    const char* name;
    int slot;
    int size;
    GameManager* (*accessor)();
};

const ManagerClass kManagerClasses[] = {
    {5, "TimeManager", kTimeManagerSlot, sizeof(TimeManager),
     []() -> GameManager* { return GetTimeManagerPtr(); }},
    {13, "InputManager", kInputManagerSlot, sizeof(InputManager),
     []() -> GameManager* { return GetInputManagerPtr(); }},
    {47, "QualitySettings", kQualitySettingsSlot, sizeof(QualitySettings),
     []() -> GameManager* { return GetQualitySettingsPtr(); }},
    {129, "PlayerSettings", kPlayerSettingsSlot, sizeof(PlayerSettings),
     []() -> GameManager* { return GetPlayerSettingsPtr(); }},
    {141, "BuildSettings", kBuildSettingsSlot, sizeof(BuildSettings),
     []() -> GameManager* { return FindBuildSettings(); }},
};

TEST_F(PlayerClassesTest, EachManagerIsAGlobalManagerMadeByItsFactory)
{
    for (const ManagerClass& c : kManagerClasses)
    {
        SCOPED_TRACE(c.name);
        const ClassRecord* record = ClassRegistry::FindClass(c.classID);
        ASSERT_NE(nullptr, record);
        EXPECT_STREQ(c.name, record->className);
        EXPECT_EQ(c.size, record->size);
        EXPECT_FALSE(record->isAbstract);
        EXPECT_EQ(GlobalGameManager::kClassID, ClassRegistry::GetSuperClassId(c.classID));
        EXPECT_STREQ(c.name, GetManagerSlotClassName(c.slot));
        EXPECT_EQ(c.classID, GetGameManagerTable().classIDs[c.slot]);

        EXPECT_EQ(nullptr, c.accessor());
        GameManager* manager = CreateGameManagerFromCode(c.classID);
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(c.classID, manager->GetClassID());
        EXPECT_TRUE(manager->IsDerivedFrom(GlobalGameManager::kClassID));
        EXPECT_STREQ(c.name, manager->GetName());
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(manager) % 16);
        SetGameManager(c.slot, manager);
        EXPECT_EQ(manager, c.accessor());
        DestroyAndDeleteObject(manager);
        EXPECT_EQ(nullptr, c.accessor());
    }
}

TEST_F(PlayerClassesTest, AManagerFromCodeHasItsDefaults)
{
    QualitySettings* quality = static_cast<QualitySettings*>(CreateGameManagerFromCode(QualitySettings::kClassID));
    EXPECT_EQ(6, quality->GetQualitySettingsCount());
    EXPECT_EQ(3, quality->GetCurrentIndex());
    BuildSettings* build = static_cast<BuildSettings*>(CreateGameManagerFromCode(BuildSettings::kClassID));
    EXPECT_EQ(1, build->GetLevelCount());
    EXPECT_EQ("mainData", build->GetLevelPathName(0));
    InputManager* input = static_cast<InputManager*>(CreateGameManagerFromCode(InputManager::kClassID));
    EXPECT_EQ(15u, input->GetAxes().size());
}
}  // namespace
