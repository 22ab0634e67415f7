#pragma once
// The global manager that owns the 3D physics world for the whole process: the kit SDK, the
// simulated scene, the never-simulated scene of bodies on inactive game objects and the cloth
// scene slots (class initialisation to class cleanup), plus the stored settings, the
// interpolation list and the depth buckets that write simulated poses back into transforms.
//
// Main thread only. Without an SDK (creation failed) every entry returns at once.

#include <cstdint>
#include <vector>

#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/RaycastHit.h"

class Collider;
class NxActor;
class NxPhysicsSDK;
class NxScene;
class SkinnedMeshRenderer;
class Transform;

// The stored name of the default material reference; the material class itself joins with its
// own code.
struct PhysicMaterialReference
{
    static const char* GetTypeString() { return "PhysicMaterial"; }
};

// A simulated body's link to the manager, owned by its rigid body: the kit actor, the transform
// its pose is written to, and what interpolation needs.
struct PhysicsBodyNode
{
    enum Interpolation
    {
        kNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };

    PhysicsBodyNode() : depthNode(this), interpolationNode(this) {}

    // What the write-back reads comes first, together.
    NxActor* actor = nullptr;
    Transform* transform = nullptr;
    uint64_t writeBackOrder = 0;     // depth bucket, then the order the bucket took it in
    bool transformLeads = false;     // the transform drives the body, so nothing is written back
    bool skipInterpolation = false;  // moved from outside: show the new pose, not a blend
    int interpolation = kNone;
    ListNode<PhysicsBodyNode> depthNode;
    Vector3f previousPosition;
    Quaternionf previousRotation;
    ListNode<PhysicsBodyNode> interpolationNode;
};

class PhysicsManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::PhysicsManager;
    static constexpr int kDepthBucketCount = 64;
    static constexpr int kLayerCount = 32;

    explicit PhysicsManager(MemoryLabel label);
    ~PhysicsManager() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(PhysicsManager)
    static void InitializePhysics();
    static void CleanupPhysics();

    const Vector3f& GetGravity() const { return m_Gravity; }
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    int GetDefaultMaterialInstanceID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterial(int materialInstanceID)
    {
        m_DefaultMaterial.SetInstanceID(materialInstanceID);
        ApplyDefaultMaterial();
    }
    bool GetColliderTransformMessages() const { return m_ColliderTransformMessages; }
    // Off while interpolated poses are shown: the shown pose must not reach the bodies.
    bool GetBodyTransformMessages() const { return m_BodyTransformMessages; }
    // A new gravity reaches the scene and wakes every dynamic body; an equal one changes nothing.
    void SetGravity(const Vector3f& gravity);
    void WakeAllBodies();
    // The settings the kit holds (sleep velocities, bounce threshold, maximum angular velocity,
    // skin width) by kit parameter, as scripts see them: squared or negated values unfolded.
    // Setting does nothing without the kit.
    static float GetKitHeldSetting(int parameter);
    static void SetKitHeldSetting(int parameter, float value);
    // The kit scene follows on the next OnLoaded.
    void SetLayerCollisionMatrix(const std::vector<uint32_t>& rows) { m_LayerCollisionMatrix = rows; }
    // 1..100 while the kit exists; bodies made later use it.
    void SetSolverIterationCount(int count);
    // The pair of shapes stops (or starts again) touching; both need a shape.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    // Layers 0..31; the stored matrix stays symmetric.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Colliders made as triggers afterwards take it into their shape flags.
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }

    void ApplyLayerCollisionMatrix();
    void ApplyDefaultMaterial();
    void AddToDepthBucket(int depth, PhysicsBodyNode& node);
    void AddToInterpolationList(PhysicsBodyNode& node) { m_InterpolationList.PushBack(node.interpolationNode); }
    // The collider classes' "OnTransformChanged" switch, cleared while poses are written back.
    void SetColliderTransformMessages(bool enabled);

    // The physics scene's trigger, contact and joint-break reports, recording into the queues the
    // dispatch reads (one set for the process, like the scene).
    static void InstallReports();
    static void RemoveReports();
    // The queued reports as script messages, triggers, then contacts, then joint breaks; immediate
    // destruction is refused meanwhile, but for the broken joints' components.
    void DispatchReports();

    void FixedUpdate();
    void Interpolate();
    void SyncSimulatedPoses();
    void PausedUpdate();
    // The cloth update: the cloth-linked renderers skinned, then one job per cloth scene that holds
    // cloth (step, fetch, write-back into the renderers' copies); the end collects them and puts
    // the copies into the renderers' buffers before anything draws.
    void BeginClothJobs() { BeginClothJobs(GetJobScheduler()); }
    // On the given scheduler's workers (inline without one).
    void BeginClothJobs(JobScheduler* scheduler);
    void EndClothJobs();
    // Before anything a running cloth job writes into goes away.
    void WaitForClothJobs();
    NxScene* AcquireClothScene();
    // After a level's objects went: a new scene when the kit reports the old one empty.
    static void RecreateSceneIfEmpty();

    // Scene queries of the physics scene's shapes whose layer is in the mask. Ray directions are of
    // unit length; an infinite distance reaches any finite one (sweeps: 1,000,000 units). A ray
    // that cannot be cast (no direction, an origin or distance that is not a number) hits nothing.
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit, uint32_t layerMask) const;
    bool RaycastTest(const Ray& ray, float distance, uint32_t layerMask) const;
    // The ...All queries and OverlapSphere answer in one buffer the next call overwrites: main
    // thread only. Hits come in the kit's order.
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float distance, uint32_t layerMask);
    // The capsule between the two points swept along the direction; distance = swept fraction x
    // distance.
    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                     float distance, RaycastHit& hit, uint32_t layerMask) const;
    const std::vector<RaycastHit>& CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius,
                                                  const Vector3f& direction, float distance, uint32_t layerMask);
    // Colliders the sphere really touches, in the kit's order.
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask);
    bool CheckSphere(const Vector3f& center, float radius, uint32_t layerMask) const;
    bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t layerMask) const;

    // (time - fixed time) / fixed delta, subtracted in double so long runs do not jitter; 0..1.
    static float InterpolationFactor(double time, double fixedTime, float fixedDeltaTime);
    // The rotation an angular velocity turns through in the elapsed seconds.
    static Quaternionf ExtrapolationRotation(const Vector3f& angularVelocity, float elapsed);
    // Cloth scene slots for the processor count.
    static int ClothSlotCount(int processorCount);

private:
    void ReadKitSetting(float value, int parameter, int kind);
    template <class TransferFunction>
    void TransferKitSettings(TransferFunction& transfer);
    void BringMatrixToLayerCount();
    void WriteBackPoses();
    void DispatchTriggers();
    void DispatchContacts();
    void DispatchJointBreaks();

    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    bool m_RaycastsHitTriggers = true;
    bool m_ColliderTransformMessages = true;
    bool m_BodyTransformMessages = true;
    PPtr<PhysicMaterialReference> m_DefaultMaterial;
    int m_SolverIterationCount = 6;
    std::vector<uint32_t> m_LayerCollisionMatrix;
    std::vector<int> m_ColliderClasses;
    struct ClothJob
    {
        PhysicsManager* manager;
        NxScene* scene;
    };
    // Worker thread: touches only its scene, its cloths and their renderers' copies.
    static int32_t SimulateClothScene(void* job);

    float m_SmoothedClothDelta = 0.0f;
    int m_ClothJobGroup = -1;
    JobScheduler* m_ClothScheduler = nullptr;
    std::vector<ClothJob> m_ClothJobs;
    std::vector<SkinnedMeshRenderer*> m_ClothSkinned;
    List<PhysicsBodyNode> m_InterpolationList;
    List<PhysicsBodyNode> m_DepthBuckets[kDepthBucketCount];
    uint64_t m_DepthBucketArrivals = 0;
    // The step's awake bodies to write back, by their nodes' write-back order.
    struct WriteBack
    {
        uint64_t order;
        const PhysicsBodyNode* node;
        NxPose pose;
        bool kinematic;
    };
    std::vector<WriteBack> m_WriteBacks;
    std::vector<RaycastHit> m_HitBuffer;
    std::vector<Collider*> m_OverlapBuffer;
};

PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerIfExists();
// The manager for a script's call; without one (data that has none) null, and the first call of a
// physics session says so.
PhysicsManager* GetPhysicsManagerForScripts();
NxPhysicsSDK* GetPhysicsSDK();
NxScene* GetPhysicsScene();
NxScene* GetInactiveBodyScene();
// The cloth scene slots, each null or a scene.
const std::vector<NxScene*>& GetClothSceneSlots();
