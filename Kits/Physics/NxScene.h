#pragma once
// A scene: one Bullet soft-rigid dynamics world (rigid bodies step as in a plain one; cloth adds
// soft bodies). simulate(dt) takes exactly one step of dt (no fixed
// sub-steps, no interpolation: the engine interpolates); fetchResults then delivers the step's
// contact and trigger reports, pairs in the creation order of their actors and shapes.

#include <atomic>
#include <map>
#include <tuple>
#include <memory>
#include <utility>
#include <vector>

#include "Kits/Physics/PhysicsKit.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionObject;
class btCollisionShape;
class btPersistentManifold;
class btRigidBody;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btSoftBodySolver;
class btSoftRigidDynamicsWorld;
class btDbvtBroadphase;
class btOverlapFilterCallback;

// A dynamic actor the last step left awake, with the pose it ended at.
struct NxActiveTransform
{
    NxActor* actor;
    void* userData;
    NxPose actor2World;
    bool kinematic;  // the actor's kinematic body flag
};

class NxScene
{
public:
    NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc);
    ~NxScene();
    NxScene(const NxScene&) = delete;
    NxScene& operator=(const NxScene&) = delete;

    NxPhysicsSDK& getPhysicsSDK() const { return m_SDK; }
    const NxSceneDesc& getDesc() const { return m_Desc; }

    void setGravity(const NxVec3& gravity);
    NxVec3 getGravity() const;
    void setTiming(float maxTimestep, uint32_t maxIterations, int method);
    void getTiming(float& maxTimestep, uint32_t& maxIterations, int& method) const;
    // False (nothing stepped) for a negative or NaN time or while a step waits for its results.
    bool simulate(float elapsedTime);
    void flushStream() {}
    void flushCaches() {}
    // Delivers the reports of the last step. status 1 = rigid bodies finished; always blocks.
    bool fetchResults(uint32_t status = 1, bool block = true);
    uint64_t getSimulationCount() const { return m_SimulationCount; }
    // The dynamic actors awake after the last step, in the world's order of its bodies: all a pose
    // write-back needs, in one array, without visiting the bodies at rest.
    const NxActiveTransform* getActiveTransforms(uint32_t& count) const
    {
        count = static_cast<uint32_t>(m_ActiveTransforms.size());
        return m_ActiveTransforms.data();
    }

    NxActor* createActor(const NxActorDesc& desc);
    void releaseActor(NxActor& actor);
    uint32_t getNbActors() const { return static_cast<uint32_t>(m_ActorList.size()); }
    NxActor** getActors() { return m_ActorList.empty() ? nullptr : m_ActorList.data(); }
    uint32_t getNbStaticShapes() const;
    uint32_t getNbDynamicShapes() const;
    // Null (refused) for an invalid descriptor.
    NxCloth* createCloth(const NxClothDesc& desc);
    void releaseCloth(NxCloth& cloth);
    uint32_t getNbCloths() const { return static_cast<uint32_t>(m_ClothList.size()); }
    NxCloth** getCloths() { return m_ClothList.empty() ? nullptr : m_ClothList.data(); }

    // Null (refused) for an invalid descriptor or an actor of another scene.
    NxJoint* createFixedJoint(const NxFixedJointDesc& desc);
    NxRevoluteJoint* createJoint(const NxRevoluteJointDesc& desc);
    NxDistanceJoint* createJoint(const NxDistanceJointDesc& desc);
    NxSphericalJoint* createJoint(const NxSphericalJointDesc& desc);
    NxD6Joint* createJoint(const NxD6JointDesc& desc);
    void releaseJoint(NxJoint& joint);
    // Each told to the user notify first, as the scene's release does.
    void releaseAllJoints();
    uint32_t getNbJoints() const { return static_cast<uint32_t>(m_Joints.size()); }

    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    void releaseMaterial(NxMaterial& material);
    NxMaterial* getMaterialFromIndex(uint16_t index) const;
    uint32_t getNbMaterials() const;

    void setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags);
    uint32_t getActorGroupPairFlags(uint16_t group0, uint16_t group1) const;
    // Groups 0..31; symmetric.
    void setGroupCollisionFlag(uint16_t group0, uint16_t group1, bool collide);
    bool getGroupCollisionFlag(uint16_t group0, uint16_t group1) const;
    void setShapePairFlags(NxShape& shape0, NxShape& shape1, uint32_t flags);
    uint32_t getShapePairFlags(NxShape& shape0, NxShape& shape1) const;
    bool hasShapePairFlags() const { return !m_ShapePairFlags.empty(); }
    // Whether the two shapes may touch: groups, pair flags, same actor.
    bool shapesMayCollide(const NxShape& a, const NxShape& b) const;

    void setUserNotify(NxUserNotify* notify) { m_UserNotify = notify; }
    NxUserNotify* getUserNotify() const { return m_UserNotify; }
    void setUserContactReport(NxUserContactReport* report) { m_ContactReport = report; }
    NxUserContactReport* getUserContactReport() const { return m_ContactReport; }
    void setUserTriggerReport(NxUserTriggerReport* report) { m_TriggerReport = report; }
    NxUserTriggerReport* getUserTriggerReport() const { return m_TriggerReport; }

    // Queries: groups is a mask of shape groups, shapeKinds kNxStaticShapes / kNxDynamicShapes /
    // kNxAllShapes. Shapes with the no-raycast flag are never hit.
    NxShape* raycastClosestShape(const NxRay& ray, uint32_t shapeKinds, NxRaycastHit& hit, uint32_t groups = 0xffffffffu,
                                 float maxDistance = 3.4e38f) const;
    bool raycastAnyShape(const NxRay& ray, uint32_t shapeKinds, uint32_t groups = 0xffffffffu,
                         float maxDistance = 3.4e38f) const;
    // Hits in order of distance; → the number reported.
    uint32_t raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, uint32_t shapeKinds,
                              uint32_t groups = 0xffffffffu, float maxDistance = 3.4e38f) const;
    // Shapes whose world bounds overlap the box, at most bufferSize of them into buffer; when the
    // buffer fills and a callback is given it gets the buffer and the query goes on. A callback
    // without a buffer (size 0) gets every shape at once. → shapes found (written to the buffer or
    // handed to the callback).
    uint32_t overlapAABBShapes(const NxBounds3& worldBounds, uint32_t shapeKinds, uint32_t bufferSize,
                               NxShape** buffer, NxUserEntityReport<NxShape*>* callback,
                               uint32_t groups = 0xffffffffu) const;
    // The same gathering for the shapes near a sphere: accurate keeps only the shapes the sphere
    // really touches, else every shape whose bounds meet the sphere's box.
    uint32_t overlapSphereShapes(const NxSphere& sphere, uint32_t shapeKinds, uint32_t bufferSize, NxShape** buffer,
                                 NxUserEntityReport<NxShape*>* callback, uint32_t groups = 0xffffffffu,
                                 bool accurate = false) const;
    bool checkOverlapSphere(const NxSphere& sphere, uint32_t shapeKinds = kNxAllShapes,
                            uint32_t groups = 0xffffffffu) const;
    bool checkOverlapCapsule(const NxCapsule& capsule, uint32_t shapeKinds = kNxAllShapes,
                             uint32_t groups = 0xffffffffu) const;
    // The capsule moved by motion: flags kNxSweepStatics / kNxSweepDynamics choose the shapes,
    // kNxSweepAllHits asks for every shape touched (else the first only). At most maxHits hits,
    // nearest first; shapes with the no-raycast flag are not hit. → the number written.
    uint32_t linearCapsuleSweep(const NxCapsule& capsule, const NxVec3& motion, uint32_t flags, uint32_t maxHits,
                                NxSweepQueryHit* hits, uint32_t groups = 0xffffffffu) const;
    // NxActor::linearSweep.
    uint32_t sweepActor(const NxActor& actor, const NxVec3& motion, uint32_t flags, uint32_t maxHits,
                        NxSweepQueryHit* hits) const;

    // How many queries walked the scene's trees since it was made.
    uint64_t getQueryCount() const { return m_QueryCount.load(std::memory_order_relaxed); }

    // Kit internals.
    btDiscreteDynamicsWorld& world() const;
    btSoftRigidDynamicsWorld& softWorld() const { return *m_World; }
    // True for null (the world) too.
    bool ownsActor(const NxActor* actor) const;
    uint32_t nextShapeIndex() { return m_NextShapeIndex++; }
    // Drops what the reports and cloth pins remember of a shape about to go.
    void forgetShape(const NxShape& shape);
    // A shape's group changed, or an actor's shapes were rebuilt: touches found earlier must be
    // looked at again.
    void touchFiltersChanged() { ++m_TouchFilterStamp; }
    // Drops what cloth collision caches of a Bullet shape about to be deleted.
    void forgetBulletShape(btCollisionShape* shape);
    // The next step visits every actor only while one has something to do before it: a kinematic
    // target given since the last step, or a vehicle.
    void kinematicTargetGiven() { m_KinematicTargetGiven = true; }
    void vehiclesChanged(int change) { m_VehicleCount += change; }
    // linearCapsuleSweep with one actor's shapes left out.
    uint32_t sweepCapsuleExcluding(const NxCapsule& capsule, const NxVec3& motion, uint32_t flags, uint32_t maxHits,
                                   NxSweepQueryHit* hits, uint32_t groups, const NxActor* exclude) const;

private:
    struct ContactKey
    {
        uint32_t actor0, actor1, shape0, shape1;
        bool operator<(const ContactKey& o) const
        {
            return std::tie(actor0, actor1, shape0, shape1) < std::tie(o.actor0, o.actor1, o.shape0, o.shape1);
        }
    };
    // A manifold with a touching point, under its actor pair's key (actors in creation order).
    struct TouchingManifold
    {
        ContactKey key;
        int manifold;
        uint32_t reports;  // the actor groups' report flags, kept while the filters stay
        NxActor* actor0;
        NxActor* actor1;
        bool swapped;  // Bullet's first body is the pair's second actor
    };
    typedef std::pair<ContactKey, std::pair<NxActor*, NxActor*>> TouchingPair;
    // Whether a pair of compound children (a contact point's indices) may touch, once known.
    struct ChildPairCheck
    {
        int children[2];
        bool collide;
        bool known;
    };
    // What the last gathering found of the manifold at an index: all that a step reads of a pair
    // at rest. Bullet leaves the manifold of a pair neither of whose bodies is active alone, and a
    // body it refreshes a manifold for is still active when the step ends (a woken body first
    // wants to sleep, then sleeps a step later), so while both rest and the filters stay, the
    // touch is what it was.
    struct ManifoldMemo
    {
        const btPersistentManifold* manifold;
        const btCollisionObject* objects[2];
        uint32_t filterStamp;
        bool resting;
        bool touching;
        bool trigger;  // a trigger's and a solid shape's
        bool solid;    // two solid bodies' (no trigger, no cloth)
    };
    // What a manifold looked at again keeps, apart from the memos so that a pile at rest does not
    // bring it into the cache: both kept while the pair and the filters stay.
    struct ManifoldTouch
    {
        ChildPairCheck check;
        TouchingManifold entry;  // its actor0 null until the pair first touches
    };
    // A convex shape leaving a world pose, for the sweeps.
    struct Cast;
    uint32_t sweepCasts(const Cast* casts, size_t castCount, const NxBounds3& swept, const NxVec3& motion,
                        uint32_t flags, uint32_t maxHits, NxSweepQueryHit* hits, uint32_t groups,
                        const NxActor* exclude) const;
    template <class Visit>
    void collectCandidates(const NxRay& ray, float maxDistance, Visit&& visit) const;
    template <class Visit>
    void forEachHit(const NxRay& ray, uint32_t shapeKinds, uint32_t groups, float maxDistance, Visit&& visit) const;
    // Shapes whose world bounds meet the box, by creation order.
    std::vector<NxShape*> shapesInBox(const NxBounds3& box, uint32_t shapeKinds, uint32_t groups) const;
    bool manifoldTouches(const btPersistentManifold& manifold, float touchDistance, ChildPairCheck& check) const;
    // The moving bodies' velocities, read from Bullet's list of them so that the actors (most of
    // them asleep) are not visited; each body's user index 2 is its place in the list.
    void keepVelocitiesBeforeStep();
    // The linear velocity the actor began the last step with.
    NxVec3 velocityBeforeStep(const NxActor& actor) const;
    void collectTouch(const TouchingManifold* begin, const TouchingManifold* end, NxContactPair& pair) const;
    void deliverContacts();
    void deliverTriggers();
    void deliverJointBreaks();
    template <class Joint, class Desc>
    Joint* addJoint(const Desc& desc, const char* refusal);

    NxPhysicsSDK& m_SDK;
    NxSceneDesc m_Desc;
    float m_MaxTimestep = 1.0f / 60.0f;
    uint32_t m_MaxIterations = 8;
    int m_TimingMethod = 1;
    float m_LastStep = 0.0f;
    bool m_Pending = false;
    bool m_HadAnisotropicMaterial = false;  // at the last step
    uint64_t m_SimulationCount = 0;
    uint32_t m_NextActorIndex = 0;
    uint32_t m_NextShapeIndex = 0;
    std::unique_ptr<btCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<btConstraintSolver> m_Solver;
    std::unique_ptr<btOverlapFilterCallback> m_Filter;
    std::unique_ptr<btSoftBodySolver> m_ClothSolver;  // outlives the world that steps with it
    std::unique_ptr<btSoftRigidDynamicsWorld> m_World;
    std::vector<std::unique_ptr<NxActor>> m_Actors;
    std::vector<NxActor*> m_ActorList;
    std::vector<NxActiveTransform> m_ActiveTransforms;
    std::vector<const btRigidBody*> m_BodiesBeforeStep;
    std::vector<NxVec3> m_VelocitiesBeforeStep;  // of m_BodiesBeforeStep
    bool m_KinematicTargetGiven = false;
    int m_VehicleCount = 0;
    std::vector<std::unique_ptr<NxJoint>> m_Joints;  // in creation order
    std::vector<std::unique_ptr<NxCloth>> m_Cloths;
    std::vector<NxCloth*> m_ClothList;
    std::vector<std::unique_ptr<NxMaterial>> m_Materials;  // by index; released ones are null
    std::map<std::pair<uint16_t, uint16_t>, uint32_t> m_ActorGroupPairFlags;
    uint32_t m_GroupCollision[kNxGroupCount];
    std::map<std::pair<const NxShape*, const NxShape*>, uint32_t> m_ShapePairFlags;
    // Actor pairs (shape fields 0) and (trigger, other) shape pairs touching after the last step.
    std::vector<TouchingPair> m_PreviousTouches;  // by key
    bool m_PreviousTouchesEdited = false;  // since the last step's: merge again
    std::vector<TouchingManifold> m_TouchingManifolds;  // the last step's, by key
    std::vector<size_t> m_ContinuedTouchReports;  // its pairs' first manifolds, of pairs whose groups report a continued touch
    std::vector<ManifoldMemo> m_ManifoldMemos;    // by manifold index
    std::vector<ManifoldTouch> m_ManifoldTouches;  // the same
    std::vector<int> m_TriggerManifolds;  // this step's manifolds of a trigger and a solid shape
    uint32_t m_TouchFilterStamp = 0;
    float m_MemoTouchDistance = 0.0f;  // the skin width the memos were made with
    std::map<ContactKey, std::pair<NxShape*, NxShape*>> m_PreviousTriggerPairs;
    NxUserNotify* m_UserNotify = nullptr;
    NxUserContactReport* m_ContactReport = nullptr;
    NxUserTriggerReport* m_TriggerReport = nullptr;
    mutable std::atomic<uint64_t> m_QueryCount{0};
};
