/*
 * Runs each camera's pass over the enabled terrains and answers height queries on terrain data. A
 * pass gathers the terrains on the culling mask's layers into a temporary list, brings their
 * renderers up to date, then walks that list for neighbour links, level constraints and drawing.
 * Renderers belong to a terrain and a camera, so each round looks them up again and copes with a
 * terrain that has none. The lists hold plain pointers that they do not own, so a terrain must
 * leave them before it is destroyed.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>
#include <cfloat>

#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"

TerrainManager* GetTerrainManager() { return static_cast<TerrainManager*>(GetTerrainManagerInterface()); }

NxHeightField* TerrainManager::GetPhysicsHeightField(Heightmap& heightmap) { return heightmap.GetPhysicsHeightField(); }

int TerrainManager::GetMaterialIndex(Heightmap& heightmap) { return heightmap.GetMaterialIndex(); }

Vector3f TerrainManager::GetHeightmapSize(Heightmap& heightmap) { return heightmap.GetSize(); }

// Position is the terrain's lowest x and z corner. At position.x 100 and size.x 200, point.x 150
// gives u 0.25. Both edges count as inside, position.y is included in the result, and height is
// left untouched whenever the answer is false.
bool TerrainManager::GetInterpolatedHeight(const Object* object, const Vector3f& position, const Vector3f& point,
                                           float& height)
{
    if (!object || !object->IsDerivedFrom(TerrainData::kClassID))
        return false;
    const Heightmap& heightmap = static_cast<const TerrainData*>(object)->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    // A map of no extent covers no point; the tests are written so that NaN fails them too.
    if (!(size.x > 0.0f && size.z > 0.0f))
        return false;
    const float u = (point.x - position.x) / size.x;
    const float v = (point.z - position.z) / size.z;
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    height = position.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

namespace
{
// Gives null for a missing link as well as for a terrain without a renderer, so neighbour links
// can be passed in unchecked.
TerrainRenderer* RendererOf(TerrainInstance* terrain)
{
    return terrain ? terrain->GetTerrainRendererDontCreate() : nullptr;
}

bool DrawsHeightmap(const TerrainInstance& terrain)
{
    return (terrain.m_EditorRenderFlags & TerrainInstance::kRenderHeightmap) != 0;
}

// A distance of 0.001 or less switches the details off, as does NaN, since the comparison then
// fails.
bool DrawsDetails(const TerrainInstance& terrain)
{
    return (terrain.m_EditorRenderFlags & TerrainInstance::kRenderDetails) && terrain.m_DrawTreesAndFoliage &&
           terrain.m_DetailObjectDistance > 0.001f;
}

bool DrawsTrees(const TerrainInstance& terrain)
{
    return (terrain.m_EditorRenderFlags & TerrainInstance::kRenderTrees) && terrain.m_DrawTreesAndFoliage &&
           terrain.m_TreeDistance > 0.001f;
}
}  // namespace

void TerrainManager::CullAllTerrains(int cullingMask)
{
    m_TempCulledTerrains.clear();
    Camera* camera = CurrentCamera();
    if (!camera)
        return;
    for (TerrainInstance* terrain : m_ActiveTerrains)
    {
        // The shift is unsigned so that layer 31 works too; layer 3 tests the bit of value 8.
        if ((static_cast<uint32_t>(cullingMask) & (1u << terrain->GetLayer())) == 0)
            continue;
        m_TempCulledTerrains.push_back(terrain);
        const Vector3f position = terrain->GetPosition();
        // A TerrainRenderer takes its position when built and adds it to its patch bounds, so a
        // move has to be dealt with before this pass fetches the set.
        if (position != terrain->m_Position)
        {
            terrain->m_Position = position;
            terrain->Flush();
        }
        terrain->GarbageCollectRenderers();
        terrain->ApplyPendingChanges();
        CameraRenderers* set = terrain->GetCurrentRendererSet();
        if (!set)
            continue;
        // The set is null when the terrain data does not resolve, so past that test the data needs
        // no check of its own.
        terrain->GetTerrainData()->GetSplatDatabase().RecalculateBasemapIfDirty();
        if (DrawsHeightmap(*terrain))
        {
            // The height field alone is always drawn with the splat passes.
            const float basemapDistance = terrain->m_EditorRenderFlags == TerrainInstance::kRenderHeightmap
                                              ? FLT_MAX
                                              : terrain->m_BasemapDistance;
            set->terrain->SetupLOD(*camera, terrain->m_HeightmapMaximumLOD, terrain->m_HeightmapPixelError,
                                   basemapDistance);
        }
    }
    // Links wait for a second loop because a neighbour later in the list may only have got its
    // renderer at the end of the first.
    for (TerrainInstance* terrain : m_TempCulledTerrains)
        if (TerrainRenderer* renderer = RendererOf(terrain); renderer && DrawsHeightmap(*terrain))
            renderer->SetNeighbors(RendererOf(terrain->m_LeftNeighbor), RendererOf(terrain->m_TopNeighbor),
                                   RendererOf(terrain->m_RightNeighbor), RendererOf(terrain->m_BottomNeighbor));
    // Enforcing may split patches of a neighbouring terrain as well, so no terrain may be drawn
    // until this loop has ended.
    for (TerrainInstance* terrain : m_TempCulledTerrains)
        if (TerrainRenderer* renderer = RendererOf(terrain); renderer && DrawsHeightmap(*terrain))
            renderer->EnforceLODConstraints();
    for (TerrainInstance* terrain : m_TempCulledTerrains)
    {
        CameraRenderers* set = terrain->GetCurrentRendererSet();
        if (!set)
            continue;
        const int layer = terrain->GetLayer();
        if (DrawsHeightmap(*terrain))
            set->terrain->Render(layer, terrain->m_CastShadows, terrain->m_MaterialTemplate.Get(),
                                 camera->GetIntermediateRenderers());
        if (DrawsDetails(*terrain))
            set->details->Render(*camera, terrain->m_DetailObjectDistance, layer, terrain->m_DetailObjectDensity);
        if (DrawsTrees(*terrain))
        {
            // Only the trees are lit by the directional lights of the terrain's layer.
            LightManager* lightManager = GetLightManagerPointer();
            const std::vector<Light*> lights =
                lightManager ? lightManager->GetLightsOfType(kLightDirectional, layer) : std::vector<Light*>();
            set->trees->RenderTrees(*camera, lights, terrain->m_TreeBillboardDistance, terrain->m_TreeDistance,
                                    terrain->m_TreeCrossFadeLength, terrain->m_TreeMaximumFullLODCount, layer);
        }
    }
}

void TerrainManager::SetLightmapIndexOnAllTerrains(int lightmapIndex)
{
    for (TerrainInstance* terrain : m_ActiveTerrains)
        terrain->SetLightmapIndex(lightmapIndex);
}

// A terrain already listed keeps its place but still becomes the active one.
void TerrainManager::AddTerrainAndSetActive(TerrainInstance* terrain)
{
    if (std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
    m_ActiveTerrain = terrain;
}

// Removing the active terrain leaves none active, even while others remain listed.
void TerrainManager::RemoveTerrain(TerrainInstance* terrain)
{
    const auto found = std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain);
    if (found != m_ActiveTerrains.end())
        m_ActiveTerrains.erase(found);
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}

// The temporary list keeps its pointers after a pass until the next one, so a destroyed terrain
// has to leave it too.
void TerrainManager::Forget(TerrainInstance* terrain)
{
    RemoveTerrain(terrain);
    m_TempCulledTerrains.erase(std::remove(m_TempCulledTerrains.begin(), m_TempCulledTerrains.end(), terrain),
                               m_TempCulledTerrains.end());
}

void TerrainManager::UnloadTerrainsFromGfxDevice()
{
    for (TerrainInstance* terrain : m_ActiveTerrains)
        for (const CameraRenderers& set : terrain->GetRenderers())
            set.terrain->UnloadBuffers();
}

void TerrainManager::ReloadTerrainsToGfxDevice()
{
    // Patches make their buffers again when they are next drawn.
}

void TerrainManager::CollectTreeRenderers(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds)
{
    // Asking for the set may create it, so a terrain not yet drawn by this camera can be collected
    // too.
    for (TerrainInstance* terrain : m_ActiveTerrains)
        if (DrawsTrees(*terrain))
            if (CameraRenderers* set = terrain->GetCurrentRendererSet())
                set->trees->CollectTreeRenderers(nodes, bounds);
}
