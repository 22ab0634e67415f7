#pragma once
// The per-scene manager naming the scene's NavMesh. Its load rebuilds the asset and binds the
// navigation manager to it; its class set-up makes the navigation manager and fills the player
// loop's navigation step, and its class cleanup ends both. Main thread only.

#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Objects/PPtr.h"

class NavMeshSettings : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    static constexpr int kClassID = ClassID::NavMeshSettings;

    explicit NavMeshSettings(MemoryLabel label) : Super(label) {}
    ~NavMeshSettings() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(NavMeshSettings)
    static void InitializeClass();
    static void CleanupClass();

    // Null when the reference names nothing or an object of another class.
    NavMesh* GetNavMesh() const { return m_NavMesh.Get(); }
    void SetNavMesh(const PPtr<NavMesh>& navMesh) { m_NavMesh = navMesh; }

private:
    PPtr<NavMesh> m_NavMesh;
};

// The manager of slot 21, null when the scene has none.
NavMeshSettings* GetNavMeshSettings();
// The scene's NavMesh, null without settings or mesh.
NavMesh* GetSceneNavMesh();
