/*
 * Chooses the level of detail of one terrain for one camera and emits the patches to draw. The
 * patches form a quadtree in one flat array, with level 0 the finest and the root at m_Levels.
 * SetupLOD gives the patches their states, SetNeighbors and EnforceLODConstraints then even out
 * the steps between adjacent patches, across terrains too, and Render compares the states with
 * those last rendered to decide which buffers to refill or take back. Calls must come in that
 * order, as edge masks are read from the final states.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// Children 0 (2x, 2y), 1 (2x+1, 2y), 2 (2x, 2y+1), 3 (2x+1, 2y+1); neighbours by direction.
const int kChildX[4] = {0, 1, 0, 1};
const int kChildY[4] = {0, 0, 1, 1};
// The index is also the bit number in the edge mask: left 1, right 2, top 4, bottom 8.
const int kStepX[4] = {-1, 1, 0, 0};
const int kStepY[4] = {0, 0, 1, -1};
}  // namespace

TerrainRenderer::TerrainRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_Position(position), m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex)
{
    ReloadAll();
}

TerrainRenderer::~TerrainRenderer()
{
    m_SplatMaterials.reset();
    for (QuadTreeNode& patch : m_Patches)
        ReclaimPatchBuffer(patch);
    DeleteFreeBuffers();
}

// Keeps the buffer for another patch instead of deleting it. The refill flags are cleared with it,
// so a caller that wants a refill sets them after this call.
void TerrainRenderer::ReclaimPatchBuffer(QuadTreeNode& patch)
{
    if (patch.vbo)
        m_FreeBuffers.push_back(patch.vbo);
    patch.vbo = nullptr;
    patch.flags &= ~(QuadTreeNode::kRefillVerticesFlag | QuadTreeNode::kRefillIndicesFlag);
}

void TerrainRenderer::DeleteFreeBuffers()
{
    GfxDevice* device = CurrentGfxDevice();
    for (VBO* vbo : m_FreeBuffers)
        if (device)
            device->DeleteVBO(vbo);
    m_FreeBuffers.clear();
}

VBO* TerrainRenderer::AllocateBuffer()
{
    if (!m_FreeBuffers.empty())
    {
        VBO* vbo = m_FreeBuffers.back();
        m_FreeBuffers.pop_back();
        return vbo;
    }
    GfxDevice* device = CurrentGfxDevice();
    return device ? device->CreateVBO() : nullptr;
}

void TerrainRenderer::UnloadBuffers()
{
    for (QuadTreeNode& patch : m_Patches)
    {
        ReclaimPatchBuffer(patch);
        // prevState stays as it is, so a patch that remains drawn will not count as new in
        // RecursiveRenderPatches; these flags alone make it refill.
        patch.flags |= QuadTreeNode::kRefillVerticesFlag | QuadTreeNode::kRefillIndicesFlag;
    }
    DeleteFreeBuffers();
}

void TerrainRenderer::Render(int layer, bool castShadows, Orvun::Material* templateMaterial,
                             IntermediateRenderers& out)
{
    m_Layer = layer;
    m_CastShadows = castShadows;
    m_SplatMaterialArray = m_SplatMaterials->GetSplatMaterials(templateMaterial, m_SplatMaterialCount);
    m_BasemapMaterial = m_SplatMaterials->GetBasemapMaterial(templateMaterial);
    if (!m_Patches.empty())
        RecursiveRenderPatches(Root(), out);
}

// Acts on the change from prevState to state. A patch newly drawn starts with a full refill, one
// drawn again refills only what changed, and one no longer drawn gives its buffer back.
void TerrainRenderer::RecursiveRenderPatches(QuadTreeNode& patch, IntermediateRenderers& out)
{
    if (patch.state == QuadTreeNode::kDrawn)
    {
        const int mask = CalculateEdgeMask(patch);
        if (patch.prevState != QuadTreeNode::kDrawn)
        {
            ReclaimPatchBuffer(patch);
            if (const Heightmap* heightmap = GetHeightmap())
                patch.localBounds = heightmap->GetPatchBounds(patch.x, patch.y, patch.level);
            patch.flags |= QuadTreeNode::kRefillVerticesFlag | QuadTreeNode::kRefillIndicesFlag;
            patch.edgeMask = mask;
        }
        else if (std::isinf(patch.error))
        {
            // Heights changed with a delayed update.
            patch.flags |= QuadTreeNode::kRefillVerticesFlag;
            if (mask != patch.edgeMask)
                patch.flags |= QuadTreeNode::kRefillIndicesFlag;
            patch.edgeMask = mask;
        }
        else if (mask != patch.edgeMask)
        {
            patch.flags |= QuadTreeNode::kRefillIndicesFlag;
            patch.edgeMask = mask;
        }
        EmitPatch(patch, out);
        // The selection has hidden the children and this walk does not visit them, so their old
        // buffers have to be collected here.
        if (patch.prevState == QuadTreeNode::kSubdivided)
            for (int child = 0; child < 4; ++child)
                ReleaseSubtree(*Child(patch, child));
    }
    else if (patch.state == QuadTreeNode::kSubdivided)
    {
        if (patch.prevState == QuadTreeNode::kDrawn)
            ReclaimPatchBuffer(patch);
        for (int child = 0; child < 4; ++child)
            RecursiveRenderPatches(*Child(patch, child), out);
    }
    else
    {
        if (patch.prevState == QuadTreeNode::kDrawn)
            ReclaimPatchBuffer(patch);
        else if (patch.prevState == QuadTreeNode::kSubdivided)
            for (int child = 0; child < 4; ++child)
                ReleaseSubtree(*Child(patch, child));
    }
    patch.prevState = patch.state;
}

// Follows prevState, since the selection has already overwritten state. It stops at a patch that
// was drawn, as nothing below it held a buffer, and resets prevState so that the patch counts as
// new when next drawn.
void TerrainRenderer::ReleaseSubtree(QuadTreeNode& patch)
{
    if (patch.prevState == QuadTreeNode::kSubdivided)
        for (int child = 0; child < 4; ++child)
            ReleaseSubtree(*Child(patch, child));
    else if (patch.prevState == QuadTreeNode::kDrawn)
        ReclaimPatchBuffer(patch);
    patch.prevState = QuadTreeNode::kHidden;
}

// A near patch gets one renderer per splat material, so three materials give three; a far one gets
// a single basemap renderer.
void TerrainRenderer::EmitPatch(QuadTreeNode& patch, IntermediateRenderers& out)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    auto emit = [&](Orvun::Material* material) {
        QuadTreeNodeRenderer* renderer =
            QuadTreeNodeRenderer::Create(matrix, patch.localBounds, PPtr<Orvun::Material>(material), m_Layer,
                                         m_CastShadows, true);
        renderer->SetTerrain(this, &patch);
        renderer->SetLightmapIndex(m_LightmapIndex);
        out.Add(renderer, m_Layer);
    };
    if (patch.flags & QuadTreeNode::kNearFlag)
        for (int pass = 0; pass < m_SplatMaterialCount; ++pass)
            emit(m_SplatMaterialArray[pass]);
    else
        emit(m_BasemapMaterial);
}

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return m_TerrainData.Get();
}

void TerrainRenderer::InitializePatches()
{
    TerrainData* terrain = m_TerrainData.Get();
    if (!terrain)
    {
        m_Patches.clear();
        return;
    }
    const Heightmap& heightmap = terrain->GetHeightmap();
    // Sizing by the root's index needs the root to have the highest one. With m_Levels 2 the sides
    // are 4, 2 and 1, which makes 21 patches.
    m_Patches.assign(static_cast<size_t>(heightmap.GetPatchIndex(0, 0, m_Levels)) + 1, QuadTreeNode());
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                QuadTreeNode& patch = m_Patches[static_cast<size_t>(heightmap.GetPatchIndex(x, y, level))];
                patch.x = x;
                patch.y = y;
                patch.level = level;
                patch.error = heightmap.GetMaximumHeightError(x, y, level);
                const AABB bounds = heightmap.GetPatchBounds(x, y, level);
                patch.worldBounds = AABB(bounds.m_Center + m_Position, bounds.m_Extent);
            }
    }
}

void TerrainRenderer::ReloadAll()
{
    // The new array replaces the patches and their buffer pointers, so the buffers must be on the
    // free list before that.
    for (QuadTreeNode& patch : m_Patches)
        ReclaimPatchBuffer(patch);
    m_SplatMaterials.reset(new SplatMaterials(m_TerrainData));
    m_Scale = Vector3f::zero;
    m_Levels = 0;
    if (TerrainData* terrain = m_TerrainData.Get())
    {
        m_Scale = terrain->GetHeightmap().GetScale();
        m_Levels = terrain->GetHeightmap().GetLevels();
    }
    InitializePatches();
}

// States and buffers stay until the next SetupLOD. A finite error replacing an infinite one also
// ends the vertex refill on each render.
void TerrainRenderer::ReloadPrecomputedError()
{
    if (TerrainData* terrain = m_TerrainData.Get())
        for (QuadTreeNode& patch : m_Patches)
            patch.error = terrain->GetHeightmap().GetMaximumHeightError(patch.x, patch.y, patch.level);
}

void TerrainRenderer::ReloadBounds()
{
    if (TerrainData* terrain = m_TerrainData.Get())
        for (QuadTreeNode& patch : m_Patches)
        {
            const AABB bounds = terrain->GetHeightmap().GetPatchBounds(patch.x, patch.y, patch.level);
            patch.worldBounds = AABB(bounds.m_Center + m_Position, bounds.m_Extent);
        }
}

void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                                   TerrainRenderer* bottom)
{
    m_LeftNeighbor = left;
    m_TopNeighbor = top;
    m_RightNeighbor = right;
    m_BottomNeighbor = bottom;
}

const TerrainNeighbors* TerrainRenderer::GetNeighbor(Side side) const
{
    const TerrainRenderer* neighbor = side == kLeft     ? m_LeftNeighbor
                                      : side == kRight  ? m_RightNeighbor
                                      : side == kBottom ? m_BottomNeighbor
                                                        : m_TopNeighbor;
    return neighbor && neighbor->GetTerrainData() ? neighbor : nullptr;
}

const Heightmap* TerrainRenderer::GetHeightmap() const
{
    TerrainData* terrain = m_TerrainData.Get();
    return terrain ? &terrain->GetHeightmap() : nullptr;
}

// Coordinates one step outside are carried into the neighbour. With m_Levels 3, level 1 has side
// 4, so x 4, y 2 becomes x 0, y 2 on the right. If that terrain has m_Levels 2, its side is 2 and
// y 2 misses, giving null. Corners outside on both axes give null as well.
QuadTreeNode* TerrainRenderer::GetPatchAndOwner(int x, int y, int level, TerrainRenderer*& owner)
{
    owner = this;
    if (level < 0 || m_Patches.empty())
        return nullptr;
    TerrainRenderer* r = this;
    // One step at most into a neighbour, whose own size then decides.
    for (int steps = 0; steps < 2 && r->m_Levels >= level && !r->m_Patches.empty(); ++steps)
    {
        const int side = 1 << (r->m_Levels - level);
        if (x >= 0 && x < side && y >= 0 && y < side)
        {
            owner = r;
            const Heightmap* heightmap = r->GetHeightmap();
            return heightmap ? &r->m_Patches[static_cast<size_t>(heightmap->GetPatchIndex(x, y, level))] : nullptr;
        }
        if (steps == 1)
            break;
        if (x == -1 && r->m_LeftNeighbor)
        {
            r = r->m_LeftNeighbor;
            x = side - 1;
        }
        else if (x == side && r->m_RightNeighbor)
        {
            r = r->m_RightNeighbor;
            x = 0;
        }
        else if (y == side && r->m_TopNeighbor)
        {
            r = r->m_TopNeighbor;
            y = 0;
        }
        else if (y == -1 && r->m_BottomNeighbor)
        {
            r = r->m_BottomNeighbor;
            y = side - 1;
        }
        else
            break;
    }
    return nullptr;
}

QuadTreeNode* TerrainRenderer::GetPatch(int x, int y, int level)
{
    TerrainRenderer* owner = nullptr;
    return GetPatchAndOwner(x, y, level, owner);
}

// Patch (1, 2) of level 2 has the children (2, 4), (3, 4), (2, 5) and (3, 5) of level 1. Null at
// level 0 ends the walk of HideSubtree.
QuadTreeNode* TerrainRenderer::Child(const QuadTreeNode& patch, int child)
{
    const Heightmap* heightmap = GetHeightmap();
    if (!heightmap || patch.level == 0)
        return nullptr;
    return &m_Patches[static_cast<size_t>(
        heightmap->GetPatchIndex(2 * patch.x + kChildX[child], 2 * patch.y + kChildY[child], patch.level - 1))];
}

void TerrainRenderer::SetupLOD(const Camera& camera, int maximumLOD, float pixelError, float basemapDistance)
{
    SetupLOD(camera.GetPosition(), camera.GetFov(), camera.GetNear(), camera.GetScreenViewportRect().height,
             maximumLOD, pixelError, basemapDistance);
}

void TerrainRenderer::SetupLOD(const Vector3f& cameraPosition, float fieldOfView, float nearClip,
                               float viewportHeight, int maximumLOD, float pixelError, float basemapDistance)
{
    // The finest level the selection may reach: 2 stops at level 2, and m_Levels or more draws the
    // root alone.
    m_MaxLODLevel = maximumLOD >= 0 ? std::min(maximumLOD, m_Levels) : 0;
    // A field of view of 90 degrees gives t = 1; with height 1000 and pixel error 5 the factor is
    // then 100, and a patch with error 2 is subdivided up to a distance of 200.
    const float t = std::tan(fieldOfView * 0.5f / 360.0f * 2.0f * static_cast<float>(M_PI));
    // For a positive near distance: height / (2 * pixel error * t); pixel error 0 gives infinity.
    m_LODFactor = (nearClip / std::fabs(nearClip * t)) / (2.0f * pixelError / viewportHeight);
    // FLT_MAX overflows to infinity here, which makes every finite distance count as near.
    m_SqrBasemapDistance = basemapDistance * basemapDistance;
    m_CameraPosition = cameraPosition;
    if (!m_Patches.empty())
        RecursiveCalculateLOD(Root());
}

// Measures to the nearest point of the patch's box and gives 0 inside it. With centre 50 and
// extent 50 on an axis, a camera at 130 adds 30 * 30 = 900.
float TerrainRenderer::SqrDistanceToCamera(const QuadTreeNode& patch) const
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float excess = std::fabs(m_CameraPosition[axis] - patch.worldBounds.m_Center[axis]) -
                             patch.worldBounds.m_Extent[axis];
        if (excess > 0.0f)
            sum += excess * excess;
    }
    return sum;
}

// A camera inside the box has d 0, which is never above reach squared, so the patch is subdivided
// down to m_MaxLODLevel. An infinite error has the same effect at any distance.
void TerrainRenderer::RecursiveCalculateLOD(QuadTreeNode& patch)
{
    const float d = SqrDistanceToCamera(patch);
    const float reach = patch.error * m_LODFactor;
    if (d > reach * reach || patch.level == m_MaxLODLevel)
    {
        patch.state = QuadTreeNode::kDrawn;
        patch.flags = static_cast<UInt8>((patch.flags & ~QuadTreeNode::kNearFlag) |
                                         (d < m_SqrBasemapDistance ? QuadTreeNode::kNearFlag : 0));
        // Patches below may still be visible from an earlier selection, and the neighbour tests
        // rely on hidden meaning covered by a coarser patch.
        HideSubtree(patch);
        return;
    }
    patch.state = QuadTreeNode::kSubdivided;
    for (int child = 0; child < 4; ++child)
        RecursiveCalculateLOD(*Child(patch, child));
}

// Stops at hidden patches, because nothing below one is visible, and leaves prevState alone so
// that Render can still release the buffers.
void TerrainRenderer::HideSubtree(QuadTreeNode& patch)
{
    for (int child = 0; child < 4; ++child)
    {
        QuadTreeNode* node = Child(patch, child);
        if (node && node->state != QuadTreeNode::kHidden)
        {
            node->state = QuadTreeNode::kHidden;
            HideSubtree(*node);
        }
    }
}

void TerrainRenderer::EnforceLODConstraints()
{
    if (!m_Patches.empty())
        EnforceLODConstraints(Root());
}

// Keeps adjacent drawn patches at most one level apart. A hidden neighbour of the same level lies
// under a coarser patch; if its parent is hidden too, that patch is at least two levels up. Beside
// a patch at level 0, one drawn at level 2 is split into level 1 patches.
void TerrainRenderer::EnforceLODConstraints(QuadTreeNode& patch)
{
    if (patch.state == QuadTreeNode::kHidden)
        return;
    if (patch.state == QuadTreeNode::kSubdivided)
    {
        for (int child = 0; child < 4; ++child)
            EnforceLODConstraints(*Child(patch, child));
        return;
    }
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainRenderer* owner = nullptr;
        QuadTreeNode* neighbor =
            GetPatchAndOwner(patch.x + kStepX[direction], patch.y + kStepY[direction], patch.level, owner);
        if (!neighbor || neighbor->state != QuadTreeNode::kHidden || neighbor->level == owner->m_Levels)
            continue;
        QuadTreeNode* parent = owner->GetPatch(neighbor->x / 2, neighbor->y / 2, neighbor->level + 1);
        if (parent && parent->state == QuadTreeNode::kHidden)
            ForceSplit(*owner, *parent);
    }
}

// Makes a hidden patch drawn by splitting its parent, first bringing out the parent in the same
// way if that is hidden too. A parent already subdivided needs nothing.
void TerrainRenderer::ForceSplit(TerrainRenderer& owner, QuadTreeNode& patch)
{
    if (patch.level >= owner.m_Levels)
        return;
    QuadTreeNode* parent = owner.GetPatch(patch.x / 2, patch.y / 2, patch.level + 1);
    if (!parent)
        return;
    if (parent->state == QuadTreeNode::kHidden)
        ForceSplit(owner, *parent);
    if (parent->state != QuadTreeNode::kDrawn)
        return;
    for (int child = 0; child < 4; ++child)
    {
        QuadTreeNode& node = *owner.Child(*parent, child);
        node.state = QuadTreeNode::kDrawn;
        // The selection stopped above these patches, so their near flag is worked out here from
        // the camera position kept by SetupLOD.
        node.flags = static_cast<UInt8>(
            (node.flags & ~QuadTreeNode::kNearFlag) |
            (owner.SqrDistanceToCamera(node) < owner.m_SqrBasemapDistance ? QuadTreeNode::kNearFlag : 0));
        owner.HideSubtree(node);
    }
    parent->state = QuadTreeNode::kSubdivided;
    // The new patches may now be too fine for their own neighbours, so the check runs again from
    // them. It ends because splits only go towards finer levels.
    for (int child = 0; child < 4; ++child)
        owner.EnforceLODConstraints(*owner.Child(*parent, child));
}

// A bit is set where the neighbour is as fine, finer or missing, and clear where a coarser patch
// covers it. With a coarser patch only on the right the mask is 1 + 4 + 8 = 13.
int TerrainRenderer::CalculateEdgeMask(const QuadTreeNode& patch) const
{
    auto* self = const_cast<TerrainRenderer*>(this);
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        const QuadTreeNode* neighbor =
            self->GetPatch(patch.x + kStepX[direction], patch.y + kStepY[direction], patch.level);
        if (!neighbor || neighbor->state != QuadTreeNode::kHidden)
            mask |= 1 << direction;
    }
    return mask;
}
