/*
 * Keeps one kit actor in step with the body's serialized settings and with its game object's
 * transform. The actor lives in one of two scenes, the physics scene while the object is active
 * and the inactive one otherwise, and Create carries it across by saving its state, releasing it
 * and building it anew. Most setters store the value first and pass it on if an actor exists, so a
 * body without one still gets the value when its actor is made. Transform changes arrive as
 * messages and are pushed to the actor, with a teleport, a kinematic move or both. The node m_Node
 * holds the actor pointer and links the body into the manager's interpolation list and depth
 * buckets, so releasing the actor must unlink it too.
 */
#include "Runtime/Physics/Rigidbody.h"

#include <cmath>
#include <memory>
#include <vector>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr float kWakeCounter = 0.4f;
constexpr int kRaycastColliderClassID = ClassID::RaycastCollider;
// Gathering the colliders of an actor's shapes stays on the stack below this size.
constexpr size_t kStackScratchLimit = 2000;

// Gives null for a null object or one of another type, which both callbacks test before use.
Rigidbody* AsRigidbody(Object* object) { return dynamic_cast<Rigidbody*>(object); }

void OnBodyTransformChanged(Object* receiver, int, MessageData& data)
{
    if (Rigidbody* body = AsRigidbody(receiver))
        body->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void OnBodyAnimatorMove(Object* receiver, int, MessageData& data)
{
    Rigidbody* body = AsRigidbody(receiver);
    RootMotionData* motion = data.GetObject<RootMotionData>();
    if (body && motion)
        body->ApplyRootMotion(*motion);
}

// Goes depth first, parent before children. A transform without a game object gets no message
// itself, but its children are still visited.
void SendToHierarchy(Transform& transform, const MessageIdentifier& message)
{
    if (Orvun::GameObject* gameObject = transform.GetGameObject())
    {
        MessageData data;
        gameObject->SendMessage(message, data);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            SendToHierarchy(*child, message);
}

// The colliders of the actor's shapes, gathered before any of them changes the shape list.
// Small actors use the stack; the limit counts real pointer sizes.
class ShapeColliders
{
public:
    explicit ShapeColliders(const NxActor& actor) : m_Count(actor.getNbShapes())
    {
        // With 8-byte pointers, 248 shapes need 1984 + 15 = 1999 bytes and stay on the stack; 249
        // need 2007 and go to the heap. The test must agree with kStackCount, which is 1985 / 8 =
        // 248 there, or the loop below would write past m_Stack.
        if (m_Count * sizeof(Collider*) + 15 >= kStackScratchLimit)
        {
            m_Heap.reset(new Collider*[m_Count]);
            m_Colliders = m_Heap.get();
        }
        NxShape* const* shapes = actor.getShapes();
        for (size_t i = 0; i < m_Count; ++i)
            m_Colliders[i] = static_cast<Collider*>(shapes[i]->userData());
    }
    size_t size() const { return m_Count; }
    Collider* operator[](size_t i) const { return m_Colliders[i]; }
    bool OnHeap() const { return m_Heap != nullptr; }

private:
    static constexpr size_t kStackCount = (kStackScratchLimit - 15) / sizeof(Collider*);
    size_t m_Count;
    Collider* m_Stack[kStackCount];
    std::unique_ptr<Collider*[]> m_Heap;
    // May point into this same object, so a ShapeColliders has to stay where it was built and not
    // be moved.
    Collider** m_Colliders = m_Stack;
};

bool Finite(float value) { return std::isfinite(value); }
}  // namespace

Rigidbody::Rigidbody(MemoryLabel label) : Super(label) {}

Rigidbody::~Rigidbody()
{
    // Passes false because the body is going away: the colliders lose their shapes and none is
    // rebuilt from here.
    ReleaseActor(false);
    m_Node.depthNode.RemoveFromList();
}

void Rigidbody::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnBodyTransformChanged, kMessageIntParameter);
    RegisterMessageCallback(kClassID, kOnAnimatorMoveBuiltinMessage, &OnBodyAnimatorMove,
                            kMessageAnimatorMoveParameter);
}

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of the fields and the Align after the small ones are part of the stored layout, so
    // moving a line changes what existing binary data is read as.
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", kMetaFlagScriptField);
    transfer.Transfer(m_Drag, "m_Drag", kMetaFlagScriptField);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kMetaFlagScriptField);
    transfer.Transfer(m_UseGravity, "m_UseGravity", kMetaFlagScriptField);
    TRANSFER(m_IsKinematic);
    TRANSFER(m_Interpolate);
    transfer.Align();
    // 0x400000: shown as a mask of flags.
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400000 | kMetaFlagHidden);
    TRANSFER(m_CollisionDetection);
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN is caught as well: it fails every ordered
    // comparison, and a plain "less or equal" test would let it through.
    if (!(m_Mass > kMinimumMass))
        m_Mass = kMinimumMass;
}

void Rigidbody::ResetDefaults()
{
    Super::ResetDefaults();
    // A live actor has to follow the defaults, so they go through the setters; without one,
    // storing the fields is enough, since Create reads them.
    if (m_Node.actor)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        // Both fields change together because no shapes hang on an actor here, so there is nothing
        // to rebuild for the new mode.
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
    }
    m_Interpolate = 0;
}

Transform* Rigidbody::GetOwnTransform() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

NxScene* Rigidbody::SceneOf(bool inPhysicsScene) const
{
    return inPhysicsScene ? GetPhysicsScene() : GetInactiveBodyScene();
}

// Asks the live actor and not m_IsKinematic, which loading can change before the actor is told.
// False without an actor.
bool Rigidbody::IsKinematicActor() const { return m_Node.actor && m_Node.actor->readBodyFlag(kNxBodyKinematic); }

NxActor* Rigidbody::EnsureActor()
{
    Create(true);
    // If there is no physics scene, Create returns early and an actor may still sit in the
    // inactive scene; the flag keeps that one from being handed out.
    return m_InPhysicsScene ? m_Node.actor : nullptr;
}

void Rigidbody::Create(bool inPhysicsScene)
{
    if (m_Node.actor && m_InPhysicsScene == inPhysicsScene)
        return;
    NxScene* scene = SceneOf(inPhysicsScene);
    // Without a target scene the present actor, if there is one, stays where it is, untouched.
    if (!scene)
        return;
    NxBodyDesc body;
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        body.solverIterationCount = static_cast<uint32_t>(manager->GetSolverIterationCount());
    NxActorDesc desc;
    if (m_Node.actor)
    {
        // The state moves with the actor between the scenes.
        m_Node.actor->saveBodyToDesc(body);
        desc.globalPose = m_Node.actor->getGlobalPose();
        // Must come after the state and pose are saved, since it destroys the actor, and before
        // m_InPhysicsScene changes, since it uses that flag to find the scene that owns the actor.
        ReleaseActor(true);
    }
    else
    {
        body.mass = m_Mass > kMinimumMass ? m_Mass : kMinimumMass;
        // The actor starts without shapes to derive an inertia from. These are the same values
        // UpdateMassDistribution falls back to.
        body.massSpaceInertia = NxVec3{1.0f, 1.0f, 1.0f};
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        // The gravity flag is inverted: the kit stores "disabled". The constraint bits are the
        // kit's own freeze bits, and the mask keeps stray bits of a loaded value from raising
        // other body flags.
        body.flags = (m_UseGravity ? 0u : kNxBodyDisableGravity) | (m_IsKinematic ? kNxBodyKinematic : 0u) |
                     (static_cast<uint32_t>(m_Constraints) & kFreezeAll);
    }
    desc.body = &body;
    // Stored as a PhysicsBody pointer, so whoever reads it back must cast to that type and not
    // straight to Rigidbody; the two addresses may differ.
    desc.userData = static_cast<PhysicsBody*>(this);
    m_Node.actor = scene->createActor(desc);
    m_Node.transform = GetOwnTransform();
    m_InPhysicsScene = inPhysicsScene;
    // The contact report group belongs to the actor, so a new one has to be given it again.
    if (m_Node.actor && inPhysicsScene)
        if (Orvun::GameObject* gameObject = GetGameObject())
            SupportedMessagesChanged(gameObject->GetSupportedMessages());
    UpdateInterpolationNode();
}

// Works in a fixed order: note the colliders, release their shapes, release the actor, clear the
// pointer, and only then rebuild. The pointer is cleared first so that no rebuilt shape can find
// the dead actor through this body. The unlinking at the end also runs when there was no actor.
void Rigidbody::ReleaseActor(bool rebuildColliders)
{
    if (NxActor* actor = m_Node.actor)
    {
        const ShapeColliders colliders(*actor);
        for (size_t i = 0; i < colliders.size(); ++i)
            colliders[i]->ReleaseShape();
        if (NxScene* scene = SceneOf(m_InPhysicsScene))
            scene->releaseActor(*actor);
        m_Node.actor = nullptr;
        if (rebuildColliders)
            for (size_t i = 0; i < colliders.size(); ++i)
                colliders[i]->CreateShapeIgnoring(*this);
    }
    m_Node.interpolationNode.RemoveFromList();
    // No shape built with an older mode is left on this body, so the stored mode counts as applied
    // and setting that same mode again rebuilds nothing.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_Node.depthNode.RemoveFromList();
}

void Rigidbody::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    Orvun::GameObject* gameObject = GetGameObject();
    const bool active = gameObject && gameObject->IsActive();
    Create(active);
    // Create does nothing if the actor is already in the right scene, and copies the old actor's
    // state if it moves, so freshly loaded values would not reach an existing actor without these
    // calls.
    if (!(mode & 1) && m_Node.actor)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        m_Node.actor->setLinearDamping(m_Drag);
        m_Node.actor->setAngularDamping(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationNode();
    // Has to follow SetIsKinematic, which clears transformLeads; for a kinematic body this sets it
    // again.
    if (active)
        SyncPoseFromTransform();
    if (!IsKinematicActor())
        m_Node.transformLeads = false;
    Transform* transform = GetOwnTransform();
    // Sent after Create, so that the actor already exists when the colliders on this object and
    // below it are rebuilt.
    if ((mode & kLoadModeActivation) && transform)
        SendToHierarchy(*transform, kForceRecreateColliderMessage);
    // Unlinked first, so that a repeated load after a change of parent does not leave the body in
    // its old bucket. The depth is the number of ancestors: 0 for a root, 2 for a grandchild.
    m_Node.depthNode.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    if (m_InPhysicsScene && m_Node.actor && manager && transform)
    {
        int depth = 0;
        for (Transform* parent = transform->GetParent(); parent; parent = parent->GetParent())
            ++depth;
        manager->AddToDepthBucket(depth, m_Node);
    }
}

void Rigidbody::OnDeactivating(int mode)
{
    // In mode 3 the actor stays in its scene. Otherwise it moves to the inactive scene with its
    // state, ready for the next activation.
    if (mode != 3)
        Create(false);
    m_Node.depthNode.RemoveFromList();
}

void Rigidbody::SupportedMessagesChanged(uint32_t mask)
{
    if (m_Node.actor)
        m_Node.actor->setGroup(ContactReportGroup(mask));
}

// A single shape that is neither a trigger nor a raycast collider is enough to let the kit work
// out centre and inertia from the shapes. With none, the mass is set directly, with the centre at
// the origin and unit inertia. Does nothing once the distribution is no longer implicit.
void Rigidbody::UpdateMassDistribution()
{
    NxActor* actor = m_Node.actor;
    if (!m_ImplicitMassDistribution || !actor)
        return;
    NxShape* const* shapes = actor->getShapes();
    for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
    {
        const NxShape& shape = *shapes[i];
        const Collider* collider = static_cast<const Collider*>(shape.userData());
        if ((shape.getFlags() & kNxTriggerEnable) || (collider && collider->GetClassID() == kRaycastColliderClassID))
            continue;
        // Density 0 with a total mass: the shapes decide only how the mass is spread, and the sum
        // stays m_Mass.
        actor->updateMassFromShapes(0.0f, m_Mass);
        return;
    }
    actor->setMass(m_Mass);
    actor->setCMassOffsetLocalPosition(NxVec3{});
    actor->setMassSpaceInertiaTensor(NxVec3{1.0f, 1.0f, 1.0f});
}

float Rigidbody::GetMass() const { return m_Node.actor ? m_Node.actor->getMass() : m_Mass; }

void Rigidbody::SetMass(float mass)
{
    // NaN and infinity are logged and the old mass is kept, while finite values that are too
    // small, such as 0 or -3, are raised to kMinimumMass.
    if (!Finite(mass))
    {
        ErrorStringObject(kNotFinite, GetInstanceID());
        return;
    }
    m_Mass = mass > kMinimumMass ? mass : kMinimumMass;
    if (m_ImplicitMassDistribution)
        UpdateMassDistribution();
    else if (m_Node.actor)
        m_Node.actor->setMass(m_Mass);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Node.actor)
        m_Node.actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Node.actor)
        m_Node.actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    if (!m_Node.actor)
        return;
    if (use)
    {
        m_Node.actor->clearBodyFlag(kNxBodyDisableGravity);
        // A sleeping body would otherwise hang in place although gravity now applies to it.
        m_Node.actor->wakeUp(kWakeCounter);
    }
    else
        m_Node.actor->raiseBodyFlag(kNxBodyDisableGravity);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Node.actor)
    {
        if (kinematic)
            m_Node.actor->raiseBodyFlag(kNxBodyKinematic);
        else
            m_Node.actor->clearBodyFlag(kNxBodyKinematic);
    }
    UpdateInterpolationNode();
    m_Node.transformLeads = false;
}

void Rigidbody::SetConstraints(int mask)
{
    const int kept = mask & static_cast<int>(kFreezeAll);
    if (NxActor* actor = m_Node.actor)
    {
        // Wakes the body only if an axis is released. From 6 to 2, 6 & ~2 = 4, so it wakes; from 6
        // to 14 the result is 0 and it may sleep on. This needs the old m_Constraints, so the
        // field is stored last.
        if (m_Constraints & ~mask)
            actor->wakeUp(kWakeCounter);
        actor->clearBodyFlag(kFreezeAll);
        actor->raiseBodyFlag(static_cast<uint32_t>(kept));
    }
    m_Constraints = kept;
}

int Rigidbody::GetConstraints() const
{
    if (!m_Node.actor)
        return m_Constraints;
    int mask = 0;
    // Tests the six flags 2, 4, 8, 16, 32 and 64 on the live actor; with 2 and 8 raised the result
    // is 10.
    for (uint32_t bit = 2; bit <= 64; bit <<= 1)
        if (m_Node.actor->readBodyFlag(bit))
            mask |= static_cast<int>(bit);
    return mask;
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compares with the applied mode and not the stored one, because loading writes only the
    // stored field; comparing with that would skip the rebuild.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    if (!m_Node.actor)
        return;
    const ShapeColliders colliders(*m_Node.actor);
    for (size_t i = 0; i < colliders.size(); ++i)
        colliders[i]->ForceRecreate();
}

void Rigidbody::SetInterpolation(uint8_t interpolation)
{
    m_Interpolate = interpolation;
    UpdateInterpolationNode();
}

void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    // Copied even if the node is already linked, so switching between two nonzero modes takes
    // effect without joining the list again.
    m_Node.interpolation = m_Interpolate;
    if (m_Interpolate != 0 && m_InPhysicsScene && m_Node.actor && manager)
    {
        if (!m_Node.interpolationNode.IsInList())
        {
            m_Node.previousPosition = Vector3f();
            m_Node.previousRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
            // The previous pose set above is only a placeholder, so the first interpolation must
            // be skipped or the body would be blended from the origin.
            m_Node.skipInterpolation = true;
            manager->AddToInterpolationList(m_Node);
        }
    }
    else
        m_Node.interpolationNode.RemoveFromList();
}

void Rigidbody::SkipNextInterpolation()
{
    if (m_Node.interpolationNode.IsInList())
        m_Node.skipInterpolation = true;
}

void Rigidbody::SyncPoseFromTransform()
{
    Transform* transform = GetOwnTransform();
    if (!m_Node.actor || !transform)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const NxPose pose{ToKit(position), ToKit(rotation)};
    const bool kinematic = IsKinematicActor();
    m_Node.actor->setGlobalPose(pose);
    if (kinematic)
    {
        // Sets the kinematic target to the same pose, so that an earlier target does not stay
        // pending.
        m_Node.actor->moveGlobalPose(pose);
        m_Node.transformLeads = true;
    }
}

void Rigidbody::OnTransformChanged(uint32_t mask)
{
    NxActor* actor = m_Node.actor;
    if (!actor)
        return;
    const bool kinematic = IsKinematicActor();
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    if (manager && !manager->GetBodyTransformMessages())
        return;
    // During the write-back only a sleeping body needs the pose it was given; the others return
    // before looking up their transform, once for every body written back.
    if (manager && !manager->GetColliderTransformMessages() && !kinematic && !actor->isSleeping())
        return;
    Transform* transform = GetOwnTransform();
    if (!transform)
        return;
    // A scale change pushes the whole pose. A change of only position or only rotation leaves the
    // other part of the actor's pose as the simulation has it.
    const bool both = ((mask & kPositionChanged) && (mask & kRotationChanged)) || (mask & kScaleChanged);
    const bool rotationOnly = !both && (mask & kRotationChanged);
    const bool positionOnly = !both && !rotationOnly && (mask & kPositionChanged);
    if (!both && !rotationOnly && !positionOnly)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const NxPose pose{ToKit(position), ToKit(rotation)};
    auto teleport = [&] {
        if (both)
            actor->setGlobalPose(pose);
        else if (rotationOnly)
            actor->setGlobalOrientationQuat(pose.rotation);
        else
            actor->setGlobalPosition(pose.position);
    };
    if (kinematic)
    {
        // An animation that moves the body in the physics step moves it kinematically only, so
        // it pushes what it meets.
        if (!(mask & 0x10))
            teleport();
        if (both)
            actor->moveGlobalPose(pose);
        else if (rotationOnly)
            actor->moveGlobalOrientationQuat(pose.rotation);
        else
            actor->moveGlobalPosition(pose.position);
        m_Node.transformLeads = true;
        return;
    }
    teleport();
    // A teleport should not be smoothed between the old place and the new one.
    SkipNextInterpolation();
}

Vector3f Rigidbody::GetPosition() const
{
    if (m_Node.actor)
        return FromKit(m_Node.actor->getGlobalPosition());
    Transform* transform = GetOwnTransform();
    return transform ? transform->GetPosition() : Vector3f();
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Node.actor)
        return FromKit(m_Node.actor->getGlobalOrientation());
    Transform* transform = GetOwnTransform();
    return transform ? transform->GetRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Node.actor ? FromKit(m_Node.actor->getLinearVelocity()) : Vector3f();
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Node.actor ? FromKit(m_Node.actor->getAngularVelocity()) : Vector3f();
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Node.actor)
        m_Node.actor->setLinearVelocity(ToKit(velocity));
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Node.actor)
        m_Node.actor->setAngularVelocity(ToKit(velocity));
}

bool Rigidbody::IsSleeping() const { return m_Node.actor && m_Node.actor->isSleeping(); }

void Rigidbody::WakeUp()
{
    if (m_Node.actor)
        m_Node.actor->wakeUp(kWakeCounter);
}

// Teleports the body. A kinematic one also gets its target moved along, and transformLeads is
// cleared because the newest pose now comes from the body and not from the transform. Does nothing
// without an actor.
void Rigidbody::SetPosition(const Vector3f& position)
{
    NxActor* actor = m_Node.actor;
    if (!actor)
        return;
    if (IsKinematicActor())
    {
        actor->setGlobalPosition(ToKit(position));
        actor->moveGlobalPosition(ToKit(position));
        m_Node.transformLeads = false;
        return;
    }
    SkipNextInterpolation();
    actor->setGlobalPosition(ToKit(position));
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    NxActor* actor = m_Node.actor;
    if (!actor)
        return;
    if (IsKinematicActor())
    {
        actor->setGlobalOrientationQuat(ToKit(rotation));
        actor->moveGlobalOrientationQuat(ToKit(rotation));
        m_Node.transformLeads = false;
        return;
    }
    SkipNextInterpolation();
    actor->setGlobalOrientationQuat(ToKit(rotation));
}

// Unlike SetPosition, a kinematic body gets only a target to travel to, and a dynamic one keeps
// its interpolation, so the step is smoothed.
void Rigidbody::MovePosition(const Vector3f& position)
{
    NxActor* actor = m_Node.actor;
    if (!actor)
        return;
    if (IsKinematicActor())
    {
        actor->moveGlobalPosition(ToKit(position));
        m_Node.transformLeads = false;
    }
    else
        actor->setGlobalPosition(ToKit(position));
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    NxActor* actor = m_Node.actor;
    if (!actor)
        return;
    if (IsKinematicActor())
    {
        actor->moveGlobalOrientationQuat(ToKit(rotation));
        m_Node.transformLeads = false;
    }
    else
        actor->setGlobalOrientationQuat(ToKit(rotation));
}

void Rigidbody::ApplyRootMotion(RootMotionData& data)
{
    NxActor* actor = m_Node.actor;
    // The flag lets the motion be used once. It is set only after an actor has taken the motion,
    // so a body without one leaves the data unclaimed.
    if (!actor || data.applied)
        return;
    if (IsKinematicActor())
    {
        SetPosition(FromKit(actor->getGlobalPosition()) + data.deltaPosition);
        SetRotation(data.targetRotation);
    }
    else
    {
        const Quaternionf q = FromKit(actor->getGlobalOrientation());
        const Quaternionf inverse = Conjugate(q);
        const Vector3f v = FromKit(actor->getLinearVelocity());
        const float weight = data.gravityWeight;
        if (!actor->readBodyFlag(kNxBodyDisableGravity))
        {
            PhysicsManager* manager = GetPhysicsManagerIfExists();
            const Vector3f gravity = manager ? manager->GetGravity() : Vector3f();
            // With gravity (0, -10, 0) and weight 0.25 the force is (0, 7.5, 0); with weight 1 it
            // is zero.
            actor->addForce(ToKit(gravity * -(1.0f - weight)), 0, true);
        }
        // Turns the frame's displacement into a velocity: 0.1 units at an inverse delta of 50
        // gives 5 units per second.
        const Vector3f a = data.deltaPosition * GetTimeManager().GetInvDeltaTime();
        const Vector3f localA = RotateVectorByQuat(inverse, a);
        const Vector3f localV = RotateVectorByQuat(inverse, v);
        // Sideways and forward speed come from the animation alone; along the body's own Y axis
        // the weight blends in the present speed. With 2 from the animation, -4 from the body and
        // weight 0.25, the result is 1.5 - 1 = 0.5.
        const Vector3f local(localA.x, localA.y * (1.0f - weight) + localV.y * weight, localA.z);
        actor->setLinearVelocity(ToKit(RotateVectorByQuat(q, local)));
        // Comes after the velocity is set, which is turned back to world space with the rotation
        // read at the start.
        MoveRotation(data.targetRotation);
    }
    data.applied = 1;
}
