#pragma once
// The component that makes its game object a simulated body. It owns one kit actor for its whole
// life: in the physics scene while the game object is active, in the inactive-body scene (with
// its body state but no shapes) while it is not. Colliders on the game object and below attach
// their shapes to it; the physics manager writes the simulated pose back into the transform.
//
// Every operation tolerates a missing actor (a kit that refused it, a call before OnLoaded): it
// answers the stored value or does nothing. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"

class Rigidbody : public Orvun::Component, public PhysicsBody
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::Rigidbody;
    static constexpr float kMinimumMass = 1e-7f;
    static constexpr uint32_t kFreezeAll = 126;

    explicit Rigidbody(MemoryLabel label);
    ~Rigidbody() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(Rigidbody)
    void SupportedMessagesChanged(uint32_t mask) override;
    void OnDeactivating(int mode) override;
    static void InitializeClass();

    // PhysicsBody
    Orvun::Component& GetBodyComponent() override { return *this; }
    NxActor* GetActor() const override { return m_Node.actor; }
    NxActor* EnsureActor() override;
    int GetCollisionDetectionMode() const override { return m_CollisionDetection; }
    void UpdateMassDistribution() override;

    // Makes sure the actor lives in the physics scene (true) or the inactive-body scene.
    void Create(bool inPhysicsScene);
    void ReleaseActor(bool rebuildColliders);
    void SyncPoseFromTransform();
    bool IsInPhysicsScene() const { return m_InPhysicsScene; }

    float GetMass() const;
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    void SetConstraints(int mask);
    // Read from the actor's flags, not the stored field.
    int GetConstraints() const;
    void SetCollisionDetectionMode(int mode);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(uint8_t interpolation);
    // Stops the script's centre of mass or inertia from being recomputed from the shapes.
    void SetExplicitMassDistribution() { m_ImplicitMassDistribution = false; }

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    Vector3f GetVelocity() const;
    Vector3f GetAngularVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    void SetAngularVelocity(const Vector3f& velocity);
    bool IsSleeping() const;
    void WakeUp();
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    // Forces and torques by force mode (0 force, 1 impulse, 2 velocity change, 5 acceleration);
    // none on a kinematic body, none that is not finite (logged).
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    // Pushes away from position with the force falling linearly to 0 at radius (no falloff for a
    // radius of 0), aimed from below by the upwards modifier.
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);
    // The nearest point of the shapes' world boxes; without shapes the world centre of mass.
    void ClosestPointOnBounds(const Vector3f& position, Vector3f& point, float& sqrDistance) const;
    // The body's shapes swept along direction; an infinite distance sweeps 1000000.
    bool SweepTest(const Vector3f& direction, float distance, RaycastHit& hit) const;
    // Every hit in the kit's order, at most 128, in one list shared by all bodies and valid
    // until the next call.
    const std::vector<RaycastHit>& SweepTestAll(const Vector3f& direction, float distance) const;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint) const;

    // Mass properties set by hand stop following the shapes for good.
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetWorldCenterOfMass() const;
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensor(const Vector3f& inertia);
    // The kit's mass from the shapes at that density; the stored mass stays.
    void SetDensity(float density);
    bool GetDetectCollisions() const;
    void SetDetectCollisions(bool detect);
    bool GetUseConeFriction() const;
    void SetUseConeFriction(bool use);
    int GetSolverIterationCount() const;
    void SetSolverIterationCount(int count);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float speed);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float speed);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float speed);
    void Sleep();

    void OnTransformChanged(uint32_t mask);
    void ApplyRootMotion(RootMotionData& data);
    void UpdateInterpolationNode();

    const PhysicsBodyNode& GetNode() const { return m_Node; }
    bool GetTransformLeads() const { return m_Node.transformLeads; }

private:
    NxScene* SceneOf(bool inPhysicsScene) const;
    Transform* GetOwnTransform() const;
    bool IsKinematicActor() const;
    void SkipNextInterpolation();

    // The actor, the transform it writes to, the depth bucket and interpolation links.
    PhysicsBodyNode m_Node;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InPhysicsScene = false;
    bool m_ImplicitMassDistribution = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    int m_AppliedCollisionDetection = 0;
    uint8_t m_Interpolate = 0;
};
