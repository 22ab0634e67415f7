/*
 * Keeps one collision shape in two forms, a descriptor and the Bullet shape built from it, and
 * answers geometric queries about it. A change is written to the descriptor first; a new size then
 * rebuilds the Bullet shape, and a new size, local pose or trigger state has the actor rebuild its
 * shapes. Queries work out the world pose afresh from the actor's pose and the local pose. Rays
 * against boxes, spheres, capsules and hulls are solved by formula in the shape's own frame, while
 * meshes and height fields go through Bullet's triangle walks. Overlap tests measure the distance
 * between unrounded cores and compare it with the summed radii.
 */
#include "Kits/Physics/NxShape.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "Kits/Physics/HeightFieldShape.h"
#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxMeshes.h"
#include "Kits/Physics/NxScene.h"

using namespace PhysicsKit;

namespace
{
// Bullet pads a hull by its margin; a thin one keeps contacts close to the cooked points.
constexpr float kHullMargin = 0.01f;
constexpr float kMeshBoxPad = 0.01f;

// Unit vector along a local axis: 0 is X, 1 is Y, 2 is Z.
btVector3 AxisVector(int axis)
{
    btVector3 v(0, 0, 0);
    v[axis] = 1;
    return v;
}

// Component by component; the first argument is taken by value, so the caller's vector stays as it
// was.
btVector3 Lowest(btVector3 a, const btVector3& b)
{
    a.setMin(b);
    return a;
}

btVector3 Highest(btVector3 a, const btVector3& b)
{
    a.setMax(b);
    return a;
}

// First entry of a ray from outside into a sphere; false when it misses or starts inside.
bool RaySphere(const btVector3& origin, const btVector3& direction, const btVector3& centre, float radius, float& t)
{
    // Solves |m + t * direction| = radius as t² + 2bt + c = 0. The leading factor is left out, so
    // direction must have unit length. From (-5,0,0) along +X at a unit sphere in the origin: b =
    // -5, c = 24, the discriminant is 1 and the entry is at 5 - 1 = 4.
    const btVector3 m = origin - centre;
    const float b = m.dot(direction);
    const float c = m.dot(m) - radius * radius;
    if (c < 0.0f)
        return false;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f)
        return false;
    const float hit = -b - std::sqrt(discriminant);
    // The smaller root is negative when the sphere lies behind the origin, which is already known
    // not to be inside it.
    if (hit < 0.0f)
        return false;
    t = hit;
    return true;
}
}  // namespace

NxShape::NxShape(NxActor& actor, const NxShapeDesc& desc, uint32_t creationIndex)
    : m_Actor(actor), m_Desc(desc), m_CreationIndex(creationIndex)
{
    // Stored with unit length because getGlobalPose turns this rotation straight into a Bullet
    // transform, and the pose queries rely on a rigid one.
    m_Desc.localPose.rotation = Normalized(m_Desc.localPose.rotation);
    // The shape holds a reference on its mesh or height field for as long as it lives; the
    // destructor gives it back and deletes the resource when removeReference reports true.
    if (m_Desc.type == kNxShapeConvex)
        m_Desc.convexMesh->addReference();
    else if (m_Desc.type == kNxShapeMesh)
        m_Desc.triangleMesh->addReference();
    else if (m_Desc.type == kNxShapeHeightField)
        m_Desc.heightField->addReference();
    else if (m_Desc.type == kNxShapeWheel)
        m_Wheel = std::make_unique<NxWheelShape>(*this);
    rebuildBulletShape();
}

NxShape::~NxShape()
{
    // Cloth collision caches by the Bullet shape's address, so it has to forget the shape while
    // that address still belongs to it.
    m_Actor.getScene().forgetBulletShape(m_Shape);
    delete m_Shape;
    // The reference goes back after the Bullet shape is deleted, since a mesh's wrapper points at
    // the tree the mesh owns.
    if (m_Desc.type == kNxShapeConvex && m_Desc.convexMesh->removeReference())
        delete m_Desc.convexMesh;
    else if (m_Desc.type == kNxShapeMesh && m_Desc.triangleMesh->removeReference())
        delete m_Desc.triangleMesh;
    else if (m_Desc.type == kNxShapeHeightField && m_Desc.heightField->removeReference())
        delete m_Desc.heightField;
}

// Replaces m_Shape with one built from the current descriptor, so its address changes. The size
// setters therefore call the actor's rebuildShapes straight afterwards.
void NxShape::rebuildBulletShape()
{
    if (m_Shape)
        m_Actor.getScene().forgetBulletShape(m_Shape);
    delete m_Shape;
    switch (m_Desc.type)
    {
    case kNxShapeBox:
        // Bullet takes half extents here, as the descriptor stores them.
        m_Shape = new btBoxShape(ToBullet(m_Desc.dimensions));
        break;
    case kNxShapeSphere:
    case kNxShapeWheel:  // a wheel's shape is never simulated: only its size is read
        m_Shape = new btSphereShape(m_Desc.radius);
        break;
    case kNxShapeCapsule:
        // Height is the distance between the centres of the two caps, without the caps themselves.
        // An axis other than 0 or 2 gives a capsule along Y.
        if (m_Desc.axis == 0)
            m_Shape = new btCapsuleShapeX(m_Desc.radius, m_Desc.height);
        else if (m_Desc.axis == 2)
            m_Shape = new btCapsuleShapeZ(m_Desc.radius, m_Desc.height);
        else
            m_Shape = new btCapsuleShape(m_Desc.radius, m_Desc.height);
        break;
    case kNxShapeConvex:
    {
        const std::vector<NxVec3>& points = m_Desc.convexMesh->getVertices();
        // Bullet copies the points, stepping by the size of NxVec3. The mesh must have at least
        // one vertex, as the address of the first is taken.
        auto* hull = new btConvexHullShape(&points[0].x, static_cast<int>(points.size()), sizeof(NxVec3));
        hull->setMargin(kHullMargin);
        m_Shape = hull;
        break;
    }
    case kNxShapeMesh:
        // A wrapper of its own carries this shape's pointer; the tree stays the mesh's.
        m_Shape = new btScaledBvhTriangleMeshShape(m_Desc.triangleMesh->bulletShape(), btVector3(1, 1, 1));
        break;
    case kNxShapeHeightField:
        m_Shape = new HeightFieldShape(m_Desc);
        break;
    }
    // The user pointer leads from a Bullet shape back to this object, and the two indices carry
    // group and material. setGroup and setMaterial write these indices as well as the descriptor,
    // so the two copies agree without a rebuild.
    m_Shape->setUserPointer(this);
    m_Shape->setUserIndex(m_Desc.group);
    m_Shape->setUserIndex2(m_Desc.materialIndex);
}

void NxShape::setMaterial(uint16_t index)
{
    m_Desc.materialIndex = index;
    m_Shape->setUserIndex2(index);
}

// Only a height field looks the material up by face; for the other types the face number is
// ignored and the shape's one material is returned.
uint16_t NxShape::getFaceMaterial(uint32_t face) const
{
    if (m_Desc.type == kNxShapeHeightField)
        return static_cast<const HeightFieldShape*>(m_Shape)->getFaceMaterial(face);
    return m_Desc.materialIndex;
}

void NxShape::setFlag(uint32_t flag, bool value)
{
    // A wheel is never a trigger.
    if (m_Wheel)
        flag &= ~kNxTriggerEnable;
    // The trigger state is compared before and after, because only a change of it needs the
    // actor's shapes rebuilt. Setting a bit that is already set, or changing just another bit,
    // alters the descriptor and nothing else.
    const bool wasTrigger = isTrigger();
    m_Desc.flags = value ? (m_Desc.flags | flag) : (m_Desc.flags & ~flag);
    if (wasTrigger != isTrigger())
        m_Actor.rebuildShapes();
}

bool NxShape::setGroup(uint16_t group)
{
    if (group >= kNxGroupCount)
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxShape::setGroup: the group must be below 32");
        return false;
    }
    m_Desc.group = group;
    m_Shape->setUserIndex(group);
    // The scene remembers touch results for pairs at rest. Without a new stamp, such a pair would
    // keep the answer found under the old group.
    m_Actor.getScene().touchFiltersChanged();
    return true;
}

bool NxShape::setLocalPose(const NxPose& pose)
{
    if (!IsUsablePose(pose))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxShape::setLocalPose: the pose is not finite");
        return false;
    }
    // The pose is relative to the actor. The actor rebuilds its shapes because the Bullet shape
    // itself holds no placement.
    m_Desc.localPose = NxPose{pose.position, Normalized(pose.rotation)};
    m_Actor.rebuildShapes();
    return true;
}

NxPose NxShape::getGlobalPose() const
{
    // The local pose is applied first, then the actor's. Nothing is cached, so the result follows
    // the actor without any update call.
    return FromBullet(ToBullet(m_Actor.getGlobalPose()) * ToBullet(m_Desc.localPose));
}

bool NxShape::setGlobalPose(const NxPose& pose)
{
    if (!IsUsablePose(pose))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxShape::setGlobalPose: the pose is not finite");
        return false;
    }
    const btTransform world = ToBullet(NxPose{pose.position, Normalized(pose.rotation)});
    // Takes the actor's pose out of the wanted one: with an unrotated actor at x = 10 and a target
    // of x = 12, the local pose becomes x = 2. The actor does not move, and setLocalPose does the
    // storing and rebuilding.
    return setLocalPose(FromBullet(ToBullet(m_Actor.getGlobalPose()).inverse() * world));
}

void NxShape::setCCDSkeleton(NxCCDSkeleton* skeleton)
{
    // Just the pointer is stored: unlike the meshes, the skeleton gets no reference here and none
    // is dropped in the destructor.
    m_Desc.ccdSkeleton = skeleton;
    m_Actor.applyContinuousCollision();
}

namespace
{
// The distance between the cores of two convex shapes (a point, a segment or a box without
// rounding) against the sum of their radii: each test builds its own Bullet shapes, so threads
// never share them.
bool CoresWithin(const btConvexShape& a, const btTransform& poseA, float radiusA, const btConvexShape& b,
                 const btTransform& poseB, float radiusB)
{
    // Distance works without Bullet's margins, so a capsule counts as its segment and a sphere as
    // its centre. Rounding enters through the two radii alone.
    btGjkEpaSolver2::sResults results;
    if (!btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, poseB.getOrigin() - poseA.getOrigin(), results))
        return true;  // the cores intersect
    // Touching exactly counts: cores 1.5 apart with radii 1 and 0.5 overlap.
    return results.distance <= radiusA + radiusB;
}

// The capsule's core as a Bullet capsule along Y placed between its end points.
btTransform SegmentPose(const btVector3& p0, const btVector3& p1)
{
    // Turns Y onto the segment and centres the pose on it: ends (0,0,0) and (4,0,0) give the
    // origin (2,0,0) with Y pointing along X. Coinciding ends have no direction to normalize, so
    // the rotation stays identity.
    const btVector3 axis = p1 - p0;
    btTransform pose(btQuaternion::getIdentity(), (p0 + p1) * 0.5f);
    if (axis.length2() > 0.0f)
    {
        btVector3 up(0, 1, 0);
        btVector3 along = axis.normalized();
        pose.setRotation(shortestArcQuatNormalize2(up, along));
    }
    return pose;
}
}  // namespace

bool NxShape::checkOverlapSphere(const NxSphere& sphere) const
{
    // A capsule whose ends coincide is a sphere; checkOverlapCapsule then uses a point as its
    // core.
    return checkOverlapCapsule(NxCapsule{sphere.center, sphere.center, sphere.radius});
}

bool NxShape::checkOverlapCapsule(const NxCapsule& capsule) const
{
    // Written as a negated comparison so that a NaN radius is turned away along with a negative
    // one.
    if (!IsFinite(capsule.p0) || !IsFinite(capsule.p1) || !(capsule.radius >= 0.0f))
        return false;
    const btVector3 p0 = ToBullet(capsule.p0);
    const btVector3 p1 = ToBullet(capsule.p1);
    // The radius of 1 has no effect on the result, since only the segment is measured; the real
    // radius is handed to CoresWithin. A segment without length is replaced by the zero-radius
    // sphere.
    btCapsuleShape query(1.0f, (p1 - p0).length());
    btSphereShape point(0.0f);
    const btConvexShape& queryCore = (p1 - p0).length2() > 0.0f ? static_cast<const btConvexShape&>(query)
                                                                 : static_cast<const btConvexShape&>(point);
    const btTransform queryPose = SegmentPose(p0, p1);
    const btTransform pose = ToBullet(getGlobalPose());
    switch (m_Desc.type)
    {
    case kNxShapeBox:
    {
        btBoxShape box(ToBullet(m_Desc.dimensions));
        // Bullet keeps a box's margin inside its extents. With the margin at zero, the core is the
        // full box and the radius on this side can be 0.
        box.setMargin(0.0f);
        return CoresWithin(queryCore, queryPose, capsule.radius, box, pose, 0.0f);
    }
    case kNxShapeSphere:
        return CoresWithin(queryCore, queryPose, capsule.radius, point, pose, m_Desc.radius);
    case kNxShapeWheel:
        // Wheels take no part in overlap tests, whatever the query's position.
        return false;
    case kNxShapeCapsule:
    {
        // The end points are taken to world space and SegmentPose builds a new pose from them, so
        // one Y capsule serves for all three axes.
        const btVector3 half = AxisVector(m_Desc.axis) * (0.5f * m_Desc.height);
        const btVector3 a = pose * -half;
        const btVector3 b = pose * half;
        btCapsuleShape core(1.0f, m_Desc.height);
        return CoresWithin(queryCore, queryPose, capsule.radius,
                           m_Desc.height > 0.0f ? static_cast<const btConvexShape&>(core)
                                                : static_cast<const btConvexShape&>(point),
                           SegmentPose(a, b), m_Desc.radius);
    }
    case kNxShapeConvex:
        // The hull's margin is not counted in the distance, so the padding used for contacts does
        // not widen the query.
        return CoresWithin(queryCore, queryPose, capsule.radius, *static_cast<const btConvexShape*>(m_Shape), pose,
                           0.0f);
    case kNxShapeMesh:
    case kNxShapeHeightField:
    {
        // Triangle by triangle in the shape's frame, over those near the capsule.
        const btTransform inverse = pose.inverse();
        // The query is moved into the shape's frame once, which spares transforming every triangle
        // to the world.
        const btTransform localQuery = inverse * queryPose;
        const btVector3 a = inverse * p0;
        const btVector3 b = inverse * p1;
        const btVector3 reach(capsule.radius, capsule.radius, capsule.radius);
        bool touching = false;
        // The search box spans both ends and grows by the radius: ends at y = 0 and y = 2 with
        // radius 0.5 search from -0.5 to 2.5.
        ForEachTriangleIn(*static_cast<const btConcaveShape*>(m_Shape), Lowest(a, b) - reach, Highest(a, b) + reach,
                          [&](const btVector3* corners, int) {
                              btTriangleShape triangle(corners[0], corners[1], corners[2]);
                              // After the first touch the remaining triangles are still visited,
                              // but the short circuit skips their distance tests.
                              touching = touching || CoresWithin(queryCore, localQuery, capsule.radius, triangle,
                                                                 btTransform::getIdentity(), 0.0f);
                          });
        return touching;
    }
    }
    return false;
}

bool NxShape::setDimensions(const NxVec3& halfExtents)
{
    // The comparisons are negated so that NaN fails them; IsFinite then turns away infinity. An
    // extent of zero is allowed.
    if (m_Desc.type != kNxShapeBox || !(halfExtents.x >= 0.0f && halfExtents.y >= 0.0f && halfExtents.z >= 0.0f) ||
        !IsFinite(halfExtents))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxShape::setDimensions: not a box, or a negative extent");
        return false;
    }
    // The order matters: rebuildBulletShape reads the size from the descriptor, and the actor must
    // rebuild last so that it picks up the new Bullet shape. setRadius and setHeight follow the
    // same steps.
    m_Desc.dimensions = halfExtents;
    rebuildBulletShape();
    m_Actor.rebuildShapes();
    return true;
}

bool NxShape::setRadius(float radius)
{
    // Zero is refused here, unlike a box extent or a capsule height: the ray tests divide by the
    // radius to get a normal.
    if (m_Desc.type == kNxShapeBox || !(radius > 0.0f) || !std::isfinite(radius))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxShape::setRadius: a box, or a radius not above 0");
        return false;
    }
    m_Desc.radius = radius;
    rebuildBulletShape();
    m_Actor.rebuildShapes();
    return true;
}

bool NxShape::setHeight(float height)
{
    // Zero height is allowed and leaves a sphere, for which the overlap test swaps the segment for
    // a point.
    if (m_Desc.type != kNxShapeCapsule || !(height >= 0.0f) || !std::isfinite(height))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxShape::setHeight: not a capsule, or a negative height");
        return false;
    }
    m_Desc.height = height;
    rebuildBulletShape();
    m_Actor.rebuildShapes();
    return true;
}

float NxShape::getVolume() const
{
    constexpr float kPi = 3.14159265f;
    const float r = m_Desc.radius;
    switch (m_Desc.type)
    {
    case kNxShapeBox:
        // The factor 8 comes from the half extents: 1, 2 and 3 make a box of 2 by 4 by 6, which is
        // 48.
        return 8.0f * m_Desc.dimensions.x * m_Desc.dimensions.y * m_Desc.dimensions.z;
    case kNxShapeSphere:
        return 4.0f / 3.0f * kPi * r * r * r;
    case kNxShapeCapsule:
        // A cylinder between the cap centres plus two half spheres: radius 1 and height 2 give
        // about 6.28 + 4.19 = 10.47.
        return kPi * r * r * m_Desc.height + 4.0f / 3.0f * kPi * r * r * r;
    case kNxShapeConvex:
        return m_Desc.convexMesh->getVolume();
    case kNxShapeMesh:
    case kNxShapeHeightField:
    case kNxShapeWheel:
        // Surfaces without a usable inside, and wheels, count as having no volume.
        return 0.0f;
    }
    return 0.0f;
}

void NxShape::getWorldBounds(NxBounds3& bounds) const
{
    const btTransform pose = ToBullet(getGlobalPose());
    const btMatrix3x3& basis = pose.getBasis();
    btVector3 extent;
    switch (m_Desc.type)
    {
    case kNxShapeConvex:
    case kNxShapeMesh:
    case kNxShapeHeightField:
    {
        btVector3 low, high;
        // Bullet's own box includes the shape's margin, so a hull's bounds reach slightly past its
        // points.
        m_Shape->getAabb(pose, low, high);
        bounds.min = FromBullet(low);
        bounds.max = FromBullet(high);
        return;
    }
    case kNxShapeBox:
        // The absolute rotation matrix gives the reach of the turned box along each world axis.
        // Half extents of 1 turned 45 degrees about Z reach 1.414 along X and Y and 1 along Z.
        extent = basis.absolute() * ToBullet(m_Desc.dimensions);
        break;
    case kNxShapeSphere:
        extent = btVector3(m_Desc.radius, m_Desc.radius, m_Desc.radius);
        break;
    case kNxShapeWheel:
    {
        // The wheel anywhere along its travel.
        const btVector3 half = basis.getColumn(1) * (0.5f * m_Desc.wheel.suspensionTravel);
        // The wheel's centre runs from the pose's origin down its local Y by the full travel, so
        // the box is centred half a travel below. Upright with travel 0.4 and radius 0.3, it spans
        // y from -0.7 to 0.3 around the origin.
        extent = half.absolute() + btVector3(m_Desc.radius, m_Desc.radius, m_Desc.radius);
        bounds.min = FromBullet(pose.getOrigin() - half - extent);
        bounds.max = FromBullet(pose.getOrigin() - half + extent);
        return;
    }
    case kNxShapeCapsule:
    {
        const btVector3 half = (basis * AxisVector(m_Desc.axis)) * (0.5f * m_Desc.height);
        // The segment's reach along each world axis, widened by the radius that surrounds it in
        // every direction.
        extent = half.absolute() + btVector3(m_Desc.radius, m_Desc.radius, m_Desc.radius);
        break;
    }
    }
    bounds.min = FromBullet(pose.getOrigin() - extent);
    bounds.max = FromBullet(pose.getOrigin() + extent);
}

bool NxShape::raycast(const NxRay& ray, float maxDistance, NxRaycastHit& hit) const
{
    const btTransform pose = ToBullet(getGlobalPose());
    const btTransform inverse = pose.inverse();
    const btVector3 origin = ToBullet(ray.origin);
    const btVector3 direction = ToBullet(ray.direction);
    const btVector3 localOrigin = inverse * origin;
    // The direction is rotated but not shifted or scaled, so a distance along the local ray is the
    // same distance along the world ray.
    const btVector3 localDirection = inverse.getBasis() * direction;
    if (isConcave())
        return raycastConcave(ray, pose, localOrigin, localDirection, maxDistance, hit);
    float t = 0.0f;
    NxVec3 localNormal;
    if (!raycastLocal(FromBullet(localOrigin), FromBullet(localDirection), maxDistance, t, localNormal))
        return false;
    // The impact is taken on the world ray itself, which avoids carrying the local point back
    // through the pose.
    hit.worldImpact = FromBullet(origin + direction * t);
    hit.worldNormal = FromBullet(pose.getBasis() * ToBullet(localNormal));
    hit.distance = t;
    hit.faceID = 0;
    hit.u = hit.v = 0.0f;
    hit.shape = const_cast<NxShape*>(this);
    return true;
}

bool NxShape::raycastLocal(const NxVec3& originIn, const NxVec3& directionIn, float maxDistance, float& t,
                           NxVec3& normal) const
{
    // The outputs t and normal are written on a hit alone. A ray that starts inside the shape does
    // not hit it.
    const btVector3 origin = ToBullet(originIn);
    const btVector3 direction = ToBullet(directionIn);
    float hit = 0.0f;
    btVector3 n;
    switch (m_Desc.type)
    {
    case kNxShapeBox:
    {
        const btVector3 half = ToBullet(m_Desc.dimensions);
        // Each axis bounds the ray between two parallel faces; the ray is in the box from the
        // latest entry to the earliest exit. With half extents of 1, a ray from (-5, 0.5, 0) along
        // +X enters at 4 and leaves at 6, and the normal is (-1, 0, 0).
        float enter = -SIMD_INFINITY, leave = SIMD_INFINITY;
        int enterAxis = -1;
        float enterSign = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            // A ray parallel to these two faces keeps its coordinate: outside them it can't hit,
            // between them this axis sets no limit. This also avoids dividing by almost zero.
            if (std::fabs(direction[i]) < 1e-12f)
            {
                if (origin[i] < -half[i] || origin[i] > half[i])
                    return false;
                continue;
            }
            float t0 = (-half[i] - origin[i]) / direction[i];
            float t1 = (half[i] - origin[i]) / direction[i];
            const float sign = direction[i] > 0.0f ? -1.0f : 1.0f;
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > enter)
            {
                enter = t0;
                enterAxis = i;
                enterSign = sign;
            }
            leave = std::min(leave, t1);
        }
        // No entry axis means a direction of practically zero length. A negative entry means the
        // origin is inside the box or the box lies behind it.
        if (enterAxis < 0 || enter > leave || enter < 0.0f)
            return false;
        hit = enter;
        n = btVector3(0, 0, 0);
        n[enterAxis] = enterSign;
        break;
    }
    case kNxShapeSphere:
        if (!RaySphere(origin, direction, btVector3(0, 0, 0), m_Desc.radius, hit))
            return false;
        n = (origin + direction * hit) / m_Desc.radius;
        break;
    case kNxShapeCapsule:
    {
        // The capsule is the union of a cylinder and two spheres; a ray from outside enters the
        // union where it first enters one of them.
        const btVector3 axis = AxisVector(m_Desc.axis);
        const float halfHeight = 0.5f * m_Desc.height;
        const float r = m_Desc.radius;
        // The point of the core segment nearest the origin decides whether the ray starts inside,
        // in which case there is no hit.
        const float along = btClamped(origin.dot(axis), -halfHeight, halfHeight);
        if ((origin - axis * along).length2() < r * r)
            return false;
        bool found = false;
        // Removing the part along the axis leaves a circle problem in the plane across it. The
        // shortened direction is no longer of unit length, hence the factor a in the quadratic.
        // When a is almost zero, the ray runs along the axis and can enter through a cap alone.
        const btVector3 o = origin - axis * origin.dot(axis);
        const btVector3 d = direction - axis * direction.dot(axis);
        const float a = d.dot(d);
        if (a > 1e-12f)
        {
            const float b = o.dot(d);
            const float c = o.dot(o) - r * r;
            const float discriminant = b * b - a * c;
            if (discriminant >= 0.0f)
            {
                const float tc = (-b - std::sqrt(discriminant)) / a;
                const float y = (origin + direction * tc).dot(axis);
                // The side counts just between the cap centres. With radius 1 and height 2 along
                // Y, a ray from (-5, 1.5, 0) along +X meets the endless cylinder at 4, but y = 1.5
                // is past 1; the upper cap gives the real entry at about 4.13.
                if (tc >= 0.0f && std::fabs(y) <= halfHeight)
                {
                    hit = tc;
                    const btVector3 p = origin + direction * tc;
                    n = (p - axis * y) / r;
                    found = true;
                }
            }
        }
        for (float end : {-halfHeight, halfHeight})
        {
            float ts;
            const btVector3 centre = axis * end;
            // A cap replaces the side or the other cap only when it is entered earlier.
            if (RaySphere(origin, direction, centre, r, ts) && (!found || ts < hit))
            {
                hit = ts;
                n = (origin + direction * ts - centre) / r;
                found = true;
            }
        }
        if (!found)
            return false;
        break;
    }
    case kNxShapeConvex:
    {
        // Clipped by the hull's planes: the ray enters where it last crosses into a plane's inside.
        float enter = -SIMD_INFINITY, leave = SIMD_INFINITY;
        bool entered = false;
        for (const NxConvexMesh::Plane& plane : m_Desc.convexMesh->getPlanes())
        {
            const btVector3 normalOfPlane = ToBullet(plane.normal);
            const float towards = normalOfPlane.dot(direction);
            // How far the origin lies behind the plane, negative when it is in front. For normal
            // (-1, 0, 0) and offset 1, an origin at x = -5 gives -4; along +X towards is -1, so
            // the crossing is at 4.
            const float inside = plane.offset - normalOfPlane.dot(origin);
            if (std::fabs(towards) < 1e-12f)
            {
                if (inside < 0.0f)
                    return false;
                continue;
            }
            const float crossing = inside / towards;
            // Moving against the outward normal crosses into the plane's inside, and the latest
            // such crossing supplies the normal. The other planes are exits, of which the earliest
            // counts.
            if (towards < 0.0f)
            {
                if (crossing > enter)
                {
                    enter = crossing;
                    n = normalOfPlane;
                    entered = true;
                }
            }
            else
                leave = std::min(leave, crossing);
        }
        if (!entered || enter > leave || enter < 0.0f)
            return false;
        hit = enter;
        break;
    }
    case kNxShapeMesh:
    case kNxShapeHeightField:
    case kNxShapeWheel:
        return false;
    }
    // The limit is checked once for all the types above; a hit exactly at maxDistance still
    // counts.
    if (hit > maxDistance)
        return false;
    t = hit;
    normal = FromBullet(n);
    return true;
}

namespace
{
// Keeps the nearest triangle the segment crosses; shortening the segment prunes the tree walk.
struct NearestTriangle : btTriangleRaycastCallback
{
    NearestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override
    {
        // Bullet passes reportHit the normal and the index but not the corners, so the triangle at
        // hand is kept for it.
        current = triangle;
        btTriangleRaycastCallback::processTriangle(triangle, partId, triangleIndex);
    }
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangleIndex) override
    {
        // The returned value becomes Bullet's new m_hitFraction, so later triangles must be nearer
        // to count.
        if (fraction < m_hitFraction)
        {
            found = true;
            nearestNormal = normal;
            nearestTriangle = triangleIndex;
            // The corners are copied because the array passed in is valid during the callback
            // alone.
            std::copy(current, current + 3, corners);
            return fraction;
        }
        return m_hitFraction;
    }
    const btVector3* current = nullptr;
    bool found = false;
    btVector3 nearestNormal;
    btVector3 corners[3];
    int nearestTriangle = 0;
};
}  // namespace

bool NxShape::raycastConcave(const NxRay& ray, const btTransform& pose, const btVector3& origin,
                             const btVector3& direction, float maxDistance, NxRaycastHit& hit) const
{
    // The segment is cut to the shape's box so that huge distances keep their precision.
    btVector3 low, high;
    m_Shape->getAabb(btTransform::getIdentity(), low, high);
    // A flat mesh has a flat box: padded, the segment through it has a length.
    const btVector3 pad(kMeshBoxPad, kMeshBoxPad, kMeshBoxPad);
    low -= pad;
    high += pad;
    // Starting at 0 rather than minus infinity lets a ray begin inside the box, as one between the
    // triangles of a mesh may.
    float enter = 0.0f, leave = maxDistance;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(direction[i]) < 1e-12f)
        {
            if (origin[i] < low[i] || origin[i] > high[i])
                return false;
            continue;
        }
        float t0 = (low[i] - origin[i]) / direction[i];
        float t1 = (high[i] - origin[i]) / direction[i];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    // Negated so that a NaN in either bound also ends here as a miss.
    if (!(enter <= leave))
        return false;
    // With the padded box from -2.01 to 2.01, a ray from x = -1000 along +X is cut to 997.99 ..
    // 1002.01, and the hit fraction covers about 4 units instead of the whole maxDistance.
    const btVector3 from = origin + direction * enter;
    const btVector3 to = origin + direction * leave;
    NearestTriangle nearest(from, to);
    // Both walks run in the shape's frame. The mesh's own tree can be used directly because the
    // wrapper around it has a scale of 1.
    if (m_Desc.type == kNxShapeHeightField)
        static_cast<const HeightFieldShape*>(m_Shape)->processRayTriangles(&nearest, from, to);
    else
        m_Desc.triangleMesh->bulletShape()->performRaycast(&nearest, from, to);
    if (!nearest.found)
        return false;
    // Turns the fraction of the cut segment back into a distance from the ray's origin: 0.25
    // between 998 and 1002 is 999.
    const float t = enter + nearest.m_hitFraction * (leave - enter);
    const btVector3 local = origin + direction * t;
    const btVector3 v0 = nearest.corners[0];
    const btVector3 e1 = nearest.corners[1] - v0;
    const btVector3 e2 = nearest.corners[2] - v0;
    const btVector3 w = local - v0;
    // Solves w = u * e1 + v * e2 through dot products, so the impact is corner 0 plus u and v
    // times the edges to corners 1 and 2. A triangle without area has a zero denominator and
    // reports 0 for both.
    const float d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
    const float denominator = d11 * d22 - d12 * d12;
    hit.u = denominator != 0.0f ? (d22 * w.dot(e1) - d12 * w.dot(e2)) / denominator : 0.0f;
    hit.v = denominator != 0.0f ? (d11 * w.dot(e2) - d12 * w.dot(e1)) / denominator : 0.0f;
    hit.worldImpact = FromBullet(ToBullet(ray.origin) + ToBullet(ray.direction) * t);
    // Bullet turns the normal towards the ray's start when no flags are set, so triangles are hit
    // from both sides.
    hit.worldNormal = FromBullet((pose.getBasis() * nearest.nearestNormal).normalized());
    hit.distance = t;
    hit.faceID = static_cast<uint32_t>(nearest.nearestTriangle);
    hit.shape = const_cast<NxShape*>(this);
    return true;
}
