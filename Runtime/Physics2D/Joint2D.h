#pragma once
// The 2D joints. Each holds the body of its own object's rigid body (A) to the body of a connected
// rigid body or, with none named, to the world's ground body (B), through one library joint that
// exists while its object is active, it is enabled, its object has a rigid body and the bodies
// differ. Anchors are in each body's space, scaled by its transform's lossy world scale; with the
// ground body the connected anchor is a world point. Angles are degrees here, radians in the world.
//
// Changes of the connected body, the collide switch, the anchors, the slider's angle and scale
// remake the library joint; motors, limits, distances and spring settings reach the live joint
// directly. Out-of-range values are clamped. Main thread only.

#include <limits>
#include <string>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class b2Body;
class b2Joint;
class b2PrismaticJoint;
class b2RevoluteJoint;
class b2World;
class Rigidbody2D;

struct JointMotor2D
{
    DECLARE_SERIALIZE(JointMotor2D)
    float m_MotorSpeed = 0.0f;  // degrees a second for a hinge
    float m_MaximumMotorForce = 10000.0f;
};

struct JointAngleLimit2D
{
    DECLARE_SERIALIZE(JointAngleLimit2D)
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;
};

struct JointTranslationLimits2D
{
    DECLARE_SERIALIZE(JointTranslationLimits2D)
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;
};

class Joint2D : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr ClassKind kClassKind = kAbstractClass;
    static constexpr int kClassID = ClassID::Joint2D;

    explicit Joint2D(MemoryLabel label) : Super(label) {}
    ~Joint2D() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void ResetDefaults() override;
    void OnDeactivating(int mode) override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    DECLARE_OBJECT_SERIALIZE(Joint2D)

    virtual void RecreateJoint();
    void DestroyJoint();
    // The world is going with every joint in it: drop the pointer without touching the library.
    void ForgetJoint() { m_Joint = nullptr; }
    // Either body's mass changed.
    virtual void OnBodyMassChanged() {}
    b2Joint* GetJoint() const { return m_Joint; }

    // Another class in the reference counts as none: the ground body.
    const PPtr<Rigidbody2D>& GetConnectedBody() const { return m_ConnectedRigidBody; }
    void SetConnectedBody(const PPtr<Rigidbody2D>& body);
    bool GetCollideConnected() const { return m_CollideConnected; }
    void SetCollideConnected(bool collide);
    const Vector2f& GetAnchor() const { return m_Anchor; }
    void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    void SetConnectedAnchor(const Vector2f& anchor);

protected:
    // What a joint is built from: the two bodies and the anchors in their spaces.
    struct JointBodies
    {
        b2World* world = nullptr;
        b2Body* bodyA = nullptr;
        b2Body* bodyB = nullptr;
        Vector2f anchorA, anchorB;  // scaled, in each body's space
        bool collideConnected = false;
    };

    virtual void CreateJoint() = 0;
    // On an active object with a rigid body and two different bodies, the joint make builds from
    // them (b2Joint* make(const JointBodies&, std::string& problem)) becomes this component's.
    template <class Make>
    void CreateJointFromDef(Make&& make)
    {
        JointBodies bodies;
        if (!FindJointBodies(bodies))
            return;
        std::string problem;
        AdoptJoint(make(bodies, problem), problem);
    }
    template <class TransferFunction>
    void TransferAnchors(TransferFunction& transfer);
    bool IsOwnerActive() const;

    b2Joint* m_Joint = nullptr;

private:
    bool FindJointBodies(JointBodies& bodies) const;
    void AdoptJoint(b2Joint* joint, const std::string& problem);

    bool m_CollideConnected = false;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

// Keeps the anchors at most the distance apart, free to come closer.
class DistanceJoint2D : public Joint2D
{
public:
    typedef Joint2D Super;
    static constexpr int kClassID = ClassID::DistanceJoint2D;

    explicit DistanceJoint2D(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(DistanceJoint2D)

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);

protected:
    void CreateJoint() override;

private:
    float m_Distance = 1.0f;
};

// A spring of rest length the distance; frequency 0 holds the length rigidly.
class SpringJoint2D : public Joint2D
{
public:
    typedef Joint2D Super;
    static constexpr int kClassID = ClassID::SpringJoint2D;

    explicit SpringJoint2D(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(SpringJoint2D)
    // The library takes a stiffness, which depends on the masses.
    void OnBodyMassChanged() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);

protected:
    void CreateJoint() override;

private:
    void UpdateLiveSpring();

    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 10.0f;
};

// What the hinge and the slider share over their library joint: the motor, the limits' switch,
// and the bodies' relative angle remembered over a rebuild.
template <class LibraryJoint>
class AngledJoint2D : public Joint2D
{
public:
    typedef Joint2D Super;
    explicit AngledJoint2D(MemoryLabel label) : Super(label) {}
    void RecreateJoint() override;

    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Switches the motor on as well; the speed turns from degrees to radians either way.
    void SetMotor(const JointMotor2D& motor);

protected:
    void ResetMotorAndLimits();
    void ClampMotor();
    template <class TransferFunction>
    void TransferMotor(TransferFunction& transfer);
    // Body B's angle less body A's, unless a rebuild remembered one.
    float ReferenceAngle(const JointBodies& bodies) const;
    // Switches the live joint's limits on with the pair, which the world gets ordered.
    void ApplyLimits(float a, float b);
    LibraryJoint* Live() const { return static_cast<LibraryJoint*>(m_Joint); }

    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;

private:
    float m_ReferenceAngle = std::numeric_limits<float>::infinity();
};

// A common pivot, with an optional motor and angle limits.
class HingeJoint2D : public AngledJoint2D<b2RevoluteJoint>
{
public:
    typedef AngledJoint2D<b2RevoluteJoint> Super;
    static constexpr int kClassID = ClassID::HingeJoint2D;
    static constexpr float kMaximumAngle = 359.9999f;

    explicit HingeJoint2D(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(HingeJoint2D)

    const JointAngleLimit2D& GetLimits() const { return m_AngleLimits; }
    // Switches the limits on; kept in the given order.
    void SetLimits(const JointAngleLimit2D& limits);

protected:
    void CreateJoint() override;

private:
    JointAngleLimit2D m_AngleLimits;
};

// Motion along one axis: angle 0 is straight down in the world, 90 is +x.
class SliderJoint2D : public AngledJoint2D<b2PrismaticJoint>
{
public:
    typedef AngledJoint2D<b2PrismaticJoint> Super;
    static constexpr int kClassID = ClassID::SliderJoint2D;
    static constexpr float kMaximumAngle = 359.9999f;

    explicit SliderJoint2D(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(SliderJoint2D)

    float GetAngle() const { return m_Angle; }
    void SetAngle(float angle);
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    void SetLimits(const JointTranslationLimits2D& limits);

protected:
    void CreateJoint() override;

private:
    float m_Angle = 0.0f;
    JointTranslationLimits2D m_TranslationLimits;
};
