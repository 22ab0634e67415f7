#pragma once
// The character controller: a collider that owns one capsule controller of the kit's controller
// manager instead of an ordinary shape. Scripts move it by displacements (Move) or speeds with
// gravity (SimpleMove); each solid shape a move touches reaches the game object's scripts as
// "OnControllerColliderHit", while triggers let it through and hear it as they hear any body. The
// collider's shape field is the controller actor's capsule, whose user data is this component.
// Main thread only.
//
// One manager and one hit report serve every controller: the manager lives from physics start-up
// to clean-up; a move takes the report's records out before any script runs, so a move started
// from a hit handler begins with an empty report.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Physics/Collider.h"

class NxController;
struct RootMotionData;

// A touch recorded during a move; the collider is kept by instance ID so that one destroyed by an
// earlier hit's handler is skipped rather than reached.
struct ControllerHitRecord
{
    int colliderInstanceID = 0;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0f;
};

class CharacterController : public Collider
{
public:
    typedef Collider Super;
    static constexpr int kClassID = ClassID::CharacterController;
    // Collision flags of a move.
    static constexpr int kCollidedSides = 1;
    static constexpr int kCollidedAbove = 2;
    static constexpr int kCollidedBelow = 4;

    explicit CharacterController(MemoryLabel label) : Super(label) {}
    ~CharacterController() override;
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    // Fits the game object's local bounds, else radius 0.5 and height 2.
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(CharacterController)

    static void InitializeClass();
    // The kit's controller manager, from physics start-up to clean-up.
    static void CreateControllerManager();
    static void ReleaseControllerManager();

    // The collision flags of the move; 0 without a controller or for a motion that is not finite.
    int Move(const Vector3f& motion);
    // Whether the move it makes stands on ground.
    bool SimpleMove(const Vector3f& speed);
    // Root motion from the animator: false while disabled.
    bool AnimatorMove(RootMotionData& motion);

    bool IsGrounded() const { return (m_CollisionFlags & kCollidedBelow) != 0; }
    int GetCollisionFlags() const { return m_CollisionFlags; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    NxController* GetController() const { return m_Controller; }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    // The whole height, caps included.
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    // A controller is never a trigger: true is refused with an error.
    void SetIsTrigger(bool trigger) override;

    // The kit capsule's radius and height between the centres of its end spheres, at world size.
    float GetWorldRadius() const;
    float GetWorldHeight() const;
    // The cosine the kit takes for a limit in degrees.
    static float KitSlopeLimit(float degrees);

    AABB GetWorldBounds() const override;
    void OnTransformMoved(uint32_t mask) override;
    void ReleaseShape() override;

protected:
    void BuildShape(PhysicsBody* ignore) override;
    void OnScaleChanged() override;

private:
    void ApplyCapsuleSize();
    void SendHits(std::vector<ControllerHitRecord>& records);

    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_SkinWidth = 0.08f;
    float m_MinMoveDistance = 0.0f;
    Vector3f m_Center;
    // Run-time state; not stored.
    NxController* m_Controller = nullptr;
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity;
    float m_GroundedSpeedX = 0.0f;
    float m_GroundedSpeedZ = 0.0f;
    int m_CollisionFlags = 0;
};
