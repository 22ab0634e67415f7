#pragma once
// The terrain module as the rest of the engine sees it. The module sets it when it is created;
// null means the module is absent and callers skip its work. Its operations belong to the module.

#include <list>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"

class Heightmap;
class NxHeightField;
class Object;
class TerrainInstance;
struct SceneNode;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    // What a terrain collider builds its shape from.
    virtual NxHeightField* GetPhysicsHeightField(Heightmap& heightmap) = 0;
    virtual int GetMaterialIndex(Heightmap& heightmap) = 0;
    virtual Vector3f GetHeightmapSize(Heightmap& heightmap) = 0;
    // The world height under point, for terrain data placed at position; false when the object is
    // not terrain data or the point lies outside it.
    virtual bool GetInterpolatedHeight(const Object* object, const Vector3f& position, const Vector3f& point,
                                       float& height) = 0;
    // Selects and emits every active terrain on the mask's layers for the current camera.
    virtual void CullAllTerrains(int cullingMask) = 0;
    virtual void SetLightmapIndexOnAllTerrains(int lightmapIndex) = 0;
    virtual void AddTerrainAndSetActive(TerrainInstance* terrain) = 0;
    virtual void RemoveTerrain(TerrainInstance* terrain) = 0;
    virtual TerrainInstance* GetActiveTerrain() = 0;
    virtual const std::list<TerrainInstance*>& GetActiveTerrains() = 0;
    // Device loss: every terrain's patch buffers go, and come back as patches are drawn again.
    virtual void UnloadTerrainsFromGfxDevice() = 0;
    virtual void ReloadTerrainsToGfxDevice() = 0;
    // The mesh-drawn trees of the current camera, appended to the culling input.
    virtual void CollectTreeRenderers(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) = 0;
};

ITerrainManager* GetTerrainManagerInterface();
void SetTerrainManagerInterface(ITerrainManager* module);
