#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
class ManagerFileTest : public PlayerTest
{
protected:
    template <class T>
    T* Load(int instanceID)
    {
        Object* object = GetPersistentManager()->LoadObjectNow(instanceID);
        EXPECT_NE(nullptr, object);
        EXPECT_EQ(T::kClassID, object ? object->GetClassID() : -1);
        return static_cast<T*>(object);
    }
};

TEST_F(ManagerFileTest, EveryManagerReadsBackFromAWrittenFile)
{
    const std::string path = PathOf("mainData");
    PlayerSettings* player = MakeInFile<PlayerSettings>(path, 1);
    InputManager* input = MakeInFile<InputManager>(path, 2);
    TimeManager* time = MakeInFile<TimeManager>(path, 3);
    BuildSettings* build = MakeInFile<BuildSettings>(path, 4);
    QualitySettings* quality = MakeInFile<QualitySettings>(path, 5);
    const int ids[] = {player->GetInstanceID(), input->GetInstanceID(), time->GetInstanceID(),
                       build->GetInstanceID(), quality->GetInstanceID()};

    player->companyName = "Dance Company";
    player->targetResolution = 1;
    player->defaultScreenWidthWeb = 1280;
    player->m_SupportedAspectRatios.supported[AspectRatios::kOthers] = false;
    // A reference to another object of the same file.
    player->defaultCursor.SetInstanceID(time->GetInstanceID());
    player->cursorHotspot = Vector2f(4, 8);
    input->GetAxes().resize(2);
    input->GetAxes()[1].m_Name = "Spin";
    input->GetAxes()[1].positiveButton = StringToKey("joystick 2 button 7");
    input->GetAxes()[1].invert = true;
    time->SetFixedDeltaTime(0.05f);
    time->SetMaximumDeltaTime(0.25f);
    time->SetTimeScale(1.5f);
    build->levels = {"Assets/Menu.scene", "Assets/Stage.scene"};
    build->isDebugBuild = false;
    build->m_Version = "3.2.1";
    build->runtimeClassHashes.push_back({13, 0x13131313u});
    quality->ResetDefaults();
    quality->SetCurrentIndex(4, false);
    quality->SetStrippedMaximumLODLevel(1);
    quality->GetLevels()[0].name = "Lowest";

    ASSERT_TRUE(WriteToDisk(path, {player, input, time, build, quality}));
    UnloadAllObjects();
    m_Preferences.integers.clear();

    PlayerSettings* loadedPlayer = Load<PlayerSettings>(ids[0]);
    InputManager* loadedInput = Load<InputManager>(ids[1]);
    TimeManager* loadedTime = Load<TimeManager>(ids[2]);
    BuildSettings* loadedBuild = Load<BuildSettings>(ids[3]);
    QualitySettings* loadedQuality = Load<QualitySettings>(ids[4]);
    ASSERT_TRUE(loadedPlayer && loadedInput && loadedTime && loadedBuild && loadedQuality);

    EXPECT_EQ("Dance Company", loadedPlayer->companyName);
    EXPECT_EQ(6, loadedPlayer->targetResolution);
    EXPECT_EQ(1280, loadedPlayer->defaultScreenWidthWeb);
    EXPECT_FALSE(loadedPlayer->m_SupportedAspectRatios.supported[AspectRatios::kOthers]);
    EXPECT_EQ(ids[2], loadedPlayer->defaultCursor.GetInstanceID());
    EXPECT_EQ(Vector2f(4, 8), loadedPlayer->cursorHotspot);

    ASSERT_EQ(2u, loadedInput->GetAxes().size());
    EXPECT_EQ("Horizontal", loadedInput->GetAxes()[0].m_Name);
    EXPECT_EQ("Spin", loadedInput->GetAxes()[1].m_Name);
    EXPECT_EQ(kJoystickButtonKeyCode + 2 * kButtonsPerJoystick + 7, loadedInput->GetAxes()[1].positiveButton);
    EXPECT_TRUE(loadedInput->GetAxes()[1].invert);

    EXPECT_EQ(0.05f, loadedTime->GetFixedDeltaTime());
    EXPECT_EQ(1.0f / 0.05f, loadedTime->GetFixedTimeHolder().invDeltaTime);
    EXPECT_EQ(0.25f, loadedTime->GetMaximumDeltaTime());
    EXPECT_EQ(1.5f, loadedTime->GetTimeScale());

    // Loading derived the level files and the numeric version.
    EXPECT_EQ("level0", loadedBuild->GetLevelPathName(1));
    EXPECT_EQ(1, loadedBuild->GetLevelIndexByName("stage"));
    EXPECT_FALSE(loadedBuild->isDebugBuild);
    EXPECT_EQ("3.2.1", loadedBuild->m_Version);
    EXPECT_EQ(0x13131313u, loadedBuild->GetRuntimeClassHash(13));

    ASSERT_EQ(6, loadedQuality->GetQualitySettingsCount());
    EXPECT_EQ(4, loadedQuality->GetCurrentIndex());
    EXPECT_EQ(1, loadedQuality->GetStrippedMaximumLODLevel());
    EXPECT_EQ("Lowest", loadedQuality->GetLevels()[0].name);
}
}  // namespace
