#include "Kits/Physics/NxShape.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"

using namespace PhysicsKit;

namespace
{
btVector3 AxisVector(int axis)
{
    btVector3 v(0, 0, 0);
    v[axis] = 1;
    return v;
}

// First entry of a ray from outside into a sphere; false when it misses or starts inside.
bool RaySphere(const btVector3& origin, const btVector3& direction, const btVector3& centre, float radius, float& t)
{
    const btVector3 m = origin - centre;
    const float b = m.dot(direction);
    const float c = m.dot(m) - radius * radius;
    if (c < 0.0f)
        return false;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f)
        return false;
    const float hit = -b - std::sqrt(discriminant);
    if (hit < 0.0f)
        return false;
    t = hit;
    return true;
}
}  // namespace

NxShape::NxShape(NxActor& actor, const NxShapeDesc& desc, uint32_t creationIndex)
    : m_Actor(actor), m_Desc(desc), m_CreationIndex(creationIndex)
{
    m_Desc.localPose.rotation = Normalized(m_Desc.localPose.rotation);
    rebuildBulletShape();
}

NxShape::~NxShape() { delete m_Shape; }

void NxShape::rebuildBulletShape()
{
    delete m_Shape;
    switch (m_Desc.type)
    {
    case kNxShapeBox:
        m_Shape = new btBoxShape(ToBullet(m_Desc.dimensions));
        break;
    case kNxShapeSphere:
        m_Shape = new btSphereShape(m_Desc.radius);
        break;
    case kNxShapeCapsule:
        if (m_Desc.axis == 0)
            m_Shape = new btCapsuleShapeX(m_Desc.radius, m_Desc.height);
        else if (m_Desc.axis == 2)
            m_Shape = new btCapsuleShapeZ(m_Desc.radius, m_Desc.height);
        else
            m_Shape = new btCapsuleShape(m_Desc.radius, m_Desc.height);
        break;
    }
    m_Shape->setUserPointer(this);
}

void NxShape::setFlag(uint32_t flag, bool value)
{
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
    return true;
}

bool NxShape::setLocalPose(const NxPose& pose)
{
    if (!IsUsablePose(pose))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxShape::setLocalPose: the pose is not finite");
        return false;
    }
    m_Desc.localPose = NxPose{pose.position, Normalized(pose.rotation)};
    m_Actor.rebuildShapes();
    return true;
}

NxPose NxShape::getGlobalPose() const
{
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
    return setLocalPose(FromBullet(ToBullet(m_Actor.getGlobalPose()).inverse() * world));
}

void NxShape::setCCDSkeleton(NxCCDSkeleton* skeleton)
{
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
    btGjkEpaSolver2::sResults results;
    if (!btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, poseB.getOrigin() - poseA.getOrigin(), results))
        return true;  // the cores intersect
    return results.distance <= radiusA + radiusB;
}

// The capsule's core as a Bullet capsule along Y placed between its end points.
btTransform SegmentPose(const btVector3& p0, const btVector3& p1)
{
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
    return checkOverlapCapsule(NxCapsule{sphere.center, sphere.center, sphere.radius});
}

bool NxShape::checkOverlapCapsule(const NxCapsule& capsule) const
{
    if (!IsFinite(capsule.p0) || !IsFinite(capsule.p1) || !(capsule.radius >= 0.0f))
        return false;
    const btVector3 p0 = ToBullet(capsule.p0);
    const btVector3 p1 = ToBullet(capsule.p1);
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
        box.setMargin(0.0f);
        return CoresWithin(queryCore, queryPose, capsule.radius, box, pose, 0.0f);
    }
    case kNxShapeSphere:
        return CoresWithin(queryCore, queryPose, capsule.radius, point, pose, m_Desc.radius);
    case kNxShapeCapsule:
    {
        const btVector3 half = AxisVector(m_Desc.axis) * (0.5f * m_Desc.height);
        const btVector3 a = pose * -half;
        const btVector3 b = pose * half;
        btCapsuleShape core(1.0f, m_Desc.height);
        return CoresWithin(queryCore, queryPose, capsule.radius,
                           m_Desc.height > 0.0f ? static_cast<const btConvexShape&>(core)
                                                : static_cast<const btConvexShape&>(point),
                           SegmentPose(a, b), m_Desc.radius);
    }
    }
    return false;
}

bool NxShape::setDimensions(const NxVec3& halfExtents)
{
    if (m_Desc.type != kNxShapeBox || !(halfExtents.x >= 0.0f && halfExtents.y >= 0.0f && halfExtents.z >= 0.0f) ||
        !IsFinite(halfExtents))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxShape::setDimensions: not a box, or a negative extent");
        return false;
    }
    m_Desc.dimensions = halfExtents;
    rebuildBulletShape();
    m_Actor.rebuildShapes();
    return true;
}

bool NxShape::setRadius(float radius)
{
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

void NxShape::getWorldBounds(NxBounds3& bounds) const
{
    const btTransform pose = ToBullet(getGlobalPose());
    const btMatrix3x3& basis = pose.getBasis();
    btVector3 extent;
    switch (m_Desc.type)
    {
    case kNxShapeBox:
        extent = basis.absolute() * ToBullet(m_Desc.dimensions);
        break;
    case kNxShapeSphere:
        extent = btVector3(m_Desc.radius, m_Desc.radius, m_Desc.radius);
        break;
    case kNxShapeCapsule:
    {
        const btVector3 half = (basis * AxisVector(m_Desc.axis)) * (0.5f * m_Desc.height);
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
    const btVector3 localDirection = inverse.getBasis() * direction;
    float t = 0.0f;
    NxVec3 localNormal;
    if (!raycastLocal(FromBullet(localOrigin), FromBullet(localDirection), maxDistance, t, localNormal))
        return false;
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
    const btVector3 origin = ToBullet(originIn);
    const btVector3 direction = ToBullet(directionIn);
    float hit = 0.0f;
    btVector3 n;
    switch (m_Desc.type)
    {
    case kNxShapeBox:
    {
        const btVector3 half = ToBullet(m_Desc.dimensions);
        float enter = -SIMD_INFINITY, leave = SIMD_INFINITY;
        int enterAxis = -1;
        float enterSign = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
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
        const float along = btClamped(origin.dot(axis), -halfHeight, halfHeight);
        if ((origin - axis * along).length2() < r * r)
            return false;
        bool found = false;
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
    }
    if (hit > maxDistance)
        return false;
    t = hit;
    normal = FromBullet(n);
    return true;
}
