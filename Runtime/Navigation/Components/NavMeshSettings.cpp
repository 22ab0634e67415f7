/*
 * Creates the navigation manager with the class and keeps it bound to whichever mesh the loaded
 * settings name. The manager belongs to the class, not to a settings object, so loading and
 * destroying settings only rebinds or empties it. Code here tests the manager for null before use.
 */
#include "Runtime/Navigation/Components/NavMeshSettings.h"

#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
void NavigationUpdate()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->Update();
}
}  // namespace

void NavMeshSettings::InitializeClass()
{
    CreateNavMeshManager();
    GetPlayerLoopCallbacks()[kNavigationUpdate] = &NavigationUpdate;
}

void NavMeshSettings::CleanupClass()
{
    // Undoes the set-up in reverse, so the loop has dropped its navigation step before the manager
    // goes.
    GetPlayerLoopCallbacks()[kNavigationUpdate] = nullptr;
    DestroyNavMeshManager();
}

NavMeshSettings::~NavMeshSettings()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->CleanupMeshDependencies();
}

template <class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_NavMesh);
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

void NavMeshSettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    NavMeshManager* manager = GetNavMeshManager();
    if (NavMesh* navMesh = GetNavMesh())
    {
        // Create must precede Initialize, whose arguments are read from the asset it has just
        // built.
        navMesh->Create();
        if (manager)
            manager->Initialize(navMesh->GetRuntimeMesh(), navMesh->GetHeightQuery());
        return;
    }
    if (manager)
    {
        // Without a mesh the manager is emptied, then bound to null.
        manager->CleanupMeshDependencies();
        manager->Initialize(nullptr, nullptr);
    }
}

NavMeshSettings* GetNavMeshSettings()
{
    return static_cast<NavMeshSettings*>(GetGameManagerIfExists(kNavMeshSettingsSlot));
}

NavMesh* GetSceneNavMesh()
{
    NavMeshSettings* settings = GetNavMeshSettings();
    return settings ? settings->GetNavMesh() : nullptr;
}
