/*
 * Moves a character as a kit capsule controller and keeps the game object's transform in step with
 * it. The stored sizes are in local units; they are scaled to world size when the controller is
 * built or resized. SimpleMove and AnimatorMove turn speeds or root motion into a displacement and
 * pass it to Move, which runs the kit's sweep, sends the recorded hits to scripts, and only then
 * updates flags, velocity and transform. Scripts can release the controller while hits are being
 * sent, so it is tested again after them. The controller manager must exist before a shape can be
 * built.
 */
#include "Runtime/Physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxController.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
// Floor for the kit's radius and height, so a zero size or zero scale still gives a capsule with
// positive dimensions.
constexpr float kMinimumSize = 0.00001f;
constexpr float kPi = 3.1415927f;
constexpr int kInteractionUseFilter = 2;
constexpr int kClimbingConstrained = 1;

// The kit's allocations of the controller manager, served by the C heap (16-byte aligned here).
class ControllerManagerAllocator : public NxUserAllocator
{
public:
    // The overloads ignore their extra arguments and share one heap, so free and realloc can take
    // a block from any of them.
    void* mallocDEBUG(size_t size, const char*, int) override { return std::malloc(size); }
    void* mallocDEBUG(size_t size, const char*, int, const char*, int) override { return std::malloc(size); }
    void* malloc(size_t size) override { return std::malloc(size); }
    void* malloc(size_t size, int) override { return std::malloc(size); }
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override { std::free(memory); }
    void check() override {}
};

// Records the shapes a move touches, for controllers whose scripts will hear of them.
class ControllerHitReport : public NxUserControllerHitReport
{
public:
    // Runs inside the kit's move, so it only records; the scripts hear of the hit later, from
    // SendHits, when the kit is no longer in the middle of its sweep.
    int onShapeHit(const NxControllerShapeHit& hit) override
    {
        auto* controller = static_cast<CharacterController*>(hit.controller->getUserData());
        auto* collider = static_cast<Collider*>(hit.shape->userData());
        Orvun::GameObject* owner = controller ? controller->GetGameObject() : nullptr;
        // A touch is dropped here when no collider stands behind the shape or when nothing on the
        // owner handles the message, which spares building a managed hit nobody receives.
        if (!collider || !owner || !owner->CanHandleMessage(kOnControllerColliderHitMessage))
            return 0;
        ControllerHitRecord record;
        record.colliderInstanceID = collider->GetInstanceID();
        record.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
        record.normal = FromKit(hit.worldNormal);
        record.moveDirection = FromKit(hit.dir);
        record.moveLength = hit.length;
        m_Records.push_back(record);
        return 0;
    }
    // Touches between two controllers are not recorded, so they send no message from here.
    int onControllerHit(const NxControllersHit&) override { return 0; }

    std::vector<ControllerHitRecord> TakeRecords()
    {
        std::vector<ControllerHitRecord> records;
        // Swapping with an empty vector hands the records over without copying them and empties
        // the member in the same step.
        records.swap(m_Records);
        return records;
    }

private:
    std::vector<ControllerHitRecord> m_Records;
};

// Both pointers are null outside the manager's lifetime; BuildShape and ReleaseShape test
// s_Manager to learn whether the kit can still be asked.
ControllerManagerAllocator* s_ManagerAllocator = nullptr;
NxControllerManager* s_Manager = nullptr;
ControllerHitReport s_HitReport;

Vector3f LossyScale(const Transform* transform)
{
    return transform ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}
// A capsule is round about its y axis and cannot follow unequal side scales, so the larger one
// wins, with signs ignored: a scale of (2, 1, -3) gives 3.
float SideScale(const Vector3f& s) { return std::max(std::fabs(s.x), std::fabs(s.z)); }

void OnControllerAnimatorMove(Object* receiver, int, MessageData& data)
{
    auto* controller = dynamic_cast<CharacterController*>(receiver);
    RootMotionData* motion = data.GetObject<RootMotionData>();
    if (controller && motion)
        controller->AnimatorMove(*motion);
}

// Transform messages to controllers stay off while a move places its own transform.
class SilentControllerTransforms
{
public:
    SilentControllerTransforms() : m_Registry(GetMessageRegistry())
    {
        if (!m_Registry)
            return;
        // The switch is per class, so it silences every controller, not just the moving one. The
        // earlier state is kept rather than assumed to be on: a nested instance then restores
        // "off" and the outer one restores the original.
        m_Was = m_Registry->IsSupported(CharacterController::kClassID, kOnTransformChangedMessage.messageID);
        m_Registry->SetSupported(CharacterController::kClassID, kOnTransformChangedMessage.messageID, false);
    }
    ~SilentControllerTransforms()
    {
        if (m_Registry)
            m_Registry->SetSupported(CharacterController::kClassID, kOnTransformChangedMessage.messageID, m_Was);
    }
    // A copy would restore the switch a second time, possibly while another move still needs it
    // off.
    SilentControllerTransforms(const SilentControllerTransforms&) = delete;
    SilentControllerTransforms& operator=(const SilentControllerTransforms&) = delete;

private:
    MessageRegistry* m_Registry;
    bool m_Was = false;
};
}  // namespace

// The base destructor cannot reach this class's override, so the kit controller has to be released
// here.
CharacterController::~CharacterController() { ReleaseShape(); }

void CharacterController::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnAnimatorMoveBuiltinMessage, &OnControllerAnimatorMove,
                            kMessageAnimatorMoveParameter);
}

void CharacterController::CreateControllerManager()
{
    s_ManagerAllocator = new ControllerManagerAllocator();
    // The manager keeps using this allocator, so the allocator has to outlive it.
    s_Manager = NxCreateControllerManager(s_ManagerAllocator);
}

void CharacterController::ReleaseControllerManager()
{
    // The manager goes first because it frees its memory through the allocator deleted below.
    NxReleaseControllerManager(s_Manager);
    s_Manager = nullptr;
    delete s_ManagerAllocator;
    s_ManagerAllocator = nullptr;
}

// The collider's own fields (material, trigger, enabled) are not stored for a controller.
template <class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Orvun::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", kMetaFlagScriptField);
    transfer.Transfer(m_Radius, "m_Radius", kMetaFlagScriptField);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kMetaFlagScriptField);
    transfer.Transfer(m_StepOffset, "m_StepOffset", kMetaFlagScriptField);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", kMetaFlagScriptField);
    TRANSFER(m_MinMoveDistance);
    transfer.Transfer(m_Center, "m_Center", kMetaFlagVectorValueType);
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::ResetDefaults()
{
    Super::ResetDefaults();
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_SkinWidth = 0.08f;
    m_MinMoveDistance = 0.0f;
    m_Center = Vector3f();
}

void CharacterController::Reset()
{
    Super::Reset();
    AABB bounds;
    Orvun::GameObject* owner = GetGameObject();
    if (owner && CalculateLocalAABB(*owner, bounds))
    {
        // The upper corner of the local bounds, measured from the object's origin. Bounds centred
        // on the origin with extents (0.4, 0.9, 0.3) give radius 0.4 and height 1.8.
        const Vector3f top = bounds.m_Center + bounds.m_Extent;
        SetRadius(std::max(top.x, top.z));
        SetHeight(2.0f * top.y);
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void CharacterController::OnLoaded(int mode)
{
    if (IsOwnerActive())
        BuildShape(nullptr);
    Super::OnLoaded(mode);
}

float CharacterController::KitSlopeLimit(float degrees)
{
    // Turns degrees into radians and takes the cosine: 45 gives about 0.707 and 60 gives 0.5. An
    // angle between 90 and 180 has a negative cosine and is held at 0.
    return std::max(0.0f, std::cos(degrees / 360.0f * 2.0f * kPi));
}

float CharacterController::GetWorldRadius() const
{
    return std::max(kMinimumSize, m_Radius * SideScale(LossyScale(GetOwnTransform())));
}

float CharacterController::GetWorldHeight() const
{
    const Vector3f s = LossyScale(GetOwnTransform());
    const float whole = std::max(kMinimumSize, std::fabs(m_Height * s.y));
    // The kit's height leaves out the two end caps, so the world diameter is taken off: height 2
    // and radius 0.3 at unit scale give 1.4. A capsule no taller than its diameter falls to the
    // minimum and is practically a sphere.
    return std::max(kMinimumSize, whole - 2.0f * m_Radius * SideScale(s));
}

void CharacterController::BuildShape(PhysicsBody*)
{
    NxScene* scene = GetPhysicsScene();
    Transform* own = GetOwnTransform();
    Orvun::GameObject* owner = GetGameObject();
    // Leaves before anything is released, so a call made without a manager, scene or owner keeps
    // the controller it already had.
    if (!s_Manager || !scene || !own || !owner)
        return;
    const Vector3f position = own->TransformPoint(m_Center);
    NxCapsuleControllerDesc desc;
    desc.upDirection = 1;
    desc.slopeLimit = KitSlopeLimit(m_SlopeLimit);
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &s_HitReport;
    desc.interactionFlag = kInteractionUseFilter;
    desc.userData = this;
    desc.radius = GetWorldRadius();
    desc.height = GetWorldHeight();
    desc.climbingMode = kClimbingConstrained;
    desc.position = NxExtendedVec3{position.x, position.y, position.z};
    // The previous controller goes just before its successor is created, so a rebuild neither
    // leaks it nor leaves two capsules in the same place.
    ReleaseShape();
    // A refused descriptor (reported by the kit) leaves no controller and no shape.
    m_Controller = s_Manager->createController(scene, desc);
    if (!m_Controller)
        return;
    m_Shape = m_Controller->getActor()->getShapes()[0];
    // Hits and queries get from the shape back to this component through the user data, and the
    // layer serves as the shape's collision group.
    m_Shape->setUserData(this);
    m_Shape->setGroup(static_cast<uint16_t>(owner->GetLayer()));
    // The descriptor carries no collision switch, so it is applied afterwards; otherwise a rebuild
    // would turn collisions back on for a controller that had them off.
    m_Controller->setCollision(m_DetectCollisions);
}

void CharacterController::ReleaseShape()
{
    // The members are cleared before the kit is called, so nothing can reach the dying controller
    // through this component, and a second call does nothing. Once the manager is gone only the
    // pointers are dropped.
    NxController* controller = m_Controller;
    m_Controller = nullptr;
    m_Shape = nullptr;
    if (controller && s_Manager)
        s_Manager->releaseController(*controller);
}

int CharacterController::Move(const Vector3f& motion)
{
    if (!m_Controller)
        return 0;
    // A NaN or infinite displacement would spread into the controller's position, the transform
    // and the velocity, so it is refused before the kit sees it.
    if (!IsFiniteVector(motion))
    {
        ErrorStringObject(kNotFinite, GetInstanceID());
        return 0;
    }
    Orvun::GameObject* owner = GetGameObject();
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    const std::vector<uint32_t>* matrix = manager ? &manager->GetLayerCollisionMatrix() : nullptr;
    const uint32_t layer = owner ? owner->GetLayer() : 0;
    // One bit for each layer this one collides with, taken from its row of the collision matrix.
    // Without a manager or a row for the layer, all bits are set and the move is stopped by every
    // group.
    const uint32_t groups = matrix && layer < matrix->size() ? (*matrix)[layer] : 0xffffffffu;

    const NxExtendedVec3 before = m_Controller->getPosition();
    // The kit caches the geometry around a controller between moves; this drops the cache so that
    // objects changed since the last move are seen.
    m_Controller->reportSceneChanged();
    uint32_t flags = 0;
    m_Controller->move(ToKit(motion), groups, m_MinMoveDistance, flags, 1.0f);

    // Saved rather than assumed to be false, because a hit handler may start another move and the
    // outer one still needs the setting when that returns.
    const bool immediateDestroyWasDisabled = GetDisableImmediateDestroy();
    SetDisableImmediateDestroy(true);
    std::vector<ControllerHitRecord> records = s_HitReport.TakeRecords();
    SendHits(records);
    SetDisableImmediateDestroy(immediateDestroyWasDisabled);
    // A handler that disabled or deactivated the controller ended the move.
    if (!m_Controller)
        return static_cast<int>(flags);

    // Written after the handlers have run, so a move started by one of them has its flags replaced
    // by those of this outer move.
    m_CollisionFlags = static_cast<int>(flags);
    // Landing cancels the fall. Without this, gravity would keep adding up while the character
    // stands, and it would drop at great speed on stepping off a ledge.
    if ((flags & kCollidedBelow) && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    const NxExtendedVec3& after = m_Controller->getPosition();
    const Vector3f newPosition(float(after.x), float(after.y), float(after.z));
    const Vector3f moved = newPosition - Vector3f(float(before.x), float(before.y), float(before.z));
    // Uses the distance really covered, not the one asked for, so a blocked move reads as slower:
    // 0.1 units in a step of 0.02 seconds gives a speed of 5.
    m_Velocity = moved * GetTimeManager().GetInvDeltaTime();
    if (Transform* own = GetOwnTransform())
    {
        // Placing the transform would otherwise come back as OnTransformMoved, which puts the
        // controller at the same spot again and clears the vertical speed, so a fall would never
        // gather pace.
        SilentControllerTransforms silence;
        // The controller's position is the capsule's centre, so the transform is placed where its
        // local m_Center lands on that point, the reverse of the TransformPoint in BuildShape.
        own->SetPositionWithLocalOffset(newPosition, m_Center);
    }
    return static_cast<int>(flags);
}

void CharacterController::SendHits(std::vector<ControllerHitRecord>& records)
{
    for (const ControllerHitRecord& record : records)
    {
        Collider* collider = dynamic_cast<Collider*>(Object::IDToPointer(record.colliderInstanceID));
        if (!collider)
            continue;
        MessageData data(kMessageManagedObjectParameter, 0);
        data.managedObject = ControllerHitToManaged(*this, *collider, record);
        SendMessage(kOnControllerColliderHitMessage, data);
        // The handler just run may have released the controller; the remaining hits are then
        // dropped.
        if (!m_Controller)
            return;
    }
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    if (!IsFiniteVector(speed))
    {
        ErrorStringObject(kNotFinite, GetInstanceID());
        return false;
    }
    const float dt = GetTimeManager().GetDeltaTime();
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    // Gravity changes the speed first and the speed then gives the displacement: from rest with dt
    // 0.02 and gravity -9.81, the speed becomes -0.1962 and the step about -0.0039.
    m_VerticalSpeed += dt * (manager ? manager->GetGravity().y : 0.0f);
    // In the air the speed it left the ground with carries on.
    if (IsGrounded())
    {
        m_GroundedSpeedX = speed.x;
        m_GroundedSpeedZ = speed.z;
    }
    // The caller's speed.y is not used; vertical motion comes from gravity alone. The ground test
    // above reads the flags of the previous move, the one below those of this move.
    Move(Vector3f(dt * m_GroundedSpeedX, dt * m_VerticalSpeed, dt * m_GroundedSpeedZ));
    return IsGrounded();
}

bool CharacterController::AnimatorMove(RootMotionData& motion)
{
    if (!m_Enabled)
        return false;
    const float dt = GetTimeManager().GetDeltaTime();
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    m_VerticalSpeed += dt * (manager ? manager->GetGravity().y : 0.0f);
    // Weight 1 gives pure gravity and weight 0 the animation's own height change. With weight
    // 0.25, a fall of -0.02 and an animated rise of 0.04, the step is -0.005 + 0.03 = 0.025.
    const float w = std::min(std::max(motion.gravityWeight, 0.0f), 1.0f);
    const Vector3f& delta = motion.deltaPosition;
    Move(Vector3f(delta.x, w * dt * m_VerticalSpeed + (1.0f - w) * delta.y, delta.z));
    if (Transform* own = GetOwnTransform())
        own->SetRotationWithoutNormalize(motion.targetRotation);
    // Marks the motion as consumed; a disabled controller returns earlier and leaves the mark
    // alone.
    motion.applied = 1;
    return true;
}

void CharacterController::ApplyCapsuleSize()
{
    if (!m_Controller)
        return;
    // The two are always set together because the kit's height depends on the radius: going from
    // radius 0.3 to 0.5 at height 2 shrinks it from 1.4 to 1.0 and keeps the whole height at 2.
    m_Controller->setRadius(GetWorldRadius());
    m_Controller->setHeight(GetWorldHeight());
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ApplyCapsuleSize();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplyCapsuleSize();
}

// The kit takes the slope limit and the centre only when it creates a controller.
void CharacterController::SetSlopeLimit(float degrees)
{
    // Without a live controller the value is only stored, and the next BuildShape picks it up.
    m_SlopeLimit = degrees;
    if (m_Controller)
        BuildShape(nullptr);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Controller)
        BuildShape(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    if (m_Controller)
        m_Controller->setStepOffset(offset);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_Controller)
        m_Controller->setCollision(detect);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    // Stays false whatever was asked for, so code reading the base field sees a solid collider.
    m_IsTrigger = false;
}

void CharacterController::OnScaleChanged() { ApplyCapsuleSize(); }

void CharacterController::OnTransformMoved(uint32_t mask)
{
    Transform* own = GetOwnTransform();
    if (!m_Controller || !own)
        return;
    if (mask & kScaleChanged)
        ApplyCapsuleSize();
    if (mask & kPositionChanged)
    {
        // A move from outside is a teleport: the controller jumps to the new place without a
        // sweep, and the fall gathered at the old place is forgotten.
        const Vector3f position = own->TransformPoint(m_Center);
        m_Controller->setPosition(NxExtendedVec3{position.x, position.y, position.z});
        m_VerticalSpeed = 0.0f;
    }
}

AABB CharacterController::GetWorldBounds() const
{
    Transform* own = GetOwnTransform();
    if (!m_Shape || !own)
        return Super::GetWorldBounds();
    const float r = GetWorldRadius();
    // The half height is half the straight part plus one cap: height 2 and radius 0.3 at unit
    // scale give 0.7 + 0.3 = 1.
    return AABB(own->TransformPoint(m_Center), Vector3f(r, GetWorldHeight() * 0.5f + r, r));
}
