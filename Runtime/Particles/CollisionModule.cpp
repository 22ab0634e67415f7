#include "Runtime/Particles/CollisionModule.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
constexpr float kNoPlane = FLT_MAX;
// Planes from a raycast of exactly the sub-step's displacement: smaller than this, the particle
// moves along the plane and a crossing cannot be computed.
constexpr float kMinExactApproach = 1e-7f;
// The contact point is lifted off the surface, so the next sub-step starts in front of it.
constexpr float kContactLift = 0.00001f;

CollisionCandidate NoCandidate(bool exact)
{
    return CollisionCandidate{Vector3f(0, 0, 0), kNoPlane, exact, -1, -1};
}

Vector3f Mirror(const Vector3f& x, const Vector3f& n)
{
    return x - n * (2.0f * Dot(n, x));
}
}  // namespace

CollisionModule::CollisionModule()
    : ParticleSystemModule(false),
      type(0),
      dampen(0.0f),
      bounce(1.0f),
      energyLossOnCollision(0.0f),
      minKillSpeed(0.0f),
      particleRadius(0.01f),
      quality(0),
      voxelSize(0.5f),
      collisionMessages(false)
{
}

void CollisionModule::CheckConsistency()
{
    auto clamp = [](float value, float low, float high) { return value >= low ? (value <= high ? value : high) : low; };
    dampen = clamp(dampen, 0.0f, 1.0f);
    bounce = clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = clamp(energyLossOnCollision, 0.0f, 1.0f);
    particleRadius = particleRadius >= 0.01f ? particleRadius : 0.01f;
}

void CollisionModule::PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemPlayState& state) const
{
    state.collisionPlanes.clear();
    for (const PPtr<Transform>& reference : planes)
    {
        const Transform* transform = reference.Get();
        if (!transform)
            continue;
        Vector3f n = RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 1, 0));
        Vector3f p = transform->GetPosition();
        if (settings.moveWithTransform)
        {
            n = state.worldToLocal.MultiplyVector3(n);
            p = state.worldToLocal.MultiplyPoint3(p);
        }
        const float length = Magnitude(n);
        if (!(length > 0.0f))
            continue;
        state.collisionPlanes.push_back(Plane(n / length, -Dot(n, p) / length));
    }
}

void CollisionModule::ReserveForUpdate(ParticleBuffer& buffer, size_t particles, size_t steps)
{
    buffer.SetUsesCollisionEvents(collisionMessages);
    m_Candidates.reserve(particles);
    if (type == 1)
    {
        m_Segments.reserve(particles);
        m_Hits.reserve(particles);
        m_RaycastScratch.Reserve();
        // Each sub-step caches at most one plane per particle raycast.
        if (UsesCache())
            m_Cache.Reserve(std::min(kMaxCacheEntries, m_Cache.GetEntryCount() + particles * std::max<size_t>(steps, 1)));
    }
    if (buffer.usesCollisionEvents)
    {
        dynamic_array<ParticleCollisionEvent>& events = buffer.collisionEvents[buffer.currentCollisionEvents];
        const size_t room = steps != 0 && particles > kMaxJobCollisionEvents / steps ? kMaxJobCollisionEvents
                                                                                    : particles * steps;
        events.reserve(events.size() + room);
    }
}

void CollisionModule::Update(ParticleSystem& system, ParticleBuffer& buffer, size_t first, float dt)
{
    // Set before the empty check, so that switching messages off clears what a system without
    // particles still shows.
    buffer.SetUsesCollisionEvents(collisionMessages);
    const size_t count = buffer.array_size();
    if (first >= count)
        return;
    ParticleSystemPlayState& state = system.GetPlayState();
    const bool local = system.GetSettings().moveWithTransform;
    const size_t cursor = size_t(std::max(state.raycastCursor, 0));
    const size_t windowStart = (cursor < count && cursor >= first) ? cursor : first;

    dynamic_array<CollisionCandidate>& candidates = m_Candidates;
    candidates.resize_uninitialized(count - first);
    const int raycast = Detect(state, buffer, first, windowStart, dt, local, candidates.data());
    state.raycastCursor = int(windowStart) + state.raycastBudget;
    state.raycastBudget = std::max(state.raycastBudget - raycast, 0);
    Respond(system, buffer, first, dt, local, candidates);
    if (buffer.usesCollisionEvents)
    {
        dynamic_array<ParticleCollisionEvent>& events = buffer.collisionEvents[buffer.currentCollisionEvents];
        std::stable_sort(events.begin(), events.end(),
                         [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
                             return a.receiverInstanceID < b.receiverInstanceID;
                         });
    }
}

int CollisionModule::Detect(const ParticleSystemPlayState& state, const ParticleBuffer& buffer, size_t first,
                            size_t windowStart, float dt, bool local, CollisionCandidate* candidates)
{
    if (type == 0)
    {
        DetectPlanes(state, buffer, first, candidates);
        return 0;
    }
    return DetectWorld(state, buffer, first, windowStart, dt, local, candidates);
}

void CollisionModule::DetectPlanes(const ParticleSystemPlayState& state, const ParticleBuffer& buffer, size_t first,
                                   CollisionCandidate* candidates) const
{
    const dynamic_array<Plane>& list = state.collisionPlanes;
    for (size_t i = first; i < buffer.array_size(); ++i)
    {
        CollisionCandidate& candidate = candidates[i - first];
        candidate = NoCandidate(false);
        // The first plane the particle touches wins.
        for (const Plane& plane : list)
            if (plane.GetDistanceToPoint(buffer.position[i]) <= particleRadius)
            {
                candidate = CollisionCandidate{plane.normal, plane.distance, false, 0, 0};
                break;
            }
    }
}

int CollisionModule::DetectWorld(const ParticleSystemPlayState& state, const ParticleBuffer& buffer, size_t first,
                                 size_t windowStart, float dt, bool local, CollisionCandidate* candidates)
{
    const bool cached = UsesCache();
    const size_t count = buffer.array_size();
    for (size_t i = first; i < count; ++i)
        candidates[i - first] = NoCandidate(!cached);
    IRaycast* raycast = GetRaycastInterface();
    if (!raycast)
        return 0;
    const size_t begin = cached ? windowStart : first;
    const size_t end = cached ? std::min(count, windowStart + size_t(std::max(state.raycastBudget, 0))) : count;
    const float cell = GetCellSize();

    dynamic_array<RaycastBatchSegment>& segments = m_Segments;
    segments.resize_uninitialized(end - begin);
    for (size_t i = begin; i < end; ++i)
    {
        const Vector3f d = (buffer.velocity[i] + buffer.animatedVelocity[i]) * dt;
        const Vector3f q = buffer.position[i] - d;
        Vector3f b = buffer.position[i];
        if (cached)
        {
            // Longer than the step, so that the plane found serves the cell's other particles.
            const float length = Magnitude(d);
            b = length > 0.0f ? q + d * (4.0f * cell / length) : q;
        }
        RaycastBatchSegment& segment = segments[i - begin];
        segment.userValue = uint32_t(i);
        segment.a = local ? state.localToWorld.MultiplyPoint3(q) : q;
        segment.b = local ? state.localToWorld.MultiplyPoint3(b) : b;
    }
    dynamic_array<RaycastBatchHit>& hits = m_Hits;
    // Kept, not cleared: clearing frees the storage the pre-update reserved.
    hits.resize_uninitialized(segments.size());
    std::fill(hits.begin(), hits.end(), RaycastBatchHit());
    const size_t hitCount =
        segments.empty() ? 0 : std::min(raycast->BatchIntersect(segments, hits, collidesWith.m_Bits, cached, m_RaycastScratch), hits.size());
    for (size_t h = 0; h < hitCount; ++h)
    {
        const RaycastBatchHit& hit = hits[h];
        if (hit.segmentIndex < 0 || size_t(hit.segmentIndex) >= segments.size())
            continue;
        const Vector3f point = local ? state.worldToLocal.MultiplyPoint3(hit.point) : hit.point;
        const Vector3f normal = local ? state.worldToLocal.MultiplyVector3(hit.normal) : hit.normal;
        CollisionCandidate& candidate = candidates[segments[size_t(hit.segmentIndex)].userValue - first];
        candidate.normal = normal;
        candidate.distance = -Dot(normal, point);
        candidate.colliderInstanceID = hit.colliderInstanceID;
        candidate.receiverInstanceID = hit.receiverInstanceID;
    }
    if (cached)
    {
        for (size_t h = hitCount; h-- > 0;)
        {
            const RaycastBatchHit& hit = hits[h];
            if (hit.segmentIndex < 0 || size_t(hit.segmentIndex) >= segments.size())
                continue;
            const RaycastBatchSegment& segment = segments[size_t(hit.segmentIndex)];
            const CollisionCandidate& candidate = candidates[segment.userValue - first];
            if (m_Cache.GetEntryCount() >= kMaxCacheEntries)
                m_Cache.Clear();
            const Vector3f direction = segment.b - segment.a;
            const float plane[4] = {candidate.normal.x, candidate.normal.y, candidate.normal.z, candidate.distance};
            m_Cache.Insert(&segment.a.x, &direction.x, plane, candidate.colliderInstanceID,
                           candidate.receiverInstanceID, cell);
        }
        QueryCache(state, buffer, first, begin, first, dt, local, candidates);
        QueryCache(state, buffer, end, count, first, dt, local, candidates);
    }
    return int(end - begin);
}

void CollisionModule::QueryCache(const ParticleSystemPlayState& state, const ParticleBuffer& buffer, size_t begin,
                                 size_t end, size_t first, float dt, bool local, CollisionCandidate* candidates) const
{
    const float cell = GetCellSize();
    for (size_t i = begin; i < end; ++i)
    {
        Vector3f d = (buffer.velocity[i] + buffer.animatedVelocity[i]) * dt;
        Vector3f q = buffer.position[i] - d;
        if (local)
        {
            q = state.localToWorld.MultiplyPoint3(q);
            d = state.localToWorld.MultiplyVector3(d);
        }
        float plane[4];
        int32_t collider = -1, receiver = -1;
        if (!m_Cache.Lookup(&q.x, &d.x, plane, collider, receiver, cell))
            continue;
        candidates[i - first] = CollisionCandidate{Vector3f(plane[0], plane[1], plane[2]), plane[3], false, collider,
                                                   receiver};
    }
}

void CollisionModule::Respond(ParticleSystem& system, ParticleBuffer& buffer, size_t first, float dt, bool local,
                              dynamic_array<CollisionCandidate>& candidates) const
{
    for (size_t i = first; i < buffer.array_size();)
    {
        const CollisionCandidate& candidate = candidates[i - first];
        if (candidate.distance == kNoPlane)
        {
            ++i;
            continue;
        }
        const Vector3f n = candidate.normal;
        const Vector3f v = buffer.velocity[i] + buffer.animatedVelocity[i];
        const Vector3f p = buffer.position[i];
        Vector3f h;
        if (type == 0)
        {
            const float s = Dot(n, p) + candidate.distance;
            const float approach = Dot(n, v);
            if (s > particleRadius || approach == 0.0f)
            {
                ++i;
                continue;
            }
            // Back along the velocity to where the particle touches the plane at its radius.
            h = p + v * (-(s - particleRadius) / approach);
        }
        else
        {
            const Vector3f d = v * dt;
            const float j = Dot(n, d);
            if (candidate.exact ? std::fabs(j) < kMinExactApproach : j >= 0.0f)
            {
                ++i;
                continue;
            }
            const float t = -(Dot(n, p - d) + candidate.distance) / j;
            if (!candidate.exact && (t < 0.0f || t > 1.0f))
            {
                ++i;
                continue;
            }
            h = p - d + d * t + n * kContactLift;
        }
        ApplyResponse(system, buffer, i, h, candidate, local);
        const Vector3f after = buffer.velocity[i] + buffer.animatedVelocity[i];
        const float kill = minKillSpeed * minKillSpeed;
        if (buffer.lifetime[i] < 0.0f || SqrMagnitude(after) < kill)
        {
            // The last particle takes this slot, and its candidate with it.
            candidates[i - first] = candidates[buffer.array_size() - 1 - first];
            system.KillParticle(i);
            continue;
        }
        ++i;
    }
}

void CollisionModule::ApplyResponse(ParticleSystem& system, ParticleBuffer& buffer, size_t i, const Vector3f& h,
                                    const CollisionCandidate& candidate, bool local) const
{
    const Vector3f n = candidate.normal;
    const float keep = 1.0f - bounce;
    const float damp = 1.0f - dampen;
    const Vector3f v = buffer.velocity[i] + buffer.animatedVelocity[i];
    const Vector3f a = Mirror(buffer.position[i] - h, n) * damp;
    buffer.position[i] = h + a - n * (keep * Dot(n, a));
    const Vector3f b = Mirror(v, n) * damp;
    buffer.velocity[i] = b - n * (keep * Dot(n, b)) - buffer.animatedVelocity[i];
    system.EmitEventSubEmitters(kSubEmitterCollision, buffer.position[i],
                                buffer.velocity[i] + buffer.animatedVelocity[i]);
    buffer.lifetime[i] -= buffer.startLifetime[i] * energyLossOnCollision;
    if (!buffer.usesCollisionEvents || candidate.colliderInstanceID == 0)
        return;
    ParticleCollisionEvent event;
    event.intersection = h;
    event.normal = n;
    event.velocity = v;
    event.colliderInstanceID = candidate.colliderInstanceID;
    event.receiverInstanceID = candidate.receiverInstanceID;
    if (local)
    {
        const Matrix4x4f& toWorld = system.GetPlayState().localToWorld;
        event.intersection = toWorld.MultiplyPoint3(h);
        event.normal = toWorld.MultiplyVector3(n);
        event.velocity = toWorld.MultiplyVector3(v);
    }
    dynamic_array<ParticleCollisionEvent>& events = buffer.collisionEvents[buffer.currentCollisionEvents];
    ParticleSystemPlayState& state = system.GetPlayState();
    // A job has only the room its pre-update gave it.
    if (state.updatingInJob && events.size() == events.capacity())
    {
        ++state.droppedCollisionEvents;
        return;
    }
    events.push_back(event);
}
