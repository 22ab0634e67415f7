/*
 * Simulates a mesh as cloth in the physics kit and prepares what is drawn from it. The mesh is
 * welded into simulation buffers, the descriptor hands the kit raw pointers to those buffers and
 * their counts, and the kit writes its results straight into them. When welded vertices differ in
 * what is drawn, separate render buffers are filled through a vertex remap, which also grows as
 * the cloth tears. The setters store a value, note whether it changed and push it to a live cloth;
 * the next fixed update does the waking. The buffers must keep their storage for as long as the
 * kit cloth exists.
 */
#include "Runtime/Physics/Cloth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Kits/Physics/NxCloth.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"

namespace
{
// xorshift-128, shared by every cloth; each word of the seed is the previous × 1812433253 + 1.
struct ClothRandom
{
    // The four words must never all be zero, since the generator would then return zero for ever.
    uint32_t x = 1, y = 1812433254u, z = 1900727103u, w = 3690981084u;
};
ClothRandom s_Random;

constexpr float kWakeCounter = 0.4f;
// Indices, parents and the remap are 16-bit.
constexpr uint32_t kMostClothVertices = 65535;

const char* const kAboveZero = "value must be greater than 0";
const char* const kAtLeastZero = "value must be greater than or equal to 0";
const char* const kAtMostOne = "value must be smaller than or equal to 1";

// value clamped into [0, 1] with the message for each side.
float UnitValue(float value, int instanceID)
{
    // Values outside the range are reported and replaced by the nearer end: -0.2 becomes 0 and 1.5
    // becomes 1.
    if (value < 0.0f)
    {
        ErrorStringObject(kAtLeastZero, instanceID);
        return 0.0f;
    }
    if (value > 1.0f)
    {
        ErrorStringObject(kAtMostOne, instanceID);
        return 1.0f;
    }
    return value;
}

Vector3f Rotate(const Matrix4x4f& matrix, const Vector3f& v) { return matrix.MultiplyVector3(v); }
}  // namespace

Cloth::Cloth(MemoryLabel label) : Super(label)
{
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_Damping = 0.0f;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
}

Cloth::~Cloth()
{
    // The kit holds pointers into this object's buffers, so the cloth has to go before the members
    // are destroyed.
    ReleaseCloth();
    m_FixedUpdateNode.RemoveFromList();
}

void Cloth::ResetDefaults()
{
    Super::ResetDefaults();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_Damping = 0.0f;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f();
    m_RandomAcceleration = Vector3f();
}

template <class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    // Pads after the two bools, so the vectors that follow start on an aligned offset.
    transfer.Align();
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration", kMetaFlagVectorValueType);
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration", kMetaFlagVectorValueType);
}

IMPLEMENT_OBJECT_SERIALIZE(Cloth)

void Cloth::ResetRandom() { s_Random = ClothRandom(); }

float Cloth::Random01()
{
    ClothRandom& r = s_Random;
    const uint32_t t = r.x ^ (r.x << 11);
    r.x = r.y;
    r.y = r.z;
    r.z = r.w;
    r.w = r.w ^ (r.w >> 19) ^ t ^ (t >> 8);
    // Keeps the low 23 bits and scales them by about 1/8388607, so the result runs from 0 to 1
    // with both ends possible.
    return static_cast<float>(r.w & 0x7FFFFFu) * 1.1920930e-7f;
}

// Loading a level restarts the shared sequence, so its random accelerations do not depend on what
// was drawn before.
void Cloth::InitializeClass() { GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Register(&Cloth::ResetRandom); }

void Cloth::CleanupClass() { GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Unregister(&Cloth::ResetRandom); }

const dynamic_array<Vector3f>& Cloth::GetDrawnPositions() const
{
    return m_Separate ? m_RenderPositions : m_SimulationPositions;
}

const dynamic_array<Vector3f>& Cloth::GetDrawnNormals() const
{
    return m_Separate ? m_RenderNormals : m_SimulationNormals;
}

const dynamic_array<uint16_t>& Cloth::GetDrawnIndices() const
{
    return m_Separate ? m_RenderIndices : m_SimulationIndices;
}

bool Cloth::SetUpMeshBuffers(bool worldSpace, bool keepWelded, int tearMultiplier)
{
    Mesh* mesh = m_Mesh;
    if (!mesh)
        return false;
    dynamic_array<Vector3f> welded;
    dynamic_array<uint16_t> indices;
    dynamic_array<uint16_t> remap;
    // The remap gives the welded vertex for each mesh vertex: a cube with 24 mesh vertices on 8
    // corners has 24 entries with values from 0 to 7.
    if (!ExtractCollisionMeshData(*mesh, welded, indices, &remap))
        return false;
    const uint32_t meshVertices = mesh->GetVertexCount();
    const uint32_t ns = static_cast<uint32_t>(welded.size());
    const uint32_t ni = static_cast<uint32_t>(indices.size());
    // A multiplier of 1 means no room for tearing; smaller values are raised to it.
    const uint32_t multiplier = static_cast<uint32_t>(std::max(tearMultiplier, 1));
    // Room for torn vertices must stay addressable by 16-bit indices.
    const uint32_t simulationRoom = std::max(ns * multiplier, m_KitVertexCount);
    // Only welded vertices can be torn, so the drawn side grows by multiples of their count: 24
    // mesh vertices, 8 welded and multiplier 2 need room for 16 simulated and 24 + 8 = 32 drawn.
    const uint32_t renderRoom = meshVertices + (multiplier - 1) * ns;
    // Tested before any member is written, so a refused mesh leaves the earlier counts and buffers
    // alone.
    if (simulationRoom > kMostClothVertices || renderRoom > kMostClothVertices)
    {
        ErrorStringObject(FormatString("The cloth mesh \"%s\" has too many vertices: %u welded, %u with the room "
                                       "tearing needs; cloth takes at most %u. Use a smaller mesh or no tearing.",
                                       mesh->GetName(), unsigned(ns), unsigned(std::max(simulationRoom, renderRoom)),
                                       unsigned(kMostClothVertices)),
                          GetInstanceID());
        return false;
    }
    m_SimulationVertexCount = ns;
    m_SimulationIndexCount = ni;
    m_WeldedVertexCount = ns;
    m_MeshVertexCount = meshVertices;

    // Separate drawing buffers only when welded vertices differ in what is drawn.
    const uint32_t channels = mesh->GetAvailableChannels();
    const bool hasUv0 = channels & (1u << kShaderChannelTexCoord0);
    const bool hasUv1 = channels & (1u << kShaderChannelTexCoord1);
    const bool hasColors = channels & (1u << kShaderChannelColor);
    const bool hasNormals = channels & (1u << kShaderChannelNormal);
    const bool hasTangents = channels & (1u << kShaderChannelTangent);
    m_Separate = false;
    if (keepWelded)
        m_VertexRemap = remap;
    else
    {
        std::vector<Vector2f> uv0(hasUv0 ? meshVertices : 0), uv1(hasUv1 ? meshVertices : 0);
        std::vector<ColorRGBABytes> colors(hasColors ? meshVertices : 0);
        if (hasUv0)
            mesh->GetUv(0, uv0.data());
        if (hasUv1)
            mesh->GetUv(1, uv1.data());
        if (hasColors)
            mesh->GetColors32(colors.data());
        // The simulation buffers hold the welded vertices in their order: drawing from them needs
        // the mesh's first welded-count vertices to be those, and every later one alike to its own.
        for (uint32_t i = 0; i < ns && !m_Separate; ++i)
            m_Separate = remap[i] != i;
        for (uint32_t i = ns; i < meshVertices && !m_Separate; ++i)
        {
            const uint32_t j = remap[i];
            // Only texture coordinates and colours are compared; vertices that differ just in
            // normal or tangent do not ask for separate buffers.
            m_Separate = (hasUv0 && (uv0[i].x != uv0[j].x || uv0[i].y != uv0[j].y)) ||
                         (hasUv1 && (uv1[i].x != uv1[j].x || uv1[i].y != uv1[j].y)) ||
                         (hasColors && !(colors[i] == colors[j]));
        }
        // A mesh with every vertex its own welded vertex draws straight from the simulation.
        if (m_Separate)
            m_VertexRemap = remap;
        else
            m_VertexRemap.clear();
    }

    const uint32_t room = std::max(simulationRoom, std::max(ns, m_KitVertexCount));
    // Sized to the full room rather than the welded count, because the kit adds torn vertices in
    // place. The spare entries start at zero.
    m_SimulationPositions.resize_initialized(room, Vector3f());
    std::copy(welded.begin(), welded.end(), m_SimulationPositions.begin());
    m_SimulationNormals.resize_initialized(room, Vector3f());
    m_SimulationIndices.resize_initialized(std::max(ni, ni * multiplier), 0);
    std::copy(indices.begin(), indices.end(), m_SimulationIndices.begin());
    // Parents are needed only to trace torn vertices; FillClothDesc takes an empty buffer to mean
    // there are none to report.
    if (multiplier >= 2)
        m_ParentIndices.resize_initialized(room, 0);
    else
        m_ParentIndices.clear();

    if (!m_Separate)
    {
        m_RenderPositions.clear();
        m_RenderNormals.clear();
        m_RenderIndices.clear();
        m_RenderVertexCount = ns;
        m_RenderIndexCount = ni;
    }
    else
    {
        // The welded indices point at simulation vertices, so the drawn triangles are read again
        // from the mesh. Narrowing them to 16 bits loses nothing, as the drawn vertex count was
        // checked above.
        std::vector<int32_t> triangles;
        mesh->GetTriangles(triangles);
        m_RenderIndices.resize_initialized(triangles.size() + (multiplier - 1) * ni, 0);
        for (size_t i = 0; i < triangles.size(); ++i)
            m_RenderIndices[i] = static_cast<uint16_t>(triangles[i]);
        m_RenderPositions.resize_initialized(renderRoom, Vector3f());
        m_RenderNormals.resize_initialized(renderRoom, Vector3f());
        m_RenderVertexCount = meshVertices;
        m_RenderIndexCount = static_cast<uint32_t>(triangles.size());
    }

    if (hasNormals)
    {
        std::vector<Vector3f> normals(meshVertices);
        mesh->GetNormals(normals.data());
        // Where several mesh vertices share one welded vertex, the last one's normal wins; they
        // are not averaged. Without a remap, simulation vertex i is mesh vertex i and the first
        // ones are copied directly.
        if (!m_VertexRemap.empty())
            for (uint32_t i = 0; i < meshVertices; ++i)
                m_SimulationNormals[m_VertexRemap[i]] = normals[i];
        else
            std::copy(normals.begin(), normals.begin() + ns, m_SimulationNormals.begin());
    }
    else
    {
        WarningStringObject("Cloth simulation requires normals!", GetInstanceID());
        std::fill(m_SimulationNormals.begin(), m_SimulationNormals.end(), Vector3f());
    }

    // Has to come after the render counts and m_Separate are settled, since they decide the
    // attribute sizes, and before the world-space step, which rotates the tangents filled here.
    if (!keepWelded)
        SetUpDrawingAttributes(*mesh);

    if (worldSpace)
    {
        Transform* transform = GetGameObject() ? GetGameObject()->GetTransform() : nullptr;
        if (transform)
        {
            // Positions take the full matrix, while normals and tangents take the one without
            // scale, so that scaling does not change their direction or length.
            const Matrix4x4f toWorld = transform->GetLocalToWorldMatrix();
            const Matrix4x4f rotation = transform->GetLocalToWorldMatrixNoScale();
            for (uint32_t i = 0; i < ns; ++i)
                m_SimulationPositions[i] = toWorld.MultiplyPoint3(m_SimulationPositions[i]);
            if (hasNormals)
                for (uint32_t i = 0; i < ns; ++i)
                    m_SimulationNormals[i] = Rotate(rotation, m_SimulationNormals[i]);
            if (hasTangents)
                for (Vector4f& tangent : m_Tangents)
                {
                    Vector3f direction = Rotate(rotation, Vector3f(tangent.x, tangent.y, tangent.z));
                    const float length = Magnitude(direction);
                    // The spare tangents kept for torn vertices are zero, so the length is tested
                    // before dividing. The w component is a sign, not part of the direction, and
                    // passes through unchanged.
                    direction = length > 0.00001f ? direction / length : Vector3f();
                    tangent = Vector4f(direction.x, direction.y, direction.z, tangent.w);
                }
        }
    }
    // The kit reads its starting vertex count from this member and later raises it through the
    // same address.
    m_KitVertexCount = ns;
    return true;
}

void Cloth::SetUpDrawingAttributes(Mesh& mesh)
{
    const uint32_t channels = mesh.GetAvailableChannels();
    // The size of the drawn buffer, room for tearing included, so attributes and positions share
    // the same indices.
    const size_t drawn = GetDrawnPositions().size();
    const uint32_t count = m_RenderVertexCount;
    const uint32_t meshVertices = mesh.GetVertexCount();
    // The first render-vertex-count entries come from the mesh; the rest is room for torn ones.
    const auto fill = [&](auto& buffer, int channel, auto read) {
        // An empty buffer stands for a channel the mesh lacks; SyncTornVertices skips it.
        if (!(channels & (1u << channel)))
        {
            buffer.clear();
            return;
        }
        using Element = typename std::decay_t<decltype(buffer)>::value_type;
        // The mesh writes all its vertices, which can be more than are drawn, so they go through a
        // temporary: with 24 in the mesh and 8 drawn, only the first 8 are kept.
        std::vector<Element> all(meshVertices);
        read(all.data());
        buffer.resize_initialized(drawn, Element());
        std::copy(all.begin(), all.begin() + std::min(count, meshVertices), buffer.begin());
    };
    fill(m_Uv0, kShaderChannelTexCoord0, [&](Vector2f* out) { mesh.GetUv(0, out); });
    fill(m_Uv1, kShaderChannelTexCoord1, [&](Vector2f* out) { mesh.GetUv(1, out); });
    fill(m_Colors, kShaderChannelColor, [&](ColorRGBABytes* out) { mesh.GetColors32(out); });
    fill(m_Tangents, kShaderChannelTangent, [&](Vector4f* out) { mesh.GetTangents(out); });
}

NxClothMesh* Cloth::CookClothMesh(bool tearable)
{
    NxClothMeshDesc desc;
    desc.numVertices = m_SimulationVertexCount;
    // Three indices make a triangle, so 36 indices describe 12.
    desc.numTriangles = m_SimulationIndexCount / 3;
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = m_SimulationPositions.data();
    desc.triangles = m_SimulationIndices.data();
    desc.flags = kNxMesh16BitIndices | (tearable ? kNxClothMeshTearable : 0);
    MemoryStream stream;
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    // Cooking turns the description into the kit's own format in the stream, from which the cloth
    // mesh is then created. On failure the descriptor gets a null mesh.
    if (!sdk || !NxCookClothMesh(desc, stream))
    {
        ErrorStringObject("Failed cooking cloth", GetInstanceID());
        return nullptr;
    }
    return sdk->createClothMesh(stream);
}

void Cloth::FillClothDesc(NxClothDesc& desc, bool tearable)
{
    NxMeshData& data = desc.meshData;
    // The kit keeps these addresses and writes through them, so resizing a buffer while the cloth
    // lives would leave it writing to freed memory.
    data.verticesPosBegin = m_SimulationPositions.data();
    data.verticesPosByteStride = sizeof(Vector3f);
    data.verticesNormalBegin = m_SimulationNormals.empty() ? nullptr : m_SimulationNormals.data();
    data.verticesNormalByteStride = sizeof(Vector3f);
    data.maxVertices = static_cast<uint32_t>(m_SimulationPositions.size());
    // The counts are passed by address: the kit updates the members itself, and SyncTornVertices
    // finds new vertices by comparing them with the counts it last handled.
    data.numVerticesPtr = &m_KitVertexCount;
    data.indicesBegin = m_SimulationIndices.data();
    data.indicesByteStride = sizeof(uint16_t);
    data.maxIndices = static_cast<uint32_t>(m_SimulationIndices.size());
    data.numIndicesPtr = &m_KitIndexCount;
    data.flags = kNxMeshData16BitIndices;
    if (!m_ParentIndices.empty())
    {
        data.parentIndicesBegin = m_ParentIndices.data();
        data.parentIndicesByteStride = sizeof(uint16_t);
        data.maxParentIndices = static_cast<uint32_t>(m_ParentIndices.size());
        data.numParentIndicesPtr = &m_KitParentCount;
    }
    Orvun::GameObject* gameObject = GetGameObject();
    desc.collisionGroup = static_cast<uint16_t>(gameObject ? gameObject->GetLayer() : 0);
    desc.clothMesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = m_Thickness;
    desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    // Sets or clears one bit and leaves the rest of the descriptor's flags as the caller had them.
    const auto flag = [&](uint32_t bit, bool on) { desc.flags = on ? (desc.flags | bit) : (desc.flags & ~bit); };
    // A coefficient of 0 is expressed by switching the feature off, the same way the setters do it
    // on a live cloth.
    flag(kNxClothBending, m_BendingStiffness > 0.0f);
    flag(kNxClothDamping, m_Damping > 0.0f);
    flag(kNxClothGravity, m_UseGravity);
    flag(kNxClothSelfCollision, m_SelfCollision);
}

void Cloth::ReleaseCloth()
{
    if (m_KitCloth)
    {
        // Fetched while the cloth can still be asked for it, and released after the cloth that
        // uses it.
        NxClothMesh* mesh = m_KitCloth->getClothMesh();
        m_KitScene->releaseCloth(*m_KitCloth);
        if (NxPhysicsSDK* sdk = GetPhysicsSDK())
            sdk->releaseClothMesh(*mesh);
        m_KitCloth = nullptr;
        m_KitScene = nullptr;
    }
    // The counts are cleared even when there was no cloth, so the next setup does not size its
    // buffers by the kit's old vertex count.
    m_SimulationVertexCount = m_KitVertexCount = m_RenderVertexCount = 0;
    m_SimulationIndexCount = m_KitIndexCount = m_RenderIndexCount = 0;
}

void Cloth::OnDeactivating(int mode)
{
    Super::OnDeactivating(mode);
    ReleaseCloth();
}

void Cloth::FixedUpdate()
{
    if (m_KitCloth)
    {
        Vector3f acceleration;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float h = Random01();
            const float r = m_RandomAcceleration[axis];
            // Equals external + r × (1 - 2h), a value between external - r and external + r. With
            // r = 2 and h = 0.25 the random part is 1.5 - 0.5 = 1. The axes draw separately,
            // afresh on every step.
            acceleration[axis] = m_ExternalAcceleration[axis] + r * (1.0f - h) - r * h;
        }
        m_KitCloth->setExternalAcceleration(NxVec3{acceleration.x, acceleration.y, acceleration.z});
        // A sleeping cloth would not show a changed setting, so changes ask for a wake-up. While
        // paused the request is dropped, and ResumeSimulation wakes the cloth itself.
        if (m_Wake && !m_Paused)
            m_KitCloth->wakeUp(kWakeCounter);
    }
    m_Wake = false;
}

void Cloth::ChangeSuspendCount(bool add)
{
    // Counts the reasons to stand still, so the simulation resumes only when the last one is
    // withdrawn. The count is kept without a cloth too.
    m_SuspendCount += add ? 1 : -1;
    if (!m_KitCloth)
        return;
    if (m_SuspendCount != 0)
        PauseSimulation();
    else
        ResumeSimulation();
}

void Cloth::PauseSimulation()
{
    // A cloth that already sleeps is not marked as paused, so resuming leaves it at rest instead
    // of waking it. Needs a live cloth.
    if (m_KitCloth->isSleeping())
        return;
    m_Paused = true;
    m_KitCloth->putToSleep();
}

void Cloth::ResumeSimulation()
{
    if (!m_Paused)
        return;
    m_Paused = false;
    m_KitCloth->wakeUp(kWakeCounter);
}

void Cloth::SetEnabled(bool enabled)
{
    // Setting the same state twice must not count twice, or one enable could no longer undo the
    // disabling.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    ChangeSuspendCount(!enabled);
}

void Cloth::SyncTornVertices()
{
    // The count handled last time against the kit's count now; the vertices from a up to n are the
    // newly torn ones.
    const uint32_t a = m_SimulationVertexCount;
    const uint32_t n = m_KitVertexCount;
    if (n > a)
    {
        const uint32_t k = n - a;
        uint32_t b = a;
        if (!m_VertexRemap.empty())
        {
            // Torn vertices are drawn after the ones already in the remap: with 24 mesh vertices,
            // 8 welded and 10 now in the kit, b is 24 and entries 24 and 25 map to simulation
            // vertices 8 and 9. The size must be read before the loop appends.
            b = static_cast<uint32_t>(m_VertexRemap.size());
            for (uint32_t j = 0; j < k; ++j)
                m_VertexRemap.push_back(static_cast<uint16_t>(a + j));
        }
        const auto copyFromParent = [&](auto& buffer) {
            for (uint32_t j = 0; j < k && !buffer.empty(); ++j)
            {
                const uint32_t p = m_ParentIndices.empty() ? 0 : m_ParentIndices[a + j];
                if (b + j < buffer.size() && p < buffer.size())
                    buffer[b + j] = buffer[p];
            }
        };
        copyFromParent(m_Uv0);
        copyFromParent(m_Uv1);
        copyFromParent(m_Colors);
        copyFromParent(m_Tangents);
        // Recorded so that the next call handles only later tears.
        m_SimulationVertexCount = n;
        m_RenderVertexCount += k;
    }
    if (!m_VertexRemap.empty())
    {
        // The remap can be longer than the drawn buffers, which are empty when the mesh was set up
        // with its welding kept; the smaller size bounds the copy.
        const uint32_t drawn = std::min<uint32_t>(static_cast<uint32_t>(m_VertexRemap.size()),
                                                  static_cast<uint32_t>(m_RenderPositions.size()));
        for (uint32_t i = 0; i < drawn; ++i)
        {
            m_RenderPositions[i] = m_SimulationPositions[m_VertexRemap[i]];
            m_RenderNormals[i] = m_SimulationNormals[m_VertexRemap[i]];
        }
        // Triangles the kit moved onto torn vertices draw them: a torn simulation vertex s is
        // drawn by render vertex (mesh vertex count + s - welded count), the place the remap gave it.
        if (m_Separate && n > m_WeldedVertexCount)
        {
            // Counts indices, not triangles, and relies on both index buffers listing the corners
            // in the same order. With 24 mesh and 8 welded vertices, simulation vertex 9 is drawn
            // by 24 + 9 - 8 = 25.
            const uint32_t triangles = std::min(m_KitIndexCount, m_RenderIndexCount);
            for (uint32_t i = 0; i < triangles; ++i)
                if (m_SimulationIndices[i] >= m_WeldedVertexCount)
                    m_RenderIndices[i] =
                        static_cast<uint16_t>(m_MeshVertexCount + m_SimulationIndices[i] - m_WeldedVertexCount);
        }
        if (m_KitIndexCount > m_SimulationIndexCount)
            m_SimulationIndexCount = m_KitIndexCount;
    }
    else if (m_KitIndexCount > m_SimulationIndexCount)
        m_SimulationIndexCount = m_RenderIndexCount = m_KitIndexCount;
}

void Cloth::SetKitFlag(uint32_t flag, bool on)
{
    if (!m_KitCloth)
        return;
    // Reads the current flags first so that the other bits survive. Without a cloth nothing is
    // lost, as FillClothDesc derives the bits from the stored fields.
    const uint32_t flags = m_KitCloth->getFlags();
    m_KitCloth->setFlags(on ? (flags | flag) : (flags & ~flag));
}

void Cloth::SetThickness(float value)
{
    // The kit takes no thickness of 0: the last good value stays.
    if (!(value > 0.0f))
    {
        // The negated comparison also catches NaN, which is not greater than anything.
        ErrorStringObject(kAboveZero, GetInstanceID());
        return;
    }
    // Compared before the store; afterwards the two would always be equal and the cloth would
    // never be woken.
    if (value != m_Thickness)
        m_Wake = true;
    m_Thickness = value;
    if (m_KitCloth)
    {
        m_KitCloth->setThickness(value);
        m_KitCloth->setSelfCollisionThickness(value);
    }
}

void Cloth::SetBendingStiffness(float value)
{
    value = UnitValue(value, GetInstanceID());
    if (value != m_BendingStiffness)
        m_Wake = true;
    m_BendingStiffness = value;
    if (!m_KitCloth)
        return;
    // A value of 0 is not sent as a coefficient; clearing the flag below turns bending off
    // instead.
    if (value > 0.0f)
        m_KitCloth->setBendingStiffness(value);
    SetKitFlag(kNxClothBending, value > 0.0f);
}

void Cloth::SetStretchingStiffness(float value)
{
    if (!(value > 0.0f))
    {
        ErrorStringObject(kAboveZero, GetInstanceID());
        return;
    }
    // Too large a value is brought down to 1 and used, whereas one that is not above 0 is refused
    // and leaves the old stiffness in place.
    if (value > 1.0f)
    {
        ErrorStringObject(kAtMostOne, GetInstanceID());
        value = 1.0f;
    }
    if (value != m_StretchingStiffness)
        m_Wake = true;
    m_StretchingStiffness = value;
    if (m_KitCloth)
        m_KitCloth->setStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    value = UnitValue(value, GetInstanceID());
    if (value != m_Damping)
        m_Wake = true;
    m_Damping = value;
    if (!m_KitCloth)
        return;
    if (value > 0.0f)
        m_KitCloth->setDampingCoefficient(value);
    SetKitFlag(kNxClothDamping, value > 0.0f);
}

void Cloth::SetUseGravity(bool value)
{
    if (value != m_UseGravity)
        m_Wake = true;
    m_UseGravity = value;
    SetKitFlag(kNxClothGravity, value);
}

void Cloth::SetSelfCollision(bool value)
{
    if (value != m_SelfCollision)
        m_Wake = true;
    m_SelfCollision = value;
    SetKitFlag(kNxClothSelfCollision, value);
}

void Cloth::SetExternalAcceleration(const Vector3f& value)
{
    // Nothing is sent to the kit here: FixedUpdate passes the acceleration on at every step, so
    // only the wake-up needs asking for.
    if (!(value == m_ExternalAcceleration))
        m_Wake = true;
    m_ExternalAcceleration = value;
}

void Cloth::SetRandomAcceleration(const Vector3f& value)
{
    if (!(value == m_RandomAcceleration))
        m_Wake = true;
    m_RandomAcceleration = value;
}

void Cloth::OnLoaded(int mode)
{
    // The fields may have been loaded over a running cloth. Sending them through the setters
    // applies their range checks and brings the kit up to date: a bending stiffness of 1.5 becomes
    // 1.
    if (m_KitCloth)
    {
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Super::OnLoaded(mode);
    Orvun::GameObject* gameObject = GetGameObject();
    // An inactive object holds no cloth, an active one keeps and wakes the cloth it has, and
    // Create is called only when there is none.
    if (!gameObject || !gameObject->IsActive())
        ReleaseCloth();
    else if (m_KitCloth)
        m_Wake = true;
    else
        Create();
    // The count starts afresh and a disabled component adds its one reason. This follows the
    // creation above so that a new cloth is there to be put to sleep.
    m_SuspendCount = 0;
    if (!GetEnabled())
        ChangeSuspendCount(true);
}
