#pragma once
// The per-scene manager of the level's baked occlusion data: the occlusion kit's tome, the
// renderers its objects stand for (entry k for user index k) and its portals (entry k for user index
// k past the renderers). Loading it marks the renderer scene's occlusion data stale, so the scene
// maps it onto its nodes before the next on-screen camera.

#include <vector>

#include "Kits/Occlusion/OcclusionKit.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/OcclusionPortal.h"
#include "Runtime/Rendering/RendererReference.h"

typedef PPtr<OcclusionPortal> OcclusionPortalReference;

class SceneSettings : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    static constexpr int kClassID = ClassID::SceneSettings;

    explicit SceneSettings(MemoryLabel label) : LevelGameManager(label) {}
    ~SceneSettings() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(SceneSettings)

    // The renderer scene lives from the class's start-up to its clean-up.
    static void InitializeClass();
    static void CleanupClass();

    const Occlusion::Tome* GetTome() const { return m_Tome; }
    // Replaces the tome with one loaded from the bytes; damaged or deprecated data leaves none, with
    // the message logged. Empty bytes clear it.
    void SetTomeData(const std::vector<uint8_t>& bytes);
    std::vector<RendererReference>& GetPVSObjects() { return m_PVSObjectsArray; }
    std::vector<OcclusionPortalReference>& GetPVSPortals() { return m_PVSPortalsArray; }

private:
    void ReleaseTome();

    Occlusion::Tome* m_Tome = nullptr;
    std::vector<RendererReference> m_PVSObjectsArray;
    std::vector<OcclusionPortalReference> m_PVSPortalsArray;
};

// The current scene's manager, null when none is loaded.
SceneSettings* GetSceneSettings();
