#pragma once
// The terrain module as the rest of the engine sees it. The module sets it when it is created;
// null means the module is absent and callers skip its work. Its operations belong to the module.

class Object;
struct Vector3f;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
    // The world height of the terrain data placed at terrainPosition under the point; false when
    // the object is no terrain data or the point lies outside it in x or z.
    virtual bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& point,
                                       float& height) const = 0;
};

ITerrainManager* GetTerrainManagerInterface();
void SetTerrainManagerInterface(ITerrainManager* module);
