/*
 * Draws a game object's mesh, singly through Render or as runs of batcher entries through
 * RenderMultiple. Change messages from the transform and the mesh only mark state as stale;
 * GetMeshForRendering does the work when a mesh is next needed. It returns the shared mesh or,
 * under non-uniform scale, a private copy with the scale applied to its vertices. Subset indices
 * mark a renderer as statically batched: no scaled copy is built for it, its bounds cover only its
 * own submeshes, and the shared mesh's instance ID becomes its batch key.
 */
#include "Runtime/Rendering/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Meshes/TransformVerticesToBatch.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PrimitiveCreation.h"

namespace
{
constexpr float kScaleMatrixTolerance = 0.00001f;
constexpr uint32_t kMaxDynamicBatchIndices = 32000;
// The largest count whose vertices 16-bit indices can all address, matching the 16-bit index
// buffers handed to the device.
constexpr uint32_t kMaxDynamicBatchVertices = 0xFFFF;

// The cast is unchecked: it relies on the callbacks below being registered for this class alone.
MeshRenderer* AsMeshRenderer(Object* object)
{
    return static_cast<MeshRenderer*>(object);
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    AsMeshRenderer(receiver)->OnTransformChanged(data.GetInt());
}

void OnMeshBoundsMessage(Object* receiver, int, MessageData&)
{
    AsMeshRenderer(receiver)->OnMeshBoundsChanged();
}

void OnMeshDeleteMessage(Object* receiver, int, MessageData&)
{
    AsMeshRenderer(receiver)->OnMeshDeleted();
}

void OnMeshMessage(Object* receiver, int, MessageData&)
{
    AsMeshRenderer(receiver)->OnMeshChanged();
}

// The tolerance applies to each element separately: 2 and 2.000005 count as equal, 2 and 2.001 do
// not. It keeps rounding noise in the scale from rebuilding the scaled mesh.
bool ScaleMatricesEqual(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > kScaleMatrixTolerance)
            return false;
    return true;
}

int CountChannels(uint32_t mask)
{
    int count = 0;
    // Each step clears the lowest set bit, so the loop runs once per channel: 1011 becomes 1010,
    // then 1000, then 0, giving 3.
    for (; mask; mask &= mask - 1)
        ++count;
    return count;
}

// What one entry of a run draws, found once.
struct BatchPart
{
    Mesh* mesh = nullptr;
    VBO* buffer = nullptr;
    const SubMesh* subMesh = nullptr;
    // The renderer's static batch index; 0 means it is not statically batched.
    int key = 0;
    // The needed channels that the mesh really has. Entries share a batch only when these are
    // equal, since the batch has one vertex layout.
    uint32_t usedChannels = 0;
};

// False means the entry has nothing to draw. The pointers filled in are borrowed from the mesh and
// hold only while that mesh stays unchanged.
bool FindBatchPart(const RenderBatcher::Entry& entry, uint32_t neededChannels, BatchPart& part)
{
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(entry.renderer);
    part.mesh = renderer.GetMeshForRendering();
    if (!part.mesh || part.mesh->GetSubMeshCount() == 0)
        return false;
    part.buffer = part.mesh->GetVertexBuffer(neededChannels);
    if (!part.buffer)
        return false;
    const int last = int(part.mesh->GetSubMeshCount()) - 1;
    part.subMesh = &part.mesh->GetSubMesh(uint32_t(std::clamp(entry.subsetIndex, 0, last)));
    part.key = renderer.GetStaticBatchIndex();
    part.usedChannels = part.mesh->GetAvailableChannels() & neededChannels;
    return true;
}

uint32_t IndicesOf(const SubMesh& subMesh, bool further)
{
    // A strip joined to a batch needs degenerate indices.
    if (subMesh.topology == kPrimitiveTriangleStrip)
        return subMesh.indexCount + (further ? 3 : 1);
    return subMesh.indexCount;
}

void DrawOne(GfxDevice& device, const RenderBatcher::Entry& entry, const BatchPart& part, const BaseRenderer& first,
             const VertexChannelBindings& channels)
{
    first.ApplyCustomProperties(device);
    device.SetWorldMatrixAndType(entry.matrix, entry.transformType);
    const SubMesh& subMesh = *part.subMesh;
    part.buffer->DrawVBO(channels, subMesh.firstByte, subMesh.indexCount, GfxPrimitiveType(subMesh.topology),
                         subMesh.firstVertex, subMesh.vertexCount);
}

void SetSharedMeshService(Orvun::Component& meshFilter, Object* mesh)
{
    static_cast<MeshFilter&>(meshFilter).SetSharedMeshObject(dynamic_cast<Mesh*>(mesh));
}

void SetMaterialService(Orvun::Component& renderer, int index, Object* material)
{
    Renderer& target = static_cast<Renderer&>(renderer);
    // The material list grows to reach the index but never shrinks: setting index 2 on a renderer
    // with one material makes the count 3.
    if (target.MaterialCount() < index + 1)
        target.SetMaterialCount(index + 1);
    target.SetMaterial(PPtr<Orvun::Material>(material ? material->GetInstanceID() : 0), index);
}
}  // namespace

MeshRenderer::MeshRenderer(MemoryLabel label) : Super(label, kRendererMesh)
{
    m_MeshNode.SetOwner(this);
}

MeshRenderer::~MeshRenderer()
{
    ReleaseScaledMesh();
    // The node sits in the mesh's user list and points back here, so it has to leave before this
    // object's memory goes.
    m_MeshNode.RemoveFromList();
}

void MeshRenderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnTransformChangedMessage, kMessageIntParameter);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshBoundsMessage, &OnMeshBoundsMessage, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDeleteMessage, &OnMeshDeleteMessage, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshMessage, &OnMeshMessage, 0);
}

void MeshRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    UpdateCachedMesh();
}

void MeshRenderer::OnDeactivating(int mode)
{
    Super::OnDeactivating(mode);
    ReleaseScaledMesh();
}

void MeshRenderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    Super::SetSubsetIndex(materialIndex, subsetIndex);
    // Once there are subset indices, GetMeshForRendering returns an existing scaled copy without
    // checking it. Dropping the copy here makes it return the shared mesh that the indices refer
    // to.
    ReleaseScaledMesh();
}

void MeshRenderer::OnTransformChanged(int changeMask)
{
    // Moving or rotating leaves the scaled copy valid; only a scale change calls for another look
    // at it.
    if (changeMask & kScaleChanged)
        m_ScaledMeshDirty = true;
    MarkTransformStale();
}

void MeshRenderer::OnMeshBoundsChanged()
{
    MarkTransformStale();
}

void MeshRenderer::OnMeshDeleted()
{
    // The cached pointer is not owning, so it is cleared as the mesh goes. GetMeshForRendering
    // then returns null and the renderer draws nothing.
    m_CachedMesh = nullptr;
    m_MeshNode.RemoveFromList();
}

void MeshRenderer::OnMeshChanged()
{
    // The scaled copy holds vertices of the old content, so this flag forces a rebuild even when
    // the scale has not changed.
    m_MeshChanged = true;
    m_ScaledMeshDirty = true;
    MarkTransformStale();
}

void MeshRenderer::MarkTransformStale()
{
    // The world bounds depend on the mesh's box as well as on the transform, so the two are marked
    // together.
    SetBoundsDirty();
    SetTransformDirty();
}

void MeshRenderer::SetSharedMesh(MeshReference mesh)
{
    m_MeshReference = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = dynamic_cast<Mesh*>(m_MeshReference.Resolve());
    // The comparison is between resolved meshes, so a new reference to the same mesh keeps the
    // batching and the scaled copy.
    if (mesh == m_CachedMesh)
        return;
    // Another mesh undoes static batching.
    if (m_CachedMesh)
        ClearSubsetIndices();
    m_ScaledMeshDirty = true;
    m_MeshChanged = true;
    m_CachedMesh = mesh;
    MarkTransformStale();
    // The node is in one mesh's user list at a time: it leaves the old list before joining the new
    // one, and a null mesh leaves it in none.
    m_MeshNode.RemoveFromList();
    if (mesh)
        mesh->AddUser(m_MeshNode);
}

// The returned mesh is borrowed. It may be the private copy, which ReleaseScaledMesh destroys, so
// callers must not keep it across changes to the renderer.
Mesh* MeshRenderer::GetMeshForRendering()
{
    if (!m_CachedMesh)
        return nullptr;
    if (!m_ScaledMeshDirty || !GetSubsetIndices().empty())
        return m_ScaledMesh ? m_ScaledMesh->mesh : m_CachedMesh;
    m_ScaledMeshDirty = false;
    Transform* transform = GetTransformForRendering();
    Matrix4x4f world, scale;
    float uniformScale = 1.0f;
    const int type = transform ? transform->GetWorldMatrixAndScale(world, scale, uniformScale) : 0;
    // Only non-uniform scale needs transformed vertices. In the other cases, including no
    // transform or an empty mesh, any earlier copy is released and the shared mesh is drawn.
    if (!(type & kNonUniformScaleTransform) || m_CachedMesh->GetVertexCount() == 0)
    {
        ReleaseScaledMesh();
        m_MeshChanged = false;
        return m_CachedMesh;
    }
    // The scale was marked as changed but came out the same within the tolerance, so the copy
    // still fits.
    if (m_ScaledMesh && !m_MeshChanged && ScaleMatricesEqual(m_ScaledMesh->scale, scale))
        return m_ScaledMesh->mesh;
    if (!m_ScaledMesh)
    {
        m_ScaledMesh.reset(new ScaledMesh());
        m_ScaledMesh->mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject,
                                                                        kCreateObjectDefault));
        // The ID is kept beside the pointer because the release looks the object up by ID.
        m_ScaledMesh->meshID = m_ScaledMesh->mesh->GetInstanceID();
        m_ScaledMesh->mesh->SetHideFlags(13);
        m_ScaledMesh->mesh->ResetDefaults();
        m_ScaledMesh->mesh->OnLoaded(kLoadModeCreatedByCode);
    }
    m_MeshChanged = false;
    m_ScaledMesh->scale = scale;
    // An existing copy object is refilled rather than replaced, so its instance ID stays the same
    // while the scale varies.
    m_ScaledMesh->mesh->CopyTransformed(*m_CachedMesh, scale);
    return m_ScaledMesh->mesh;
}

void MeshRenderer::ReleaseScaledMesh()
{
    if (m_ScaledMesh)
    {
        DestroyAndDeleteObject(Object::IDToPointer(m_ScaledMesh->meshID));
        m_ScaledMesh.reset();
    }
    m_ScaledMeshDirty = false;
}

int MeshRenderer::GetStaticBatchIndex() const
{
    // Renderers batched into the same combined mesh return the same ID, which is how
    // RenderMultiple recognises entries that can share a static batch.
    return m_CachedMesh && !GetSubsetIndices().empty() ? m_CachedMesh->GetInstanceID() : 0;
}

int MeshRenderer::GetMeshID() const
{
    return m_CachedMesh ? m_CachedMesh->GetMeshID() : 0;
}

void MeshRenderer::UpdateLocalAABB()
{
    if (!m_CachedMesh)
    {
        SetLocalAABB(AABB(Vector3f::zero, Vector3f::zero));
        return;
    }
    // Without subset indices the renderer draws the whole mesh, so the mesh's own bounds fit. A
    // batched renderer owns only some submeshes of a combined mesh, whose full bounds would be far
    // too large for culling.
    if (GetSubsetIndices().empty())
    {
        SetLocalAABB(m_CachedMesh->GetBounds());
        return;
    }
    AABBMinMax box;
    for (int slot = 0; slot < MaterialCount(); ++slot)
    {
        // A negative subset turns into a very large unsigned value, so the range test below skips
        // it as well.
        const uint32_t subset = uint32_t(SubsetIndexForMaterial(slot));
        if (subset >= m_CachedMesh->GetSubMeshCount())
            continue;
        const AABB& part = m_CachedMesh->GetSubMesh(subset).localAABB;
        box.Encapsulate(part.GetMin());
        box.Encapsulate(part.GetMax());
    }
    // If no slot named an existing submesh, the box is still empty and a zero box at the origin is
    // stored instead.
    SetLocalAABB(box.IsEmpty() ? AABB(Vector3f::zero, Vector3f::zero) : AABB(box));
}

void MeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    Mesh* mesh = GetMeshForRendering();
    GfxDevice* device = CurrentGfxDevice();
    if (!mesh || !device || mesh->GetSubMeshCount() == 0)
        return;
    VBO* buffer = mesh->GetVertexBuffer(channels.GetSourceMask());
    if (!buffer)
        return;
    ApplyCustomProperties(*device);
    const int last = int(mesh->GetSubMeshCount()) - 1;
    // An index past the end draws the last submesh: with two submeshes, index 5 draws submesh 1.
    // The early return on zero submeshes keeps the clamp's upper bound from being -1.
    const SubMesh& subMesh = mesh->GetSubMesh(uint32_t(std::clamp(subsetIndex, 0, last)));
    buffer->DrawVBO(channels, subMesh.firstByte, subMesh.indexCount, GfxPrimitiveType(subMesh.topology),
                    subMesh.firstVertex, subMesh.vertexCount);
}

bool MeshRenderer::CanUseDynamicBatching(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBufferSize() == 0)
        return false;
    // Two limits apply, one on vertices and one on vertices times channels, so a mesh with many
    // channels reaches the second one sooner.
    return vertexCount <= kMaxBatchVertices &&
           vertexCount * uint32_t(CountChannels(channelMask)) <= kMaxBatchVertexComponents;
}

// Splits the entries into runs of neighbours that can be drawn together and draws them in their
// given order. An entry that does not fit ends the run and starts the next one, so entries are
// never reordered. A run of one, or one the device refuses to batch, is drawn entry by entry. The
// first entry's custom properties serve the whole call, so the caller has to pass entries that
// agree on them.
void MeshRenderer::RenderMultiple(const RenderBatcher::Entry* entries, size_t count,
                                  const VertexChannelBindings& channels)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device || count == 0)
        return;
    const BaseRenderer& first = *static_cast<MeshRenderer*>(entries[0].renderer);
    first.ApplyCustomProperties(*device);
    // Without the build settings (a player still starting) the setting's default, on, holds.
    const BuildSettings* build = FindBuildSettings();
    const bool dynamicBatching = !build || build->enableDynamicBatching;
    const uint32_t needed = channels.GetSourceMask();

    size_t at = 0;
    while (at < count)
    {
        BatchPart part;
        if (!FindBatchPart(entries[at], needed, part))
        {
            // Skipping must still advance, or the loop would never end. The other paths set at to
            // end, which is at least at + 1.
            ++at;
            continue;
        }
        const int topology = part.subMesh->topology;
        const int transformType = entries[at].transformType;
        // Kept between calls: a frame draws thousands of runs, each would allocate its own list.
        static thread_local std::vector<BatchPart> t_Run;
        std::vector<BatchPart>& run = t_Run;
        // Assigning discards the previous run but keeps the vector's storage.
        run.assign(1, part);
        size_t end = at + 1;
        // A static run shares one vertex buffer and only gathers index ranges. A dynamic run
        // copies vertices, which is why its limits also count them.
        if (part.key != 0)
        {
            uint32_t indexTotal = IndicesOf(*part.subMesh, false);
            for (; end < count; ++end)
            {
                BatchPart next;
                if (entries[end].transformType != transformType || !FindBatchPart(entries[end], needed, next) ||
                    next.key != part.key || next.subMesh->topology != topology || next.buffer != part.buffer ||
                    next.usedChannels != part.usedChannels)
                    break;
                indexTotal += IndicesOf(*next.subMesh, true);
                if (indexTotal > GfxDevice::kStaticBatchIndexCapacity)
                    break;
                run.push_back(next);
            }
            if (run.size() > 1 && part.mesh->GetIndexBufferSize() != 0 &&
                device->BeginStaticBatching(channels, GfxPrimitiveType(topology)))
            {
                for (size_t i = 0; i < run.size(); ++i)
                {
                    const SubMesh& subMesh = *run[i].subMesh;
                    // The submesh's distance from submesh 0 is its index, which the index buffer
                    // lookup needs; this relies on the submeshes lying in one array.
                    const uint32_t subMeshIndex = uint32_t(&subMesh - &part.mesh->GetSubMesh(0));
                    device->StaticBatchMesh(subMesh.firstVertex, subMesh.vertexCount,
                                            part.mesh->GetSubMeshBuffer16(subMeshIndex), 0, subMesh.indexCount);
                }
                device->EndStaticBatching(*part.buffer, entries[at].matrix, transformType);
                at = end;
                // If the device did not start the batch, control falls through to the single draws
                // below with the same run.
                continue;
            }
        }
        else if (dynamicBatching && topology != kPrimitiveLineStrip &&
                 CanUseDynamicBatching(*part.mesh, needed, part.subMesh->vertexCount) &&
                 part.subMesh->indexCount < kMaxDynamicBatchIndices)
        {
            uint32_t indexTotal = IndicesOf(*part.subMesh, false);
            uint32_t vertexTotal = part.subMesh->vertexCount;
            for (; end < count; ++end)
            {
                BatchPart next;
                if (entries[end].transformType != transformType || !FindBatchPart(entries[end], needed, next) ||
                    next.key != 0 || next.subMesh->topology != topology ||
                    !CanUseDynamicBatching(*next.mesh, needed, next.subMesh->vertexCount) ||
                    next.usedChannels != part.usedChannels)
                    break;
                // The sums are tested before they are stored, because the totals passed to the
                // device must cover exactly the entries in the run. At 31800 indices, a triangle
                // list of 300 more would make 32100, so it starts the next run.
                const uint32_t indices = indexTotal + IndicesOf(*next.subMesh, true);
                const uint32_t vertices = vertexTotal + next.subMesh->vertexCount;
                if (indices > kMaxDynamicBatchIndices || vertices > kMaxDynamicBatchVertices)
                    break;
                indexTotal = indices;
                vertexTotal = vertices;
                run.push_back(next);
            }
            // A run without vertices or indices draws nothing, so it is passed over without
            // opening a batch.
            if (vertexTotal == 0 || indexTotal == 0)
            {
                at = end;
                continue;
            }
            if (run.size() > 1 && device->BeginDynamicBatching(channels, part.usedChannels, vertexTotal, indexTotal,
                                                                GfxPrimitiveType(topology)))
            {
                for (size_t i = 0; i < run.size(); ++i)
                {
                    const SubMesh& subMesh = *run[i].subMesh;
                    const uint32_t subMeshIndex = uint32_t(&subMesh - &run[i].mesh->GetSubMesh(0));
                    MeshVertexBatchSource source(run[i].mesh->GetVertexData());
                    // Each entry brings its own matrix, so objects in different places can share
                    // one draw.
                    device->DynamicBatchMesh(entries[at + i].matrix, source, subMesh.firstVertex, subMesh.vertexCount,
                                             run[i].mesh->GetSubMeshBuffer16(subMeshIndex), 0, subMesh.indexCount);
                }
                // The vertices are in world space now: uniform scale is no longer in the matrix.
                device->EndDynamicBatching(transformType == kUniformScaleTransform ? kNonUniformScaleTransform
                                                                                   : transformType);
                at = end;
                continue;
            }
        }
        // Each entry is drawn with its own matrix but with the first renderer's properties, as in
        // a batch.
        for (size_t i = 0; i < run.size(); ++i)
            DrawOne(*device, entries[at + i], run[i], first, channels);
        at = end;
    }
}

// Fills the slots through which primitive creation sets meshes and materials; the functions cast
// the component unchecked, so each slot must be given the component type it expects.
void ConnectMeshRendererServices()
{
    PrimitiveServices& services = GetPrimitiveServices();
    services.setSharedMesh = &SetSharedMeshService;
    services.setMaterial = &SetMaterialService;
}
