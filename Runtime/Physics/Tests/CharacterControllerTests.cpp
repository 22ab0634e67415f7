// The character controller component over the kit's controllers, in a scene of box colliders.
#include <cmath>

#include "Kits/Physics/NxController.h"
#include "PhysicsSceneFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Physics/CharacterController.h"

namespace
{
const char* const kNotFiniteText = "Invalid parameter because it was infinity or nan.";
}  // namespace

// The fixture adds no ground of its own: a test that needs a floor calls Floor(), and the others
// leave the capsule hanging in empty space. No test here steps the simulation, because Move and
// SimpleMove change the position within the call.
class CharacterControllerTest : public PhysicsSceneTest
{
protected:
    // Frames of a fiftieth of a second.
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        // The rate shows in the delta time only after an Update, so both calls are needed before
        // the check: 1 / 50 = 0.02. A fatal failure here in SetUp keeps the test body from running
        // with the wrong frame length.
        GetTimeManager().SetCaptureFramerate(50);
        GetTimeManager().Update();
        ASSERT_FLOAT_EQ(0.02f, GetTimeManager().GetDeltaTime());
    }
    // A floor whose top is at y = 0.
    BoxCollider* Floor()
    {
        BoxCollider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
        // Centred at y = -0.5 and 1 high, the box reaches from -1 to 0. It covers -20 to 20 in x
        // and z, so moves on it must stay in that range.
        floor->SetSize(Vector3f(40, 1, 40));
        return floor;
    }
    // A controller of height 2 and radius 0.5 standing at x on the floor (its transform at its
    // centre, one above the ground plus the skin).
    CharacterController* Character(float x = 0.0f)
    {
        CharacterController* controller = MakeCollider<CharacterController>("Character", Vector3f(x, 1.08f, 0));
        controller->SetRadius(0.5f);
        controller->SetHeight(2.0f);
        return controller;
    }
    Transform& TransformOf(Orvun::Component* component) { return *component->GetGameObject()->GetTransform(); }
    float DeltaTime() const { return GetTimeManager().GetDeltaTime(); }
};

TEST_F(CharacterControllerTest, TheKitGetsTheSlopeLimitAsACosine)
{
    struct Case
    {
        float degrees;
        float cosine;
    };
    CharacterController* controller = Character();
    // From 90 degrees on the cosine is held at zero: cos(120) would be -0.5, but 0 is expected. At
    // 0 degrees the limit is 1.
    for (const Case c : {Case{45.0f, 0.70710677f}, Case{90.0f, 0.0f}, Case{120.0f, 0.0f}, Case{0.0f, 1.0f}})
    {
        SCOPED_TRACE(c.degrees);
        EXPECT_FLOAT_EQ(c.cosine, CharacterController::KitSlopeLimit(c.degrees));
        controller->SetSlopeLimit(c.degrees);
        // The kit controller is fetched anew after the setter, since a setter may rebuild it and
        // leave an earlier pointer stale.
        ASSERT_NE(nullptr, controller->GetController());
        EXPECT_FLOAT_EQ(c.cosine, controller->GetController()->getSlopeLimit());
    }
}

TEST_F(CharacterControllerTest, TheKitCapsuleIsSizedByTheScale)
{
    struct Case
    {
        float height, radius;
        Vector3f scale;
        float kitHeight, kitRadius;
    };
    // The kit's height is the part between the two half spheres, so 2 - 2 * 0.5 = 1. In the second
    // row 0.5 - 1 would be negative, and a tiny positive height takes its place. In the third the
    // radius grows by the largest absolute scale, 0.5 * 4 = 2, and the height by the y scale, 2 *
    // 3 = 6, which leaves 6 - 2 * 2 = 2.
    const Case cases[] = {
        {2.0f, 0.5f, Vector3f(1, 1, 1), 1.0f, 0.5f},
        {0.5f, 0.5f, Vector3f(1, 1, 1), 0.00001f, 0.5f},
        {2.0f, 0.5f, Vector3f(2, 3, -4), 2.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        CharacterController* controller = Character();
        TransformOf(controller).SetLocalScale(c.scale);
        controller->SetHeight(c.height);
        controller->SetRadius(c.radius);
        ASSERT_NE(nullptr, controller->GetController());
        EXPECT_FLOAT_EQ(c.kitHeight, controller->GetController()->getHeight());
        EXPECT_FLOAT_EQ(c.kitRadius, controller->GetController()->getRadius());
        // The shape's user data must lead back to the component, also after the setters have
        // resized the capsule.
        EXPECT_EQ(controller, controller->GetShape()->userData());
        const AABB bounds = controller->GetWorldBounds();
        // The half height of the bounds takes in one cap: 1 / 2 + 0.5 = 1 in the first row and 2 /
        // 2 + 2 = 3 in the third.
        EXPECT_FLOAT_EQ(c.kitHeight / 2 + c.kitRadius, bounds.m_Extent.y);
        EXPECT_FLOAT_EQ(c.kitRadius, bounds.m_Extent.x);
    }
}

TEST_F(CharacterControllerTest, MoveSlidesAlongTheFloorAndCarriesTheTransform)
{
    Floor();
    CharacterController* controller = Character();
    // The capsule already rests at skin distance, so the downward 0.1 is blocked and reported as a
    // hit below while x and z go through in full.
    const int flags = controller->Move(Vector3f(1.0f, -0.1f, 0.5f));
    EXPECT_EQ(CharacterController::kCollidedBelow, flags);
    EXPECT_TRUE(controller->IsGrounded());
    const Vector3f position = TransformOf(controller).GetPosition();
    EXPECT_NEAR(1.0f, position.x, 1e-4f);
    EXPECT_NEAR(0.5f, position.z, 1e-4f);
    EXPECT_NEAR(1.08f, position.y, 3e-3f);
    // With no centre offset the kit's position and the transform's are the same point, so they can
    // be compared directly.
    const NxExtendedVec3& kit = controller->GetController()->getPosition();
    EXPECT_NEAR(position.x, kit.x, 1e-5);
    EXPECT_NEAR(position.y, kit.y, 1e-5);
    // The velocity is what really moved: the floor stopped the way down.
    EXPECT_NEAR(1.0f / DeltaTime(), controller->GetVelocity().x, 1e-2f);
    // The tolerance is 0.004 / 0.02 = 0.2 units a second. Had the requested -0.1 been counted, the
    // speed would be -5.
    EXPECT_NEAR(0.0f, controller->GetVelocity().y, 4e-3f / DeltaTime());
}

TEST_F(CharacterControllerTest, ACentreOffsetKeepsTheTransformBelowTheCapsule)
{
    Floor();
    CharacterController* controller = Character();
    // The transform sits at 0.08 and the centre one above it, so the capsule's centre is again at
    // 1.08, resting on the floor. The move may take neither below that: an unblocked one would end
    // at 1.03 and 0.03.
    TransformOf(controller).SetPosition(Vector3f(0, 0.08f, 0));
    controller->SetCenter(Vector3f(0, 1, 0));
    controller->Move(Vector3f(0.5f, -0.05f, 0));
    EXPECT_NEAR(1.08, controller->GetController()->getPosition().y, 3e-3);
    EXPECT_NEAR(0.08f, TransformOf(controller).GetPosition().y, 3e-3f);
    EXPECT_NEAR(0.5f, TransformOf(controller).GetPosition().x, 1e-4f);
}

TEST_F(CharacterControllerTest, SimpleMoveKeepsTheGroundedSpeedInTheAirAndLandsWithoutVerticalSpeed)
{
    // A ledge at x = 2, two metres above the floor.
    Floor();
    BoxCollider* ledge = MakeCollider<BoxCollider>("Ledge", Vector3f(-8, 1, 0));
    // The ledge reaches from x = -18 to 2 and its top is at y = 2, so a character standing on it
    // has its centre at 2 + 1.08 = 3.08.
    ledge->SetSize(Vector3f(20, 2, 20));
    CharacterController* controller = Character(1.0f);
    TransformOf(controller).SetPosition(Vector3f(1.0f, 3.08f, 0));
    // A y speed of 10 would lift the capsule by 10 * 0.02 = 0.2 a call, far more than the height
    // check below allows.
    EXPECT_TRUE(controller->SimpleMove(Vector3f(3, 10, 0)));
    EXPECT_TRUE(controller->SimpleMove(Vector3f(3, 10, 0)));
    // The speed's y is never used: only x and gravity moved it.
    EXPECT_NEAR(3.08f, TransformOf(controller).GetPosition().y, 3e-3f);
    float lastX = TransformOf(controller).GetPosition().x;
    bool fell = false;
    // The loop runs until the character has left the ground and touched it again. The limit of 200
    // frames, four seconds, ends the test even if it never lands.
    for (int frame = 0; frame < 200 && !(fell && controller->IsGrounded()); ++frame)
    {
        const float verticalBefore = controller->GetVerticalSpeed();
        // Once it falls, the speed given is turned round to -7. If the air obeyed it, x would
        // change by -0.14 a frame instead of the 3 * 0.02 = 0.06 expected below.
        const bool grounded = controller->SimpleMove(Vector3f(fell ? -7.0f : 3.0f, 0, 0));
        const float x = TransformOf(controller).GetPosition().x;
        if (!grounded)
        {
            fell = true;
            // The air ignores the speed given and keeps the one it left the ground with.
            EXPECT_NEAR(3.0f * DeltaTime(), x - lastX, 1e-4f);
            // Gravity adds 9.81 * 0.02 = 0.1962 of downward speed in each frame off the ground.
            EXPECT_NEAR(verticalBefore - 9.81f * DeltaTime(), controller->GetVerticalSpeed(), 1e-4f);
        }
        lastX = x;
    }
    // Without this check a character that never left the ledge would still pass the grounded and
    // zero speed checks that follow.
    ASSERT_TRUE(fell);
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_EQ(0.0f, controller->GetVerticalSpeed());
    EXPECT_NEAR(1.08f, TransformOf(controller).GetPosition().y, 3e-3f);
}

TEST_F(CharacterControllerTest, ATeleportResetsTheVerticalSpeedAndItsOwnMovesDoNot)
{
    CharacterController* controller = Character();
    // There is no floor, so both calls fall and the speed adds up to -2 * 0.1962 = -0.3924. It
    // would not if the transform change made by the first call counted as a teleport.
    controller->SimpleMove(Vector3f());
    controller->SimpleMove(Vector3f());
    const float falling = controller->GetVerticalSpeed();
    EXPECT_NEAR(-2 * 9.81f * DeltaTime(), falling, 1e-4f);
    // A position set from outside takes the kit controller along and ends the fall; the next line
    // reads the speed before any further move.
    TransformOf(controller).SetPosition(Vector3f(5, 7, 9));
    EXPECT_EQ(0.0f, controller->GetVerticalSpeed());
    const NxExtendedVec3& kit = controller->GetController()->getPosition();
    EXPECT_DOUBLE_EQ(5.0, kit.x);
    EXPECT_NEAR(7.0, kit.y, 1e-6);
}

TEST_F(CharacterControllerTest, RootMotionFollowsTheGravityWeight)
{
    struct Case
    {
        float weight;
        bool fromAnimation;
    };
    // The weight chooses and does not scale: at 0 the y motion comes from the animation, while 1
    // and 7 both give the same fall of one frame.
    for (const Case c : {Case{0.0f, true}, Case{1.0f, false}, Case{7.0f, false}})
    {
        SCOPED_TRACE(c.weight);
        // Apart from the others, which would push it away.
        CharacterController* controller = Character(10.0f * (c.weight + 1.0f));
        RootMotionData motion;
        motion.deltaPosition = Vector3f(0.25f, 0.5f, -0.125f);
        motion.targetRotation = Quaternionf(0, 0.70710677f, 0, 0.70710677f);
        motion.gravityWeight = c.weight;
        // The message carries only the motion's address, so the motion has to outlive the send.
        // The receiver reports back through its applied count.
        MessageData data(kMessageAnimatorMoveParameter, reinterpret_cast<intptr_t>(&motion));
        controller->GetGameObject()->SendMessage(kOnAnimatorMoveBuiltinMessage, data);
        EXPECT_EQ(1, motion.applied);
        const float dt = DeltaTime();
        // For a non-zero weight the speed after one frame is -0.1962, which moves the body by 0.02
        // * -0.1962 = -0.0039.
        const float expectedY = c.fromAnimation ? 0.5f : dt * (-9.81f * dt);
        const Vector3f moved = TransformOf(controller).GetPosition() - Vector3f(10.0f * (c.weight + 1.0f), 1.08f, 0);
        EXPECT_NEAR(0.25f, moved.x, 1e-5f);
        EXPECT_NEAR(expectedY, moved.y, 1e-5f);
        EXPECT_NEAR(-0.125f, moved.z, 1e-5f);
        EXPECT_NEAR(0.70710677f, TransformOf(controller).GetRotation().y, 1e-6f);
    }
    CharacterController* disabled = Character(-10.0f);
    disabled->SetEnabled(false);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(1, 0, 0);
    // A disabled controller answers false and leaves the count at 0, so the sender can tell that
    // nobody used the motion.
    EXPECT_FALSE(disabled->AnimatorMove(motion));
    EXPECT_EQ(0, motion.applied);
}

TEST_F(CharacterControllerTest, AControllerIsNeverATrigger)
{
    CharacterController* controller = Character();
    LogCapture log;
    // Clearing the flag is no error and must stay silent; only the attempt to set it is logged.
    controller->SetIsTrigger(false);
    EXPECT_TRUE(log.Entries().empty());
    controller->SetIsTrigger(true);
    EXPECT_FALSE(controller->GetIsTrigger());
    EXPECT_EQ(1, log.Count("A Character Controller cannot be a trigger."));
    EXPECT_EQ(1u, log.Entries().size());
}

// A motion that is not finite would put NaN into the kit's position and the transform.
TEST_F(CharacterControllerTest, AMotionThatIsNotFiniteIsRefused)
{
    Floor();
    CharacterController* controller = Character();
    // Touching the floor first gives the controller a grounded state that the refused moves could
    // spoil.
    controller->Move(Vector3f(0, -0.1f, 0));
    ASSERT_TRUE(controller->IsGrounded());
    const Vector3f before = TransformOf(controller).GetPosition();
    LogCapture log;
    // NaN and both infinities are tried on different axes and through both move calls; each
    // refusal logs the text once, hence the count of 3.
    EXPECT_EQ(0, controller->Move(Vector3f(std::nanf(""), 0, 0)));
    EXPECT_EQ(0, controller->Move(Vector3f(0, INFINITY, 0)));
    EXPECT_FALSE(controller->SimpleMove(Vector3f(0, 0, -INFINITY)));
    EXPECT_EQ(3, log.Count(kNotFiniteText));
    EXPECT_EQ(before, TransformOf(controller).GetPosition());
    EXPECT_TRUE(std::isfinite(controller->GetController()->getPosition().x));
    // The stored state stays usable.
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_EQ(CharacterController::kCollidedBelow, controller->Move(Vector3f(0.5f, -0.1f, 0)));
    EXPECT_NEAR(before.x + 0.5f, TransformOf(controller).GetPosition().x, 1e-4f);
}

TEST_F(CharacterControllerTest, WithoutAControllerMovesAnswerNothingAndSettersOnlyStore)
{
    CharacterController* controller = Character();
    controller->Move(Vector3f(0, -0.1f, 0));
    // These flags belong to the untouched controller and are compared at the end, to show that the
    // moves of the others did not change them.
    const int flags = controller->GetCollisionFlags();
    struct Case
    {
        const char* name;
        void (*remove)(CharacterController&);
    };
    const Case cases[] = {
        {"disabled", [](CharacterController& c) { c.SetEnabled(false); }},
        // The kit refuses a negative step offset: the rebuild leaves no controller and no shape.
        {"refused", [](CharacterController& c) {
             c.SetStepOffset(-1.0f);
             c.SetSlopeLimit(30.0f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterController* other = Character(3.0f);
        LogCapture log;
        c.remove(*other);
        EXPECT_EQ(nullptr, other->GetController());
        EXPECT_EQ(nullptr, other->GetShape());
        const Vector3f before = TransformOf(other).GetPosition();
        EXPECT_EQ(0, other->Move(Vector3f(1, 0, 0)));
        EXPECT_FALSE(other->SimpleMove(Vector3f(1, 0, 0)));
        // The setters keep the values for a later controller but do not bring one back here, nor
        // move the transform.
        other->SetRadius(2.0f);
        other->SetCenter(Vector3f(0, 1, 0));
        EXPECT_EQ(2.0f, other->GetRadius());
        EXPECT_EQ(before, TransformOf(other).GetPosition());
        EXPECT_EQ(nullptr, other->GetController());
    }
    EXPECT_EQ(flags, controller->GetCollisionFlags());
}

TEST_F(CharacterControllerTest, DeactivationTakesTheControllerAndActivationBringsANewOne)
{
    Floor();
    CharacterController* controller = Character();
    controller->Move(Vector3f(0, -0.1f, 0));
    const uint32_t actors = GetPhysicsScene()->getNbActors();
    controller->GetGameObject()->SetActive(false);
    EXPECT_EQ(nullptr, controller->GetController());
    EXPECT_EQ(actors - 1, GetPhysicsScene()->getNbActors());
    // Moved while no kit controller exists, the transform is the only record of the new place, and
    // the new controller must start from it.
    TransformOf(controller).SetPosition(Vector3f(4, 1.08f, 0));
    controller->GetGameObject()->SetActive(true);
    ASSERT_NE(nullptr, controller->GetController());
    EXPECT_EQ(actors, GetPhysicsScene()->getNbActors());
    EXPECT_DOUBLE_EQ(4.0, controller->GetController()->getPosition().x);
    EXPECT_EQ(CharacterController::kCollidedBelow, controller->Move(Vector3f(0.5f, -0.1f, 0)));
    EXPECT_NEAR(4.5f, TransformOf(controller).GetPosition().x, 1e-4f);
}

TEST_F(CharacterControllerTest, TheLayerMatrixChoosesWhatStopsIt)
{
    BoxCollider* wall = MakeCollider<BoxCollider>("Wall", Vector3f(2, 1, 0), 8);
    wall->SetSize(Vector3f(1, 4, 4));
    CharacterController* controller = Character();
    EXPECT_EQ(CharacterController::kCollidedSides, controller->Move(Vector3f(3, 0, 0)));
    // The wall's near face is at 2 - 0.5 = 1.5, and the capsule stops its radius and skin short of
    // it: 1.5 - 0.5 - 0.08 = 0.92.
    EXPECT_NEAR(1.5f - 0.58f, TransformOf(controller).GetPosition().x, 3e-3f);
    m_Manager->IgnoreLayerCollision(0, 8, true);
    // The same controller now passes through to about 3.92, beyond the far face at 2.5, so the
    // matrix change reaches existing controllers.
    EXPECT_EQ(0, controller->Move(Vector3f(3, 0, 0)));
    EXPECT_GT(TransformOf(controller).GetPosition().x, 3.0f);
}

TEST_F(CharacterControllerTest, ResetFitsTheLocalBoundsOrTakesTheDefaults)
{
    CharacterController* controller = Character();
    controller->SetRadius(3.0f);
    controller->Reset();
    EXPECT_EQ(0.5f, controller->GetRadius());
    EXPECT_EQ(2.0f, controller->GetHeight());
    // The reset has to resize the live kit capsule too, not just the stored radius.
    EXPECT_FLOAT_EQ(0.5f, controller->GetController()->getRadius());
}
