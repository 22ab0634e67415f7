/*
 * Keeps a kit cloth in step with a component's stored settings. Create drops the old cloth, fills
 * a desc from the members, makes a new cloth in the physics scene and then hangs it on the stored
 * colliders. The setters check a value, wake the cloth on a change, store the value and pass it to
 * the live cloth, or call Create where a rebuild is needed. Tearing is found by comparing vertex
 * counts, and it turns pressure off until the next Create.
 */
#include "Runtime/Physics/InteractiveCloth.h"

#include "Kits/Physics/NxCloth.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
constexpr float kWakeCounter = 0.4f;
const char* const kAboveZero = "value must be greater than 0";
const char* const kAtLeastZero = "value must be greater than or equal to 0";
const char* const kAtMostOne = "value must be smaller than or equal to 1";

// Reports a negative value against the object and uses 0 instead, so -2 becomes 0. NaN compares
// false and passes through.
float NotNegative(float value, int instanceID)
{
    if (value < 0.0f)
    {
        ErrorStringObject(kAtLeastZero, instanceID);
        return 0.0f;
    }
    return value;
}

// The lower bound is handled first, so a bad value gives one error: -1 becomes 0 and 1.5 becomes
// 1.
float InUnitRange(float value, int instanceID)
{
    value = NotNegative(value, instanceID);
    if (value > 1.0f)
    {
        ErrorStringObject(kAtMostOne, instanceID);
        return 1.0f;
    }
    return value;
}
}  // namespace

template <class TransferFunction>
void ClothAttachment::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Collider, "m_Collider");
    transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
    transfer.Transfer(m_Tearable, "m_Tearable");
}

// These seven floats have no initialiser in the class. ResetDefaults repeats the same numbers, and
// the two lists must stay equal for a new and a reset component to match.
InteractiveCloth::InteractiveCloth(MemoryLabel label) : Super(label)
{
    m_Friction = 0.5f;
    m_Density = 1.0f;
    m_Pressure = 0.0f;
    m_CollisionResponse = 0.0f;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
    m_TearFactor = 0.0f;
}

// Assigns the members directly instead of through the setters, so these lines neither wake nor
// rebuild a live cloth.
void InteractiveCloth::ResetDefaults()
{
    Super::ResetDefaults();
    m_Mesh = PPtr<Mesh>();
    m_Friction = 0.5f;
    m_Density = 1.0f;
    m_Pressure = 0.0f;
    m_CollisionResponse = 0.0f;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
    m_TearFactor = 0.0f;
    m_AttachedColliders.clear();
}

template <class TransferFunction>
void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Pressure, "m_Pressure");
    transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
    transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
    transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
    transfer.Transfer(m_TearFactor, "m_TearFactor");
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}

IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

void InteractiveCloth::RegisterWithManager() { GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, -1); }

void InteractiveCloth::UnregisterFromManager() { GetFixedBehaviourManager()->RemoveBehaviour(m_FixedUpdateNode); }

void InteractiveCloth::Create()
{
    // The old cloth goes first, so an early return below leaves none behind rather than one with
    // outdated settings.
    ReleaseCloth();
    // Recorded before the early returns, so it names the last mesh tried even when no cloth came
    // of it. SetMesh and OnLoaded compare against it.
    m_CreationMesh = m_Mesh.GetInstanceID();
    Mesh* mesh = m_Mesh;
    if (!mesh)
        return;
    m_Torn = false;
    // Decided once for the buffers, the tear factor and the flag, so that the three agree. This is
    // why SetTearFactor has to rebuild when the value crosses 0.
    const bool tearing = m_TearFactor > 0.0f;
    if (!SetUpMeshBuffers(true, false, tearing ? 2 : 1))
        return;
    NxScene* scene = GetPhysicsScene();
    if (!scene)
        return;
    NxClothDesc desc;
    FillClothDesc(desc, true);
    if (!desc.clothMesh)
        return;
    desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    // The stored tear factors count from 0 and the kit's from 1: a stored 0.5 is sent as 1.5. The
    // setters add the same 1.
    if (tearing)
        desc.tearFactor = m_TearFactor + 1.0f;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1.0f;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    if (m_Pressure > 0.0f)
        desc.flags |= kNxClothPressure;
    if (m_CollisionResponse > 0.0f)
        desc.flags |= kNxClothCollisionTwoWay;
    if (tearing)
        desc.flags |= kNxClothTearable;
    m_KitCloth = scene->createCloth(desc);
    if (!m_KitCloth)
    {
        // With no cloth made, nothing else will release the mesh that FillClothDesc put in the
        // desc, so it is released here.
        if (NxPhysicsSDK* sdk = GetPhysicsSDK())
            sdk->releaseClothMesh(*desc.clothMesh);
        return;
    }
    m_KitScene = scene;
    // Has to follow the creation, because AttachToCollider does nothing while m_KitCloth is null.
    for (const ClothAttachment& attachment : m_AttachedColliders)
        AttachToCollider(attachment.m_Collider, attachment.m_Tearable, attachment.m_TwoWayInteraction);
}

void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWay)
{
    if (!m_KitCloth || !collider)
        return;
    // Makes the shape on demand, so a collider that has not built its shape yet can still be
    // attached.
    NxShape* shape = collider->CreateShapeIfNeeded();
    if (!shape)
        return;
    m_KitCloth->attachToShape(*shape, (twoWay ? kNxClothAttachmentTwoWay : 0) |
                                          (tearable ? kNxClothAttachmentTearable : 0));
    MarkWake();
}

// Uses the existing shape and does not create one just to detach it. m_AttachedColliders is left
// alone, so a stored attachment removed here comes back at the next Create.
void InteractiveCloth::DetachFromCollider(Collider* collider)
{
    if (!m_KitCloth || !collider || !collider->GetGameObject() || !collider->GetGameObject()->IsActive())
        return;
    if (NxShape* shape = collider->GetShape())
        m_KitCloth->detachFromShape(*shape);
    MarkWake();
}

// A tear splits vertices, so the kit reporting more than the simulation mesh has, say 101 against
// 100, means the cloth is torn. m_Torn then stays set until Create clears it. m_Pressure keeps its
// value; just the kit flag goes off.
void InteractiveCloth::CheckTorn()
{
    if (GetSimulationVertexCount() < GetKitVertexCount())
    {
        m_Torn = true;
        SetKitFlag(kNxClothPressure, false);
    }
}

void InteractiveCloth::FixedUpdate()
{
    Super::FixedUpdate();
    if (m_KitCloth)
        CheckTorn();
}

void InteractiveCloth::SyncTornVertices()
{
    // Checked before the base call, which may bring the two counts level and so hide the tear from
    // CheckTorn.
    CheckTorn();
    Super::SyncTornVertices();
}

void InteractiveCloth::PauseSimulation()
{
    Super::PauseSimulation();
    // Both flags go on together, so that paused cloth neither moves nor collides; ResumeSimulation
    // must clear the same pair.
    SetKitFlag(kNxClothStatic | kNxClothDisableCollision, true);
}

void InteractiveCloth::ResumeSimulation()
{
    Super::ResumeSimulation();
    SetKitFlag(kNxClothStatic | kNxClothDisableCollision, false);
}

void InteractiveCloth::SetMesh(int meshInstanceID)
{
    if (meshInstanceID == m_CreationMesh)
        return;
    m_Mesh.SetInstanceID(meshInstanceID);
    Create();
}

// The comparison comes before the store, so an unchanged value does not wake the cloth. It is
// still sent to the kit, which OnLoaded relies on: there the member already holds the new value
// and the kit may not.
void InteractiveCloth::SetFriction(float value)
{
    value = InUnitRange(value, GetInstanceID());
    if (value != m_Friction)
        MarkWake();
    m_Friction = value;
    if (m_KitCloth)
        m_KitCloth->setFriction(value);
}

void InteractiveCloth::SetDensity(float value)
{
    // A density of 0 would make massless cloth: the last good value stays.
    if (!(value > 0.0f))
    {
        ErrorStringObject(kAboveZero, GetInstanceID());
        return;
    }
    if (value != m_Density)
        MarkWake();
    m_Density = value;
    // Compares with the kit's density rather than the old member, because OnLoaded passes
    // m_Density itself and would never see a difference. A real difference is applied by
    // rebuilding.
    if (m_KitCloth && m_KitCloth->getDensity() != value)
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    value = NotNegative(value, GetInstanceID());
    if (value != m_Pressure)
        MarkWake();
    m_Pressure = value;
    if (!m_KitCloth)
        return;
    // Torn cloth remembers the new pressure but is not inflated; the next Create clears m_Torn and
    // applies it.
    const bool on = value > 0.0f && !m_Torn;
    if (on)
        m_KitCloth->setPressure(value);
    SetKitFlag(kNxClothPressure, on);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = NotNegative(value, GetInstanceID());
    if (value != m_CollisionResponse)
        MarkWake();
    m_CollisionResponse = value;
    if (!m_KitCloth)
        return;
    // A value of 0 is expressed by clearing the two-way flag below, and the coefficient is left as
    // it was.
    if (value > 0.0f)
        m_KitCloth->setCollisionResponseCoefficient(value);
    SetKitFlag(kNxClothCollisionTwoWay, value > 0.0f);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = NotNegative(value, GetInstanceID());
    if (value != m_TearFactor)
        MarkWake();
    m_TearFactor = value;
    if (!m_KitCloth)
        return;
    // Looks at the live cloth's flag, not the old member. Going from 0 to 0.5 rebuilds, as does
    // going back to 0, while 0.5 to 0.8 just sends 1.8. Create reads m_TearFactor, so the store
    // above must come first.
    if ((value > 0.0f) != ((m_KitCloth->getFlags() & kNxClothTearable) != 0))
        Create();
    else if (value > 0.0f)
        m_KitCloth->setTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = NotNegative(value, GetInstanceID());
    if (value != m_AttachmentTearFactor)
        MarkWake();
    m_AttachmentTearFactor = value;
    if (m_KitCloth && value > 0.0f)
        m_KitCloth->setAttachmentTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = InUnitRange(value, GetInstanceID());
    if (value != m_AttachmentResponse)
        MarkWake();
    m_AttachmentResponse = value;
    if (m_KitCloth)
        m_KitCloth->setAttachmentResponseCoefficient(value);
}

// Paused cloth is not woken, though the force is still handed over. The kit takes the position
// before the force, the reverse of the order here.
void InteractiveCloth::AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int mode)
{
    if (!m_KitCloth)
        return;
    if (!IsPaused())
        m_KitCloth->wakeUp(kWakeCounter);
    m_KitCloth->addDirectedForceAtPos(NxVec3{position.x, position.y, position.z}, NxVec3{force.x, force.y, force.z},
                                      radius, mode);
}

void InteractiveCloth::OnLoaded(int mode)
{
    // Loading writes the members behind the setters' backs, so a live cloth gets them all again
    // here. A setter may call Create, which can leave m_KitCloth null; the later setters test for
    // that. After a rebuild the density already matches, so SetDensity does not build again.
    if (m_KitCloth)
    {
        if (m_Mesh.GetInstanceID() != m_CreationMesh)
            Create();
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Super::OnLoaded(mode);
}
