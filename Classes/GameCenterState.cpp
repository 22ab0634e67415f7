/*
 * Holds the one process-wide state object and the locked achievement map inside it. The object is
 * created on first use from the shell host's service and system version, and its support and photo
 * flags are settled at that moment. A reset destroys it, so references obtained earlier must not
 * be used afterwards.
 */
#include "Classes/GameCenterState.h"

#include <mono/metadata/appdomain.h>

#include <memory>

#include "Classes/LibEntryPoints.h"
#include "Classes/SystemVersion.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
std::unique_ptr<GameCenterState> s_State;
}

bool AchievementCache::IsPresent() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Present;
}

void AchievementCache::Replace(const std::vector<GameCenterAchievement>& achievements)
{
    Mutex::AutoLock lock(m_Mutex);
    // Set even for an empty list, so a load that brought nothing still counts as present. If an
    // identifier repeats, the last one wins.
    m_Present = true;
    m_Achievements.clear();
    for (const GameCenterAchievement& achievement : achievements)
        m_Achievements[achievement.identifier] = achievement;
}

bool AchievementCache::Find(const std::string& identifier, GameCenterAchievement& achievement) const
{
    Mutex::AutoLock lock(m_Mutex);
    const auto found = m_Achievements.find(identifier);
    if (found == m_Achievements.end())
        return false;
    achievement = found->second;
    return true;
}

void AchievementCache::Store(const GameCenterAchievement& achievement)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Present = true;
    m_Achievements[achievement.identifier] = achievement;
}

size_t AchievementCache::GetCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Achievements.size();
}

bool IsSystemVersionAtLeast(const std::string& systemVersion, const char* version)
{
    return CompareSystemVersions(systemVersion, version) >= 0;
}

// The two version limits act apart: with the service available, system 4.3 is supported but loads
// no photos. The recorded domain is the constructing thread's, so that thread must already belong
// to the runtime.
GameCenterState::GameCenterState(GameCenterService& service, const std::string& systemVersion)
    : m_Service(service),
      m_Supported(service.IsAvailable() && IsSystemVersionAtLeast(systemVersion, "4.1")),
      m_LoadsPhotos(IsSystemVersionAtLeast(systemVersion, "5.0")),
      m_Domain(mono_domain_get())
{
    if (!m_Supported)
        ConsolePrintf("Warning, GameCenter is not supported on this device\n");
}

GameCenterState& GetGameCenterState()
{
    // Creation takes no lock, so first use must stay on one thread.
    if (!s_State)
    {
        Host& host = GetShellHost();
        s_State = std::make_unique<GameCenterState>(host.GetGameCenter(), host.GetDeviceProfile().GetSystemVersion());
    }
    return *s_State;
}

void ResetGameCenterState()
{
    s_State.reset();
}
