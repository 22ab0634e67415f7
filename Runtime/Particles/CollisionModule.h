#pragma once
// Particles bouncing off up to six planes given by transforms, or off the physics world through
// the raycast service. The plane list is built on the main thread in the pre-update and freed when
// the update finishes; Update runs in the system's job and calls the raycast service from there.
// The plane cache serves world collision at quality 1 and 2 and is touched only by its system's
// job.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Utilities/CollisionPlaneCache.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"
#include "Runtime/Particles/ParticleSystemSettings.h"
#include "Runtime/Rendering/BitField.h"

class ParticleSystem;
class Transform;

// What one particle collides with in one sub-step; a distance of the largest float means nothing.
struct CollisionCandidate
{
    Vector3f normal;
    float distance;
    // The plane came from a raycast of exactly this sub-step's displacement, so the response needs
    // no direction or crossing test.
    bool exact;
    int32_t colliderInstanceID;
    int32_t receiverInstanceID;
};

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kPlaneCount = 6;
    // Entries past this empty the cache, which then refills from the raycasts.
    static constexpr size_t kMaxCacheEntries = 65536;
    // A smaller stored voxel size would make the cache's cells degenerate.
    static constexpr float kMinVoxelSize = 0.001f;

    CollisionModule();
    CollisionModule(const CollisionModule&) = delete;
    CollisionModule& operator=(const CollisionModule&) = delete;
    static const char* GetTypeString() { return "CollisionModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        static const char* const kPlaneNames[kPlaneCount] = {"plane0", "plane1", "plane2",
                                                             "plane3", "plane4", "plane5"};
        for (int i = 0; i < kPlaneCount; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Align();
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.Align();
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Align();
        // The cache is rebuilt from raycasts, so it is not stored.
    }

    // A job's update keeps at most this many collision events; it drops and counts the rest.
    static constexpr size_t kMaxJobCollisionEvents = 65536;

    // Main thread, pre-update of a job: room for the update's scratch and events, for at most
    // particles particles over steps sub-steps (each adds at most one event per particle).
    void ReserveForUpdate(ParticleBuffer& buffer, size_t particles, size_t steps);
    // Main thread, pre-update: the planes of the non-null references in simulation space.
    void PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemPlayState& state) const;
    static void ReleasePlanes(ParticleSystemPlayState& state) { state.collisionPlanes.clear(); }
    // After the integration of a sub-step over particles [first, count) of the system's buffer.
    void Update(ParticleSystem& system, ParticleBuffer& buffer, size_t first, float dt);
    void CheckConsistency();

    bool UsesCache() const { return quality >= 1; }
    float GetCellSize() const { return voxelSize > kMinVoxelSize ? voxelSize : kMinVoxelSize; }
    const CollisionPlaneCache& GetCache() const { return m_Cache; }

    int type;
    PPtr<Transform> planes[kPlaneCount];
    float dampen;
    float bounce;
    float energyLossOnCollision;
    float minKillSpeed;
    float particleRadius;
    BitField collidesWith;
    int quality;
    float voxelSize;
    bool collisionMessages;

private:
    // The candidates of [first, count); returns how many particles were raycast.
    int Detect(const ParticleSystemPlayState& state, const ParticleBuffer& buffer, size_t first, size_t windowStart,
               float dt, bool local, CollisionCandidate* candidates);
    void DetectPlanes(const ParticleSystemPlayState& state, const ParticleBuffer& buffer, size_t first,
                      CollisionCandidate* candidates) const;
    int DetectWorld(const ParticleSystemPlayState& state, const ParticleBuffer& buffer, size_t first,
                    size_t windowStart, float dt, bool local, CollisionCandidate* candidates);
    // Particles [begin, end) from the cache alone.
    void QueryCache(const ParticleSystemPlayState& state, const ParticleBuffer& buffer, size_t begin, size_t end,
                    size_t first, float dt, bool local, CollisionCandidate* candidates) const;
    void Respond(ParticleSystem& system, ParticleBuffer& buffer, size_t first, float dt, bool local,
                 dynamic_array<CollisionCandidate>& candidates) const;
    // Moves particle i off the contact point h with the plane's normal n.
    void ApplyResponse(ParticleSystem& system, ParticleBuffer& buffer, size_t i, const Vector3f& h,
                       const CollisionCandidate& candidate, bool local) const;

    CollisionPlaneCache m_Cache;
    // Scratch of one update, kept so that the sub-steps reuse their storage.
    dynamic_array<CollisionCandidate> m_Candidates{kMemParticles};
    dynamic_array<RaycastBatchSegment> m_Segments{kMemParticles};
    dynamic_array<RaycastBatchHit> m_Hits{kMemParticles};
    RaycastBatchScratch m_RaycastScratch;
};
