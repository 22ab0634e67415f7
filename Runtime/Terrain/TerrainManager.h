#pragma once
// The terrain module's face to the engine, installed by TerrainData's class set-up. Culling and
// drawing the active terrains come with the terrain renderer.

#include "Runtime/Objects/ITerrainManager.h"

class TerrainManager : public ITerrainManager
{
public:
    bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& point,
                               float& height) const override;
};
