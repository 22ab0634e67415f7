#pragma once
// Exact heights for the navigation queries from a baked height mesh (the tiles' detail triangles)
// and from the terrains the NavMesh asset lists. Probes start a little above the point, by the
// vertical range, so that a surface just above the agent's foot is still found.

#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Navigation/Core/NavHeightQuery.h"
#include "Runtime/Objects/PPtr.h"

struct HeightmapData
{
    DECLARE_SERIALIZE(HeightmapData)
    Vector3f position;  // the terrain's
    PPtr<Object> terrainData;
};

class HeightMeshQuery : public NavHeightQuery
{
public:
    HeightMeshQuery(const std::vector<HeightmapData>* heightmaps, float verticalRange)
        : m_Heightmaps(heightmaps), m_VerticalRange(verticalRange)
    {
    }

    NavStatus GetHeight(const NavMeshTileSlot* tile, const NavMeshPoly* poly, const float* position,
                        float* height) const override;
    float GetVerticalRange() const { return m_VerticalRange; }

private:
    bool MeshHeight(const NavMeshTileSlot* tile, const NavMeshPoly* poly, const float* probe, float& height) const;
    bool TerrainHeight(const float* probe, float& height) const;

    const std::vector<HeightmapData>* m_Heightmaps;
    float m_VerticalRange;
};
