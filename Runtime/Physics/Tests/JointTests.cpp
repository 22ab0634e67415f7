// Joint components over the kit's joints: creation with the game object's activity, the stored
// and the kit's forms of every setting, breaks and the stored fields.

#include <cmath>
#include <limits>
#include <map>

#include "Kits/Physics/NxJoint.h"
#include "PhysicsSceneFixture.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Physics/DriveJoints.h"
#include "Runtime/Physics/Joint.h"

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kInfinite = std::numeric_limits<float>::infinity();
constexpr const char* kHingeOutOfBounds =
    "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.";

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The names of the stored fields after the component's own.
template <class T>
std::vector<std::string> StoredFields(T& object)
{
    TypeTree tree;
    BuildObjectTypeTree(object, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree* child : tree.m_Children)
        if (child->m_Name != "m_GameObject")
            names.push_back(child->m_Name);
    return names;
}
}  // namespace

class JointTest : public PhysicsSceneTest
{
protected:
    // A weightless body at the position with a unit box, and a joint of the kind on it.
    template <class T>
    T* JointOn(const char* name, const Vector3f& position, Rigidbody** body = nullptr)
    {
        Orvun::GameObject& gameObject = Make(name, position);
        Rigidbody* own = Add<Rigidbody>(gameObject);
        own->SetUseGravity(false);
        Add<BoxCollider>(gameObject);
        if (body)
            *body = own;
        return Add<T>(gameObject);
    }
    Rigidbody* BodyAt(const char* name, const Vector3f& position)
    {
        Orvun::GameObject& gameObject = Make(name, position);
        Rigidbody* body = Add<Rigidbody>(gameObject);
        body->SetUseGravity(false);
        Add<BoxCollider>(gameObject);
        return body;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->FixedUpdate();
    }
};

TEST_F(JointTest, ANewJointIsUnbreakableAutoConfiguredAndLiveOnlyWhileActive)
{
    HingeJoint* hinge = JointOn<HingeJoint>("Door", Vector3f(0, 1, 0));
    EXPECT_EQ(hinge->GetBreakForce(), kInfinite);
    EXPECT_EQ(hinge->GetBreakTorque(), kInfinite);
    EXPECT_TRUE(hinge->GetAutoConfigureConnectedAnchor());
    EXPECT_EQ(hinge->GetAxis(), Vector3f(1, 0, 0));
    EXPECT_FALSE(hinge->GetUseLimits() || hinge->GetUseMotor() || hinge->GetUseSpring());
    ASSERT_NE(hinge->GetKitJoint(), nullptr) << "made with the component on an active object";
    float force = 0.0f, torque = 0.0f;
    hinge->GetKitJoint()->getBreakable(force, torque);
    EXPECT_EQ(force, 3.4028235e38f) << "infinity reaches the kit as the largest float";

    hinge->GetGameObject()->SetActive(false);
    EXPECT_EQ(hinge->GetKitJoint(), nullptr);
    EXPECT_EQ(hinge->GetAngle(), 0.0f);
    EXPECT_EQ(hinge->GetVelocity(), 0.0f);
    hinge->SetUseMotor(true);
    EXPECT_EQ(hinge->GetKitJoint(), nullptr) << "stored only";
    hinge->GetGameObject()->SetActive(true);
    ASSERT_NE(hinge->GetKitJoint(), nullptr) << "activation makes it again";
    NxRevoluteJointDesc desc;
    static_cast<NxRevoluteJoint*>(hinge->GetKitJoint())->saveToDesc(desc);
    EXPECT_EQ(desc.flags, kNxRevoluteMotorEnabled) << "the stored switch reaches the new joint";
}

TEST_F(JointTest, TheConnectedAnchorFollowsTheAnchorWhileAutoConfigured)
{
    Rigidbody* frame = BodyAt("Frame", Vector3f(0, 3, 0));
    HingeJoint* hinge = JointOn<HingeJoint>("Door", Vector3f(0, 1, 0));
    hinge->SetAnchor(Vector3f(0, 1, 0));
    hinge->SetConnectedBody(PPtr<Rigidbody>(frame));
    ExpectNear(hinge->GetConnectedAnchor(), Vector3f(0, -1, 0));
    hinge->SetConnectedBody(PPtr<Rigidbody>());
    ExpectNear(hinge->GetConnectedAnchor(), Vector3f(0, 2, 0));  // a world point without a body
    hinge->SetAutoConfigureConnectedAnchor(false);
    hinge->SetConnectedAnchor(Vector3f(5, 5, 5));
    ExpectNear(hinge->GetConnectedAnchor(), Vector3f(5, 5, 5));  // kept as set

    // A body of an inactive object counts as the world.
    frame->GetGameObject()->SetActive(false);
    hinge->SetConnectedBody(PPtr<Rigidbody>(frame));
    ASSERT_NE(hinge->GetKitJoint(), nullptr);
    EXPECT_EQ(hinge->GetKitJoint()->getActor(1), nullptr);
    EXPECT_EQ(hinge->GetConnectedBody().GetInstanceID(), frame->GetInstanceID()) << "still stored";

    // A joint connected to its own body is not.
    Rigidbody* own = static_cast<Rigidbody*>(hinge->GetGameObject()->GetComponent(ClassID::Rigidbody));
    hinge->SetConnectedBody(PPtr<Rigidbody>(own));
    hinge->CheckConsistency();
    EXPECT_EQ(hinge->GetConnectedBody().GetInstanceID(), 0);
}

TEST_F(JointTest, HingeRecordsReadBackAsWrittenWhileTheKitGetsThemClampedAndOrdered)
{
    HingeJoint* hinge = JointOn<HingeJoint>("Door", Vector3f());
    auto* kit = static_cast<NxRevoluteJoint*>(hinge->GetKitJoint());
    ASSERT_NE(kit, nullptr);
    struct Case
    {
        float min, max;
        float low, high;  // radians the kit gets
        int messages;
    };
    const Case cases[] = {
        {90.0f, -90.0f, -kPi / 2.0f, kPi / 2.0f, 0},
        {-400.0f, 10.0f, -2.0f * kPi, 10.0f / 360.0f * 2.0f * kPi, 1},
        {-400.0f, 500.0f, -2.0f * kPi, 2.0f * kPi, 2},
    };
    for (const Case& c : cases)
    {
        JointLimits limits;
        limits.min = c.min;
        limits.max = c.max;
        limits.minBounce = 0.25f;
        limits.maxBounce = 0.5f;
        limits.minHardness = 0.75f;
        LogCapture log;
        hinge->SetLimits(limits);
        EXPECT_EQ(log.Count(kHingeOutOfBounds), c.messages) << c.min;
        EXPECT_EQ(hinge->GetLimits().min, c.min) << "stored unclamped";
        EXPECT_EQ(hinge->GetLimits().max, c.max);
        EXPECT_EQ(hinge->GetLimits().minHardness, 0.75f);
        NxRevoluteJointDesc desc;
        kit->saveToDesc(desc);
        EXPECT_NEAR(desc.limit.low.value, c.low, 1e-5f) << c.min;
        EXPECT_NEAR(desc.limit.high.value, c.high, 1e-5f) << c.min;
        const bool exchanged = c.min > c.max;
        EXPECT_EQ(desc.limit.low.restitution, exchanged ? 0.5f : 0.25f) << "the bounces go with their limits";
    }

    hinge->SetLimits(JointLimits());
    NxRevoluteJointDesc zeroed;
    kit->saveToDesc(zeroed);
    EXPECT_EQ(zeroed.limit.low.value, 0.0f) << "an unset record gives the kit limits of 0";
    EXPECT_EQ(zeroed.limit.high.value, 0.0f);
    EXPECT_EQ(zeroed.limit.high.restitution, 0.0f);
    EXPECT_EQ(zeroed.limit.high.hardness, 0.0f);

    JointMotor motor;
    motor.targetVelocity = 360.0f;
    motor.force = 10.0f;
    hinge->SetMotor(motor);
    JointSpring spring;
    spring.targetPosition = 180.0f;
    spring.spring = 3.0f;
    hinge->SetSpring(spring);
    NxRevoluteJointDesc desc;
    kit->saveToDesc(desc);
    EXPECT_NEAR(desc.motor.velTarget, 2.0f * kPi, 1e-5f);
    EXPECT_NEAR(desc.spring.targetValue, kPi, 1e-5f);
    EXPECT_EQ(desc.flags, 0u) << "nothing acts until switched on";

    kit->setFlags(kNxRevoluteLimitEnabled | kNxRevoluteSpringEnabled);
    hinge->SetUseMotor(true);
    EXPECT_EQ(kit->getFlags(), kNxRevoluteLimitEnabled | kNxRevoluteSpringEnabled | kNxRevoluteMotorEnabled)
        << "only the motor's bit is raised";
    hinge->SetUseSpring(false);
    EXPECT_EQ(kit->getFlags(), kNxRevoluteLimitEnabled | kNxRevoluteMotorEnabled);
}

TEST_F(JointTest, AHingeTurnedAQuarterReadsNinetyDegrees)
{
    Rigidbody* body = nullptr;
    HingeJoint* hinge = JointOn<HingeJoint>("Wheel", Vector3f(), &body);
    body->SetAngularVelocity(Vector3f(kPi / 2.0f, 0, 0));
    body->SetAngularDrag(0.0f);
    const float dt = GetTimeManager().GetFixedDeltaTime();
    Steps(static_cast<int>(std::lround(1.0f / dt)));
    EXPECT_NEAR(hinge->GetAngle(), 90.0f, 5.0f);
    EXPECT_NEAR(hinge->GetVelocity(), 90.0f, 5.0f);
}

TEST_F(JointTest, SpringJointsStartAtTheirDefaultsAndOrderTheirDistances)
{
    SpringJoint* spring = JointOn<SpringJoint>("Bob", Vector3f());
    spring->ResetDefaults();
    EXPECT_EQ(spring->GetMinDistance(), 0.0f);
    EXPECT_EQ(spring->GetMaxDistance(), 0.5f);
    EXPECT_EQ(spring->GetSpring(), 2.0f);
    EXPECT_EQ(spring->GetDamper(), 0.2f);
    auto* kit = static_cast<NxDistanceJoint*>(spring->GetKitJoint());
    ASSERT_NE(kit, nullptr);
    NxDistanceJointDesc before;
    kit->saveToDesc(before);
    spring->SetMinDistance(2.0f);
    spring->SetMaxDistance(1.0f);
    spring->SetSpring(7.0f);
    NxDistanceJointDesc desc;
    kit->saveToDesc(desc);
    EXPECT_EQ(desc.minDistance, 1.0f);
    EXPECT_EQ(desc.maxDistance, 2.0f);
    EXPECT_EQ(desc.spring.spring, 7.0f);
    EXPECT_EQ(desc.flags, kNxDistanceMaxEnabled | kNxDistanceMinEnabled | kNxDistanceSpringEnabled);
    EXPECT_EQ(desc.localAnchor[1].x, before.localAnchor[1].x) << "the frames stay as the kit has them";
    EXPECT_EQ(spring->GetMinDistance(), 2.0f) << "stored as set";
}

TEST_F(JointTest, CharacterJointsLimitTwistAndSwingAndTakeTheirDriveFromItsMode)
{
    CharacterJoint* joint = JointOn<CharacterJoint>("Arm", Vector3f());
    joint->ResetDefaults();
    EXPECT_EQ(joint->GetLowTwistLimit().limit, -20.0f);
    EXPECT_EQ(joint->GetHighTwistLimit().limit, 70.0f);
    EXPECT_EQ(joint->GetSwing1Limit().limit, 40.0f);
    EXPECT_EQ(joint->GetSwing2Limit().limit, 0.0f);
    EXPECT_EQ(joint->GetRotationDrive().positionSpring, 50.0f);
    EXPECT_EQ(joint->GetRotationDrive().positionDamper, 5.0f);
    EXPECT_EQ(joint->GetRotationDrive().maximumForce, 20.0f);
    EXPECT_EQ(joint->GetSwingAxis(), Vector3f(0, 1, 0));

    auto* kit = static_cast<NxD6Joint*>(joint->GetKitJoint());
    ASSERT_NE(kit, nullptr);
    SoftJointLimit low{50.0f, 0.5f};
    SoftJointLimit high{-30.0f, 0.25f};
    joint->SetLowTwistLimit(low);
    joint->SetHighTwistLimit(high);
    JointDrive drive;
    drive.mode = 3;
    drive.positionSpring = 9.0f;
    joint->SetRotationDrive(drive);
    NxD6JointDesc desc;
    kit->saveToDesc(desc);
    EXPECT_NEAR(desc.twistLimit.low.value, -30.0f / 360.0f * 2.0f * kPi, 1e-5f) << "exchanged whole";
    EXPECT_EQ(desc.twistLimit.low.restitution, 0.25f);
    EXPECT_NEAR(desc.twistLimit.high.value, 50.0f / 360.0f * 2.0f * kPi, 1e-5f);
    EXPECT_EQ(joint->GetLowTwistLimit().limit, 50.0f) << "stored as set";
    EXPECT_EQ(desc.twistMotion, kNxD6MotionLimited);
    EXPECT_EQ(desc.xMotion, kNxD6MotionLocked);
    EXPECT_EQ(desc.slerpDrive.driveType, 3) << "the drive type is the drive's mode";
    EXPECT_EQ(desc.swingDrive.spring, 9.0f);
    EXPECT_EQ(desc.flags, kNxD6SlerpDrive);

    // Loaded limits are brought into range.
    joint->SetSwing1Limit(SoftJointLimit{200.0f});
    joint->SetLowTwistLimit(SoftJointLimit{-400.0f});
    joint->CheckConsistency();
    EXPECT_EQ(joint->GetSwing1Limit().limit, 180.0f);
    EXPECT_EQ(joint->GetLowTwistLimit().limit, -180.0f);
}

// An arm swung about the swing axis stops at its swing limit, also one past a quarter turn.
TEST_F(JointTest, ACharacterJointSwingsAsFarAsItsLimitAlsoPastNinetyDegrees)
{
    for (const float limit : {60.0f, 120.0f})
    {
        SCOPED_TRACE(limit);
        Rigidbody* body = nullptr;
        CharacterJoint* joint = JointOn<CharacterJoint>("Arm", Vector3f(limit, 0, 0), &body);
        joint->SetRotationDrive(JointDrive{});
        joint->SetSwing1Limit(SoftJointLimit{limit});
        body->SetAngularVelocity(Vector3f(0, 3, 0));
        Steps(120);
        const Quaternionf turn = body->GetRotation();
        EXPECT_NEAR(2.0f * std::atan2(turn.y, turn.w), limit / 180.0f * kPi, 0.1f);
    }
}

TEST_F(JointTest, ACharacterJointsTargetRotationWrittenBeforeItsKitJointIsKept)
{
    const Quaternionf turned = Normalize(Quaternionf(0, 0.3826834f, 0, 0.9238795f));
    CharacterJoint* joint = JointOn<CharacterJoint>("Arm", Vector3f());
    joint->GetGameObject()->GetTransform()->SetRotation(turned);
    joint->GetGameObject()->SetActive(false);
    joint->GetGameObject()->SetActive(true);
    const Quaternionf held = joint->GetTargetRotation();
    EXPECT_NEAR(std::fabs(Dot(held, turned)), 1.0f, 1e-4f) << "made holding the current pose";

    joint->GetGameObject()->SetActive(false);
    joint->SetTargetRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(joint->GetTargetRotation(), Quaternionf::identity) << "normalised";
    joint->SetTargetRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(joint->GetTargetRotation(), Quaternionf::identity) << "too short: the identity";
    joint->GetGameObject()->SetActive(true);
    EXPECT_EQ(joint->GetTargetRotation(), Quaternionf::identity) << "the written target, not the pose";
}

TEST_F(JointTest, ConfigurableJointsMapEverySettingIntoTheKit)
{
    ConfigurableJoint* joint = JointOn<ConfigurableJoint>("Slider", Vector3f());
    joint->ResetDefaults();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(joint->GetMotion(i), 2) << "free";
    joint->SetMotion(0, 0);
    joint->SetLimit(1, SoftJointLimit{30.0f});
    joint->SetLimit(2, SoftJointLimit{-30.0f});
    joint->SetProjectionAngle(5.0f);
    joint->SetProjectionDistance(0.1f);
    joint->SetRotationDriveMode(2);
    JointDrive drive;
    drive.mode = 1;
    drive.positionSpring = 4.0f;
    joint->SetDrive(5, drive);
    joint->SetTargetPosition(Vector3f(1, 2, 3));
    auto* kit = static_cast<NxD6Joint*>(joint->GetKitJoint());
    ASSERT_NE(kit, nullptr);
    NxD6JointDesc desc;
    kit->saveToDesc(desc);
    EXPECT_EQ(desc.xMotion, kNxD6MotionLocked);
    EXPECT_NEAR(desc.twistLimit.low.value, -30.0f / 360.0f * 2.0f * kPi, 1e-5f);
    EXPECT_NEAR(desc.twistLimit.high.value, 30.0f / 360.0f * 2.0f * kPi, 1e-5f);
    EXPECT_NEAR(desc.projectionAngle, 0.0872665f, 1e-6f);
    EXPECT_EQ(desc.projectionDistance, 0.1f);
    EXPECT_EQ(desc.flags, kNxD6SlerpDrive) << "any mode but 0 is the slerp drive";
    EXPECT_EQ(desc.slerpDrive.driveType, 1);
    EXPECT_EQ(desc.slerpDrive.spring, 4.0f);
    EXPECT_EQ(desc.drivePosition.y, 2.0f);
    EXPECT_EQ(joint->GetLimit(1).limit, 30.0f) << "stored as set";
}

TEST_F(JointTest, EverySwapBodiesWriteRecreatesTheKitJointButOnlyWhileActive)
{
    Rigidbody* body = nullptr;
    ConfigurableJoint* joint = JointOn<ConfigurableJoint>("Slider", Vector3f(), &body);
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(joint->GetKitJoint()->getActor(0), body->GetActor());
    joint->SetSwapBodies(true);
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(joint->GetKitJoint()->getActor(1), body->GetActor()) << "the own body second";
    EXPECT_EQ(joint->GetKitJoint()->getActor(0), nullptr) << "the world first";
    const uint32_t joints = GetPhysicsScene()->getNbJoints();
    joint->SetSwapBodies(true);
    EXPECT_EQ(GetPhysicsScene()->getNbJoints(), joints) << "the old one released, a new one made";
    joint->SetConfiguredInWorldSpace(true);
    EXPECT_NE(joint->GetKitJoint(), nullptr);

    joint->GetGameObject()->SetActive(false);
    joint->SetSwapBodies(false);
    joint->SetConfiguredInWorldSpace(false);
    EXPECT_EQ(joint->GetKitJoint(), nullptr) << "an inactive object's joint is not rebuilt";
    EXPECT_FALSE(body->IsInPhysicsScene()) << "nor its body moved into the physics scene";
}

TEST_F(JointTest, AJointPastItsBreakForceIsDestroyedAfterTheStep)
{
    Rigidbody* body = nullptr;
    FixedJoint* joint = JointOn<FixedJoint>("Shelf", Vector3f(0, 2, 0), &body);
    body->SetUseGravity(true);
    body->SetMass(2.0f);
    joint->SetBreakForce(5.0f);
    const int id = joint->GetInstanceID();
    Steps(30);
    EXPECT_EQ(Object::IDToPointer(id), nullptr) << "the broken joint's component is gone";
    EXPECT_EQ(GetPhysicsScene()->getNbJoints(), 0u);
}

TEST_F(JointTest, ABodyReleasedUnderItsJointLeavesTheJointWithoutAKitJoint)
{
    Rigidbody* body = nullptr;
    HingeJoint* hinge = JointOn<HingeJoint>("Door", Vector3f(), &body);
    ASSERT_NE(hinge->GetKitJoint(), nullptr);
    body->ReleaseActor(false);
    EXPECT_EQ(hinge->GetKitJoint(), nullptr) << "told by the kit as the actor went";
    hinge->SetUseMotor(true);
    EXPECT_EQ(hinge->GetAngle(), 0.0f);
}

TEST_F(JointTest, EachKindStoresItsOwnFields)
{
    struct Case
    {
        Joint* joint;
        std::vector<std::string> fields;
    };
    const std::vector<std::string> head = {"m_ConnectedBody", "m_Anchor", "m_Axis", "m_AutoConfigureConnectedAnchor",
                                           "m_ConnectedAnchor"};
    auto with = [&](std::vector<std::string> middle, bool axis = true) {
        std::vector<std::string> all = head;
        if (!axis)
            all.erase(all.begin() + 2);
        all.insert(all.end(), middle.begin(), middle.end());
        all.push_back("m_BreakForce");
        all.push_back("m_BreakTorque");
        return all;
    };
    const Case cases[] = {
        {JointOn<FixedJoint>("Fixed", Vector3f()), {"m_ConnectedBody", "m_BreakForce", "m_BreakTorque"}},
        {JointOn<HingeJoint>("Hinge", Vector3f(5, 0, 0)),
         with({"m_UseSpring", "m_Spring", "m_UseMotor", "m_Motor", "m_UseLimits", "m_Limits"})},
        {JointOn<SpringJoint>("Spring", Vector3f(10, 0, 0)),
         with({"m_Spring", "m_Damper", "m_MinDistance", "m_MaxDistance"}, false)},
        {JointOn<CharacterJoint>("Character", Vector3f(15, 0, 0)),
         with({"m_SwingAxis", "m_LowTwistLimit", "m_HighTwistLimit", "m_Swing1Limit", "m_Swing2Limit"})},
        {JointOn<ConfigurableJoint>("Configurable", Vector3f(20, 0, 0)),
         with({"m_SecondaryAxis", "m_XMotion", "m_YMotion", "m_ZMotion", "m_AngularXMotion", "m_AngularYMotion",
               "m_AngularZMotion", "m_LinearLimit", "m_LowAngularXLimit", "m_HighAngularXLimit", "m_AngularYLimit",
               "m_AngularZLimit", "m_TargetPosition", "m_TargetVelocity", "m_XDrive", "m_YDrive", "m_ZDrive",
               "m_TargetRotation", "m_TargetAngularVelocity", "m_RotationDriveMode", "m_AngularXDrive",
               "m_AngularYZDrive", "m_SlerpDrive", "m_ProjectionMode", "m_ProjectionDistance", "m_ProjectionAngle",
               "m_ConfiguredInWorldSpace", "m_SwapBodies"})},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> names;
        if (auto* fixed = dynamic_cast<FixedJoint*>(c.joint))
            names = StoredFields(*fixed);
        else if (auto* hinge = dynamic_cast<HingeJoint*>(c.joint))
            names = StoredFields(*hinge);
        else if (auto* spring = dynamic_cast<SpringJoint*>(c.joint))
            names = StoredFields(*spring);
        else if (auto* character = dynamic_cast<CharacterJoint*>(c.joint))
            names = StoredFields(*character);
        else
            names = StoredFields(*static_cast<ConfigurableJoint*>(c.joint));
        EXPECT_EQ(names, c.fields) << c.joint->GetGameObject()->GetName();
    }
}

TEST_F(JointTest, AStoredHingeReadsBackItsRecordsButNotTheHardness)
{
    Rigidbody* frame = BodyAt("Frame", Vector3f(0, 3, 0));
    HingeJoint* hinge = JointOn<HingeJoint>("Door", Vector3f());
    hinge->SetConnectedBody(PPtr<Rigidbody>(frame));
    JointLimits limits;
    limits.min = -45.0f;
    limits.max = 60.0f;
    limits.maxBounce = 0.5f;
    limits.maxHardness = 0.9f;
    hinge->SetLimits(limits);
    hinge->SetUseLimits(true);
    hinge->SetAxis(Vector3f(0, 0, 1));
    hinge->SetBreakTorque(12.0f);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*hinge, bytes, 0);
    HingeJoint* read = JointOn<HingeJoint>("Copy", Vector3f(4, 0, 0));
    ASSERT_TRUE(ReadObjectFromMemory(*read, bytes, 0));
    EXPECT_EQ(read->GetLimits().min, -45.0f);
    EXPECT_EQ(read->GetLimits().max, 60.0f);
    EXPECT_EQ(read->GetLimits().maxBounce, 0.5f);
    EXPECT_EQ(read->GetLimits().maxHardness, 0.0f) << "not stored";
    EXPECT_TRUE(read->GetUseLimits());
    EXPECT_EQ(read->GetAxis(), Vector3f(0, 0, 1));
    EXPECT_EQ(read->GetBreakTorque(), 12.0f);
    EXPECT_EQ(read->GetConnectedBody().GetInstanceID(), frame->GetInstanceID());
}

TEST_F(JointTest, HostileValuesAreStoredWhileTheKitRefusesThemAndKeepsItsJoint)
{
    HingeJoint* hinge = JointOn<HingeJoint>("Door", Vector3f());
    ConfigurableJoint* slider = JointOn<ConfigurableJoint>("Slider", Vector3f(5, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    hinge->SetAxis(Vector3f(nan, 0, 0));
    JointLimits limits;
    limits.min = nan;
    limits.max = 1e30f;
    hinge->SetLimits(limits);
    hinge->SetBreakForce(-5.0f);
    slider->SetMotion(0, 7);
    slider->SetDrive(0, JointDrive{1, -1.0f, 0.0f, 1.0f});
    slider->SetTargetPosition(Vector3f(kInfinite, 0, 0));
    EXPECT_TRUE(std::isnan(hinge->GetAxis().x)) << "stored as written";
    EXPECT_EQ(slider->GetMotion(0), 7);
    EXPECT_GE(log.Entries().size(), 5u) << "each refusal is reported";
    ASSERT_NE(hinge->GetKitJoint(), nullptr) << "the live joint is kept as it was";
    ASSERT_NE(slider->GetKitJoint(), nullptr);
    NxD6JointDesc desc;
    static_cast<NxD6Joint*>(slider->GetKitJoint())->saveToDesc(desc);
    EXPECT_EQ(desc.xMotion, kNxD6MotionFree);
    EXPECT_EQ(desc.drivePosition.x, 0.0f);
    Steps(5);
    EXPECT_EQ(hinge->GetAngle(), hinge->GetAngle()) << "still a number to read";
    hinge->SetBreakForce(kInfinite);
    hinge->GetGameObject()->SetActive(false);
    hinge->GetGameObject()->SetActive(true);
    EXPECT_EQ(hinge->GetKitJoint(), nullptr) << "a not-a-number axis makes no new joint";

    // The solver has no projection: whatever mode was stored is kept for read-back.
    ConfigurableJoint* projected = JointOn<ConfigurableJoint>("Projected", Vector3f(10, 0, 0));
    projected->SetProjectionMode(9);
    ASSERT_NE(projected->GetKitJoint(), nullptr);
    static_cast<NxD6Joint*>(projected->GetKitJoint())->saveToDesc(desc);
    EXPECT_EQ(static_cast<int>(desc.projectionMode), 9);
}

TEST_F(JointTest, AxisWritesReloadOnlyTheAxesAndAnchorWritesOnlyTheAnchors)
{
    HingeJoint* hinge = JointOn<HingeJoint>("Door", Vector3f(1, 2, 3));
    auto* kit = static_cast<NxRevoluteJoint*>(hinge->GetKitJoint());
    ASSERT_NE(kit, nullptr);
    NxRevoluteJointDesc before;
    kit->saveToDesc(before);
    hinge->SetAnchor(Vector3f(0, 0.5f, 0));
    NxRevoluteJointDesc anchored;
    kit->saveToDesc(anchored);
    EXPECT_EQ(anchored.localAnchor[0].y, 0.5f);
    EXPECT_NEAR(anchored.localAnchor[1].y, 2.5f, 1e-5f) << "the world point follows while auto-configured";
    EXPECT_EQ(anchored.localAxis[0].x, before.localAxis[0].x);
    EXPECT_EQ(anchored.localNormal[0].y, before.localNormal[0].y) << "the normal is left as it was";

    hinge->SetAxis(Vector3f(0, 0, 0));
    NxRevoluteJointDesc zeroAxis;
    kit->saveToDesc(zeroAxis);
    EXPECT_EQ(zeroAxis.localAxis[0].x, 1.0f) << "a zero axis acts as x";
    hinge->SetAxis(Vector3f(0, 0, 2));
    NxRevoluteJointDesc turned;
    kit->saveToDesc(turned);
    EXPECT_NEAR(turned.localAxis[0].z, 1.0f, 1e-5f) << "normalised for the kit";
    EXPECT_NEAR(turned.localAxis[1].z, 1.0f, 1e-5f);
    EXPECT_EQ(turned.localAnchor[0].y, 0.5f) << "the anchors stay";
    EXPECT_EQ(hinge->GetAxis(), Vector3f(0, 0, 2)) << "stored as written";
}
