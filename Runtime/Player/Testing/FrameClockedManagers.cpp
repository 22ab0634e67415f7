/*
 * Registers the player settings, then a time manager whose capture rate is set before its two
 * updates, so that both already count as frames of 1/60 s.
 */
#include "Runtime/Player/Testing/FrameClockedManagers.h"

#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"

TimeManager& StartFrameClockedManagers()
{
    SetGameManager(kPlayerSettingsSlot, CreateGameManagerFromCode(PlayerSettings::kClassID));
    TimeManager* time = static_cast<TimeManager*>(CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kTimeManagerSlot, time);
    time->SetCaptureFramerate(60);
    time->Update();
    time->Update();
    return *time;
}
