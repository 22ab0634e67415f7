/*
 * Draws a particle system, together with the systems below it that have no renderer of their own,
 * as quads or as mesh instances. Render and RenderParticleBatch first wait for the particle jobs,
 * then count the particles; RenderParticles sorts them, computes their colours and sizes and
 * writes vertices into the device's dynamic buffer. Counting, gathering and bounds share one walk
 * over the hierarchy, so they agree on which systems belong to a renderer. Mesh indices are copied
 * ahead of drawing by CacheMeshes, which has to run again whenever a mesh or its slot changes.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/TriangleStrips.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
// Position, normal, colour, first texture coordinate and tangent: the quad vertex.
constexpr uint32_t kQuadChannels = 0x2F;
constexpr uint32_t kMeshChoiceSalt = 0xBC524E5Fu;
// Sort keys are integers, so values are scaled to keep their fractions: depths 0.0001 apart get
// keys 4 apart. Beyond about 53687 units the keys saturate and the order among such particles is
// no longer told apart.
constexpr float kSortKeyScale = 40000.0f;

// The names the mesh slots are stored under, in slot order; changing one would lose the meshes
// saved under it.
const char* const kMeshSlotNames[ParticleSystemRenderer::kMaxMeshes] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};

// Null when the component has no game object or no particle system beside it, so callers check
// before use.
ParticleSystem* SystemOf(const Orvun::Component& component)
{
    Orvun::GameObject* gameObject = component.GetGameObject();
    return gameObject ? static_cast<ParticleSystem*>(gameObject->GetComponent(ParticleSystem::kClassID)) : nullptr;
}

// A child with its own renderer is skipped with everything below it, since that renderer draws its
// own subtree. A child without a particle system is still walked through, as systems may lie
// deeper.
template <class Visit>
void VisitRenderedChildren(Transform& transform, Visit& visit)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        Orvun::GameObject* gameObject = child ? child->GetGameObject() : nullptr;
        if (!gameObject || gameObject->GetComponent(ParticleSystemRenderer::kClassID))
            continue;
        if (auto* system = static_cast<ParticleSystem*>(gameObject->GetComponent(ParticleSystem::kClassID)))
            visit(*system);
        VisitRenderedChildren(*child, visit);
    }
}

// The root comes first and is visited whatever its own components are; the descendants follow
// depth first. Callers that count and callers that gather depend on both seeing the same systems.
template <class Visit>
void ForEachRenderedSystem(ParticleSystem& system, Visit visit)
{
    visit(system);
    Orvun::GameObject* gameObject = system.GetGameObject();
    if (Transform* transform = gameObject ? gameObject->GetTransform() : nullptr)
        VisitRenderedChildren(*transform, visit);
}

Matrix4x4f LocalToWorldNoScale(const ParticleSystem& system)
{
    Orvun::GameObject* gameObject = system.GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    return transform ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
}

// Appends every rendered system's particles at the running offset, local-space ones moved into the
// world, and fills the render arrays for each appended range.
void GatherRenderedParticles(ParticleSystem& root, ParticleBuffer& target, ParticleRenderArrays& arrays,
                             bool withAxes)
{
    ForEachRenderedSystem(root, [&](ParticleSystem& system) {
        const size_t first = target.array_size();
        // The particles are copied, so moving them into the world and sorting them later leaves
        // the system's own buffer as it was.
        target.AppendFrom(system.GetParticles());
        const size_t end = target.array_size();
        if (system.GetSettings().moveWithTransform)
        {
            const Matrix4x4f m = LocalToWorldNoScale(system);
            for (size_t i = first; i < end; ++i)
            {
                // Positions take the translation as well; velocities and axes are directions and
                // only turn.
                target.position[i] = m.MultiplyPoint3(target.position[i]);
                target.velocity[i] = m.MultiplyVector3(target.velocity[i]);
                target.animatedVelocity[i] = m.MultiplyVector3(target.animatedVelocity[i]);
                if (withAxes)
                    target.axisOfRotation[i] = m.MultiplyVector3(target.axisOfRotation[i]);
            }
        }
        // Done for each system on its own range, because each one colours and sizes its particles
        // through its own modules. After the gather the owner of a particle can no longer be told.
        system.ComputeRenderAttributes(target, arrays, first, end);
    });
}

// The index is the particle's place before sorting. The key is the sort value at first and is
// reused by SortParticles for the place the particle moves to.
struct SortPair
{
    int32_t index;
    int32_t key;
};

// Converting a float outside the integer's range, or a NaN, is undefined in C++. NaN becomes 0 and
// large values are clamped; 2147483520 is the largest float below 2 to the 31st.
int32_t ToSortKey(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

// The pairs and as many again for the sort to move them through: on the stack when small, on the
// heap otherwise.
class SortPairs
{
public:
    // At 8 bytes a pair, 124 particles need 16 * 124 + 15 = 1999 bytes and fit the 248 pairs on
    // the stack, while 125 go to the heap. The data pointer may point into the object itself, so a
    // SortPairs must not be copied.
    explicit SortPairs(size_t count) : m_Count(count)
    {
        if (2 * count * sizeof(SortPair) + 15 >= 2000)
        {
            m_Heap.resize_uninitialized(2 * count);
            m_Data = m_Heap.data();
        }
    }
    SortPair* data() { return m_Data; }
    SortPair* scratch() { return m_Data + m_Count; }

private:
    static constexpr size_t kStackPairs = 1984 / sizeof(SortPair);
    SortPair m_Stack[kStackPairs];
    dynamic_array<SortPair> m_Heap{kMemTempAlloc};
    SortPair* m_Data = m_Stack;
    size_t m_Count;
};

// A key's bytes in the order of the signed keys, most significant last.
uint32_t RadixOrder(int32_t key)
{
    // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFF and 0
    // becomes 0x80000000, so -1 still sorts first.
    return uint32_t(key) ^ 0x80000000u;
}

// The byte counts a radix sort needs, gathered as the keys are made.
struct KeyBytes
{
    // One table for each byte of the key. The passes only reorder the keys, so counts taken once
    // in any order stay right for all four.
    uint32_t counts[4][256] = {};

    void Add(int32_t key)
    {
        const uint32_t k = RadixOrder(key);
        ++counts[0][k & 0xFF];
        ++counts[1][(k >> 8) & 0xFF];
        ++counts[2][(k >> 16) & 0xFF];
        ++counts[3][k >> 24];
    }
};

// By ascending key, one byte at a time from the least significant, so that equal keys keep their
// order and a buffer drawn in sorted order is not reordered again by its ties. Returns which of the
// two arrays holds the result.
SortPair* RadixSort(SortPair* pairs, SortPair* scratch, size_t count, KeyBytes& bytes)
{
    // Needs at least one pair, since the first key is read to test for a shared byte. The counts
    // are used up by the sort and cannot serve a second one.
    for (int digit = 0; digit < 4; ++digit)
    {
        uint32_t* slots = bytes.counts[digit];
        const int shift = 8 * digit;
        // A byte every key shares moves nothing.
        if (slots[(RadixOrder(pairs[0].key) >> shift) & 0xFF] == count)
            continue;
        // Turns the counts into the first output place for each byte value: counts of 2, 0 and 3
        // become starts of 0, 2 and 2.
        uint32_t start = 0;
        for (int b = 0; b < 256; ++b)
        {
            const uint32_t n = slots[b];
            slots[b] = start;
            start += n;
        }
        for (size_t i = 0; i < count; ++i)
            scratch[slots[(RadixOrder(pairs[i].key) >> shift) & 0xFF]++] = pairs[i];
        // The output of this pass is the input of the next. After an odd number of passes the
        // result lies in the array passed as scratch, which is why the caller must use the
        // returned pointer.
        std::swap(pairs, scratch);
    }
    return pairs;
}

// One usable mesh as the instances read it: its channels as plain arrays.
struct MeshInstanceSource
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<ColorRGBABytes> colors;
    std::vector<Vector2f> uvs;
    // Points at the renderer's cached indices, so the mesh cache must not be rebuilt while an
    // instance source is in use.
    const dynamic_array<uint16_t>* indices = nullptr;
    // Its pointers lead into the vectors above, which therefore must not be resized or copied over
    // once ReadMesh has filled it.
    ParticleMeshData data{};
};

// A channel the mesh lacks leaves the output empty, which ReadMesh then passes on as a null
// pointer.
template <class T>
void ReadChannel(const MeshVertexData& vertices, int channel, std::vector<T>& out)
{
    if (!vertices.HasChannel(channel))
        return;
    out.clear();
    for (StrideIterator<T> it = vertices.MakeStrideIterator<T>(channel), end = vertices.MakeEndIterator<T>(channel);
         it != end; ++it)
        out.push_back(*it);
}

// False when the mesh has no vertices to read.
bool ReadMesh(const Mesh& mesh, const dynamic_array<uint16_t>& indices, MeshInstanceSource& source)
{
    const MeshVertexData& stored = mesh.GetVertexData();
    if (stored.GetVertexCount() == 0 || !stored.HasChannel(kShaderChannelVertex))
        return false;
    // The stored channels may be in compact formats, while the iterators read plain vectors; the
    // temporary copy brings them to floats first.
    MeshVertexData vertices;
    vertices.CopyAsFloats(stored);
    ReadChannel(vertices, kShaderChannelVertex, source.positions);
    ReadChannel(vertices, kShaderChannelNormal, source.normals);
    ReadChannel(vertices, kShaderChannelTangent, source.tangents);
    ReadChannel(vertices, kShaderChannelColor, source.colors);
    ReadChannel(vertices, kShaderChannelTexCoord0, source.uvs);
    source.indices = &indices;
    ParticleMeshData& data = source.data;
    data.vertexCount = int(source.positions.size());
    data.positions = source.positions.data();
    data.normals = source.normals.empty() ? nullptr : source.normals.data();
    // Relies on Vector4f being four floats without padding.
    data.tangents = source.tangents.empty() ? nullptr : reinterpret_cast<const float(*)[4]>(source.tangents.data());
    data.colors = source.colors.empty() ? nullptr : source.colors.data();
    data.uvs = source.uvs.empty() ? nullptr : source.uvs.data();
    return true;
}

// Splits 0 to 1 into equal parts, one for each mesh. With 4 meshes a value of 0.6 falls between
// 0.5 and 0.75 and picks mesh 2; a value of exactly 0.5 picks mesh 1, the first part that contains
// it. The value comes from the particle's seed, so a particle keeps its mesh from frame to frame
// while the number of meshes stays the same.
int ChooseMesh(uint32_t seed, int meshCount)
{
    const float u = HashedRandom01(seed, kMeshChoiceSalt);
    for (int k = 0; k < meshCount; ++k)
        if (float(k) / float(meshCount) <= u && u <= float(k + 1) / float(meshCount))
            return k;
    return 0;
}

// Depends on the quad modes being consecutive in the enumeration, with the mesh mode outside them.
bool IsQuadMode(int mode)
{
    return mode >= kRenderBillboard && mode <= kRenderVerticalBillboard;
}

void OnMeshDeletedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(data.GetObject<Mesh>());
}

// A changed mesh may have fewer vertices than its old index copy names.
void OnMeshModifiedMessage(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystemRenderer*>(receiver)->CacheMeshes();
}
}  // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label) : Super(label, kRendererParticleSystem)
{
    for (MeshUserNode& node : m_MeshNodes)
        node.SetOwner(this);
    // It enters the scene only beside a particle system (UpdateSceneRegistration).
    SetVisible(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // The nodes are members of this object, so they must leave the meshes' user lists before their
    // memory goes.
    for (MeshUserNode& node : m_MeshNodes)
        node.RemoveFromList();
}

void ParticleSystemRenderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDeleteMessage, &OnMeshDeletedMessage, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshMessage, &OnMeshModifiedMessage, 0);
}

// The index copies and the particle bounds are not stored; OnLoaded rebuilds the mesh cache from
// the slots read here.
template <class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    for (int slot = 0; slot < kMaxMeshes; ++slot)
        transfer.Transfer(m_Meshes[slot], kMeshSlotNames[slot]);
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    CacheMeshes();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // A mode the drawing does not know would draw nothing, or draw it as another, without a word.
    if (m_RenderMode < kRenderBillboard || m_RenderMode > kRenderMesh)
    {
        ErrorStringObject("Particle system renderer '" + std::string(GetName()) + "' has the render mode " +
                              std::to_string(m_RenderMode) + ", which is none of 0 to 4: it draws billboards (0).",
                          GetInstanceID());
        m_RenderMode = kRenderBillboard;
    }
    m_MaxParticleSize = std::max(m_MaxParticleSize, 0.0f);
    m_NormalDirection = std::min(std::max(m_NormalDirection, 0.0f), 1.0f);
}

void ParticleSystemRenderer::ResetDefaults()
{
    Super::ResetDefaults();
    m_RenderMode = kRenderBillboard;
    m_SortMode = kSortNone;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh = PPtr<Mesh>();
    m_ParticleBounds = AABB::zero;
}

void ParticleSystemRenderer::ClearMeshCache()
{
    for (int slot = 0; slot < kMaxMeshes; ++slot)
    {
        m_CachedMeshes[slot] = nullptr;
        m_Indices[slot].clear();
        m_HeardMeshes[slot] = nullptr;
        m_MeshNodes[slot].RemoveFromList();
    }
}

// Two numberings are in use. The heard meshes and list nodes go by slot, while the cached meshes
// and indices are packed without gaps: with slot 0 empty, 1 and 3 usable and 2 unusable, the cache
// fills places 0 and 1. RenderMeshParticles relies on this, as it stops at the first empty place.
void ParticleSystemRenderer::CacheMeshes()
{
    ClearMeshCache();
    int packed = 0;
    for (int slot = 0; slot < kMaxMeshes; ++slot)
    {
        Mesh* mesh = m_Meshes[slot].Get();
        if (!mesh)
            continue;
        // Heard even while unusable: a change may make it usable.
        m_HeardMeshes[slot] = mesh;
        mesh->AddUser(m_MeshNodes[slot]);
        // Instances are written from one index list, so a mesh has to consist of exactly one
        // sub-mesh.
        if (mesh->GetSubMeshCount() != 1)
            continue;
        const SubMesh& subMesh = mesh->GetSubMesh(0);
        const uint16_t* source = mesh->GetSubMeshBuffer16(0);
        dynamic_array<uint16_t>& indices = m_Indices[packed];
        // Division and multiplication drop an incomplete last triangle: 10 indices become 9.
        // Strips are turned into separate triangles below, since the instances are drawn as an
        // indexed triangle list; other topologies leave the list empty.
        if (source && subMesh.topology == kPrimitiveTriangles)
            indices.assign(source, source + subMesh.indexCount / 3 * 3);
        else if (source && subMesh.topology == kPrimitiveTriangleStrip)
        {
            indices.resize_uninitialized(3 * size_t(CountTrianglesInStrip(source, subMesh.indexCount)));
            Destripify(source, subMesh.indexCount, indices.data());
        }
        // Instances share one chunk, and each index is shifted by the vertices written before it.
        // An index past its own mesh would thus reach into another particle's vertices or past the
        // end of the chunk.
        const uint32_t vertexCount = mesh->GetVertexCount();
        for (uint16_t index : indices)
            if (index >= vertexCount)
            {
                ErrorStringObject(std::string("Particle mesh '") + mesh->GetName() + "' has vertex index " +
                                      std::to_string(index) + " but only " + std::to_string(vertexCount) +
                                      " vertices; the particles do not use it.",
                                  GetInstanceID());
                indices.clear();
                break;
            }
        // The place is not advanced, so the next usable mesh takes it.
        if (indices.empty())
            continue;
        m_CachedMeshes[packed] = mesh;
        ++packed;
    }
}

// The pointer is only compared, never followed. The same mesh may sit in several slots, so the
// loop goes through all of them.
void ParticleSystemRenderer::OnMeshDeleted(const Mesh* mesh)
{
    for (int slot = 0; slot < kMaxMeshes; ++slot)
    {
        if (m_CachedMeshes[slot] == mesh)
            m_CachedMeshes[slot] = nullptr;
        if (m_HeardMeshes[slot] == mesh)
        {
            m_HeardMeshes[slot] = nullptr;
            m_MeshNodes[slot].RemoveFromList();
        }
    }
}

// The slot must lie from 0 to kMaxMeshes - 1. The whole cache is rebuilt because a change in one
// slot can shift the packed places of the others.
void ParticleSystemRenderer::SetMesh(int slot, PPtr<Mesh> mesh)
{
    m_Meshes[slot] = mesh;
    CacheMeshes();
}

// The box is in the space of the renderer's transform without its scale; RefreshWorldData turns it
// into the world box.
void ParticleSystemRenderer::SetParticleBounds(const AABB& bounds)
{
    m_ParticleBounds = bounds;
    SetBoundsDirty();
    SetPendingUpdate(true);
}

void ParticleSystemRenderer::NotifyBecameVisible()
{
    // The base class is told first; the system may then fast-forward over the time it was
    // suspended.
    Super::NotifyBecameVisible();
    if (ParticleSystem* system = SystemOf(*this))
        system->OnBecameVisible();
}

void ParticleSystemRenderer::NotifyBecameInvisible()
{
    Super::NotifyBecameInvisible();
    if (ParticleSystem* system = SystemOf(*this))
        system->OnBecameInvisible();
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    BaseRenderer::SetLocalAABB(m_ParticleBounds);
}

void ParticleSystemRenderer::UpdateSceneRegistration()
{
    if (SystemOf(*this))
    {
        SetVisible(true);
        SetDirty();
    }
    else
        SetPendingUpdate(false);
    Super::UpdateSceneRegistration();
    // SetVisible queued the renderer for the registration just done.
    SetPendingUpdate(false);
}

void ParticleSystemRenderer::RefreshWorldData()
{
    Transform* transform = GetTransformForRendering();
    if (!transform)
        return;
    // The quads are written in view space and the meshes set their own matrix.
    SetWorldMatrix(Matrix4x4f::identity, 0, 1.0f);
    // The local box has to be refreshed before it is read below. Only position and rotation are
    // applied, matching the unscaled space of the particle bounds.
    UpdateLocalAABB();
    AABB world;
    TransformAABBByPositionRotation(GetLocalAABB(), transform->GetPosition(), transform->GetRotation(), world);
    SetWorldAABB(world);
}

ParticleQuadSettings ParticleSystemRenderer::QuadSettings() const
{
    ParticleQuadSettings settings;
    settings.renderMode = m_RenderMode;
    settings.normalDirection = m_NormalDirection;
    settings.maxParticleSize = m_MaxParticleSize;
    settings.velocityScale = m_VelocityScale;
    settings.lengthScale = m_LengthScale;
    settings.cameraVelocityScale = m_CameraVelocityScale;
    return settings;
}

void ParticleSystemRenderer::Render(int, const VertexChannelBindings& channels)
{
    // The jobs write the buffers that are counted and drawn here, so nothing of the system may be
    // read before this call.
    ParticleSystem::SyncJobs();
    ParticleSystem* system = SystemOf(*this);
    if (!system || !GetCameraRegistry().GetCurrentCamera())
        return;
    const size_t count = CountRenderedParticles(*system);
    if (count == 0)
        return;
    RenderParticles(*system, channels, nullptr, count);
}

// With a target, writes 4 * count vertices there and leaves the drawing to the caller; without
// one, fills and draws its own chunks. The count must be what CountRenderedParticles gives for the
// system, with no change to the particles in between, because it sizes the arrays and the caller's
// memory.
void ParticleSystemRenderer::RenderParticles(ParticleSystem& system, const VertexChannelBindings& channels,
                                             ParticleQuadVertex* target, size_t count)
{
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (!camera || (!IsQuadMode(m_RenderMode) && m_RenderMode != kRenderMesh))
        return;
    GfxDevice& device = *CurrentGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix();
    const bool meshes = m_RenderMode == kRenderMesh;
    // Comes before any particle is copied, so that the source buffers already have their axes when
    // the gather reads them.
    if (meshes)
        EnableAxisOfRotationForRendering(system);

    ParticleRenderArrays arrays;
    arrays.colors.resize_uninitialized(count);
    arrays.sizes.resize_uninitialized(count);
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    ParticleBuffer gathered;
    ParticleBuffer* drawn = &system.GetParticles();
    // Equality means that no system below contributes a particle, so the system's own buffer is
    // drawn without copying. With 100 own particles, a total of 100 takes this path and 130 takes
    // the other. Here local positions stay local and localToWorld moves them; gathered ones are in
    // the world already and keep the identity.
    if (count <= drawn->array_size())
    {
        if (system.GetSettings().moveWithTransform)
            localToWorld = LocalToWorldNoScale(system);
        if (m_SortMode != kSortNone)
        {
            // The positions may still be local, so the depth is taken through both matrices.
            Matrix4x4f sortMatrix = view;
            sortMatrix *= localToWorld;
            SortParticles(*drawn, nullptr, m_SortMode, sortMatrix);
        }
        // Computed after the sort, which is why the sort gets no arrays. On the gathered path they
        // exist beforehand and have to be moved along with the particles.
        system.ComputeRenderAttributes(*drawn, arrays, 0, count);
    }
    else
    {
        if (meshes)
            gathered.SetUsesAxisOfRotation();
        GatherRenderedParticles(system, gathered, arrays, meshes);
        if (m_SortMode != kSortNone)
            SortParticles(gathered, &arrays, m_SortMode, view);
        drawn = &gathered;
    }

    if (meshes)
        return RenderMeshParticles(*drawn, arrays, channels, view, localToWorld);

    int tilesX = 1, tilesY = 1;
    // The root's tile counts serve all gathered particles, including those of the systems below
    // it.
    system.GetNumTiles(tilesX, tilesY);
    const QuadFrameContext context(QuadSettings(), view, localToWorld, ParticleCameraView::Of(*camera), tilesX, tilesY,
                                   !arrays.sheetPositions.empty());
    if (target)
        return GenerateParticleVertices(context, *drawn, arrays, target, 0, count);
    DynamicVBO& buffer = device.GetDynamicVBO();
    // Large systems are drawn in several chunks of four vertices a quad. If the device gives no
    // chunk, the remaining particles are not drawn.
    for (size_t first = 0; first < count; first += kMaxQuadsPerChunk)
    {
        const size_t n = std::min(kMaxQuadsPerChunk, count - first);
        void* vertices = nullptr;
        void* indices = nullptr;
        if (!buffer.GetChunk(kQuadChannels, uint32_t(4 * n), 0, kDrawQuads, &vertices, &indices))
            return;
        GenerateParticleVertices(context, *drawn, arrays, static_cast<ParticleQuadVertex*>(vertices), first, n);
        buffer.ReleaseChunk(uint32_t(4 * n), 0);
        // The vertices are already in view space, so both matrices must be the identity during the
        // draw. The view is put back afterwards for whatever is drawn next.
        device.SetWorldMatrix(Matrix4x4f::identity);
        device.SetViewMatrix(Matrix4x4f::identity);
        buffer.DrawChunk(channels);
        device.SetViewMatrix(view);
    }
}

void ParticleSystemRenderer::RenderMeshParticles(const ParticleBuffer& buffer, const ParticleRenderArrays& arrays,
                                                 const VertexChannelBindings& channels, const Matrix4x4f& view,
                                                 const Matrix4x4f& localToWorld)
{
    MeshInstanceSource sources[kMaxMeshes];
    int meshCount = 0;
    // Only the unbroken run of usable meshes from the first place is read, and the particles
    // choose among those alone.
    while (meshCount < kMaxMeshes && m_CachedMeshes[meshCount] && !m_Indices[meshCount].empty() &&
           ReadMesh(*m_CachedMeshes[meshCount], m_Indices[meshCount], sources[meshCount]))
        ++meshCount;
    if (meshCount == 0)
        return;

    // Normals and tangents are written only if the shader reads them. The layout with tangents
    // includes normals, so asking for tangents brings in both.
    const uint32_t shaderChannels = channels.GetSourceMask();
    const bool tangents = (shaderChannels & (1u << kShaderChannelTangent)) != 0;
    const bool normals = tangents || (shaderChannels & (1u << kShaderChannelNormal)) != 0;
    // This mask and instanceChannels describe the same vertex layout, one to the buffer and one to
    // WriteMeshInstance; they must change together or the vertices would be misread.
    uint32_t channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    int instanceChannels = kMeshChannelsPlain;
    if (normals)
    {
        channelMask |= 1u << kShaderChannelNormal;
        instanceChannels = kMeshChannelsNormals;
    }
    if (tangents)
    {
        channelMask |= 1u << kShaderChannelTangent;
        instanceChannels = kMeshChannelsNormalsAndTangents;
    }

    GfxDevice& device = *CurrentGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const size_t count = buffer.array_size();
    // Chosen once up front, because the sizing pass and the writing pass below must agree on each
    // particle's mesh.
    std::vector<int> choice(count);
    for (size_t i = 0; i < count; ++i)
        choice[i] = ChooseMesh(buffer.randomSeed[i], meshCount);
    for (size_t first = 0; first < count;)
    {
        uint32_t vertexTotal = 0, indexTotal = 0;
        size_t end = first;
        // Takes particles until a limit is reached. The vertex limit is also tested before adding
        // a mesh, except for the first, which is taken whatever its size so that the outer loop
        // moves on. The index limit is tested only beforehand, so the last mesh may pass it; the
        // chunk is requested with the true totals.
        while (end < count && vertexTotal < kMaxMeshChunkVertices && indexTotal < kMaxMeshChunkIndices)
        {
            const MeshInstanceSource& mesh = sources[choice[end]];
            const uint32_t vertices = uint32_t(mesh.data.vertexCount);
            if (end > first && vertexTotal + vertices > kMaxMeshChunkVertices)
                break;
            vertexTotal += vertices;
            indexTotal += uint32_t(mesh.indices->size());
            ++end;
        }
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        if (!vbo.GetChunk(channelMask, vertexTotal, indexTotal, kDrawIndexedTriangles, &vertexMemory, &indexMemory))
            return;
        uint8_t* out = static_cast<uint8_t*>(vertexMemory);
        uint16_t* outIndices = static_cast<uint16_t*>(indexMemory);
        uint32_t written = 0, writtenIndices = 0;
        for (size_t i = first; i < end; ++i)
        {
            const MeshInstanceSource& mesh = sources[choice[i]];
            const Vector3f axis = buffer.usesAxisOfRotation ? buffer.axisOfRotation[i] : Vector3f(0, 1, 0);
            const Matrix4x4f rotation = ParticleInstanceRotation(buffer.position[i], buffer.rotation[i], axis);
            const size_t bytes =
                WriteMeshInstance(mesh.data, arrays.colors[i], arrays.sizes[i], rotation, instanceChannels, out);
            // An instance that writes nothing must not advance the offsets. The chunk is therefore
            // released with the amounts written, which may be less than requested.
            if (bytes == 0)
                continue;
            out += bytes;
            // Shifts the mesh's indices to where its instance begins: after one instance of 24
            // vertices, index 5 becomes 29. The result has 16 bits, so a chunk vertex limit above
            // 65536 would make it wrap.
            for (uint16_t index : *mesh.indices)
                outIndices[writtenIndices++] = uint16_t(index + written);
            written += uint32_t(mesh.data.vertexCount);
        }
        vbo.ReleaseChunk(written, writtenIndices);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(localToWorld);
        vbo.DrawChunk(channels);
        first = end;
    }
}

namespace
{
void DrawParticleBatchGroup(const RenderBatcher::Entry* entries, size_t count, size_t total,
                            const std::vector<size_t>& particleCounts, const VertexChannelBindings& channels)
{
    GfxDevice& device = *CurrentGfxDevice();
    // The first renderer's custom properties apply to the whole group, as it is drawn in one call.
    auto& first = *static_cast<ParticleSystemRenderer*>(entries[0].renderer);
    if (first.GetCustomProperties())
        first.ApplyCustomProperties(device);
    if (total == 0)
        return;
    // RenderParticleBatch closes a group before it would pass the limit, so a larger total means a
    // single renderer. RenderParticles then splits its particles over several chunks.
    if (total > ParticleSystemRenderer::kMaxQuadsPerChunk)
    {
        auto& renderer = *static_cast<ParticleSystemRenderer*>(entries[0].renderer);
        renderer.RenderParticles(*SystemOf(renderer), channels, nullptr, total);
        return;
    }
    const Matrix4x4f view = device.GetViewMatrix();
    DynamicVBO& buffer = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!buffer.GetChunk(kQuadChannels, uint32_t(4 * total), 0, kDrawQuads, &vertices, &indices))
        return;
    auto* out = static_cast<ParticleQuadVertex*>(vertices);
    for (size_t i = 0; i < count; ++i)
    {
        // A count of 0 also stands for a renderer without a system, whose null pointer would
        // otherwise be followed below.
        if (particleCounts[i] == 0)
            continue;
        auto& renderer = *static_cast<ParticleSystemRenderer*>(entries[i].renderer);
        renderer.RenderParticles(*SystemOf(renderer), channels, out, particleCounts[i]);
        // Counts of 10, 0 and 5 fill vertices 0 to 39 and 40 to 59, leaving no gap in the shared
        // chunk.
        out += 4 * particleCounts[i];
    }
    buffer.ReleaseChunk(uint32_t(4 * total), 0);
    // Each renderer wrote its quads in view space, which is what lets systems with different
    // transforms share one draw.
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.SetViewMatrix(Matrix4x4f::identity);
    buffer.DrawChunk(channels);
    // A quad is two triangles and four vertices. A group of one renderer saved no draw call and is
    // not counted.
    if (count > 1)
        device.AddBatchingStats(uint32_t(2 * total), uint32_t(4 * total), uint32_t(count));
    device.SetViewMatrix(view);
}
}  // namespace

void ParticleSystemRenderer::RenderParticleBatch(const RenderBatcher::Entry* entries, size_t count,
                                                 const VertexChannelBindings& channels)
{
    ParticleSystem::SyncJobs();
    if (count == 0 || !GetCameraRegistry().GetCurrentCamera())
        return;
    // Counted once and reused for grouping, sizing and writing, so the particles must not change
    // until the last group is drawn.
    std::vector<size_t> particleCounts(count, 0);
    for (size_t i = 0; i < count; ++i)
    {
        auto& renderer = *static_cast<ParticleSystemRenderer*>(entries[i].renderer);
        ParticleSystem* system = SystemOf(renderer);
        // A render mode that draws nothing takes no room in the shared chunk.
        if (system && IsQuadMode(renderer.GetRenderMode()))
            particleCounts[i] = CountRenderedParticles(*system);
    }
    size_t start = 0, total = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // With a limit of 100, counts of 60, 30 and 20 give the groups 60 + 30 and 20. The test on
        // the start lets a renderer over the limit form a group of its own.
        if (i > start && total + particleCounts[i] > kMaxQuadsPerChunk)
        {
            std::vector<size_t> group(particleCounts.begin() + long(start), particleCounts.begin() + long(i));
            DrawParticleBatchGroup(entries + start, i - start, total, group, channels);
            start = i;
            total = 0;
        }
        total += particleCounts[i];
    }
    // The last group is still open after the loop and holds at least one entry, because an empty
    // batch has returned above.
    std::vector<size_t> group(particleCounts.begin() + long(start), particleCounts.end());
    DrawParticleBatchGroup(entries + start, count - start, total, group, channels);
}

ParticleSystemRenderer* RendererOf(const Orvun::Component& component)
{
    Orvun::GameObject* gameObject = component.GetGameObject();
    return gameObject ? static_cast<ParticleSystemRenderer*>(gameObject->GetComponent(ParticleSystemRenderer::kClassID))
                      : nullptr;
}

// Counts the particles in the main buffers only; those pending in a system are not drawn until
// they are merged.
size_t CountRenderedParticles(ParticleSystem& system)
{
    size_t count = 0;
    ForEachRenderedSystem(system, [&count](ParticleSystem& visited) { count += visited.GetParticles().array_size(); });
    return count;
}

// Merges the boxes of all systems this renderer draws. Returns false and leaves the output
// untouched when there is no renderer or no transform.
bool ComputeRenderedBounds(ParticleSystem& system, AABB& out)
{
    ParticleSystemRenderer* renderer = RendererOf(system);
    Transform* transform = renderer ? renderer->GetTransformForRendering() : nullptr;
    if (!transform)
        return false;
    const Vector3f position = transform->GetPosition();
    const Quaternionf rotation = transform->GetRotation();
    AABBMinMax merged;
    bool first = true;
    ForEachRenderedSystem(system, [&](ParticleSystem& visited) {
        const ParticleSystemPlayState& state = visited.GetPlayState();
        AABB box(AABBMinMax(state.boundsMin, state.boundsMax));
        // A system simulating in the world keeps its box there, so it is brought into the
        // renderer's unscaled space, the reverse of what RefreshWorldData does.
        if (!visited.GetSettings().moveWithTransform)
        {
            AABB local;
            InverseTransformAABBByPositionRotation(box, position, rotation, local);
            box = local;
        }
        // The first box is taken as it is, so the starting value of the merged box never widens
        // the result.
        if (first)
            merged = AABBMinMax(box.GetMin(), box.GetMax());
        else
        {
            merged.m_Min = Min(merged.m_Min, box.GetMin());
            merged.m_Max = Max(merged.m_Max, box.GetMax());
        }
        first = false;
    });
    out = AABB(merged);
    return true;
}

void EnableAxisOfRotationForRendering(ParticleSystem& system)
{
    ForEachRenderedSystem(system, [](ParticleSystem& visited) {
        visited.GetParticles().SetUsesAxisOfRotation();
        // Pending particles are merged into the main buffer later, so both need to carry the axes.
        visited.GetPendingParticles().SetUsesAxisOfRotation();
    });
}

// Reorders the particles in place, and the arrays with them when given. An unknown mode leaves the
// order alone.
void SortParticles(ParticleBuffer& buffer, ParticleRenderArrays* arrays, int sortMode, const Matrix4x4f& sortMatrix)
{
    if (sortMode != kSortByDepth && sortMode != kSortYoungestFirst && sortMode != kSortOldestFirst)
        return;
    const size_t count = buffer.array_size();
    // Also keeps RadixSort from reading a first key that does not exist.
    if (count < 2)
        return;
    SortPairs pairs(count);
    KeyBytes bytes;
    auto makeKeys = [&pairs, &bytes, count](auto keyOf) {
        SortPair* pair = pairs.data();
        for (size_t i = 0; i < count; ++i)
        {
            pair[i] = SortPair{int32_t(i), ToSortKey(keyOf(i))};
            bytes.Add(pair[i].key);
        }
    };
    if (sortMode == kSortByDepth)
    {
        // The row that yields the view-space z. Its translation is left out: it would shift every
        // key equally, changing no order but using up the range of the keys.
        const Vector3f row(sortMatrix.Get(2, 0), sortMatrix.Get(2, 1), sortMatrix.Get(2, 2));
        makeKeys([&buffer, &row](size_t i) { return Dot(row, buffer.position[i]) * kSortKeyScale; });
    }
    else
    {
        // The key is the particle's age. Ages of 0.5 and 2 give 20000 and 80000, so the younger
        // comes first; the negative scale gives -20000 and -80000 and puts the older first.
        const float scale = sortMode == kSortYoungestFirst ? kSortKeyScale : -kSortKeyScale;
        makeKeys([&buffer, scale](size_t i) { return (buffer.startLifetime[i] - buffer.lifetime[i]) * scale; });
    }
    SortPair* pair = RadixSort(pairs.data(), pairs.scratch(), count, bytes);
    // The keys are done with: each particle's key becomes the place it moves to.
    for (size_t k = 0; k < count; ++k)
        pair[pair[k].index].key = int32_t(k);
    // Follows the cycles of the permutation, each swap bringing one particle to its final place,
    // so fewer swaps than particles are needed. If the sorted order is 2, 0, 1, the places are 1,
    // 2, 0: swapping 0 with 1 and then 0 with 2 finishes it.
    for (size_t i = 0; i < count; ++i)
        while (size_t(pair[i].key) != i)
        {
            const size_t j = size_t(pair[i].key);
            buffer.SwapParticles(i, j);
            if (arrays)
            {
                std::swap(arrays->colors[i], arrays->colors[j]);
                std::swap(arrays->sizes[i], arrays->sizes[j]);
                if (!arrays->sheetPositions.empty())
                    std::swap(arrays->sheetPositions[i], arrays->sheetPositions[j]);
            }
            // The places travel with the particles; otherwise the loop would not end once slot i
            // holds its own.
            std::swap(pair[i].key, pair[j].key);
        }
}
