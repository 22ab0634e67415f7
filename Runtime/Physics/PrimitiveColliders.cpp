/*
 * Builds the kit shapes of box, sphere, capsule and ray colliders from their stored sizes and the
 * transform's world scale, and keeps them up to date. BuildShape releases the old shape, fills a
 * descriptor and passes it to CreateShapeFromDesc. The size and center setters store the value
 * first and then update the kit only if a shape exists, so a collider can be edited before it has
 * one. World sizes are computed anew from the fields and the scale at each use. The OnScaleChanged
 * methods use m_Shape directly and must be called only while there is one.
 */
#include "Runtime/Physics/PrimitiveColliders.h"

#include <algorithm>
#include <cmath>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
// The floor for world sizes, so that a scale of zero does not yield a shape of size zero.
constexpr float kMinimumSize = 0.00001f;
// Sine and cosine of 45 degrees, the half angle that a quaternion for a 90 degree turn is made of.
constexpr float kQuarterTurn = 0.70710677f;
// A half turn about x, which turns a capsule's own y axis to -y.
const Quaternionf kHalfTurnX(1.0f, 0.0f, 0.0f, -4.371139e-08f);
constexpr int kVectorFlags = kMetaFlagVectorValueType;
constexpr int kSizeFlags = kMetaFlagScriptField;

// Without a game object or transform the scale counts as 1, so the world size equals the stored
// size.
Vector3f LossyScale(const Collider& collider)
{
    Orvun::GameObject* gameObject = collider.GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    return transform ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}

// Unlike LossyScale this has no fallback: the collider must have a game object with a transform.
Transform& TransformOf(const Collider& collider) { return *collider.GetGameObject()->GetTransform(); }

// The local bounds the game object's renderer or mesh gives, if any.
bool LocalBounds(const Collider& collider, AABB& bounds)
{
    Orvun::GameObject* gameObject = collider.GetGameObject();
    return gameObject && CalculateLocalAABB(*gameObject, bounds);
}

// Maxima that keep a NaN, so that a broken scale reaches the descriptor check and is refused.
float Larger(float a, float b) { return (a > b || std::isnan(a)) ? a : b; }
// A value of 0 becomes 0.00001, while a NaN passes through unchanged.
float AtLeastMinimum(float value) { return Larger(value, kMinimumSize); }
// The scale across the capsule's length, with the sign dropped: (2, 5, -3) gives 3.
float SideScale(const Vector3f& s) { return Larger(std::fabs(s.x), std::fabs(s.z)); }

// Kit capsule descriptors lie along y; the collider's pose turns them.
NxShapeDesc CapsuleDesc(float radius, float height)
{
    NxShapeDesc desc;
    desc.type = kNxShapeCapsule;
    desc.radius = radius;
    desc.height = height;
    desc.axis = 1;
    return desc;
}

// Moves the whole actor and not just the shape, so it is meant for a collider without a rigidbody;
// a body's actor would be dragged along. A null shape is ignored.
void MoveStaticActor(NxShape* shape, const Vector3f& position, const Quaternionf& rotation)
{
    if (!shape)
        return;
    shape->getActor().setGlobalPosition(ToKit(position));
    shape->getActor().setGlobalOrientationQuat(ToKit(rotation));
}
}  // namespace

// BoxCollider

template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", kSizeFlags | kVectorFlags);
    transfer.Transfer(m_Center, "m_Center", kVectorFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void BoxCollider::ResetDefaults()
{
    // Sets the fields only. Reset below goes through the setters, which also bring a live shape up
    // to date.
    Super::ResetDefaults();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f();
}

void BoxCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    if (LocalBounds(*this, bounds))
    {
        // Bounds store half sizes: an extent of (1, 2, 0.5) gives a box of (2, 4, 1).
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetSize(Vector3f(1.0f, 1.0f, 1.0f));
    SetCenter(Vector3f());
}

void BoxCollider::OnLoaded(int mode)
{
    // Loading may have changed the fields beneath a live shape. Sending each through its own
    // setter brings the kit in line; without a shape there is nothing to update yet.
    if (m_Shape)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::OnLoaded(mode);
}

// Half the scaled size, as the kit expects. Abs undoes a mirrored scale: size (2, 2, 2) at scale
// (1, -3, 1) gives (1, 3, 1).
Vector3f BoxCollider::GetWorldExtents() const { return Abs(Scale(LossyScale(*this), m_Size) * 0.5f); }

void BoxCollider::BuildShape(PhysicsBody* ignore)
{
    ReleaseShape();
    NxShapeDesc desc;
    desc.type = kNxShapeBox;
    desc.dimensions = ToKit(GetWorldExtents());
    CreateShapeFromDesc(desc, true, ignore);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // Stored first, because GetWorldExtents below reads the field. Mass and skeleton follow the
    // new dimensions and are updated after them.
    m_Size = size;
    if (!m_Shape)
        return;
    m_Shape->setDimensions(ToKit(GetWorldExtents()));
    UpdateBodyMass();
    UpdateCCDSkeleton();
}

// The center is part of the shape's pose, not of its dimensions, so a change is handled as if the
// transform had moved.
void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        OnTransformMoved(kCenterChanged | kPositionChanged | kRotationChanged);
}

void BoxCollider::OnScaleChanged()
{
    m_Shape->setDimensions(ToKit(GetWorldExtents()));
    UpdateCCDSkeleton();
}

bool BoxCollider::GetRelativeToBodyPose(Transform& own, Transform& body, NxPose& pose) const
{
    return GetRelativeToBodyPoseWithCenter(own, body, m_Center, pose);
}

NxCCDSkeleton* BoxCollider::CreateCCDSkeleton(float shrink) const
{
    const Vector3f e = GetWorldExtents() * shrink;
    // The index tells the corner: 4 to 7 have negative x, bit 2 means positive y and bit 1
    // positive z. Index 6 = 4 + 2 is thus (-x, +y, -z). The triangle table relies on this order.
    const Vector3f vertices[] = {{e.x, -e.y, -e.z}, {e.x, -e.y, e.z},  {e.x, e.y, -e.z},  {e.x, e.y, e.z},
                                 {-e.x, -e.y, -e.z}, {-e.x, -e.y, e.z}, {-e.x, e.y, -e.z}, {-e.x, e.y, e.z}};
    // Two triangles for each of the six faces; the first two, 0 1 3 and 0 3 2, cover the +x face.
    static const uint32_t kTriangles[] = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                          4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6};
    return CreateHull(vertices, 8, kTriangles, 12);
}

// SphereCollider

template <class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", kSizeFlags);
    transfer.Transfer(m_Center, "m_Center", kVectorFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void SphereCollider::ResetDefaults()
{
    Super::ResetDefaults();
    m_Radius = 0.5f;
    m_Center = Vector3f();
}

void SphereCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    if (LocalBounds(*this, bounds))
    {
        // The largest half size becomes the radius: an extent of (1, 2, 0.5) gives 2. The sphere
        // reaches the farthest faces, but corners of the bounds may stick out.
        SetRadius(std::max(bounds.m_Extent.x, std::max(bounds.m_Extent.y, bounds.m_Extent.z)));
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f());
}

void SphereCollider::OnLoaded(int mode)
{
    if (m_Shape)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::OnLoaded(mode);
}

float SphereCollider::GetWorldRadius() const
{
    const Vector3f s = Abs(LossyScale(*this));
    // A sphere cannot be stretched, so the largest axis scale decides: radius 0.5 at scale (1, -4,
    // 2) gives 2.
    return AtLeastMinimum(std::fabs(m_Radius * Larger(s.x, Larger(s.y, s.z))));
}

void SphereCollider::BuildShape(PhysicsBody* ignore)
{
    ReleaseShape();
    NxShapeDesc desc;
    desc.type = kNxShapeSphere;
    desc.radius = GetWorldRadius();
    CreateShapeFromDesc(desc, true, ignore);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!m_Shape)
        return;
    m_Shape->setRadius(GetWorldRadius());
    UpdateBodyMass();
    UpdateCCDSkeleton();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        OnTransformMoved(kCenterChanged | kPositionChanged | kRotationChanged);
}

void SphereCollider::OnScaleChanged()
{
    m_Shape->setRadius(GetWorldRadius());
    UpdateCCDSkeleton();
}

// Rotation does not alter a sphere's bounds, so the transformed center and the world radius are
// enough. Without a shape the base class answers.
AABB SphereCollider::GetWorldBounds() const
{
    if (!m_Shape)
        return Super::GetWorldBounds();
    const float r = GetWorldRadius();
    return AABB(TransformOf(*this).TransformPoint(m_Center), Vector3f(r, r, r));
}

bool SphereCollider::GetRelativeToBodyPose(Transform& own, Transform& body, NxPose& pose) const
{
    return GetRelativeToBodyPoseWithCenter(own, body, m_Center, pose);
}

NxCCDSkeleton* SphereCollider::CreateCCDSkeleton(float shrink) const
{
    const float a = GetWorldRadius() * shrink;
    // An octahedron with its corners on the shrunken sphere: 0 is the bottom, 1 to 4 the ring
    // around the middle and 5 the top. Four triangles join the ring to each tip.
    const Vector3f vertices[] = {{0, -a, 0}, {-a, 0, 0}, {0, 0, -a}, {a, 0, 0}, {0, 0, a}, {0, a, 0}};
    static const uint32_t kTriangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    return CreateHull(vertices, 6, kTriangles, 8);
}

// CapsuleCollider

template <class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", kSizeFlags);
    transfer.Transfer(m_Height, "m_Height", kSizeFlags);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center", kVectorFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::ResetDefaults()
{
    Super::ResetDefaults();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f();
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    if (LocalBounds(*this, bounds))
    {
        // Fits a capsule standing along y: the wider of x and z gives the radius and the doubled y
        // the whole height. An extent of (1, 2, 0.5) becomes radius 1 and height 4.
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(bounds.m_Extent.y * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetHeight(1.0f);
    SetCenter(Vector3f());
}

void CapsuleCollider::OnLoaded(int mode)
{
    if (m_Shape)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        OnTransformMoved(kCenterChanged);
    }
    Super::OnLoaded(mode);
}

float CapsuleCollider::GetWorldRadius() const
{
    return AtLeastMinimum(m_Radius * SideScale(LossyScale(*this)));
}

// m_Height covers the whole capsule with its round ends, while the kit wants just the cylinder
// between them, so one scaled radius is taken off at each end. Height 4 and radius 0.5 at scale
// (2, 1, 2) leave 4 - 2 * 0.5 * 2 = 2. The default height 1 and radius 0.5 leave 0, which is
// raised to the minimum: practically a sphere.
float CapsuleCollider::GetWorldCylinderHeight() const
{
    const Vector3f s = LossyScale(*this);
    const float whole = AtLeastMinimum(std::fabs(m_Height * s.y));
    return AtLeastMinimum(whole - 2.0f * m_Radius * SideScale(s));
}

void CapsuleCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    Transform& own = TransformOf(*this);
    position = own.TransformPoint(m_Center);
    // The kit capsule lies along its own y axis. Direction 0 turns that axis onto x and 2 onto z.
    // Any other value gets the half turn, which keeps it along y, since a capsule looks the same
    // upside down.
    Quaternionf turn = kHalfTurnX;
    if (m_Direction == 0)
        turn = Quaternionf(0.0f, 0.0f, kQuarterTurn, kQuarterTurn);
    else if (m_Direction == 2)
        turn = Quaternionf(kQuarterTurn, 0.0f, 0.0f, kQuarterTurn);
    // The turn stands on the right so that it acts first, in the collider's own space, before the
    // transform's rotation.
    rotation = own.GetRotation() * turn;
}

void CapsuleCollider::BuildShape(PhysicsBody* ignore)
{
    ReleaseShape();
    NxShapeDesc desc = CapsuleDesc(GetWorldRadius(), GetWorldCylinderHeight());
    CreateShapeFromDesc(desc, true, ignore);
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!m_Shape)
        return;
    m_Shape->setRadius(GetWorldRadius());
    UpdateBodyMass();
    UpdateCCDSkeleton();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (!m_Shape)
        return;
    m_Shape->setHeight(GetWorldCylinderHeight());
    UpdateBodyMass();
    UpdateCCDSkeleton();
}

void CapsuleCollider::SetDirection(int direction)
{
    // The direction changes neither radius nor height, only the pose from GetWorldPose, so it
    // takes the route of a moved transform.
    m_Direction = direction;
    OnTransformMoved(kCenterChanged);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        OnTransformMoved(kCenterChanged | kPositionChanged | kRotationChanged);
}

void CapsuleCollider::OnScaleChanged()
{
    // Both sizes are set again, because the cylinder height depends on the sideways scale as well
    // as on y.
    m_Shape->setRadius(GetWorldRadius());
    m_Shape->setHeight(GetWorldCylinderHeight());
    UpdateCCDSkeleton();
}

AABB CapsuleCollider::GetWorldBounds() const
{
    if (!m_Shape)
        return Super::GetWorldBounds();
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    // Half the cylinder's axis in world space; its absolute value plus the radius on each axis
    // encloses both round ends. Cylinder height 2 and radius 0.5 along world x give half sizes of
    // (1.5, 0.5, 0.5).
    const Vector3f half = RotateVectorByQuat(rotation, Vector3f(0.0f, GetWorldCylinderHeight() * 0.5f, 0.0f));
    const float r = GetWorldRadius();
    return AABB(position, Abs(half) + Vector3f(r, r, r));
}

// The collider's own transform is not needed as a parameter, since GetWorldPose finds it. Going by
// the world pose brings in the turn for m_Direction.
bool CapsuleCollider::GetRelativeToBodyPose(Transform&, Transform& body, NxPose& pose) const
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    return RelativeToBody(body, position, rotation, pose);
}

// The actor has to carry the direction's turn in its orientation, because the descriptor itself
// lies along y whatever m_Direction says.
void CapsuleCollider::UpdateStaticPose()
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    MoveStaticActor(m_Shape, position, rotation);
}

NxCCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float shrink) const
{
    const float a = GetWorldRadius() * shrink;
    const float b = GetWorldCylinderHeight() * shrink;
    const Vector3f vertices[] = {{0, -(a + b), 0}, {-a, -b, 0}, {0, -b, -a}, {a, -b, 0}, {0, -b, a},
                                 {-a, b, 0},       {0, b, -a},  {a, b, 0},   {0, b, a},  {0, a + b, 0}};
    // Four triangles close the tip at vertex 0, eight join the ring 1 to 4 with the ring 5 to 8,
    // and four close the tip at 9. Reordering the vertices breaks this table.
    static const uint32_t kTriangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3,
                                          3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8};
    return CreateHull(vertices, 10, kTriangles, 16);
}

// RaycastCollider

template <class TransferFunction>
void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center", kSizeFlags | kVectorFlags);
    transfer.Transfer(m_Length, "m_Length", kSizeFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

void RaycastCollider::ResetDefaults()
{
    Super::ResetDefaults();
    m_Length = 1.0f;
    m_Center = Vector3f();
}

void RaycastCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    if (LocalBounds(*this, bounds))
    {
        SetLength(bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
        return;
    }
    SetLength(1.0f);
    SetCenter(Vector3f());
}

void RaycastCollider::OnLoaded(int mode)
{
    if (m_Shape)
    {
        SetCenter(m_Center);
        SetLength(m_Length);
    }
    Super::OnLoaded(mode);
}

float RaycastCollider::GetWorldLength() const
{
    return AtLeastMinimum(std::fabs(LossyScale(*this).y * m_Length));
}

void RaycastCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    Transform& own = TransformOf(*this);
    // The shape's middle sits half a length below the center in local space, before scaling:
    // center y 1 and length 2 put it at y 0.
    position = own.TransformPoint(Vector3f(m_Center.x, m_Center.y - m_Length * 0.5f, m_Center.z));
    // The half turn points the shape's own y axis down the collider's -y.
    rotation = own.GetRotation() * kHalfTurnX;
}

void RaycastCollider::BuildShape(PhysicsBody* ignore)
{
    ReleaseShape();
    // The ray is a capsule of almost no thickness, with a wider 0.05 for triggers. The trigger
    // flag is read only here, so the radius follows a change of it once the shape is built again.
    NxShapeDesc desc = CapsuleDesc(m_IsTrigger ? 0.05f : kMinimumSize, GetWorldLength());
    desc.capsuleFlags = kNxSweptShape;
    CreateShapeFromDesc(desc, true, ignore);
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        OnTransformMoved(kPositionChanged | kRotationChanged);
}

void RaycastCollider::SetLength(float length)
{
    m_Length = length;
    if (m_Shape)
        m_Shape->setHeight(GetWorldLength());
}

void RaycastCollider::OnScaleChanged() { m_Shape->setHeight(GetWorldLength()); }

// The pose is refreshed whatever the mask says; only the size depends on its scale bit. On a
// rigidbody the shape gets a new local pose, or keeps the old one if none can be computed; without
// a body the static actor moves. The early return also protects OnScaleChanged, which uses m_Shape
// unchecked.
void RaycastCollider::OnTransformMoved(uint32_t mask)
{
    if (!m_Shape)
        return;
    if (PhysicsBody* body = GetAttachedRigidbody())
    {
        NxPose pose;
        Orvun::GameObject* bodyObject = body->GetBodyComponent().GetGameObject();
        if (bodyObject && GetRelativeToBodyPose(TransformOf(*this), *bodyObject->GetTransform(), pose))
            m_Shape->setLocalPose(pose);
    }
    else
        UpdateStaticPose();
    if (mask & kScaleChanged)
        OnScaleChanged();
}

// Based on GetWorldPose, so the downward half turn and the half-length offset carry over into the
// body's space.
bool RaycastCollider::GetRelativeToBodyPose(Transform&, Transform& body, NxPose& pose) const
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    return RelativeToBody(body, position, rotation, pose);
}

void RaycastCollider::UpdateStaticPose()
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    MoveStaticActor(m_Shape, position, rotation);
}
