/*
 * Checks which enter, stay and exit messages the 2D world sends when colliders touch, and what the
 * contact records behind them hold. A listener component writes each message it hears to one
 * shared list and keeps copies of the collision records. Tests place boxes that overlap slightly,
 * run fixed steps through the player loop's callback, then take the list and compare it with the
 * messages expected. Gravity is off, so boxes move only when a test moves them or a contact pushes
 * them.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Physics2DFixture.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Physics2D/Physics2DContacts.h"

namespace
{
// One list for all listeners, so that the order of messages across objects can be checked. It
// outlives a test, which is why SetUp clears it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::string NameOf(const Orvun::Component* component)
{
    return component && component->GetGameObject() ? component->GetGameObject()->GetName() : "(none)";
}

// Hears the six 2D messages natively and writes "<game object>:<message>(<other object>)", the other
// object being the argument collider's, or for a collision the record's collider on the far side.
class ContactListener2D : public Orvun::Component
{
public:
    static constexpr int kClassID = 222;  // free in the engine's table
    static const char* GetTypeString() { return "ContactListener2D"; }

    explicit ContactListener2D(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }

    static void RegisterClass() { RegisterObjectClass<ContactListener2D, Orvun::Component>(GetTypeString()); }
    static void RegisterHandlers()
    {
        // The parameter type registered here has to match what the handler reads from the message
        // data: a collider in OnTrigger, a contact record in OnCollision.
        for (const MessageIdentifier* message :
             {&kOnTriggerEnter2DMessage, &kOnTriggerExit2DMessage, &kOnTriggerStay2DMessage})
            RegisterMessageCallback(kClassID, *message, &OnTrigger, Collider2D::kClassID);
        for (const MessageIdentifier* message :
             {&kOnCollisionEnter2DMessage, &kOnCollisionExit2DMessage, &kOnCollisionStay2DMessage})
            RegisterMessageCallback(kClassID, *message, &OnCollision, kMessageCollision2DParameter);
    }

    // Copies, so that a test can read them after the step that delivered them. Trigger messages
    // add none.
    std::vector<physics2d::ContactRecord> m_Records;
    // Runs inside the delivery of a message, after the line and any record are stored, so it may
    // read m_Records.back() and change the scene in the middle of a report.
    std::function<void(ContactListener2D&)> m_OnMessage;

private:
    void Hear(int messageID, const std::string& other)
    {
        Heard().push_back(NameOf(this) + ":" + GetMessageRegistry()->GetMessageRecord(messageID).name + "(" + other +
                          ")");
        if (m_OnMessage)
            m_OnMessage(*this);
    }
    static void OnTrigger(Object* receiver, int messageID, MessageData& data)
    {
        static_cast<ContactListener2D*>(receiver)->Hear(messageID, NameOf(data.GetObject<Collider2D>()));
    }
    static void OnCollision(Object* receiver, int messageID, MessageData& data)
    {
        auto* listener = static_cast<ContactListener2D*>(receiver);
        const physics2d::ContactRecord& record = *data.GetObject<physics2d::ContactRecord>();
        listener->m_Records.push_back(record);
        // perspectiveA tells that the receiver is on the A side, so the other object is then B's.
        // The record is stored before this call because the hook in Hear reads it.
        listener->Hear(messageID, NameOf(record.perspectiveA ? record.colliderB : record.colliderA));
    }
};
}  // namespace

class ContactTest : public Physics2DTest
{
protected:
    // The listener class is registered before the base SetUp and gravity is set after it, since
    // the settings object belongs to the base fixture.
    void SetUp() override
    {
        Heard().clear();
        ClassRegistry::RegisterClassCallbacks(ContactListener2D::kClassID, &ContactListener2D::RegisterClass,
                                              &ContactListener2D::RegisterHandlers, nullptr, nullptr);
        Physics2DTest::SetUp();
        m_Settings->SetGravity(Vector2f(0, 0));
    }

    // A listening object with a unit box, a floating dynamic body unless static.
    Orvun::GameObject& Box(const char* name, const Vector3f& position, bool dynamic = true)
    {
        Orvun::GameObject& gameObject = Make(name, position);
        // The body comes before the collider, so the collider's first shapes can go straight onto
        // it. Without a body they go to the ground.
        if (dynamic)
            Add<Rigidbody2D>(gameObject);
        Add<BoxCollider2D>(gameObject);
        Add<ContactListener2D>(gameObject);
        return gameObject;
    }
    static ContactListener2D& ListenerOf(Orvun::GameObject& gameObject)
    {
        return *static_cast<ContactListener2D*>(gameObject.GetComponent(ContactListener2D::kClassID));
    }
    static Collider2D& ColliderOf(Orvun::GameObject& gameObject)
    {
        // Asking with the base class's ID finds a box or an edge collider alike.
        return *static_cast<Collider2D*>(gameObject.GetComponent(Collider2D::kClassID));
    }
    // One fixed step as the player loop runs it.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            GetPlayerLoopCallbacks()[kPhysics2DFixedStep]();
    }
    // What was heard since the last call.
    static std::vector<std::string> Take()
    {
        // The swap leaves the shared list empty, so the next call starts from here.
        std::vector<std::string> heard;
        heard.swap(Heard());
        return heard;
    }
    static const std::list<CollisionListener2D::Entry>& Entries()
    {
        // This is the live list: it changes with a step or a disabled collider, so read what is
        // needed before either.
        return GetCollisionListener2D()->GetEntries();
    }
    // The message to the first record's A collider's object, then to B's.
    static std::vector<std::string> BothSides(const std::string& message)
    {
        // Which collider becomes A is not the test's choice, so the expected order is read from
        // the record. That needs an entry to exist and suits scenes with a single touching pair.
        if (Entries().empty())
            return {};
        const physics2d::ContactRecord& record = Entries().front().record;
        const std::string a = NameOf(record.colliderA), b = NameOf(record.colliderB);
        return {a + ":" + message + "(" + b + ")", b + ":" + message + "(" + a + ")"};
    }
};

TEST_F(ContactTest, TwoBoxesTouchingThreeStepsEnterStayStayAndExitOnBothSidesAFirst)
{
    Box("Left", Vector3f(0, 0, 0));
    // Unit boxes 0.98 apart overlap by 0.02, enough to touch from the first step.
    Orvun::GameObject& right = Box("Right", Vector3f(0.98f, 0, 0));
    Step();
    ASSERT_EQ(Entries().size(), 1u);
    // Built while the pair still exists; after the exit the entry is gone and BothSides would
    // answer an empty list.
    const std::vector<std::string> exit = BothSides("OnCollisionExit2D");
    EXPECT_EQ(Take(), BothSides("OnCollisionEnter2D"));
    Step();
    EXPECT_EQ(Take(), BothSides("OnCollisionStay2D"));
    Step();
    EXPECT_EQ(Take(), BothSides("OnCollisionStay2D"));
    right.GetTransform()->SetPosition(Vector3f(10, 0, 0));
    Step();
    EXPECT_EQ(Take(), exit);
    EXPECT_TRUE(Entries().empty());
    // The exit is sent once, and a pair that is gone stays silent.
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(ContactTest, TheCapturedNormalPointsFromAToBAndTheVelocityIsBsMinusAs)
{
    // The same two boxes meeting with each of two speeds: the record carries what changed.
    for (float speed : {1.0f, 3.0f})
    {
        // The height is 20 for the first speed and 60 for the second, which keeps the rounds
        // apart. The boxes start with a gap of 1.05 - 1 = 0.05, so they meet after some steps, not
        // at once.
        Orvun::GameObject& left = Box("Left", Vector3f(0, 20 * speed, 0));
        Orvun::GameObject& right = Box("Right", Vector3f(1.05f, 20 * speed, 0));
        static_cast<Rigidbody2D*>(right.GetComponent(Rigidbody2D::kClassID))->SetVelocity(Vector2f(-speed, 0));
        for (int i = 0; i < 20 && ListenerOf(left).m_Records.empty(); ++i)
            Step();
        ASSERT_FALSE(ListenerOf(left).m_Records.empty()) << speed;
        const physics2d::ContactRecord& record = ListenerOf(left).m_Records.front();
        // Either box may be A. With Left as A the normal is +1 and the velocity is -speed - 0;
        // with Right as A the normal is -1 and the velocity is 0 - (-speed), so one sign serves
        // both checks.
        const float sign = NameOf(record.colliderA) == "Left" ? 1.0f : -1.0f;
        EXPECT_NEAR(record.normal.x, sign, 1e-4f);
        EXPECT_NEAR(record.normal.y, 0.0f, 1e-4f);
        EXPECT_EQ(record.pointCount, 2);
        // Left's right side is at x = 0.5, where the boxes meet.
        EXPECT_NEAR(record.points[0].x, 0.5f, 0.02f);
        // The full speed of approach is expected, so the velocity must be captured before the
        // collision response changes it.
        EXPECT_NEAR(record.relativeVelocity.x, -speed * sign, 1e-3f) << speed;
        EXPECT_FALSE(record.isTrigger);
        Orvun::DestroyGameObjectHierarchy(left);
        Orvun::DestroyGameObjectHierarchy(right);
        Take();
    }
}

TEST_F(ContactTest, ATriggerAndABoxGetEachOthersCollider)
{
    Orvun::GameObject& zone = Box("Zone", Vector3f(0, 0, 0), false);
    ColliderOf(zone).SetIsTrigger(true);
    Box("Crate", Vector3f(0.5f, 0, 0));
    Step();
    std::vector<std::string> heard = Take();
    // The test leaves open which side hears first, so the lines are sorted before comparing.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"Crate:OnTriggerEnter2D(Zone)", "Zone:OnTriggerEnter2D(Crate)"}));
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_TRUE(Entries().front().record.isTrigger);
    Step();
    heard = Take();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"Crate:OnTriggerStay2D(Zone)", "Zone:OnTriggerStay2D(Crate)"}));
}

TEST_F(ContactTest, LayersWhoseMatrixBitIsClearedNeverReport)
{
    // The round with the layers allowed to meet comes first and proves that this scene does
    // report; otherwise the silence of the second would mean nothing. The flag also serves as a
    // number: 50 * true moves the second round to y = 50.
    for (bool ignore : {false, true})
    {
        m_Settings->IgnoreLayerCollision(8, 9, ignore);
        Orvun::GameObject& first = Box("First", Vector3f(0, 50 * ignore, 0));
        Orvun::GameObject& second = Box("Second", Vector3f(0.5f, 50 * ignore, 0));
        first.SetLayer(8);
        second.SetLayer(9);
        // The layers reach the shapes when they are built again.
        ColliderOf(first).RecreateShapes(nullptr);
        ColliderOf(second).RecreateShapes(nullptr);
        Step(3);
        EXPECT_EQ(Take().empty(), ignore) << ignore;
        Orvun::DestroyGameObjectHierarchy(first);
        Orvun::DestroyGameObjectHierarchy(second);
        // One more step with both objects gone, and its messages thrown away, so that nothing
        // carries over into the next round.
        Step();
        Take();
    }
}

TEST_F(ContactTest, DisablingATouchingColliderSendsNoExitAndForgetsThePair)
{
    Box("Left", Vector3f(0, 0, 0));
    Orvun::GameObject& right = Box("Right", Vector3f(0.98f, 0, 0));
    Step();
    EXPECT_EQ(Take().size(), 2u);
    // Disabling takes the shapes away and the pair's entry with them, so the next step has nothing
    // to report an exit for.
    ColliderOf(right).SetEnabled(false);
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Entries().empty());
    // Enabled again while still touching, the pair enters anew.
    ColliderOf(right).SetEnabled(true);
    Step();
    const std::vector<std::string> heard = Take();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NE(heard[0].find("OnCollisionEnter2D"), std::string::npos);
}

TEST_F(ContactTest, AStaticColliderMovedEachStepEntersAgain)
{
    Box("Crate", Vector3f(0, 0, 0));
    Orvun::GameObject& wall = Box("Wall", Vector3f(0.9f, 0, 0), false);
    Step();
    EXPECT_EQ(Take().size(), 2u);
    Step();
    EXPECT_NE(Take().at(0).find("OnCollisionStay2D"), std::string::npos);
    for (int i = 1; i <= 3; ++i)
    {
        // The wall has no body and sits on the ground, so each move rebuilds its shape. The old
        // pair is forgotten and the new shape touches afresh, which gives an enter where a resting
        // pair would give a stay. Moves of 0.01 are small against the starting overlap of 0.1, so
        // contact is kept.
        wall.GetTransform()->SetPosition(Vector3f(0.9f + 0.01f * i, 0, 0));
        Step();
        const std::vector<std::string> heard = Take();
        ASSERT_EQ(heard.size(), 2u) << i;
        EXPECT_NE(heard[0].find("OnCollisionEnter2D"), std::string::npos) << heard[0];
    }
}

TEST_F(ContactTest, ASecondPieceOfOneColliderBeginningTouchingSetsEnterAgain)
{
    Orvun::GameObject& floor = Make("Floor");
    EdgeCollider2D* edge = Add<EdgeCollider2D>(floor);
    // Two segments of one collider, meeting at x = 0. At x = -5 the crate spans -5.5 to -4.5 and
    // touches the first alone; at x = 0 it spans -0.5 to 0.5 and touches both.
    const Vector2f points[] = {Vector2f(-10, 0), Vector2f(0, 0), Vector2f(10, 0)};
    ASSERT_TRUE(edge->SetPoints(points, 3));
    Add<ContactListener2D>(floor);
    Orvun::GameObject& crate = Box("Crate", Vector3f(-5, 0.49f, 0));
    Step();
    EXPECT_EQ(Take(), BothSides("OnCollisionEnter2D"));
    Step();
    EXPECT_EQ(Take(), BothSides("OnCollisionStay2D"));
    // Over the middle point the box touches the second edge as well, one record still.
    crate.GetTransform()->SetPosition(Vector3f(0, 0.49f, 0));
    Step();
    const std::vector<std::string> heard = Take();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NE(heard[0].find("OnCollisionEnter2D"), std::string::npos) << heard[0];
    ASSERT_EQ(Entries().size(), 1u);
    // The record counts touching shape pairs, here one for each segment, while the colliders still
    // share a single entry.
    EXPECT_EQ(Entries().front().record.touchingCount, 2);
}

TEST_F(ContactTest, TwoCollidersOnTheGroundNeverTouch)
{
    Box("First", Vector3f(0, 0, 0), false);
    // The boxes overlap by half, but both are shapes of the ground body, and Box2D makes no
    // contacts between shapes of one body.
    Box("Second", Vector3f(0.5f, 0, 0), false);
    Step(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ContactTest, AHandlerDeactivatingTheOtherObjectMidReportDropsItsRecords)
{
    // The hub touches three boxes that do not touch each other; on the first message it hears it
    // deactivates that message's other object, while the record is being delivered.
    Orvun::GameObject& hub = Box("Hub", Vector3f(0, 0, 0));
    // Each outer box overlaps the hub by 0.02. East and West are 1.96 apart, and North is 1.28
    // above both, so the hub's three pairs are the only ones.
    Box("East", Vector3f(0.98f, -0.3f, 0));
    Box("West", Vector3f(-0.98f, -0.3f, 0));
    Box("North", Vector3f(0, 0.98f, 0));
    Orvun::GameObject* victim = nullptr;
    // The guard makes the hook act once, on the first message; later messages leave the victim as
    // it is.
    ListenerOf(hub).m_OnMessage = [&victim](ContactListener2D& listener) {
        if (victim)
            return;
        const physics2d::ContactRecord& record = listener.m_Records.back();
        victim = (record.perspectiveA ? record.colliderB : record.colliderA)->GetGameObject();
        victim->SetActive(false);
    };
    Step();
    ASSERT_NE(victim, nullptr);
    EXPECT_FALSE(victim->IsActive());
    const std::string name = victim->GetName();
    const std::vector<std::string> heard = Take();
    const auto aboutVictim = std::count_if(heard.begin(), heard.end(), [&name](const std::string& line) {
        return line.find(name) != std::string::npos;
    });
    // The hub has heard one line about the victim. The victim may have heard its own before that
    // if it is the A side, so one or two lines are allowed.
    EXPECT_LE(aboutVictim, 2);
    // The other two pairs enter on both sides.
    EXPECT_EQ(heard.size() - aboutVictim, 4u);
    for (const CollisionListener2D::Entry& entry : Entries())
        EXPECT_TRUE(NameOf(entry.record.colliderA) != name && NameOf(entry.record.colliderB) != name);
    Step();
    const std::vector<std::string> next = Take();
    // The two pairs left report to both sides again, and the victim's pair is gone without an
    // exit.
    EXPECT_EQ(next.size(), 4u);
    for (const std::string& line : next)
        EXPECT_EQ(line.find(name), std::string::npos) << line;
    EXPECT_EQ(Entries().size(), 2u);
}
