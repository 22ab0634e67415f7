#pragma once
// The managed records Game Center answers carry (GcUserProfileData, GcAchievementDescriptionData,
// GcAchievementData, GcScoreData), filled at the offsets the runtime gives for each field:
// references are pointer-sized here and the layout is the runtime's. Main thread only.

#include <string>
#include <vector>

#include "Kits/Host/GameCenterStore.h"
#include "Runtime/Mono/ScriptingTypes.h"

// A boxed record; a call passes mono_object_unbox of it for the value parameter.
MonoObject* NewUserProfileData(const GameCenterPlayer& player, bool isFriend, MonoObject* image);
MonoObject* NewAchievementDescriptionData(const GameCenterAchievementDescription& description);
MonoObject* NewScoreData(const GameCenterScore& score);

MonoArray* NewAchievementDataArray(const std::vector<GameCenterAchievement>& achievements);
MonoArray* NewScoreDataArray(const std::vector<GameCenterScore>& scores);
