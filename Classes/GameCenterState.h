#pragma once
// The process's Game Center state, made on first use by any binding (on the main thread): whether
// the device has Game Center, the local player's image, the achievement cache that progress
// reports check against, and the default-banner flag. The completion handlers on the service's
// worker read the cache and the system-version flag too, so those are locked or fixed.

#include <map>
#include <string>
#include <vector>

#include "Kits/Host/GameCenterStore.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingTypes.h"

class GameCenterService;

// Achievements by identifier; absent until the first load of achievements.
class AchievementCache
{
public:
    bool IsPresent() const;
    void Replace(const std::vector<GameCenterAchievement>& achievements);
    // False when absent or the identifier is not in it.
    bool Find(const std::string& identifier, GameCenterAchievement& achievement) const;
    void Store(const GameCenterAchievement& achievement);
    size_t GetCount() const;

private:
    mutable Mutex m_Mutex;
    bool m_Present = false;
    std::map<std::string, GameCenterAchievement> m_Achievements;
};

class GameCenterState
{
public:
    GameCenterState(GameCenterService& service, const std::string& systemVersion);

    GameCenterService& GetService() { return m_Service; }
    bool IsSupported() const { return m_Supported; }
    // Photos are loaded from system 5.0 on; older systems get the blank image.
    bool LoadsPhotos() const { return m_LoadsPhotos; }
    // The domain recorded at creation, for threads that must attach.
    MonoDomain* GetDomain() const { return m_Domain; }

    AchievementCache& GetAchievementCache() { return m_AchievementCache; }

    bool GetShowsDefaultBanner() const { return m_ShowsDefaultBanner; }
    void SetShowsDefaultBanner(bool show) { m_ShowsDefaultBanner = show; }

    // Main thread only. 0 when none is stored.
    int GetLocalPlayerImage() const { return m_LocalPlayerImage; }
    void SetLocalPlayerImage(int instanceID) { m_LocalPlayerImage = instanceID; }

private:
    GameCenterService& m_Service;
    bool m_Supported;
    bool m_LoadsPhotos;
    MonoDomain* m_Domain;
    AchievementCache m_AchievementCache;
    bool m_ShowsDefaultBanner = false;
    int m_LocalPlayerImage = 0;
};

// Made on first use over the shell host's service and device profile.
GameCenterState& GetGameCenterState();
// For a test host that opens another store: the next use makes the state anew.
void ResetGameCenterState();

// Numerically, part by part; true unless the device's system version is lower.
bool IsSystemVersionAtLeast(const std::string& systemVersion, const char* version);
