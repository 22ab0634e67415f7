/*
 * Gives every 3D collider the kit shape behind it. Subclasses fill a shape description in
 * BuildShape and hand it to CreateShapeFromDesc, which puts the shape on the actor of the nearest
 * active body or on a static actor made for it alone. From then on m_Shape decides everything: the
 * setters store their value first and pass it on only if a shape exists, and a later build reads
 * the stored value. Messages about layers, transforms and forced rebuilds arrive through the
 * handlers registered in InitializeClass. ReleaseShape undoes whichever of the two placements was
 * used, so it must run before the pointer is replaced or the collider dies.
 */
#include "Runtime/Physics/Collider.h"

#include <cfloat>
#include <cmath>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/RaycastHit.h"

namespace
{
const char* const kIllegalParameters =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
const char* const kNoActor = "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

// The handlers belong to every class under the collider class; one listed there without being a
// collider is left alone.
Collider* AsCollider(Object* object) { return dynamic_cast<Collider*>(object); }

void OnColliderLayersChanged(Object* receiver, int, MessageData&)
{
    if (Collider* collider = AsCollider(receiver))
        collider->UpdateLayer();
}

void OnForceRecreateCollider(Object* receiver, int, MessageData&)
{
    if (Collider* collider = AsCollider(receiver))
        collider->ForceRecreate();
}

// Poses written back from the simulation arrive with the switch off: the shapes are already there.
void OnColliderTransformChanged(Object* receiver, int, MessageData& data)
{
    // Without a manager there is no switch to read, so the message is handled as if it were on.
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    if (manager && !manager->GetColliderTransformMessages())
        return;
    if (Collider* collider = AsCollider(receiver))
        collider->OnTransformMoved(static_cast<uint32_t>(data.GetInt()));
}

// Gives null for a missing or inactive object, for one without a body, and for the body to ignore,
// so a caller walking up the hierarchy simply goes on to the parent.
PhysicsBody* ActiveBodyOf(Orvun::GameObject* gameObject, PhysicsBody* ignore)
{
    if (!gameObject || !gameObject->IsActive())
        return nullptr;
    PhysicsBody* body = dynamic_cast<PhysicsBody*>(gameObject->GetComponent(ClassID::Rigidbody));
    return body != ignore ? body : nullptr;
}

Transform* BodyTransform(PhysicsBody& body)
{
    Orvun::GameObject* gameObject = body.GetBodyComponent().GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

bool Finite(float value) { return std::isfinite(value); }
}  // namespace

// Virtual calls in a destructor resolve to this class, so what runs here is Collider's own
// ReleaseShape and not an override; a subclass with more to release has to do it in its own
// destructor.
Collider::~Collider() { ReleaseShape(); }

// Registering under the base class ID covers the subclasses too. The transform message alone
// carries an integer, the mask of what changed.
void Collider::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnLayersChangedMessage, &OnColliderLayersChanged, kMessageNoParameter);
    RegisterMessageCallback(kClassID, kForceRecreateColliderMessage, &OnForceRecreateCollider, kMessageNoParameter);
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnColliderTransformChanged, kMessageIntParameter);
}

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The material is part of the data only for classes that support one, so the answer of
    // SupportsMaterial must stay constant for a class or its stored layout shifts.
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", kMetaFlagScriptField);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", kMetaFlagScriptField);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagBoolean | kMetaFlagHidden);
    // Pads after the two flags so that the fields of a subclass start aligned.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)

bool Collider::IsOwnerActive() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActive();
}

Transform* Collider::GetOwnTransform() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

// Also copes with being loaded again over a live collider: the fields may have changed underneath
// an existing shape, so they are pushed to it, or the shape is dropped when the collider may no
// longer have one.
void Collider::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (!IsOwnerActive() || !m_Enabled)
    {
        ReleaseShape();
        return;
    }
    if (m_Shape)
    {
        // These setters do not return early on an equal value, which is what lets them send the
        // freshly loaded fields to the shape.
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateShapeIfNeeded();
}

NxShape* Collider::CreateShapeIfNeeded()
{
    if (!m_Shape && IsOwnerActive() && m_Enabled)
        BuildShape(nullptr);
    return m_Shape;
}

// The body passed in may still be found as a component while it gives up its actor, so the search
// has to step over it.
void Collider::CreateShapeIgnoring(PhysicsBody& body)
{
    if (IsOwnerActive() && m_Enabled)
        BuildShape(&body);
}

// Starts at the collider's own object and takes the first match going up, so the nearest body
// wins. With bodies on the parent and the grandparent, ignoring the parent's yields the
// grandparent's; null means the collider becomes static.
PhysicsBody* Collider::FindNewAttachedRigidbody(PhysicsBody* ignore) const
{
    for (Transform* transform = GetOwnTransform(); transform; transform = transform->GetParent())
        if (PhysicsBody* body = ActiveBodyOf(transform->GetGameObject(), ignore))
            return body;
    return nullptr;
}

// Reads the body the shape really sits on, from the actor's user data. FindNewAttachedRigidbody
// gives the one it ought to sit on; the two differ after a change of parent, until the shape is
// rebuilt.
PhysicsBody* Collider::GetAttachedRigidbody() const
{
    return m_Shape ? static_cast<PhysicsBody*>(m_Shape->getActor().userData()) : nullptr;
}

// Expects the geometry in the description and adds the rest: trigger flags, owner, material, layer
// and placement. On failure m_Shape is not set, so callers must check it afterwards.
void Collider::CreateShapeFromDesc(NxShapeDesc& desc, bool applyMaterial, PhysicsBody* ignore)
{
    NxScene* scene = GetPhysicsScene();
    Orvun::GameObject* owner = GetGameObject();
    Transform* own = GetOwnTransform();
    if (!scene || !owner || !own)
        return;
    // The same rule as in SetIsTrigger: a trigger is hidden from raycasts only when the manager
    // says that rays do not hit triggers. Both places must agree, or a rebuilt shape would answer
    // rays differently.
    if (m_IsTrigger)
    {
        desc.flags |= kNxTriggerEnable;
        PhysicsManager* manager = GetPhysicsManagerIfExists();
        if (manager && !manager->GetRaycastsHitTriggers())
            desc.flags |= kNxShapeDisableRaycasting;
    }
    PhysicsBody* body = FindNewAttachedRigidbody(ignore);
    desc.userData = this;
    if (applyMaterial)
        desc.materialIndex = GetMaterialIndex();
    desc.group = static_cast<uint16_t>(owner->GetLayer());
    // Checked before an actor is created or a body is asked for one, so bad geometry leaves
    // nothing behind to undo.
    if (!desc.isValid())
    {
        ErrorStringObject(kIllegalParameters, GetInstanceID());
        return;
    }

    // No body in reach: the collider gets an actor of its own holding this single shape, which is
    // why ReleaseShape may later drop the whole actor.
    if (!body)
    {
        NxActorDesc actorDesc;
        actorDesc.shapes.push_back(desc);
        NxActor* actor = scene->createActor(actorDesc);
        if (!actor)
        {
            ErrorStringObject(kNoActor, GetInstanceID());
            return;
        }
        // The pose and the message group are set through m_Shape, and both calls do nothing while
        // it is null, so it has to be assigned first. The pose call is virtual, which lets a
        // subclass add its centre offset.
        m_Shape = actor->getShapes()[0];
        UpdateStaticPose();
        SupportedMessagesChanged(owner->GetSupportedMessages());
        return;
    }

    // Mode 0 needs no hull. Any other mode asks the subclass for one, and mode 2 also turns on the
    // flag for dynamic against dynamic shapes.
    const int mode = body->GetCollisionDetectionMode();
    if (mode != 0)
    {
        if (mode == 2)
            desc.flags |= kNxShapeDynamicDynamicCCD;
        desc.ccdSkeleton = CreateCCDSkeleton(0.5f);
    }
    NxActor* actor = body->EnsureActor();
    Transform* bodyTransform = BodyTransform(*body);
    NxPose pose;
    // Three ways to end without a shape: no actor or transform, a pose that is not finite, or a
    // kit that refuses the shape. All of them fall through to the hull cleanup below.
    if (!actor || !bodyTransform)
        ErrorStringObject(kNoActor, GetInstanceID());
    else if (GetRelativeToBodyPose(*own, *bodyTransform, pose))
    {
        desc.localPose = pose;
        m_Shape = actor->createShape(desc);
    }
    // A hull no shape took would be lost.
    if (!m_Shape && desc.ccdSkeleton)
        GetPhysicsSDK()->releaseCCDSkeleton(*desc.ccdSkeleton);
    // The new shape changes the body's mass distribution, but only if it was really added.
    if (m_Shape)
        body->UpdateMassDistribution();
}

// Takes the body's scale out of the result: for an unrotated body at (10, 0, 0) with scale 3, a
// world position of (12, 1, 0) gives (2, 1, 0). When a value is not finite, pose is left as the
// caller had it.
bool Collider::RelativeToBody(Transform& body, const Vector3f& position, const Quaternionf& rotation, NxPose& pose)
{
    Matrix4x4f placed;
    placed.SetTR(position, rotation);
    Matrix4x4f relative;
    MultiplyMatrices3x4(body.GetWorldToLocalMatrixNoScale(), placed, relative);
    relative.Get(3, 0) = relative.Get(3, 1) = relative.Get(3, 2) = 0.0f;
    bool finite = Finite(relative.Get(3, 3));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            finite = finite && Finite(relative.Get(row, column));
    if (!finite)
    {
        ErrorString(kNotFinite);
        return false;
    }
    pose.position = ToKit(relative.GetPosition());
    pose.rotation = ToKit(Matrix4x4ToQuaternion(relative));
    return true;
}

bool Collider::GetRelativeToBodyPose(Transform& own, Transform& body, NxPose& pose) const
{
    // On the body's own object the offset is identity by definition; returning it directly avoids
    // rounding errors from multiplying a matrix by its inverse.
    if (&own == &body)
    {
        pose = NxPose();
        return true;
    }
    Vector3f position;
    Quaternionf rotation;
    own.GetPositionAndRotation(position, rotation);
    return RelativeToBody(body, position, rotation, pose);
}

// The variant for shapes whose centre is offset from the transform: the centre is first carried to
// world space, the rotation is the transform's own.
bool Collider::GetRelativeToBodyPoseWithCenter(Transform& own, Transform& body, const Vector3f& center,
                                               NxPose& pose) const
{
    return RelativeToBody(body, own.TransformPoint(center), own.GetRotation(), pose);
}

void Collider::UpdateStaticPose()
{
    Transform* own = GetOwnTransform();
    if (!m_Shape || !own)
        return;
    Vector3f position;
    Quaternionf rotation;
    own->GetPositionAndRotation(position, rotation);
    m_Shape->setGlobalPose(NxPose{ToKit(position), ToKit(rotation)});
}

void Collider::SetGlobalPoseWithCenter(const Vector3f& center)
{
    Transform* own = GetOwnTransform();
    if (m_Shape && own)
        m_Shape->setGlobalPose(NxPose{ToKit(own->TransformPoint(center)), ToKit(own->GetRotation())});
}

// The pointer is cleared first, so a second call finds nothing to do and the collider no longer
// offers the shape while it is being torn down.
void Collider::ReleaseShape()
{
    NxShape* shape = m_Shape;
    m_Shape = nullptr;
    // Without a scene the kit took every shape with it.
    if (!shape || !GetPhysicsSDK())
        return;
    // The hull and the actor are read from the shape now, because the shape is gone after the
    // release below.
    NxCCDSkeleton* skeleton = shape->getCCDSkeleton();
    NxActor& actor = shape->getActor();
    // User data marks a body's actor, which other colliders may share, so only this shape leaves
    // it. A static actor was made for this shape and goes with it.
    if (actor.userData())
        actor.releaseShape(*shape);
    else
        actor.getScene().releaseActor(actor);
    // The hull is freed after the shape that refers to it, not before.
    if (skeleton)
        GetPhysicsSDK()->releaseCCDSkeleton(*skeleton);
}

void Collider::RebuildShape()
{
    if (!m_Shape)
        return;
    ReleaseShape();
    BuildShape(nullptr);
}

Vector2f Collider::GetRaycastTextureCoord(const Vector2f&, const Vector3f&, int, int) const
{
    return Vector2f(0.0f, 0.0f);
}

Vector2f GetRaycastHitTextureCoord(Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                   int triangleIndex, int uvSet)
{
    return collider ? collider->GetRaycastTextureCoord(barycentric, point, triangleIndex, uvSet) : Vector2f(0.0f, 0.0f);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // CreateShapeIfNeeded reads the flag, so it is stored first. When disabling, the release takes
    // effect and the creation does nothing.
    m_Enabled = enabled;
    ReleaseShape();
    CreateShapeIfNeeded();
}

// A reference that resolves to nothing, or a material whose index is not above 0, gives index 0.
uint16_t Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = dynamic_cast<PhysicMaterial*>(Object::IDToPointer(m_Material.GetInstanceID()));
    return material && material->GetMaterialIndex() > 0 ? static_cast<uint16_t>(material->GetMaterialIndex()) : 0;
}

PhysicMaterial* Collider::GetMaterialInstance()
{
    PhysicMaterial* current = dynamic_cast<PhysicMaterial*>(Object::IDToPointer(m_Material.GetInstanceID()));
    PhysicMaterial* instance = PhysicMaterial::GetInstantiatedMaterial(current, *this);
    // The new reference is stored only if a different material came back; when the current one is
    // already this collider's own, nothing is reassigned.
    if (instance && instance != current)
    {
        PPtr<PhysicMaterialReference> reference;
        reference.SetInstanceID(instance->GetInstanceID());
        SetMaterial(reference);
    }
    return instance;
}

void Collider::SetMaterial(PPtr<PhysicMaterialReference> material)
{
    if (!SupportsMaterial())
        ErrorStringObject(std::string("Setting the Material property is not supported for Colliders of type ") +
                              ClassRegistry::ClassIdToName(GetClassID()) + ".",
                          GetInstanceID());
    m_Material = material;
    if (m_Shape)
        m_Shape->setMaterial(GetMaterialIndex());
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (!m_Shape)
        return;
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    const bool hitsTriggers = !manager || manager->GetRaycastsHitTriggers();
    m_Shape->setFlag(kNxTriggerEnable, trigger);
    // Both flags are written every time, so turning the trigger off also makes the shape visible
    // to rays again. With trigger on and rays ignoring triggers the flag is set; in the other
    // three cases it is cleared.
    m_Shape->setFlag(kNxShapeDisableRaycasting, trigger && !hitsTriggers);
    UpdateBodyMass();
}

void Collider::UpdateLayer()
{
    if (Orvun::GameObject* owner = GetGameObject(); m_Shape && owner)
        m_Shape->setGroup(static_cast<uint16_t>(owner->GetLayer()));
}

void Collider::ForceRecreate()
{
    if (IsOwnerActive() && m_Enabled)
        BuildShape(nullptr);
}

// The contact report group belongs to the actor. A body's actor is shared, so a collider sets the
// group only on its own static one.
void Collider::SupportedMessagesChanged(uint32_t mask)
{
    if (!m_Shape || GetAttachedRigidbody())
        return;
    m_Shape->getActor().setGroup(ContactReportGroup(mask));
}

// The base reacts only to a new parent, and only if the nearest active body is now another one.
// Moving between two parents under the same body keeps the shape.
void Collider::OnTransformMoved(uint32_t mask)
{
    if (!m_Shape || !(mask & kParentChanged))
        return;
    if (FindNewAttachedRigidbody(nullptr) != GetAttachedRigidbody())
        RebuildShape();
}

void Collider::MoveShapeWithTransform(uint32_t mask)
{
    // The qualified call runs the base check rather than an override, which may itself be the
    // caller and would recurse. It can rebuild the shape, so m_Shape is tested again below.
    Collider::OnTransformMoved(mask);
    Transform* own = GetOwnTransform();
    if (!m_Shape || !own)
        return;
    if (PhysicsBody* body = GetAttachedRigidbody())
    {
        NxPose pose;
        Transform* bodyTransform = BodyTransform(*body);
        // If no finite pose can be made, the shape keeps its last local pose.
        if (bodyTransform && GetRelativeToBodyPose(*own, *bodyTransform, pose))
            m_Shape->setLocalPose(pose);
        // A collider on the body's own object keeps its offset when the object moves, so the mass
        // needs refreshing only for a child collider or after a change of scale or centre.
        if (body->GetBodyComponent().GetGameObject() != GetGameObject() || (mask & (kScaleChanged | kCenterChanged)))
            UpdateBodyMass();
    }
    else
        UpdateStaticPose();
    if (mask & kScaleChanged)
        OnScaleChanged();
}

void Collider::UpdateBodyMass()
{
    if (PhysicsBody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

// An attached body implies a shape, so m_Shape is not tested separately. The old hull is freed
// only after the shape has been given the new one, so the shape never points to a freed hull.
void Collider::UpdateCCDSkeleton()
{
    PhysicsBody* body = GetAttachedRigidbody();
    if (!body || body->GetCollisionDetectionMode() == 0)
        return;
    NxCCDSkeleton* previous = m_Shape->getCCDSkeleton();
    m_Shape->setCCDSkeleton(CreateCCDSkeleton(0.5f));
    if (previous)
        GetPhysicsSDK()->releaseCCDSkeleton(*previous);
}

// The mesh description only points at the caller's arrays, so they must stay alive until this
// returns. Gives null when the SDK is not there.
NxCCDSkeleton* Collider::CreateHull(const Vector3f* vertices, int vertexCount, const uint32_t* triangles,
                                    int triangleCount)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (!sdk)
        return nullptr;
    NxSimpleTriangleMesh mesh;
    mesh.numVertices = static_cast<uint32_t>(vertexCount);
    mesh.numTriangles = static_cast<uint32_t>(triangleCount);
    mesh.points = vertices;
    mesh.triangles = triangles;
    return sdk->createCCDSkeleton(mesh);
}

AABB Collider::GetWorldBounds() const
{
    if (!m_Shape)
    {
        Transform* own = GetOwnTransform();
        return AABB(own ? own->GetPosition() : Vector3f(), Vector3f());
    }
    NxBounds3 bounds;
    // Starts as an inverted, empty box, with the minimum above the maximum, so that the first
    // point merged into it would define both corners.
    bounds.min = NxVec3{FLT_MAX, FLT_MAX, FLT_MAX};
    bounds.max = NxVec3{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    m_Shape->getWorldBounds(bounds);
    return AABB(AABBMinMax(FromKit(bounds.min), FromKit(bounds.max)));
}

void Collider::ClosestPointOnBounds(const Vector3f& position, Vector3f& point, float& sqrDistance) const
{
    sqrDistance = kInfinity;
    if (!m_Shape)
    {
        // Without a shape the transform's position stands in for the box: at (0, 3, 4), seen from
        // the origin, the squared distance is 25.
        Transform* own = GetOwnTransform();
        point = own ? own->GetPosition() : Vector3f();
        sqrDistance = SqrMagnitude(point - position);
        return;
    }
    ClosestPointOnAABB(position, GetWorldBounds(), point, sqrDistance);
}

bool Collider::Raycast(const Ray& ray, float distance, RaycastHit& hit) const
{
    if (!m_Shape || !IsFiniteVector(ray.origin) || std::isnan(distance))
        return false;
    // The kit gets the largest finite float in place of infinity. NaN was turned away above, and
    // on any miss hit is left untouched.
    if (distance == kInfinity)
        distance = FLT_MAX;
    NxRaycastHit kitHit;
    if (!m_Shape->raycast(NxRay{ToKit(ray.origin), ToKit(ray.direction)}, distance, kitHit))
        return false;
    ConvertKitHit(kitHit, hit);
    return true;
}
