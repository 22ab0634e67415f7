/*
 * Keeps a terrain's detail meshes cached between passes and submits the visible ones to a camera.
 * Render drives each pass: it raises m_RenderCount, works out a window of patches, has
 * GetOrCreatePatch find or build their entries and lets Cull set the visible flag. It then submits
 * visible entries mode by mode and erases those whose lastUsed stamp is behind the count. Cached
 * meshes are destroyed through ErasePatch, which the release methods and the destructor also
 * reach.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"

// The header only forward-declares this type for its unique_ptr. Deleting through that pointer
// needs the full type, so the renderer's constructor and destructor have to stay in this file.
struct DetailShaderNames
{
    FastPropertyName cutoff{"_Cutoff"}, mainTex{"_MainTex"}, maxDistanceSqr{"_maxDistanceSqr"},
        cameraPosition{"_CameraPosition"}, waveAndDistance{"_WaveAndDistance"}, wavingTint{"_WavingTint"},
        cameraRight{"_CameraRight"}, cameraUp{"_CameraUp"};
};

namespace
{
constexpr int kDetailMaterialHideFlags = 13;
constexpr float kDetailCutoff = 0.375f;
constexpr size_t kPoolChunkBytes = 32768;
// A cache node: the tree's colour word and three links, then the entry (40 bytes with 32-bit links).
constexpr size_t kPatchNodeBlockSize = 4 * sizeof(void*) + sizeof(std::pair<const int, DetailRenderPatch>);

// Indexed by render mode, so the order must follow kBillboardMode, kVertexLitMode, kGrassMode. The
// assertion below checks the length, not the order.
const char* const kDetailShaderNames[] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};
static_assert(std::size(kDetailShaderNames) == DetailRenderer::kModeCount, "one shader per render mode");

// The process's pool registry destroys it at shut-down; the cleanup forgets it so that a restarted
// runtime makes it anew.
FixedBlockPool* s_PatchPool = nullptr;

void ForgetPatchPool()
{
    s_PatchPool = nullptr;
}

[[maybe_unused]] const bool s_Registered = RegisterInitCleanup(0, nullptr, &ForgetPatchPool);

// Rounded down, as the window's centre patch is.
float RoundDown(float value)
{
    // Truncation goes towards zero, so a negative value is first lowered by almost one: -0.25
    // becomes about -1.25 and then -1, where plain truncation would give 0.
    return value >= 0.0f ? std::trunc(value) : std::trunc(value - 0.99999994f);
}

// A window edge as a patch index; clamped before the conversion, so that a camera far away, a huge
// distance or a terrain of no size (NaN) give an edge patch.
int ClampToPatch(float value, int count)
{
    // With 16 patches, 20.0 gives 15, 3.7 gives 3 and -2.0 gives 0. NaN fails the comparison and
    // so takes the 0 branch.
    return value > 0.0f ? int(std::min(value, float(count - 1))) : 0;
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    // Render meets the short case when the camera looks straight up or down: world up then has no
    // part in the image plane, and zero is passed on.
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f::zero;
}
}  // namespace

FixedBlockPool& GetDetailPatchPool()
{
    if (!s_PatchPool)
    {
        s_PatchPool = ORVUN_NEW(kMemPoolAlloc, FixedBlockPool, kPatchNodeBlockSize, kPoolChunkBytes, kMemTerrain);
        RegisterFixedBlockPool(s_PatchPool);
    }
    return *s_PatchPool;
}

DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_Names(new DetailShaderNames()), m_TerrainData(terrainData), m_TerrainSize(Vector3f::zero),
      m_LightmapIndex(lightmapIndex),
      m_PatchMeshes{PatchCache(PatchCache::allocator_type(GetDetailPatchPool())),
                    PatchCache(PatchCache::allocator_type(GetDetailPatchPool())),
                    PatchCache(PatchCache::allocator_type(GetDetailPatchPool()))},
      m_Position(position)
{
    ScriptMapper& mapper = GetScriptMapper();
    bool missing = false;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = mapper.FindShader(kDetailShaderNames[mode]);
        if (!shader)
        {
            shader = mapper.FindShader("Diffuse");
            missing = true;
        }
        Orvun::Material* material = Orvun::Material::CreateWithShader(shader, kDetailMaterialHideFlags);
        material->SetFloat(m_Names->cutoff, kDetailCutoff);
        m_Materials[mode] = material;
    }
    // Reported after the loop, so that several missing shaders give one report.
    if (missing)
        ReportMissingTerrainShaders();
}

DetailRenderer::~DetailRenderer()
{
    ReleaseAllPatches();
    // The materials are this renderer's own; one an unload already deleted is not freed again.
    for (PPtr<Orvun::Material>& material : m_Materials)
        if (Orvun::Material* live = material.Get())
            DestroyAndDeleteObject(live);
}

Orvun::Material* DetailRenderer::GetMaterial(int mode) const
{
    return m_Materials[mode].Get();
}

// The map's operator[] adds a blank entry for a new key, and initialized tells it from a built
// one. With 16 patches per side, (3, 2) has the key 35. Density and m_TerrainSize count only while
// building; a later call with other values returns the existing mesh. The terrain data must
// resolve, and m_TerrainSize is zero until Render sets it.
DetailRenderPatch& DetailRenderer::GetOrCreatePatch(int x, int y, int mode, float density)
{
    TerrainData* terrain = m_TerrainData.Get();
    DetailDatabase& details = terrain->GetDetailDatabase();
    DetailRenderPatch& patch = m_PatchMeshes[mode][x + y * details.GetPatchCount()];
    if (!patch.initialized)
    {
        patch.mesh = details.BuildPatchMesh(x, y, m_TerrainSize, mode, density);
        // A missing mesh is remembered as empty, so the database is not asked to build the same
        // barren patch in every pass.
        patch.empty = patch.mesh.GetInstanceID() == 0;
        patch.x = x;
        patch.y = y;
        patch.initialized = true;
    }
    patch.lastUsed = m_RenderCount;
    return patch;
}

// The iterator is dead afterwards, so the loops that walk a cache take the next one before
// calling.
void DetailRenderer::ErasePatch(PatchCache& cache, PatchCache::iterator entry)
{
    if (Mesh* mesh = entry->second.mesh.Get())
        DestroyAndDeleteObject(mesh);
    cache.erase(entry);
}

void DetailRenderer::ReleaseAllPatches()
{
    for (PatchCache& cache : m_PatchMeshes)
        while (!cache.empty())
            ErasePatch(cache, cache.begin());
}

void DetailRenderer::ReleaseDirtyPatches()
{
    TerrainData* terrain = m_TerrainData.Get();
    if (!terrain)
        return;
    const DetailDatabase& details = terrain->GetDetailDatabase();
    const int count = details.GetPatchCount();
    for (PatchCache& cache : m_PatchMeshes)
        for (PatchCache::iterator entry = cache.begin(); entry != cache.end();)
        {
            PatchCache::iterator next = std::next(entry);
            // An entry of a layout since replaced names no patch of the database any more.
            const int x = entry->second.x, y = entry->second.y;
            // The range test comes first, so IsPatchDirty is asked only about patches of the
            // current layout. After a shrink from 16 to 8 per side, an entry at (10, 2) goes
            // without that question.
            if (x >= count || y >= count || details.IsPatchDirty(x, y))
                ErasePatch(cache, entry);
            entry = next;
        }
}

void DetailRenderer::AdvanceWaveTime(bool playing, float strength, float deltaTime)
{
    // Strength sets the clock's speed: 0.5 with a frame of 0.02 seconds adds 0.0005.
    if (playing)
        m_WaveTime += strength * deltaTime * 0.05f;
}

// Distance is tested in the terrain's space, where the mesh bounds and cameraPosition lie. The
// frustum test needs world space, so the box is moved by m_Position; that is enough because Render
// draws the meshes with a translation alone.
void DetailRenderer::Cull(DetailRenderPatch& patch, const Vector3f& cameraPosition, float sqrDistance,
                          const Plane* planes) const
{
    Mesh* mesh = patch.empty ? nullptr : patch.mesh.Get();
    // Cleared before any return, or an entry reused from the last pass would keep its old answer.
    patch.visible = false;
    if (!mesh)
        return;
    const AABB& bounds = mesh->GetBounds();
    if (SqrDistancePointAABB(cameraPosition, bounds) > sqrDistance)
        return;
    patch.visible = IntersectAABBFrustum(AABB(bounds.m_Center + m_Position, bounds.m_Extent), planes);
}

void DetailRenderer::Render(Camera& camera, float viewDistance, int layer, float density)
{
    TerrainData* terrain = m_TerrainData.Get();
    if (!terrain)
        return;
    DetailDatabase& details = terrain->GetDetailDatabase();
    // Written so that NaN becomes 0.
    density = density > 0.0f ? std::min(density, 1.0f) : 0.0f;
    TimeManager* time = GetTimeManagerPtr();
    AdvanceWaveTime(IsWorldPlaying(), details.GetWavingGrassStrength(), time ? time->GetDeltaTime() : 0.0f);
    // Raised before patches are requested, so that entries touched in this pass can be told from
    // older ones.
    ++m_RenderCount;
    m_TerrainSize = terrain->GetHeightmap().GetSize();
    const int count = details.GetPatchCount();
    if (count == 0)
        return;
    details.UpdatePrototypesIfDirty();
    for (PPtr<Orvun::Material>& reference : m_Materials)
        if (Orvun::Material* material = reference.Get(); material && material->HasProperty(m_Names->mainTex))
            material->SetTexture(m_Names->mainTex, details.GetAtlasTexture());

    const Transform* transform = camera.GetTransformComponent();
    const Vector3f l = (transform ? transform->GetPosition() : Vector3f::zero) - m_Position;
    const float d = viewDistance, sqrDistance = d * d;
    // The centre is the patch border nearest the camera. With 16 patches over 1600 units, the
    // camera at 800 and a distance of 150, the centre is RoundDown(8.5) = 8, the radius is
    // ceil(1.5) + 1 = 3, and patches 5 to 11 are visited. Cull trims what lies too far.
    const float cx = RoundDown(l.x * count / m_TerrainSize.x + 0.5f);
    const float cz = RoundDown(l.z * count / m_TerrainSize.z + 0.5f);
    const float rx = std::ceil(d * count / m_TerrainSize.x) + 1.0f;
    const float rz = std::ceil(d * count / m_TerrainSize.z) + 1.0f;
    const int firstX = ClampToPatch(cx - rx, count), lastX = ClampToPatch(cx + rx, count);
    const int firstZ = ClampToPatch(cz - rz, count), lastZ = ClampToPatch(cz + rz, count);

    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    Orvun::Material* billboardMaterial = m_Materials[kBillboardMode].Get();
    const Shader* billboardShader = billboardMaterial ? billboardMaterial->GetShader() : nullptr;
    // Without a supported billboard shader the pass starts at the vertex-lit mode. Billboard
    // entries are then not stamped, so the sweep at the end drops any left over.
    const int firstMode = billboardShader && billboardShader->IsSupported() ? kBillboardMode : kVertexLitMode;
    for (int z = firstZ; z <= lastZ; ++z)
        for (int x = firstX; x <= lastX; ++x)
        {
            if (details.IsPatchEmpty(x, z))
                continue;
            for (int mode = firstMode; mode < kModeCount; ++mode)
                Cull(GetOrCreatePatch(x, z, mode, density), l, sqrDistance, planes);
        }

    // The world's up in the camera's image plane, and the camera's horizontal axis.
    Vector3f up = Vector3f::zero, right = Vector3f::zero;
    if (transform)
    {
        // World up is taken into camera space, loses its depth part and returns to world space.
        // For an unrotated camera, up is (0, 1, 0) and right comes out as (1, 0, 0).
        Vector3f v = transform->InverseTransformDirection(Vector3f(0, 1, 0));
        v.z = 0.0f;
        up = NormalizedOrZero(transform->TransformDirection(v));
        right = NormalizedOrZero(Cross(transform->TransformDirection(Vector3f(0, 0, -1)), up));
    }
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    MaterialPropertyBlock properties;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        properties.Clear();
        properties.AddPropertyFloat(m_Names->maxDistanceSqr.index, sqrDistance);
        properties.AddPropertyVector(m_Names->cameraPosition.index, Vector4f(l.x, l.y, l.z, 1.0f / sqrDistance));
        const float amount = mode == kVertexLitMode ? 0.0f : details.GetWavingGrassAmount() * 6.0f;
        properties.AddPropertyVector(m_Names->waveAndDistance.index,
                                     Vector4f(m_WaveTime, details.GetWavingGrassSpeed() * 0.4f, amount, sqrDistance));
        properties.AddPropertyColor(m_Names->wavingTint.index, details.GetWavingGrassTint());
        properties.AddPropertyVector(m_Names->cameraRight.index, Vector4f(right.x, right.y, right.z, 0.0f));
        properties.AddPropertyVector(m_Names->cameraUp.index, Vector4f(up.x, up.y, up.z, 0.0f));
        for (const auto& [key, patch] : m_PatchMeshes[mode])
        {
            // Entries of the previous pass are still cached here, with a visible flag worked out
            // for that pass's camera.
            if (patch.lastUsed != m_RenderCount || !patch.visible)
                continue;
            MeshIntermediateRenderer* renderer =
                CreateMeshIntermediateRenderer(matrix, patch.mesh.Get(), m_Materials[mode], layer, false, true, 0,
                                               &camera);
            renderer->SetPropertyBlock(properties);
            renderer->SetLightmapIndex(m_LightmapIndex);
        }
    }

    for (PatchCache& cache : m_PatchMeshes)
        for (PatchCache::iterator entry = cache.begin(); entry != cache.end();)
        {
            PatchCache::iterator next = std::next(entry);
            // Entries submitted above carry the current count, so this sweep destroys no mesh that
            // a renderer made in this pass uses. An entry last wanted in pass 7 goes in pass 8.
            if (entry->second.lastUsed < m_RenderCount)
                ErasePatch(cache, entry);
            entry = next;
        }
}
