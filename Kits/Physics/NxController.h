#pragma once
// Character controllers: upright capsules that scripts move by displacements. Each controller is a
// kinematic actor of its scene with one capsule shape, so queries and bodies meet it; a move
// sweeps that capsule through the scene (collide and slide): up by the step offset, along the
// ground, then down again, never closer to a shape than the skin width. Positions are kept in
// double precision. Main thread only, like the scene it moves in.

#include <cstdint>
#include <vector>

#include "Kits/Physics/PhysicsKit.h"

class NxController;

struct NxExtendedVec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

// Collision flags of a move.
constexpr uint32_t kNxControllerCollisionSides = 1;
constexpr uint32_t kNxControllerCollisionUp = 2;
constexpr uint32_t kNxControllerCollisionDown = 4;

// A shape the controller touched during a move, with the direction and length of the pass that
// touched it.
struct NxControllerShapeHit
{
    NxController* controller = nullptr;
    NxShape* shape = nullptr;
    NxExtendedVec3 worldPos;
    NxVec3 worldNormal;
    NxVec3 dir;
    float length = 0.0f;
};

struct NxControllersHit
{
    NxController* controller = nullptr;
    NxController* other = nullptr;
};

// Answers are actions for the controller; 0 is none, the only one this kit knows.
class NxUserControllerHitReport
{
public:
    virtual ~NxUserControllerHitReport() = default;
    // Each shape once per move, in the order the move touched them.
    virtual int onShapeHit(const NxControllerShapeHit& hit) = 0;
    virtual int onControllerHit(const NxControllersHit& hit) = 0;
};

// Up direction 1 is y, the only one this kit moves along. The slope limit is the cosine of the
// steepest walkable slope (0: every slope facing up is walkable); radius and height are the
// capsule's, the height between the centres of its end spheres. The interaction and climbing
// words are accepted; this kit has one way of each.
struct NxCapsuleControllerDesc
{
    NxExtendedVec3 position;
    int upDirection = 1;
    float slopeLimit = 0.707f;
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    NxUserControllerHitReport* callback = nullptr;
    int interactionFlag = 0;
    void* userData = nullptr;
    float radius = 0.0f;
    float height = 0.0f;
    int climbingMode = 0;

    // Refuses a negative slope limit, skin width or step offset, a radius or height not above 0,
    // anything not finite, and an up direction other than y.
    bool isValid() const;
};

class NxController
{
public:
    NxController(NxScene& scene, NxActor& actor, const NxCapsuleControllerDesc& desc,
                 const std::vector<NxController*>& controllers);
    NxController(const NxController&) = delete;
    NxController& operator=(const NxController&) = delete;

    // Moves by disp against the shapes of the groups in activeGroups; a pass ends once less than
    // minDistance of it is left. Sharpness is accepted and not used: every move is applied whole.
    // A displacement that is not finite is refused: flags 0, nothing moves.
    void move(const NxVec3& disp, uint32_t activeGroups, float minDistance, uint32_t& collisionFlags,
              float sharpness = 1.0f);
    // False for a position that is not finite.
    bool setPosition(const NxExtendedVec3& position);
    const NxExtendedVec3& getPosition() const { return m_Position; }
    NxActor* getActor() const { return &m_Actor; }
    // Off: moves pass through everything and bodies pass through the capsule.
    void setCollision(bool enabled);
    // The setters refuse (false) values the descriptor check would.
    bool setRadius(float radius);
    float getRadius() const { return m_Desc.radius; }
    bool setHeight(float height);
    float getHeight() const { return m_Desc.height; }
    bool setStepOffset(float offset);
    float getSlopeLimit() const { return m_Desc.slopeLimit; }
    float getSkinWidth() const { return m_Desc.skinWidth; }
    void* getUserData() const { return m_Desc.userData; }
    // Nothing is cached between moves; kept for the engine's calling sequence.
    void reportSceneChanged() {}

private:
    struct Pass;
    // Sweeps the capsule from the current position by motion, sliding up to a bounded number of
    // times; → whether anything was touched.
    bool sweepPass(const NxVec3& motion, uint32_t groups, float minDistance, bool horizontalNormals, Pass& pass);
    bool attemptMove(const NxVec3& disp, uint32_t groups, float minDistance, bool useStep, uint32_t& flags, Pass& pass);
    bool isSteepGround(const NxVec3& point, const NxVec3& normal, uint32_t groups) const;
    void recoverFromPenetration(uint32_t groups);
    void placeActor();
    void refreshShape();

    NxScene& m_Scene;
    NxActor& m_Actor;
    NxCapsuleControllerDesc m_Desc;
    const std::vector<NxController*>& m_Controllers;
    NxExtendedVec3 m_Position;
    bool m_Collision = true;
};

class NxControllerManager
{
public:
    explicit NxControllerManager(NxUserAllocator& allocator) : m_Allocator(allocator) {}
    ~NxControllerManager();
    NxControllerManager(const NxControllerManager&) = delete;
    NxControllerManager& operator=(const NxControllerManager&) = delete;

    // Null (refused, reported) for an invalid descriptor or when the scene refuses the actor.
    NxController* createController(NxScene* scene, const NxCapsuleControllerDesc& desc);
    void releaseController(NxController& controller);
    uint32_t getNbControllers() const { return static_cast<uint32_t>(m_Controllers.size()); }
    void purgeControllers();
    NxUserAllocator& getAllocator() const { return m_Allocator; }

private:
    NxUserAllocator& m_Allocator;
    std::vector<NxController*> m_Controllers;
};

// The manager and its controllers live in blocks of the allocator. Null without an allocator.
NxControllerManager* NxCreateControllerManager(NxUserAllocator* allocator);
// Releases every controller left, then the manager.
void NxReleaseControllerManager(NxControllerManager* manager);
