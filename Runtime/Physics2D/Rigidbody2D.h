#pragma once
// The component that makes its game object a simulated 2D body. It owns one library body (dynamic
// or kinematic) while its game object is active, carries its settings in stored fields, moves the
// body when a script or an animation moves the transform, and offers velocities, forces and sleep.
// Colliders on the object and below attach their shapes to its body.
//
// Without a body every operation does nothing and getters answer zero. Values the library would
// abort on (not finite) are refused with an error naming the object; setters then keep the old
// value. Main thread only.

#include <cstdint>
#include <memory>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/RootMotionData.h"

class b2Body;
struct InterpolationRecord;
class Transform;

class Rigidbody2D : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::Rigidbody2D;
    static constexpr float kMinimumMass = 0.0001f;
    static constexpr float kMaximumValue = 1000000.0f;

    enum Interpolation : uint8_t
    {
        kNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    enum SleepMode : uint8_t
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2,
    };

    explicit Rigidbody2D(MemoryLabel label);
    ~Rigidbody2D() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void ResetDefaults() override;
    void OnDeactivating(int mode) override;
    DECLARE_OBJECT_SERIALIZE(Rigidbody2D)
    static void InitializeClass();

    // Body lifecycle. CreateBody answers the existing body, else makes one at the transform's pose
    // (null when the library refused the pose, logged).
    b2Body* CreateBody();
    void DestroyBody();
    // The world is going with every body in it: drop the pointer without touching the library.
    void ForgetBody();
    b2Body* GetBody() const { return m_Body; }
    // Every enabled collider on the object and its active descendants rebuilds its shapes.
    void RefreshColliders();
    // Dynamic bodies: mass "m_Mass", the shapes' centre, their inertia scaled to that mass.
    void UpdateMass();
    void UpdateInterpolationRecord();
    InterpolationRecord* GetInterpolationRecord() const { return m_Interpolation.get(); }

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetDrag() const { return m_LinearDrag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    bool GetFixedAngle() const { return m_FixedAngle; }
    void SetFixedAngle(bool fixed);
    uint8_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(uint8_t mode);
    uint8_t GetSleepMode() const { return m_SleepingMode; }
    void SetSleepMode(uint8_t mode);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(uint8_t mode);

    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degrees);
    void AddForce(const Vector2f& force);
    void AddTorque(float torque);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& position);
    void SetSleeping(bool sleep);
    bool IsSleeping() const;

    // (body x, body y, transform world z) and the quaternion of Euler (0, 0, body angle).
    Vector3f GetBodyPosition() const;
    Quaternionf GetBodyRotation() const;
    // The transform's world x and y and its world rotation's z Euler angle; (0, 0) and 0 while the
    // object is inactive.
    void GetTransformPose(Vector2f& position, float& angle) const;

    void OnTransformChanged(uint32_t mask);
    void ApplyRootMotion(RootMotionData& motion);

private:
    Transform* GetOwnTransform() const;
    bool IsDynamic() const;
    bool IsOwnerActive() const;
    // Logs the library's refusal with the object named; false.
    bool Refused(const std::string& problem) const;
    void ApplyStoredSettings();
    void MoveBody(const Vector2f& position, float angle);

    b2Body* m_Body = nullptr;
    std::unique_ptr<InterpolationRecord> m_Interpolation;
    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_FixedAngle = false;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = kNone;
    uint8_t m_SleepingMode = kStartAwake;
    uint8_t m_CollisionDetection = 0;
};

// The rigid body whose body the object's shapes belong on: its own, else the nearest ancestor's,
// among those whose game object is active and which have a body (skip excluded); null for none.
Rigidbody2D* FindAttachedRigidbody2D(Orvun::GameObject& gameObject, const Rigidbody2D* skip = nullptr);
