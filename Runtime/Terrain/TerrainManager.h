#pragma once
// The terrain module's face to the engine, installed by TerrainData's class set-up: the active
// terrain instances (in order of enabling, each once), the one enabled last, and each camera
// pass over them. A pass runs in three rounds so that every terrain's selection is done before
// neighbour links and constraints are applied, and every constraint before any patch is emitted.
// Main thread only.

#include <list>
#include <vector>

#include "Runtime/Objects/ITerrainManager.h"

class TerrainManager : public ITerrainManager
{
public:
    NxHeightField* GetPhysicsHeightField(Heightmap& heightmap) override;
    int GetMaterialIndex(Heightmap& heightmap) override;
    Vector3f GetHeightmapSize(Heightmap& heightmap) override;
    bool GetInterpolatedHeight(const Object* object, const Vector3f& position, const Vector3f& point,
                               float& height) override;
    void CullAllTerrains(int cullingMask) override;
    void SetLightmapIndexOnAllTerrains(int lightmapIndex) override;
    void AddTerrainAndSetActive(TerrainInstance* terrain) override;
    void RemoveTerrain(TerrainInstance* terrain) override;
    TerrainInstance* GetActiveTerrain() override { return m_ActiveTerrain; }
    const std::list<TerrainInstance*>& GetActiveTerrains() override { return m_ActiveTerrains; }
    void UnloadTerrainsFromGfxDevice() override;
    void ReloadTerrainsToGfxDevice() override;
    void CollectTreeRenderers(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) override;

    // Every listing of the instance goes, as a destroyed instance needs.
    void Forget(TerrainInstance* terrain);

private:
    // Cleared, not freed, on every camera pass.
    std::vector<TerrainInstance*> m_TempCulledTerrains;
    std::list<TerrainInstance*> m_ActiveTerrains;
    TerrainInstance* m_ActiveTerrain = nullptr;
};

// The installed manager, or null when the terrain module is not set up.
TerrainManager* GetTerrainManager();
