// The script-facing operations of Rigidbody: forces, explosions, point velocities, closest
// points, sweeps and the mass properties set by hand. Each needs the body's actor: without one
// (a kit that refused it, a call before loading) it does nothing and answers neutral values.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
// Serves two tests in AddExplosionForce: the smallest radius that still has a falloff, and the
// shortest direction that may be divided by its own length.
constexpr float kExplosionEpsilon = 1e-5f;
constexpr float kLongestSweep = 1000000.0f;
constexpr float kSmallestInertia = 1.1920929e-7f;
constexpr uint32_t kAllSweepHits = 128;
constexpr float kDirectionEpsilon = 1e-5f;

// The all-hits sweep's list: shared by every body, resized per call.
std::vector<RaycastHit>& SweepHits()
{
    // Clearing and resizing keep the allocation, so repeated sweeps reuse one block of memory.
    static std::vector<RaycastHit> hits;
    return hits;
}

bool AllFinite(std::initializer_list<float> values)
{
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// Callers test the actor (and, for forces, the kinematic flag) before this, so a body that would
// ignore the value anyway logs no error.
bool CheckFinite(const Vector3f& v, int instanceID)
{
    if (IsFiniteVector(v))
        return true;
    ErrorStringObject(kNotFinite, instanceID);
    return false;
}
}  // namespace

// The mode reaches the kit unchanged. The final true asks the kit to wake a sleeping actor, as in
// the other force and torque calls here.
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (m_Node.actor && !IsKinematicActor() && CheckFinite(force, GetInstanceID()))
        m_Node.actor->addForce(ToKit(force), mode, true);
}

// The force is given in the actor's own axes: (0, 0, 1) on a body turned 90 degrees about y pushes
// along world x.
void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Node.actor && !IsKinematicActor() && CheckFinite(force, GetInstanceID()))
        m_Node.actor->addLocalForce(ToKit(force), mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Node.actor && !IsKinematicActor() && CheckFinite(torque, GetInstanceID()))
        m_Node.actor->addTorque(ToKit(torque), mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Node.actor && !IsKinematicActor() && CheckFinite(torque, GetInstanceID()))
        m_Node.actor->addLocalTorque(ToKit(torque), mode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    // The tests stop at the first failure, so a bad force and a bad position together log one
    // error, not two.
    if (m_Node.actor && !IsKinematicActor() && CheckFinite(force, GetInstanceID()) &&
        CheckFinite(position, GetInstanceID()))
        m_Node.actor->addForceAtPos(ToKit(force), ToKit(position), mode, true);
}

// Example: force 100, radius 10, centre at the origin, nearest point (5, 0, 0), no upwards
// modifier. The distance 5 gives a falloff of 0.5, so a push of 50 along +x is applied at (5, 0,
// 0), which also turns the body if its centre of mass is off that line.
void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    if (!m_Node.actor || IsKinematicActor())
        return;
    if (!AllFinite({force, radius, upwardsModifier}) || !IsFiniteVector(position))
    {
        ErrorStringObject(kNotFinite, GetInstanceID());
        return;
    }
    const Vector3f lowered(position.x, position.y - upwardsModifier, position.z);
    Vector3f closest;
    float sqrDistance;
    // The falloff always uses the distance from the real centre. The second query, from the
    // lowered centre, replaces only the point of application and drops its distance, so raising
    // the modifier tilts the push without weakening it.
    ClosestPointOnBounds(position, closest, sqrDistance);
    if (upwardsModifier != 0.0f)
    {
        float unused;
        ClosestPointOnBounds(lowered, closest, unused);
    }
    float falloff = 1.0f;
    // The clamp keeps the falloff between 0 and 1: at distance 12 and radius 10 the ratio becomes
    // 1 and the force 0, where an unclamped ratio would pull the body inwards.
    if (radius > kExplosionEpsilon)
        falloff = 1.0f - std::min(std::max(std::sqrt(sqrDistance) / radius, 0.0f), 1.0f);
    Vector3f direction = closest - lowered;
    const float length = Magnitude(direction);
    // When the nearest point coincides with the lowered centre there is no direction to normalise,
    // so the push goes straight up.
    direction = length > kExplosionEpsilon ? direction / length : Vector3f(0.0f, 1.0f, 0.0f);
    AddForceAtPosition(direction * (force * falloff), closest, mode);
}

// Keeps the best candidate over the shapes. The comparison is strict, so of two equally near boxes
// the earlier shape wins. Without an actor the point is the position itself at infinite distance.
void Rigidbody::ClosestPointOnBounds(const Vector3f& position, Vector3f& point, float& sqrDistance) const
{
    sqrDistance = std::numeric_limits<float>::infinity();
    point = position;
    NxActor* actor = m_Node.actor;
    if (!actor)
        return;
    if (actor->getNbShapes() == 0)
    {
        point = FromKit(actor->getCMassGlobalPosition());
        sqrDistance = SqrMagnitude(point - position);
        return;
    }
    for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
    {
        NxBounds3 bounds{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
        actor->getShapes()[i]->getWorldBounds(bounds);
        const Vector3f low = FromKit(bounds.min), high = FromKit(bounds.max);
        Vector3f candidate;
        float candidateDistance;
        // The kit gives corners while AABB takes centre and half size: a span from 2 to 6 becomes
        // centre 4, extent 2.
        ClosestPointOnAABB(position, AABB((low + high) * 0.5f, (high - low) * 0.5f), candidate, candidateDistance);
        if (candidateDistance < sqrDistance)
        {
            point = candidate;
            sqrDistance = candidateDistance;
        }
    }
}

namespace
{
// The kit's motion for a sweep; false for a direction too short to say where.
bool SweepMotion(const Vector3f& direction, float distance, Vector3f& motion, float& length)
{
    const float magnitude = Magnitude(direction);
    // Written as a negated comparison so that a NaN magnitude is refused too; a plain "less than"
    // test would let it through.
    if (!(magnitude > kDirectionEpsilon) || !std::isfinite(magnitude) || std::isnan(distance))
        return false;
    // The length actually swept goes back to the caller, because hit distances must be scaled by
    // it and not by an infinite request.
    length = distance == std::numeric_limits<float>::infinity() ? kLongestSweep : distance;
    // Direction (0, 3, 4) with distance 10 has magnitude 5 and gives the motion (0, 6, 8): the
    // direction's own length has no effect.
    motion = direction / magnitude * length;
    return IsFiniteVector(motion);
}

void ConvertSweepHit(const NxSweepQueryHit& kitHit, float distance, RaycastHit& hit)
{
    hit.point = FromKit(kitHit.point);
    hit.normal = FromKit(kitHit.normal);
    hit.faceID = static_cast<int32_t>(kitHit.faceID);
    // The kit reports t as a fraction of the motion: 0.25 of a sweep of 8 is a distance of 2.
    hit.distance = kitHit.t * distance;
    hit.barycentric = Vector2f(0.0f, 0.0f);
    // Relies on the shape's user data holding a Collider pointer. The cast from void* checks
    // nothing, so storing another type there would break it silently.
    hit.collider = kitHit.hitShape ? static_cast<Collider*>(kitHit.hitShape->userData()) : nullptr;
}
}  // namespace

// On a false return hit is left as the caller passed it.
bool Rigidbody::SweepTest(const Vector3f& direction, float distance, RaycastHit& hit) const
{
    Vector3f motion;
    float length;
    if (!m_Node.actor || !SweepMotion(direction, distance, motion, length))
        return false;
    NxSweepQueryHit kitHit;
    if (m_Node.actor->linearSweep(ToKit(motion), kNxSweepStatics | kNxSweepDynamics, 1, &kitHit) == 0)
        return false;
    ConvertSweepHit(kitHit, length, hit);
    return true;
}

const std::vector<RaycastHit>& Rigidbody::SweepTestAll(const Vector3f& direction, float distance) const
{
    std::vector<RaycastHit>& hits = SweepHits();
    Vector3f motion;
    float length;
    if (!m_Node.actor || !SweepMotion(direction, distance, motion, length))
    {
        // Emptied so that a failed sweep does not show the hits of an earlier one.
        hits.clear();
        return hits;
    }
    NxSweepQueryHit kitHits[kAllSweepHits];
    // The capacity passed here must match the array's size, since the kit writes its hits straight
    // into it.
    const uint32_t count = m_Node.actor->linearSweep(ToKit(motion), kNxSweepStatics | kNxSweepDynamics | kNxSweepAllHits,
                                                     kAllSweepHits, kitHits);
    hits.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        ConvertSweepHit(kitHits[i], length, hits[i]);
    return hits;
}

// Includes the part due to spin: a body turning in place at 2 radians per second gives a speed of
// 6 at 3 units from its axis.
Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Node.actor ? FromKit(m_Node.actor->getPointVelocity(ToKit(worldPoint))) : Vector3f();
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint) const
{
    return m_Node.actor ? FromKit(m_Node.actor->getLocalPointVelocity(ToKit(localPoint))) : Vector3f();
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Node.actor ? FromKit(m_Node.actor->getCMassLocalPosition()) : Vector3f();
}

// The distribution becomes explicit only once the value is accepted; a refused centre leaves the
// body following its shapes.
void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (!m_Node.actor || !CheckFinite(center, GetInstanceID()))
        return;
    m_Node.actor->setCMassOffsetLocalPosition(ToKit(center));
    SetExplicitMassDistribution();
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    return m_Node.actor ? FromKit(m_Node.actor->getCMassGlobalPosition()) : Vector3f();
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Node.actor ? FromKit(m_Node.actor->getCMassLocalOrientation()) : Quaternionf::identity;
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    if (!m_Node.actor)
        return;
    // Only finiteness is tested; the quaternion goes to the kit without being normalised here.
    if (!AllFinite({rotation.x, rotation.y, rotation.z, rotation.w}))
    {
        ErrorStringObject(kNotFinite, GetInstanceID());
        return;
    }
    m_Node.actor->setCMassOffsetLocalOrientation(ToKit(rotation));
    SetExplicitMassDistribution();
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Node.actor ? FromKit(m_Node.actor->getMassSpaceInertiaTensor()) : Vector3f();
}

void Rigidbody::SetInertiaTensor(const Vector3f& inertia)
{
    SetExplicitMassDistribution();
    // The negated form also catches NaN, and the second test catches infinity. One bad axis
    // refuses the whole tensor: (1, 1, 0) changes nothing in the actor.
    if (!(inertia.x > kSmallestInertia && inertia.y > kSmallestInertia && inertia.z > kSmallestInertia) ||
        !IsFiniteVector(inertia))
    {
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Node.actor)
        m_Node.actor->setMassSpaceInertiaTensor(ToKit(inertia));
}

void Rigidbody::SetDensity(float density)
{
    // A total mass of 0 tells the kit to work from the density: shapes of volume 3 at density 2
    // weigh 6.
    if (m_Node.actor)
        m_Node.actor->updateMassFromShapes(density, 0.0f);
}

bool Rigidbody::GetDetectCollisions() const
{
    // The kit flag has the opposite sense, so it is inverted. Without an actor the answer is true.
    return !m_Node.actor || !m_Node.actor->readActorFlag(kNxActorDisableCollision);
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (!m_Node.actor)
        return;
    detect ? m_Node.actor->clearActorFlag(kNxActorDisableCollision) : m_Node.actor->raiseActorFlag(kNxActorDisableCollision);
}

bool Rigidbody::GetUseConeFriction() const
{
    return !m_Node.actor || !m_Node.actor->readActorFlag(kNxActorForceConeFriction);
}

void Rigidbody::SetUseConeFriction(bool use)
{
    if (!m_Node.actor)
        return;
    use ? m_Node.actor->clearActorFlag(kNxActorForceConeFriction) : m_Node.actor->raiseActorFlag(kNxActorForceConeFriction);
}

int Rigidbody::GetSolverIterationCount() const
{
    return m_Node.actor ? static_cast<int>(m_Node.actor->getSolverIterationCount()) : 0;
}

void Rigidbody::SetSolverIterationCount(int count)
{
    // Clamped before the cast, because -1 as an unsigned number would ask for 4294967295
    // iterations.
    if (m_Node.actor)
        m_Node.actor->setSolverIterationCount(static_cast<uint32_t>(std::max(count, 0)));
}

// The sleep and spin limits from here on are written straight to the actor: with none, a set value
// is dropped and not kept for later, and the getters answer 0.
float Rigidbody::GetSleepVelocity() const { return m_Node.actor ? m_Node.actor->getSleepLinearVelocity() : 0.0f; }

void Rigidbody::SetSleepVelocity(float speed)
{
    if (m_Node.actor)
        m_Node.actor->setSleepLinearVelocity(speed);
}

float Rigidbody::GetSleepAngularVelocity() const
{
    return m_Node.actor ? m_Node.actor->getSleepAngularVelocity() : 0.0f;
}

void Rigidbody::SetSleepAngularVelocity(float speed)
{
    if (m_Node.actor)
        m_Node.actor->setSleepAngularVelocity(speed);
}

float Rigidbody::GetMaxAngularVelocity() const { return m_Node.actor ? m_Node.actor->getMaxAngularVelocity() : 0.0f; }

void Rigidbody::SetMaxAngularVelocity(float speed)
{
    if (m_Node.actor)
        m_Node.actor->setMaxAngularVelocity(speed);
}

void Rigidbody::Sleep()
{
    if (m_Node.actor)
        m_Node.actor->putToSleep();
}
