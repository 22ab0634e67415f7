/*
 * Follows a trigger, contact or joint break from the kit's report to the messages that components
 * hear. A listener component writes each trigger, collision and joint message into one shared
 * list, so the tests can compare who heard what and in which order. Reports are queued while the
 * scene steps and sent when the manager dispatches them; most tests step the scene, while a few
 * hand a record to the installed report and dispatch it themselves. The fixture registers the two
 * test components before the engine starts and clears the list.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Kits/Physics/NxJoint.h"
#include "PhysicsSceneFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Physics/PhysicsReports.h"

namespace
{
// One list serves every listener, which is what lets a test check the order of messages across
// game objects. It outlives a single test, so SetUp clears it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// A missing component or game object gives "(none)", so a lookup that failed shows up in the
// compared text.
std::string NameOf(const Orvun::Component* component)
{
    return component && component->GetGameObject() ? component->GetGameObject()->GetName() : "(none)";
}

// Hears the physics messages natively and writes "<game object>:<message>(<argument>)", the
// argument being the other collider's game object, the receiving side of a collision, or the
// joint's breaking force. Its supported-message mask decides the contact-report group.
class ReportListener : public Orvun::Component
{
public:
    static constexpr int kClassID = 222;  // free in the engine's table
    static const char* GetTypeString() { return "ReportListener"; }

    explicit ReportListener(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    // The game object gathers this mask when RefreshSupportedMessages runs, so a change to m_Mask
    // has no effect until then.
    uint32_t GetSupportedMessageMask() const override { return m_Mask; }

    static void RegisterClass() { RegisterObjectClass<ReportListener, Orvun::Component>(GetTypeString()); }
    // Each message is registered with the parameter type its handler unpacks: a collider for
    // triggers, a contact record for collisions, a float for a joint break and a velocity for the
    // write-back.
    static void RegisterHandlers()
    {
        for (const MessageIdentifier* message :
             {&kOnTriggerEnterMessage, &kOnTriggerExitMessage, &kOnTriggerStayMessage})
            RegisterMessageCallback(kClassID, *message, &OnTrigger, ClassID::Collider);
        for (const MessageIdentifier* message :
             {&kOnCollisionEnterMessage, &kOnCollisionExitMessage, &kOnCollisionStayMessage})
            RegisterMessageCallback(kClassID, *message, &OnCollision, kMessageCollisionParameter);
        RegisterMessageCallback(kClassID, kOnJointBreakMessage, &OnJointBreak, kMessageFloatParameter);
        RegisterMessageCallback(kClassID, kOnDidVelocityChangeMessage, &OnVelocityChange,
                                kMessageVelocityChangeParameter);
    }

    uint32_t m_Mask = 3;  // "OnCollisionStay" and "OnCollisionEnter"/"OnCollisionExit"
    // Copies of what arrived, so a test can still examine a record after the dispatch has emptied
    // the queue.
    std::vector<ContactRecord> m_Records;
    std::vector<Vector3f> m_Velocities;
    std::vector<float> m_Forces;
    // Runs inside the dispatch, after the message has been written to the list, so a test can act
    // from within a handler.
    std::function<void(ReportListener&)> m_OnMessage;

private:
    static const char* MessageName(int messageID) { return GetMessageRegistry()->GetMessageRecord(messageID).name; }
    void Hear(int messageID, const std::string& argument)
    {
        Heard().push_back(NameOf(this) + ":" + MessageName(messageID) + "(" + argument + ")");
        if (m_OnMessage)
            m_OnMessage(*this);
    }
    static void OnTrigger(Object* receiver, int messageID, MessageData& data)
    {
        static_cast<ReportListener*>(receiver)->Hear(messageID, NameOf(data.GetObject<Collider>()));
    }
    static void OnCollision(Object* receiver, int messageID, MessageData& data)
    {
        auto* listener = static_cast<ReportListener*>(receiver);
        const ContactRecord& record = *data.GetObject<ContactRecord>();
        listener->m_Records.push_back(record);
        // The argument is the receiver's place in the pair, so "0" and "1" tell which side of the
        // same contact heard the message.
        listener->Hear(messageID, record.side ? "1" : "0");
    }
    static void OnJointBreak(Object* receiver, int messageID, MessageData& data)
    {
        auto* listener = static_cast<ReportListener*>(receiver);
        listener->m_Forces.push_back(data.GetFloat());
        listener->Hear(messageID, std::to_string(data.GetFloat()));
    }
    // Velocities go into their own list and not into the shared one, so they never disturb the
    // comparisons of message lines.
    static void OnVelocityChange(Object* receiver, int, MessageData& data)
    {
        static_cast<ReportListener*>(receiver)->m_Velocities.push_back(*data.GetObject<Vector3f>());
    }
};

// A component standing for a joint: the link a breakable kit joint's user data points at.
class JointStandIn : public Orvun::Component, public PhysicsJointLink
{
public:
    static constexpr int kClassID = 223;  // free in the engine's table
    static const char* GetTypeString() { return "JointStandIn"; }

    explicit JointStandIn(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    // The engine gets from the kit joint's user data to the link and from there to this component,
    // whose game object hears the break and which is then destroyed.
    Orvun::Component& GetJointComponent() override { return *this; }
    // Called when the kit joint goes, so the component does not keep a pointer to a released
    // joint.
    void ForgetKitJoint() override { m_Joint = nullptr; }

    static void RegisterClass() { RegisterObjectClass<JointStandIn, Orvun::Component>(GetTypeString()); }

    NxJoint* m_Joint = nullptr;
};

// Time and frame stand still until a test moves them, so a delayed call comes due exactly when the
// test says.
struct TestClock : DelayedCallClock
{
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
    double time = 10.0;
    int frame = 10;
};
}  // namespace

class ReportTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        Heard().clear();
        // The two classes have to be registered before the base SetUp, which starts the engine
        // with the classes known by then. JointStandIn handles no messages and so passes no
        // handler callback.
        ClassRegistry::RegisterClassCallbacks(ReportListener::kClassID, &ReportListener::RegisterClass,
                                              &ReportListener::RegisterHandlers, nullptr, nullptr);
        ClassRegistry::RegisterClassCallbacks(JointStandIn::kClassID, &JointStandIn::RegisterClass, nullptr, nullptr,
                                              nullptr);
        PhysicsSceneTest::SetUp();
    }

    // The mask is set first and the refresh follows, because adding the component made the game
    // object gather the default mask of 3.
    Orvun::GameObject& Listening(Orvun::GameObject& gameObject, uint32_t mask = 3)
    {
        Add<ReportListener>(gameObject)->m_Mask = mask;
        gameObject.RefreshSupportedMessages();
        return gameObject;
    }
    Rigidbody* Body(Orvun::GameObject& gameObject, bool gravity = true)
    {
        Rigidbody* body = Add<Rigidbody>(gameObject);
        body->SetUseGravity(gravity);
        return body;
    }
    // One FixedUpdate simulates, writes awake bodies back to their transforms and sends the queued
    // reports, so messages can be checked straight after a step.
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->FixedUpdate();
    }
    // A listening body that gravity leaves where it is, with a unit box.
    Orvun::GameObject& FloatingBox(const char* name, const Vector3f& position)
    {
        // The box is made to listen before its body and collider are added. Without gravity it
        // keeps its place, so any message comes from what the test does.
        Orvun::GameObject& gameObject = Listening(Make(name, position));
        Body(gameObject, false);
        Add<BoxCollider>(gameObject);
        return gameObject;
    }
    // The two bodies' actors as the kit hands a pair over, without a contact stream.
    static NxContactPair PairOf(Orvun::GameObject& first, Orvun::GameObject& second)
    {
        NxContactPair pair;
        // The order decides the sides: the first game object becomes side 0 and the second side 1
        // in the messages.
        pair.actors[0] = static_cast<Rigidbody*>(first.GetComponent(Rigidbody::kClassID))->GetActor();
        pair.actors[1] = static_cast<Rigidbody*>(second.GetComponent(Rigidbody::kClassID))->GetActor();
        return pair;
    }
    static ReportListener* ListenerOf(Orvun::GameObject& gameObject)
    {
        return static_cast<ReportListener*>(gameObject.GetComponent(ReportListener::kClassID));
    }
};

TEST_F(ReportTest, ATriggerOnABodysChildReachesTheChildTheOtherAndTheBody)
{
    Orvun::GameObject& wall = Listening(*MakeCollider<BoxCollider>("Wall", Vector3f(0, 0, 0))->GetGameObject());
    Orvun::GameObject& body = Listening(Make("Body", Vector3f(5, 0, 0)));
    Body(body, false);
    Orvun::GameObject& part = Listening(Make("Part", Vector3f(0, 0, 0)));
    // The part stays at the origin when it is parented, so it overlaps the wall while the body
    // itself is 5 m away. The body has no collider of its own and can only hear through the part.
    part.GetTransform()->SetParent(body.GetTransform());
    Add<BoxCollider>(part)->SetIsTrigger(true);
    (void)wall;
    Step(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Part:OnTriggerEnter(Wall)", "Wall:OnTriggerEnter(Part)",
                                                 "Body:OnTriggerEnter(Wall)"}))
        << "the trigger, the other's side, then the trigger's body";
    Heard().clear();
    Step(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Part:OnTriggerStay(Wall)", "Wall:OnTriggerStay(Part)",
                                                 "Body:OnTriggerStay(Wall)"}));
    Heard().clear();
    // Moving the parent carries the part along from x = 0 to x = 15, well clear of the wall.
    body.GetTransform()->SetPosition(Vector3f(20, 0, 0));
    Step(2);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Part:OnTriggerExit(Wall)", "Wall:OnTriggerExit(Part)",
                                                 "Body:OnTriggerExit(Wall)"}));
}

// A pickup: a body whose only collider is a trigger falls through the floor, and both hear it.
TEST_F(ReportTest, ABodyWithOnlyATriggerFallsThroughTheFloorAndBothHearIt)
{
    Collider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
    // A height of 1 centred at -0.5 puts the floor's top face at y = 0. The landing tests below
    // use the same floor.
    floor->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(10, 1, 10));
    Listening(*floor->GetGameObject());
    Orvun::GameObject& pickup = Listening(Make("Pickup", Vector3f(0, 1.0f, 0)));
    Rigidbody* body = Body(pickup);
    Add<SphereCollider>(pickup)->SetIsTrigger(true);
    std::vector<std::string> entered, left;
    for (int i = 0; i < 100 && left.empty(); ++i)
    {
        // The list is emptied before each step and only enter and exit lines are gathered, so the
        // stays in between do not have to be counted.
        Heard().clear();
        Step(1);
        for (const std::string& line : Heard())
        {
            if (line.find("OnTriggerEnter") != std::string::npos)
                entered.push_back(line);
            if (line.find("OnTriggerExit") != std::string::npos)
                left.push_back(line);
        }
    }
    // Only two messages: the trigger sits on the body's own game object, so the body is not told a
    // second time. With the trigger on a child it would be the third to hear.
    EXPECT_EQ(entered, (std::vector<std::string>{"Pickup:OnTriggerEnter(Floor)", "Floor:OnTriggerEnter(Pickup)"}));
    EXPECT_EQ(left, (std::vector<std::string>{"Pickup:OnTriggerExit(Floor)", "Floor:OnTriggerExit(Pickup)"}));
    EXPECT_LT(body->GetPosition().y, -1.0f) << "through the floor, which it never stood on";
}

// The kit reports no pair of two triggers, so the record of a trigger touching another body's
// trigger child comes straight from the installed report, as the kit would hand it over.
TEST_F(ReportTest, AnOtherColliderThatIsATriggerOnABodysChildHearsItToo)
{
    Collider* gate = MakeCollider<BoxCollider>("Gate", Vector3f(0, 0, 0));
    gate->SetIsTrigger(true);
    Listening(*gate->GetGameObject());
    Orvun::GameObject& body = Listening(Make("Body", Vector3f(0, 5, 0)));
    Body(body, false);
    Orvun::GameObject& part = Listening(Make("Part", Vector3f(0, 5, 0)));
    part.GetTransform()->SetParent(body.GetTransform());
    Collider* partCollider = Add<BoxCollider>(part);
    partCollider->SetIsTrigger(true);
    // The call only queues the record; nothing is heard until DispatchReports runs. The gate is
    // passed as the trigger and the part as the other shape, which fixes the order of the messages
    // below.
    GetPhysicsScene()->getUserTriggerReport()->onTrigger(*gate->GetShape(), *partCollider->GetShape(),
                                                         kNxTriggerStatusEnter);
    m_Manager->DispatchReports();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Gate:OnTriggerEnter(Part)", "Body:OnTriggerEnter(Gate)",
                                                 "Part:OnTriggerEnter(Gate)"}));
}

TEST_F(ReportTest, ABodyLandingOnAFloorHearsEnterStayAndExitOnBothSides)
{
    Collider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
    floor->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(10, 1, 10));
    Listening(*floor->GetGameObject());
    // The centre starts at 1 and the box is half a metre below it, so the fall is 0.5 m and ends
    // at about sqrt(2 * 9.81 * 0.5) = 3.13 m/s.
    Orvun::GameObject& crate = Listening(Make("Crate", Vector3f(0, 1.0f, 0)));
    Rigidbody* body = Body(crate);
    Add<BoxCollider>(crate);
    int landed = 0;
    // The step of the landing is not fixed in advance. The loop stops at the first message, so the
    // list holds the landing step alone.
    for (int i = 0; i < 120 && !landed; ++i)
    {
        Step(1);
        if (!Heard().empty())
            landed = i + 1;
    }
    ASSERT_GT(landed, 0) << "the crate lands";
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Floor:OnCollisionEnter(0)", "Crate:OnCollisionEnter(1)"}))
        << "the floor's actor came first";
    const ContactRecord& record = ListenerOf(crate)->m_Records.at(0);
    // The first record carries the start flag alone; the stay comes with the next step.
    EXPECT_EQ(record.events, kNxNotifyOnStartTouch);
    EXPECT_EQ(record.GetBody(0), nullptr) << "a static collider has no body";
    EXPECT_EQ(record.GetBody(1), body);
    EXPECT_EQ(record.GetCollider(0), floor);
    EXPECT_EQ(record.GetCollider(1), crate.GetComponent(BoxCollider::kClassID));
    // The floor's 0 minus the crate's velocity after half a metre of fall.
    EXPECT_NEAR(record.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 0.5f), 0.1f);
    ASSERT_FALSE(record.points.empty());
    for (const ContactPointRecord& point : record.points)
    {
        EXPECT_NEAR(point.point.y, 0.0f, 0.05f) << "on the floor's top face";
        EXPECT_NEAR(point.normal.y, -1.0f, 1e-3f) << "from the crate towards the floor";
    }
    Heard().clear();
    Step(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Floor:OnCollisionStay(0)", "Crate:OnCollisionStay(1)"}));
    Heard().clear();
    // Lifting the body off the floor ends the touch, and the next step reports the exit to both
    // sides, in the same order as the enter.
    body->SetPosition(Vector3f(0, 5, 0));
    Step(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Floor:OnCollisionExit(0)", "Crate:OnCollisionExit(1)"}));
}

// The first touch carries the speed the crate hit with, not the speed the solver left it.
TEST_F(ReportTest, ALandingCarriesTheSpeedOfTheImpact)
{
    Collider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
    floor->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(100, 1, 10));
    for (float height : {3.0f, 1.5f})
    {
        SCOPED_TRACE(height);
        // The half metre added is the box's half height, so the crate falls exactly the given
        // height. The x of 30 or 15 keeps the crates on the floor, which reaches 50 to each side,
        // and away from each other's landing spot.
        Orvun::GameObject& crate = Listening(Make("Crate", Vector3f(10.0f * height, height + 0.5f, 0)));
        Body(crate);
        Add<BoxCollider>(crate);
        ReportListener& listener = *ListenerOf(crate);
        for (int i = 0; i < 200 && listener.m_Records.empty(); ++i)
            Step(1);
        ASSERT_FALSE(listener.m_Records.empty()) << "the crate lands";
        const ContactRecord& record = listener.m_Records[0];
        ASSERT_EQ(record.events, kNxNotifyOnStartTouch);
        // 3 m gives about 7.67 m/s and 1.5 m about 5.42 m/s. The 2 % margin allows for the fixed
        // steps but not for a velocity the solver has already stopped.
        const float impact = std::sqrt(2.0f * 9.81f * height);
        EXPECT_NEAR(Magnitude(record.relativeVelocity), impact, impact * 0.02f);
        // The record belongs to the crate's listener, so the checks come before the crate is
        // destroyed.
        Orvun::DestroyObjectWithChecks(&crate);
    }
}

TEST_F(ReportTest, ABodyAsleepOnTheFloorHearsNoStayUntilItWakes)
{
    Collider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
    floor->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(10, 1, 10));
    // Mask 1 asks for stays alone. The floor has no listener, so the messages can only come from
    // the crate.
    Orvun::GameObject& crate = Listening(Make("Crate", Vector3f(0, 0.6f, 0)), 1);
    Rigidbody* body = Body(crate);
    Add<BoxCollider>(crate);
    // The wait ends as soon as the body falls asleep. The 1000 steps are only a limit, and the
    // assertion afterwards catches a body that never rests.
    for (int i = 0; i < 1000 && !body->IsSleeping(); ++i)
        Step(1);
    ASSERT_TRUE(body->IsSleeping());
    Heard().clear();
    Step(50);
    EXPECT_TRUE(Heard().empty()) << Heard().size() << " messages in a second of sleep";
    body->WakeUp();
    Step(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Crate:OnCollisionStay(1)"})) << "the touch went on all along";
}

// A navigation obstacle's kind of component follows its body's velocity through the write-back.
TEST_F(ReportTest, TheWriteBackTellsTheBodysVelocityToAComponentThatAsks)
{
    // The bit 0x20 asks for the velocity message. The silent body has only the two collision bits
    // and must be left out although it falls just the same.
    Orvun::GameObject& asking = Listening(Make("Asking", Vector3f(0, 10, 0)), 0x20);
    Rigidbody* body = Body(asking);
    Orvun::GameObject& silent = Listening(Make("Silent", Vector3f(5, 10, 0)), 3);
    Body(silent);
    Step(3);
    // A reference, so the size checked at the end includes anything added by the later steps.
    const std::vector<Vector3f>& heard = ListenerOf(asking)->m_Velocities;
    // One velocity for each of the three steps the body was awake.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard.back().y, body->GetVelocity().y);
    EXPECT_LT(heard[2].y, heard[1].y) << "falling faster";
    EXPECT_TRUE(ListenerOf(silent)->m_Velocities.empty());
    body->GetActor()->putToSleep();
    Step(2);
    EXPECT_EQ(heard.size(), 3u) << "a sleeping body is not written back";
}

TEST_F(ReportTest, AContactStartingAndEndingInOneStepEntersBothSidesThenExitsBoth)
{
    // The boxes are 5 m apart and never meet, so what is heard comes from the record handed over
    // below.
    Orvun::GameObject& first = FloatingBox("First", Vector3f(0, 0, 0));
    Orvun::GameObject& second = FloatingBox("Second", Vector3f(5, 0, 0));
    const NxContactPair pair = PairOf(first, second);
    // Both flags arrive in one call. The dispatch sends the enter to both sides before either
    // hears the exit, so no side gets an exit while the other still waits for its enter.
    GetPhysicsScene()->getUserContactReport()->onContactNotify(pair, kNxNotifyOnStartTouch | kNxNotifyOnEndTouch);
    m_Manager->DispatchReports();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"First:OnCollisionEnter(0)", "Second:OnCollisionEnter(1)",
                                                 "First:OnCollisionExit(0)", "Second:OnCollisionExit(1)"}));
    EXPECT_TRUE(ListenerOf(first)->m_Records.at(0).points.empty()) << "no stream, no points";
    Heard().clear();
    m_Manager->DispatchReports();
    EXPECT_TRUE(Heard().empty()) << "the queue was emptied";
}

TEST_F(ReportTest, BodiesWantingNoCollisionMessagesGetNoRecord)
{
    Collider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
    floor->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(10, 1, 10));
    Listening(*floor->GetGameObject(), 0);
    Orvun::GameObject& crate = Listening(Make("Crate", Vector3f(0, 0.6f, 0)), 0);
    Body(crate);
    Add<BoxCollider>(crate);
    // Sixty steps are ample for the 0.1 m drop. The crate coming to rest with its centre at 0.5
    // shows that the contact was solved although nobody was told of it.
    Step(60);
    EXPECT_TRUE(Heard().empty()) << "group 0 against group 0 asks the kit for nothing";
    EXPECT_NEAR(crate.GetTransform()->GetPosition().y, 0.5f, 0.05f) << "they still touch";
}

TEST_F(ReportTest, ACompoundBodysRecordNamesItsFirstColliderAndThePointsTheTouchingOne)
{
    // The floor is one metre wide and centred at x = 2, so it lies under the right box only. The
    // left box at x = -2 has nothing below it.
    Collider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(2, -0.5f, 0));
    Listening(*floor->GetGameObject());
    Orvun::GameObject& crate = Listening(Make("Crate", Vector3f(0, 0.8f, 0)));
    Body(crate);
    Orvun::GameObject& left = Make("Left", Vector3f(-2, 0.8f, 0));
    left.GetTransform()->SetParent(crate.GetTransform());
    // The left collider has to be added first: the record takes the body's first shape, and this
    // order makes that the one that does not touch.
    Collider* leftCollider = Add<BoxCollider>(left);
    Orvun::GameObject& right = Make("Right", Vector3f(2, 0.8f, 0));
    right.GetTransform()->SetParent(crate.GetTransform());
    Collider* rightCollider = Add<BoxCollider>(right);
    for (int i = 0; i < 60 && ListenerOf(crate)->m_Records.empty(); ++i)
        Step(1);
    ASSERT_FALSE(ListenerOf(crate)->m_Records.empty()) << "the right box lands on the floor";
    const ContactRecord& record = ListenerOf(crate)->m_Records[0];
    EXPECT_EQ(record.GetCollider(1), leftCollider) << "the body's first shape, though it touches nothing";
    EXPECT_EQ(record.GetCollider(0), floor);
    ASSERT_FALSE(record.points.empty());
    for (const ContactPointRecord& point : record.points)
    {
        // The points name their colliders one by one, with the floor as this side. A handler that
        // needs the part that was hit has to read the points and not the record's collider.
        EXPECT_EQ(point.thisCollider, floor->GetInstanceID());
        EXPECT_EQ(point.otherCollider, rightCollider->GetInstanceID()) << "the points name the touching collider";
    }
}

TEST_F(ReportTest, AHandlerCannotDestroyAtOnceButCanDestroyLater)
{
    // Delayed destruction goes through this manager, and the clock set here lets the test decide
    // when the call comes due.
    DelayedCallManager& calls = Install<DelayedCallManager>(kDelayedCallManagerSlot);
    TestClock clock;
    calls.SetClock(&clock);
    Collider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
    floor->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(10, 1, 10));
    Orvun::GameObject& crate = Listening(Make("Crate", Vector3f(0, 0.6f, 0)));
    Body(crate);
    Add<BoxCollider>(crate);
    // Kept as an ID because the pointer cannot be used to ask whether the crate still exists once
    // it may be gone.
    const int crateID = crate.GetInstanceID();
    LogCapture capture;
    // This runs in the middle of the dispatch. The immediate destruction is expected to be
    // refused; the ID is looked up before the listener is used again, because an accepted one
    // would have taken the listener too.
    ListenerOf(crate)->m_OnMessage = [&](ReportListener& listener) {
        Orvun::DestroyObjectWithChecks(listener.GetGameObject());
        if (Object::IDToPointer(crateID))
            DestroyObjectDelayed(listener.GetGameObject(), 0.0f);
        listener.m_OnMessage = nullptr;
    };
    Step(30);
    ASSERT_FALSE(Heard().empty());
    EXPECT_TRUE(capture.Contains("Destroying GameObjects immediately is not permitted during physics trigger/contact"));
    EXPECT_NE(Object::IDToPointer(crateID), nullptr) << "refused: the crate is still there";
    EXPECT_FALSE(GetDisableImmediateDestroy()) << "the refusal ends with the dispatch";
    // The delay was zero, but the call runs only in a later update. Time and frame both move on
    // before the manager is asked to run what is due.
    clock.time += 1.0;
    clock.frame += 1;
    calls.Update(kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(crateID), nullptr) << "the delayed destruction went through";
    // The scene is stepped again to show that no report or body of the destroyed crate is left
    // over.
    Step(2);
}

TEST_F(ReportTest, ABrokenJointIsReportedToAnActiveGameObjectAndDestroyedEitherWay)
{
    for (const bool active : {true, false})
    {
        Heard().clear();
        Orvun::GameObject& crate = Make("Crate", Vector3f(0, 5, 0));
        Rigidbody* body = Body(crate);
        Add<BoxCollider>(crate);
        Orvun::GameObject& holder = Listening(Make("Holder"));
        JointStandIn* joint = Add<JointStandIn>(holder);
        // The component is destroyed within the steps below, so only its ID may be used
        // afterwards.
        const int jointID = joint->GetInstanceID();
        // Deactivated before the joint is made, so the break finds the game object already
        // inactive.
        if (!active)
            holder.Deactivate(kDeactivateNormal);
        NxFixedJointDesc desc;
        desc.actors[0] = body->GetActor();
        // The limit is below the weight, so the joint gives way as soon as the crate hangs from
        // it.
        desc.maxForce = 2.0f;  // the crate weighs 9.81 N
        // The cast matters because user data is an untyped pointer. JointStandIn has two bases,
        // and the engine reads the pointer back as a PhysicsJointLink, so it has to hold the
        // address of that part of the object.
        desc.userData = static_cast<PhysicsJointLink*>(joint);
        joint->m_Joint = GetPhysicsScene()->createFixedJoint(desc);
        ASSERT_NE(joint->m_Joint, nullptr);
        Step(3);
        EXPECT_EQ(GetPhysicsScene()->getNbJoints(), 0u) << "the kit released the broken joint";
        EXPECT_EQ(Object::IDToPointer(jointID), nullptr) << "the joint component is destroyed at once";
        if (active)
        {
            ASSERT_EQ(Heard().size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix and leaves the force open.
            EXPECT_EQ(Heard()[0].rfind("Holder:OnJointBreak(", 0), 0u) << Heard()[0];
            EXPECT_NE(Heard()[0], "Holder:OnJointBreak(0.000000)") << "with the force it broke under";
        }
        else
            EXPECT_TRUE(Heard().empty()) << "an inactive game object hears nothing";
        EXPECT_NE(Object::IDToPointer(holder.GetInstanceID()), nullptr) << "only the component goes";
        Orvun::DestroyObjectWithChecks(&holder);
        Orvun::DestroyObjectWithChecks(&crate);
    }
}

// A crate hung from the world by a joint that holds 2 N breaks it at once, under its weight.
TEST_F(ReportTest, AJointBreakTellsTheForceTheJointCarried)
{
    for (const float mass : {1.0f, 3.0f})
    {
        SCOPED_TRACE(mass);
        // The x of 10 or 30 keeps the two crates apart. The listener and the joint component share
        // the crate, so it hears its own joint break.
        Orvun::GameObject& crate = Listening(Make("Crate", Vector3f(10.0f * mass, 5, 0)));
        Rigidbody* body = Body(crate);
        body->SetMass(mass);
        Add<BoxCollider>(crate);
        JointStandIn* joint = Add<JointStandIn>(crate);
        NxFixedJointDesc desc;
        desc.actors[0] = body->GetActor();
        desc.maxForce = 2.0f;
        desc.userData = static_cast<PhysicsJointLink*>(joint);
        joint->m_Joint = GetPhysicsScene()->createFixedJoint(desc);
        ASSERT_NE(joint->m_Joint, nullptr);
        Step(1);
        const std::vector<float>& forces = ListenerOf(crate)->m_Forces;
        ASSERT_EQ(forces.size(), 1u);
        // The weights are 9.81 N and 29.43 N. With the 5 % margin neither range comes near the
        // limit of 2 N, so a report of the limit would fail in both rounds.
        EXPECT_NEAR(forces[0], mass * 9.81f, mass * 9.81f * 0.05f) << "the weight, not the limit";
        // The forces are read by reference from the crate's listener, so the crate goes only after
        // the last check.
        Orvun::DestroyObjectWithChecks(&crate);
    }
}

TEST_F(ReportTest, APartyGoneBeforeTheDispatchIsSkippedAndTheOtherSideStillHears)
{
    Orvun::GameObject& first = FloatingBox("First", Vector3f(0, 0, 0));
    Orvun::GameObject& second = FloatingBox("Second", Vector3f(5, 0, 0));
    Collider* firstCollider = static_cast<Collider*>(first.GetComponent(BoxCollider::kClassID));
    Collider* secondCollider = static_cast<Collider*>(second.GetComponent(BoxCollider::kClassID));
    const NxContactPair pair = PairOf(first, second);
    // Both records are queued while the two boxes exist. Destroying the second before the dispatch
    // leaves records that name an object already gone.
    GetPhysicsScene()->getUserContactReport()->onContactNotify(pair, kNxNotifyOnStartTouch);
    GetPhysicsScene()->getUserTriggerReport()->onTrigger(*firstCollider->GetShape(), *secondCollider->GetShape(),
                                                         kNxTriggerStatusEnter);
    Orvun::DestroyObjectWithChecks(&second);
    m_Manager->DispatchReports();
    // The enter message carries the record and the receiver's side, so First can hear it without
    // the other body. A trigger message has the other collider as its argument and is dropped once
    // that is gone.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"First:OnCollisionEnter(0)"}))
        << "no trigger message without its other collider; the collision reaches the side still there";
}
