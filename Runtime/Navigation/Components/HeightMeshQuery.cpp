/*
 * Answers a height request from two sources with one raised probe: the detail triangles of the
 * given polygon and the terrains in the heightmap list. GetHeight builds the probe, runs both
 * lookups and picks between their answers. The list is held by pointer and not freed here, so it
 * must outlive the query.
 */
#include "Runtime/Navigation/Components/HeightMeshQuery.h"

#include <cmath>
#include <limits>

#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"
#include "Runtime/Objects/ITerrainManager.h"
#include "Runtime/Objects/ObjectSerialize.h"

template <class TransferFunction>
void HeightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", kMetaFlagVectorValueType);
    TRANSFER(terrainData);
}

template void HeightmapData::Transfer(BinaryWriteTransfer& transfer);
template void HeightmapData::Transfer(BinaryReadTransfer& transfer);
template void HeightmapData::Transfer(PPtrRemapTransfer& transfer);
template void HeightmapData::Transfer(TypeTreeTransfer& transfer);

bool HeightMeshQuery::MeshHeight(const NavMeshTileSlot* tile, const NavMeshPoly* poly, const float* probe,
                                 float& height) const
{
    // detailMeshes runs parallel to polys, so the pointer offset is the index; poly must point
    // into this tile's own array.
    const int polyIndex = static_cast<int>(poly - tile->polys);
    const NavMeshDetailMesh& mesh = tile->detailMeshes[polyIndex];
    float bestDifference = std::numeric_limits<float>::infinity();
    bool found = false;
    for (int j = 0; j < mesh.triCount; ++j)
    {
        const float* v[3];
        GetDetailTriangle(tile, polyIndex, j, v);
        float h;
        if (!ClosestHeightOnTriangle(probe, v[0], v[1], v[2], h))
            continue;
        // The difference is absolute, so a triangle above the probe can win; on a tie the earlier
        // one stays.
        const float difference = std::fabs(h - probe[1]);
        if (difference < bestDifference)
        {
            bestDifference = difference;
            height = h;
            found = true;
        }
    }
    return found;
}

bool HeightMeshQuery::TerrainHeight(const float* probe, float& height) const
{
    ITerrainManager* terrains = GetTerrainManagerInterface();
    if (!terrains || m_Heightmaps->empty())
        return false;
    const Vector3f point(probe[0], probe[1], probe[2]);
    float best = -std::numeric_limits<float>::infinity();
    bool found = false;
    for (const HeightmapData& entry : *m_Heightmaps)
    {
        float h;
        // Keeps the highest terrain strictly below the probe: with the probe at 2.42, heights 1.9
        // and 2.5 give 1.9.
        if (terrains->GetInterpolatedHeight(entry.terrainData.Resolve(), entry.position, point, h) && h < probe[1] &&
            h > best)
        {
            best = h;
            found = true;
        }
    }
    if (found)
        height = best;
    return found;
}

NavStatus HeightMeshQuery::GetHeight(const NavMeshTileSlot* tile, const NavMeshPoly* poly, const float* position,
                                     float* height) const
{
    const float probe[3] = {position[0], position[1] + m_VerticalRange, position[2]};
    float meshHeight = 0.0f, terrainHeight = 0.0f;
    const bool onMesh = MeshHeight(tile, poly, probe, meshHeight);
    const bool onTerrain = TerrainHeight(probe, terrainHeight);
    // Closeness is measured to the probe, not the position: with the probe at 2.42, mesh 2.1 (0.32
    // away) beats terrain 1.9 (0.52 away). A tie goes to the terrain.
    if (onMesh && onTerrain)
        *height = std::fabs(meshHeight - probe[1]) < std::fabs(terrainHeight - probe[1]) ? meshHeight : terrainHeight;
    else if (onMesh)
        *height = meshHeight;
    else if (onTerrain)
        *height = terrainHeight;
    else
    {
        *height = position[1];
        // The output holds the caller's own y by now, even though the status is a failure.
        return kNavFailure;
    }
    return kNavSuccess;
}
