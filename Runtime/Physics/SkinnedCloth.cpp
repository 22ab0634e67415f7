/*
 * Simulates cloth on top of a skinned mesh and puts the result back into the renderer's vertex
 * buffers. In each round TakeSkinnedVertices feeds the fresh skin to the kit cloth as constraints
 * and remembers the buffers, then WriteBackSkinnedVertices overwrites them with the simulated
 * vertices and forgets them, so the two must run in that order while the buffers are still valid.
 * LateUpdate turns the root bone's motion into an external acceleration and advances the fade,
 * which scales how far vertices may stray from the skin. Cloth jobs are waited for before the
 * cloth is released or switched on or off.
 */
#include "Runtime/Physics/SkinnedCloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/Physics/NxCloth.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"

template <class TransferFunction>
void ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxDistance, "maxDistance");
    transfer.Transfer(maxDistanceBias, "maxDistanceBias");
    transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
    transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
}

namespace
{
Vector3f& At(uint8_t* base, int stride, size_t index)
{
    // The stride counts bytes, not elements: index 3 at stride 24 is byte 72. Widening it first
    // keeps the product out of int arithmetic.
    return *reinterpret_cast<Vector3f*>(base + index * size_t(stride));
}
}  // namespace

// The two scales are repeated in ResetDefaults and must be changed in both places.
SkinnedCloth::SkinnedCloth(MemoryLabel label) : Super(label)
{
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
    m_InverseRootRotation.SetIdentity();
}

SkinnedCloth::~SkinnedCloth()
{
    // Deactivation let go of the renderer; its game object's other components may be gone by now,
    // so only the kit cloth is released here.
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->WaitForClothJobs();
    Super::ReleaseCloth();
    m_LateUpdateNode.RemoveFromList();
}

void SkinnedCloth::ResetDefaults()
{
    Super::ResetDefaults();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
}

template <class TransferFunction>
void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Coefficients, "m_Coefficients", kMetaFlagHidden);
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

void SkinnedCloth::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Creation links the renderer; a disabled cloth leaves it to plain skinning.
    if (!GetEnabled())
        if (SkinnedMeshRenderer* renderer = GetRenderer())
            renderer->SetCloth(nullptr);
}

void SkinnedCloth::RegisterWithManager() { GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, -1); }

void SkinnedCloth::UnregisterFromManager() { GetLateBehaviourManager()->RemoveBehaviour(m_LateUpdateNode); }

SkinnedMeshRenderer* SkinnedCloth::GetRenderer() const
{
    // Looked up on each call and not cached, so a renderer removed from the game object gives null
    // instead of a stale pointer.
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

Vector3f SkinnedCloth::RootPosition() const
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    Transform* root = renderer ? renderer->GetActualRootBone() : nullptr;
    return root ? root->GetPosition() : Vector3f();
}

// A null position pointer is what marks that no buffers are held; WriteBackSkinnedVertices tests
// just that one.
void SkinnedCloth::ForgetSkinnedBuffers()
{
    m_SkinnedPositions = m_SkinnedNormals = m_SkinnedTangents = nullptr;
    m_SkinnedStride = 0;
}

void SkinnedCloth::Create()
{
    ReleaseCloth();
    SkinnedMeshRenderer* renderer = GetRenderer();
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    if (!mesh)
        return;
    // Starting the motion history at the current root keeps the first LateUpdate from seeing a
    // jump.
    m_PreviousRootPosition = RootPosition();
    m_PreviousVelocity = Vector3f();
    renderer->SetCloth(this);
    m_Mesh = PPtr<Mesh>(mesh->GetInstanceID());
    if (!SetUpMeshBuffers(false, true, 1))
        return;
    NxClothDesc desc;
    FillClothDesc(desc, false);
    if (!desc.clothMesh)
        return;
    desc.flags |= kNxClothDisableCollision;
    NxScene* scene = GetPhysicsManager().AcquireClothScene();
    m_KitCloth = scene ? scene->createCloth(desc) : nullptr;
    if (!m_KitCloth)
    {
        // With no cloth created, nothing else will release the mesh built for the descriptor, so
        // it is done here.
        if (NxPhysicsSDK* sdk = GetPhysicsSDK())
            sdk->releaseClothMesh(*desc.clothMesh);
        return;
    }
    m_KitScene = scene;
    // The kit cloth starts in the mesh's own space, far from the world-space skin: the first
    // skinning moves it there.
    m_Teleport = true;
    // Has to follow the assignment of m_KitCloth, without which it returns at once.
    ApplyCoefficients();
    ForgetSkinnedBuffers();
}

void SkinnedCloth::ReleaseCloth()
{
    // A running cloth job may still be writing the buffers that go now.
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->WaitForClothJobs();
    Super::ReleaseCloth();
    ForgetSkinnedBuffers();
    if (SkinnedMeshRenderer* renderer = GetRenderer())
        renderer->SetCloth(nullptr);
}

void SkinnedCloth::ApplyCoefficients()
{
    // Without a kit cloth there is no vertex count to fit: the stored entries stay as they are.
    if (!m_KitCloth)
        return;
    m_Coefficients.resize(GetSimulationVertexCount());
    // The fade is applied to a copy. Scaling the stored entries would compound over the frames and
    // lose the authored distances. A max distance of 2 at fade 0.5 reaches the kit as 1, and at
    // fade 0 the vertex is held to its skinned position.
    std::vector<ClothConstrainCoefficients> faded = m_Coefficients;
    if (m_Fade != 1.0f)
        for (ClothConstrainCoefficients& entry : faded)
            entry.maxDistance *= m_Fade;
    static_assert(sizeof(NxClothConstrainCoefficients) == sizeof(ClothConstrainCoefficients), "one layout");
    if (!faded.empty())
        m_KitCloth->setConstrainCoefficients(reinterpret_cast<const NxClothConstrainCoefficients*>(faded.data()),
                                             sizeof(ClothConstrainCoefficients));
}

// The array must hold at least as many entries as are stored now, since no count is passed. Null
// just sends the stored entries to the kit again.
void SkinnedCloth::SetCoefficients(const ClothConstrainCoefficients* coefficients)
{
    if (coefficients)
        std::copy(coefficients, coefficients + m_Coefficients.size(), m_Coefficients.begin());
    ApplyCoefficients();
}

void SkinnedCloth::TakeSkinnedVertices(void* positions, void* normals, void* tangents, int stride)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    if (!mesh || !positions || stride < int(sizeof(Vector3f)))
        return;
    // A swapped mesh or a changed vertex count makes the remap useless as an index table, so the
    // cloth is rebuilt before the loops below use it.
    if (mesh != static_cast<Mesh*>(m_Mesh) || GetVertexRemap().size() != mesh->GetVertexCount())
        Create();
    if (!m_KitCloth)
        return;
    Transform* root = renderer->GetActualRootBone();
    // Kept for WriteBackSkinnedVertices, so the result is turned back by the rotation that this
    // skinning used, even if the bone moves in between.
    QuaternionToMatrix3x3(root ? Conjugate(root->GetRotation()) : Quaternionf::identity, m_InverseRootRotation);

    const dynamic_array<uint16_t>& remap = GetVertexRemap();
    dynamic_array<Vector3f>& simulated = SimulationPositions();
    dynamic_array<Vector3f>& simulatedNormals = SimulationNormals();
    uint8_t* const skinnedPositions = static_cast<uint8_t*>(positions);
    uint8_t* const skinnedNormals = static_cast<uint8_t*>(normals);
    for (size_t i = 0; i < remap.size(); ++i)
    {
        // Several mesh vertices may share one simulated vertex. They write the same slot, and the
        // last one wins.
        simulated[remap[i]] = At(skinnedPositions, stride, i);
        if (skinnedNormals)
            simulatedNormals[remap[i]] = At(skinnedNormals, stride, i);
    }
    // Positions are forced once after creation or enabling; afterwards the skin only constrains
    // the cloth and the simulation moves it.
    if (m_Teleport)
    {
        m_Teleport = false;
        m_KitCloth->setPositions(simulated.data(), sizeof(Vector3f));
    }
    m_KitCloth->setConstrainPositions(simulated.data(), sizeof(Vector3f));
    if (skinnedNormals)
        m_KitCloth->setConstrainNormals(simulatedNormals.data(), sizeof(Vector3f));
    m_SkinnedPositions = skinnedPositions;
    m_SkinnedNormals = skinnedNormals;
    m_SkinnedTangents = static_cast<uint8_t*>(tangents);
    m_SkinnedStride = stride;
}

void SkinnedCloth::WriteBackSkinnedVertices()
{
    if (!m_SkinnedPositions)
        return;
    dynamic_array<Vector3f>& simulated = SimulationPositions();
    dynamic_array<Vector3f>& simulatedNormals = SimulationNormals();
    const uint32_t count = std::min<uint32_t>(GetSimulationVertexCount(), uint32_t(simulated.size()));
    for (uint32_t i = 0; i < count; ++i)
    {
        // Turned in place, once per simulated vertex, before the copy below. Turning inside the
        // copy loop would rotate a shared vertex once for each mesh vertex using it.
        simulated[i] = m_InverseRootRotation.MultiplyVector3(simulated[i]);
        simulatedNormals[i] = m_InverseRootRotation.MultiplyVector3(simulatedNormals[i]);
    }
    const dynamic_array<uint16_t>& remap = GetVertexRemap();
    for (size_t i = 0; i < remap.size(); ++i)
    {
        At(m_SkinnedPositions, m_SkinnedStride, i) = simulated[remap[i]];
        if (m_SkinnedNormals)
            At(m_SkinnedNormals, m_SkinnedStride, i) = simulatedNormals[remap[i]];
        if (m_SkinnedTangents)
        {
            // Tangents are not simulated: the skinned ones are only turned into the root's frame,
            // to match the positions and normals.
            Vector3f& tangent = At(m_SkinnedTangents, m_SkinnedStride, i);
            tangent = m_InverseRootRotation.MultiplyVector3(tangent);
        }
    }
    // The buffers are the renderer's copy of this frame only: the next skinning hands them again.
    ForgetSkinnedBuffers();
}

void SkinnedCloth::LateUpdate()
{
    if (m_KitCloth)
    {
        float h[3];
        for (float& value : h)
            value = Random01();
        const Vector3f position = RootPosition();
        const float delta = GetTimeManager().GetDeltaTime();
        // A delta near zero, as when time stands still, uses 1 instead of dividing by it.
        const float inverseDelta = delta > 0.00001f ? 1.0f / delta : 1.0f;
        // Previous minus current, so this points against the motion. A root going from x 0 to 1 in
        // 0.5 seconds after rest gives velocity -2 and acceleration 4; with scales 0.5 and 1 the
        // terms are 0.5 * 2 * -2 = -2 and -4, and the cloth is pushed by -6, trailing behind.
        const Vector3f velocity = (m_PreviousRootPosition - position) * inverseDelta;
        const Vector3f acceleration = (m_PreviousVelocity - velocity) * inverseDelta;
        m_PreviousRootPosition = position;
        m_PreviousVelocity = velocity;
        const float speed = Magnitude(velocity);
        Vector3f total;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float r = GetRandomAcceleration()[axis];
            // The random part equals r * (1 - 2h), between -r and r: r 4 with h 0.25 gives 2.
            total[axis] = GetExternalAcceleration()[axis] + r * (1.0f - h[axis]) - r * h[axis] +
                          m_WorldVelocityScale * speed * velocity[axis] -
                          m_WorldAccelerationScale * acceleration[axis];
        }
        m_KitCloth->setExternalAcceleration(NxVec3{total.x, total.y, total.z});
    }
    if (m_Fade != m_FadeTarget)
    {
        // Delta 0.02 with fade time 0.1 moves the fade by 0.2, about five updates from 0 to 1. A
        // time of 0 gives a step of 1, the full range at once.
        const float step = m_FadeTime > 0.0f ? GetTimeManager().GetDeltaTime() / m_FadeTime : 1.0f;
        // Clamping to the target makes the fade land on it exactly, which the equality tests here
        // depend on.
        m_Fade = m_Fade > m_FadeTarget ? std::max(m_Fade - step, m_FadeTarget) : std::min(m_Fade + step, m_FadeTarget);
        ApplyCoefficients();
    }
    // Also when the fade stood at 0 already: fading out just after enabling must still disable.
    if (m_Fade == 0.0f && m_FadeTarget == 0.0f)
        SetEnabled(false);
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->WaitForClothJobs();
    Super::SetEnabled(enabled);
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    if (enabled)
    {
        m_Fade = 0.0f;
        m_FadeTarget = 1.0f;
        m_FadeTime = 0.1f;
        // The kit cloth still has the pose from when it was disabled, so the next skinning must
        // move it.
        m_Teleport = true;
        renderer->SetCloth(this);
        // Without this reset the distance covered while disabled would count as one frame's
        // motion: 10 units at delta 0.02 would be a speed of 500.
        m_PreviousRootPosition = RootPosition();
        m_PreviousVelocity = Vector3f();
    }
    else
    {
        renderer->SetCloth(nullptr);
        ForgetSkinnedBuffers();
    }
}

void SkinnedCloth::SetEnabledFading(bool enabled, float time)
{
    // Must come before the assignments below, because SetEnabled writes its own fade target and
    // time. A cloth already enabled keeps its current fade and turns from there.
    if (enabled && !GetEnabled())
        SetEnabled(true);
    m_FadeTarget = enabled ? 1.0f : 0.0f;
    // A negative or NaN time would never reach the target, or make every max distance NaN.
    m_FadeTime = time > 0.0f ? time : 0.0f;
}
