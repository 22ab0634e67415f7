/*
 * Runs a real server against a raw peer in one process and checks which view states cross between
 * them. A test makes views with MakeView, connects with JoinRaw, then either moves the clock with
 * SendPasses and compares the identifiers heard, or sends a state of its own with
 * SendTransformState and waits for its effect or its log line. Identifier 128 marks an initial
 * state and 127 an update. JoinRaw must come before anything is sent to the server, since it
 * stores the address that later sends use.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkPeersTest.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Identifiers of the two joining messages: the client sends 131 and the server answers with 129.
constexpr uint8_t kClientInit = 131;
constexpr uint8_t kServerInit = 129;

// The server in the slot holds the views; a raw kit peer joins as a client and reads what they
// send, or speaks for views its batches own.
class NetworkViewTest : public NetworkPeersTest
{
protected:
    void SetUp() override
    {
        NetworkPeersTest::SetUp();
        // Ten passes a second give an interval of 0.1 seconds, which the one-second steps in
        // SendPasses clear easily.
        m_Server->SetSendRate(10.0f);
    }

    // Undoes SetUp in reverse: the views' objects go first, then what the base class set up.
    void TearDown() override
    {
        for (Orvun::GameObject* gameObject : m_Objects)
            Orvun::DestroyObjectWithChecks(gameObject);
        NetworkPeersTest::TearDown();
    }

    // The game object owns the returned view and m_Objects keeps the object for TearDown, so the
    // reference holds until the test ends. The view observes the Transform of its own object,
    // which is what the tests move and check.
    NetworkView& MakeView(int mode, const NetworkViewID& id)
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject("Cube", "Transform", "NetworkView", nullptr);
        m_Objects.push_back(gameObject);
        NetworkView& view = *gameObject->QueryComponent<NetworkView>();
        view.SetStateSynchronization(mode);
        view.SetObserved(gameObject->QueryComponent<Transform>());
        view.SetViewID(id);
        return view;
    }

    static Transform& TransformOf(NetworkView& view) { return *view.GetGameObject()->QueryComponent<Transform>(); }

    // Connects the raw peer and takes the server's initialisation; false when it does not come.
    bool JoinRaw()
    {
        m_Raw.peer.Connect("127.0.0.1", m_Port, nullptr, 0);
        if (!PumpUntil([&] { return m_Raw.TakeID() == NetKit::ID_CONNECTION_REQUEST_ACCEPTED; }))
            return false;
        // The acceptance comes from the server, so its sender is the address for every later send.
        m_ServerAddress = m_Raw.from;
        NetKit::BitStream init;
        init.Write(kClientInit);
        init.Write(int32_t(1));
        m_Raw.peer.Send(&init, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, m_ServerAddress, false);
        // Requiring exactly one connection also makes a second join in the same test fail if the
        // earlier player is still counted.
        return PumpUntil([&] { return m_Raw.TakeID() == kServerInit; }) && m_Server->GetConnectionCount() == 1;
    }

    // Advances the clock past the send interval and runs frames until the raw peer has taken
    // what arrived: the state identifiers heard, in order.
    std::vector<int> SendPasses(int passes)
    {
        std::vector<int> heard;
        for (int i = 0; i < passes; ++i)
        {
            // Each step is ten times the send interval, so a pass is due on each turn of the loop.
            s_Realtime += 1.0;
            PumpUntil([] { return true; });
        }
        // The predicate never returns true, so the pump runs to its limit and late messages are
        // still collected. With passes at 0 the clock is left alone and this only drains what has
        // arrived.
        PumpUntil([&] {
            for (int id = m_Raw.TakeID(); id != -1; id = m_Raw.TakeID())
            {
                // Byte 0 is the timestamp identifier, bytes 1 to 8 hold the 64-bit time and byte 9
                // is the state identifier, so a message needs at least 10 bytes. Other messages
                // are taken and dropped.
                if (id == NetKit::ID_TIMESTAMP && m_Raw.last.size() > 9)
                {
                    heard.push_back(m_Raw.last[9]);
                    // Keeps the whole message, so a test can decode the last state from its
                    // eleventh byte on.
                    m_LastState = m_Raw.last;
                }
            }
            return false;
        }, 150);
        return heard;
    }

    // A full transform state of a view in mode 2, as its owner sends it.
    void SendTransformState(uint8_t identifier, const NetworkViewID& id, Vector3f position)
    {
        NetKit::BitStream message;
        message.Write(uint8_t(NetKit::ID_TIMESTAMP));
        message.Write(uint64_t(4000));
        message.Write(identifier);
        id.Write(message);
        // False makes the packer write, true makes it read. The values have no names in the
        // message, so position, rotation and scale must go in the order in which the receiver
        // reads them.
        NetworkValuePacker packer(message, false);
        Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
        Vector3f scale(1.0f, 1.0f, 1.0f);
        packer.Serialize(position, 0.0f);
        packer.Serialize(rotation, 0.0f);
        packer.Serialize(scale, 0.0f);
        m_Raw.peer.Send(&message, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, m_ServerAddress, false);
    }

    ScriptedPeer m_Raw;
    NetKit::SystemAddress m_ServerAddress;
    std::vector<uint8_t> m_LastState;
    std::vector<Orvun::GameObject*> m_Objects;
};

TEST_F(NetworkViewTest, ReliableDeltaSendsOneInitialStateThenUpdatesOnlyForMoves)
{
    NetworkView& view = MakeView(NetworkView::kReliableDeltaCompressed, m_Server->AllocateViewID());
    ASSERT_TRUE(JoinRaw());
    // Three passes but a single message: once the initial state is out, an unmoved view has
    // nothing to send.
    EXPECT_EQ(std::vector<int>{128}, SendPasses(3));
    Transform& transform = TransformOf(view);
    // Below the maximum delta nothing is worth sending.
    transform.SetLocalTRS(Vector3f(0.000001f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1, 1, 1));
    EXPECT_EQ(std::vector<int>{}, SendPasses(3));
    transform.SetLocalTRS(Vector3f(2.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1, 1, 1));
    // One move gives one update. The two later passes find the transform equal to what was last
    // sent.
    EXPECT_EQ(std::vector<int>{127}, SendPasses(3));
    // Only the position moved: the update carries one changed value behind its change bits.
    NetKit::BitStream update(m_LastState.data(), m_LastState.size());
    // Skips the timestamp identifier, the 8-byte time and the state identifier, which leaves the
    // stream at the view ID.
    update.IgnoreBits(10 * 8);
    NetworkViewID id;
    ASSERT_TRUE(id.Read(update));
    EXPECT_EQ(view.GetViewID(), id);
    bool changed = false;
    float x = 0.0f;
    // In this mode a bit ahead of the value tells whether it changed, and the value follows only
    // if the bit is set.
    ASSERT_TRUE(update.Read(changed));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(update.Read(x));
    EXPECT_EQ(2.0f, x);
}

TEST_F(NetworkViewTest, UnreliableSendsTheWholeStateEveryPass)
{
    NetworkView& view = MakeView(NetworkView::kUnreliable, m_Server->AllocateViewID());
    TransformOf(view).SetLocalTRS(Vector3f(2.0f, 3.0f, 4.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1, 1, 1));
    ASSERT_TRUE(JoinRaw());
    const std::vector<int> heard = SendPasses(4);
    // The first state is marked as initial even in this mode. The extra parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{128, 127, 127, 127}), heard);
    // The last update holds every value in full, as a receiver in this mode reads it.
    NetKit::BitStream update(m_LastState.data(), m_LastState.size());
    update.IgnoreBits(10 * 8);
    NetworkViewID id;
    ASSERT_TRUE(id.Read(update));
    NetworkValuePacker packer(update, true);
    Vector3f position, scale;
    Quaternionf rotation;
    packer.Serialize(position, 0.0f);
    // The rotation must be read even though it isn't compared, or scale would start at the wrong
    // bit.
    packer.Serialize(rotation, 0.0f);
    packer.Serialize(scale, 0.0f);
    ASSERT_TRUE(packer.isReadOK());
    EXPECT_EQ(Vector3f(2.0f, 3.0f, 4.0f), position);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), scale);
    // The message travels in whole bytes, so up to 7 padding bits may remain. Dividing by 8
    // ignores those and still catches a leftover byte.
    EXPECT_EQ(0u, update.GetNumberOfUnreadBits() / 8) << "nothing after the values";
}

TEST_F(NetworkViewTest, NoPassSendsBeforeTheIntervalHasPassed)
{
    MakeView(NetworkView::kUnreliable, m_Server->AllocateViewID());
    ASSERT_TRUE(JoinRaw());
    // Makes a pass happen now, so the interval is measured from this moment, and drains what it
    // sent.
    SendPasses(1);
    // A tenth of a second at rate 10 is not more than the interval.
    s_Realtime += 0.05;
    // Zero passes leave the clock where it is, only half an interval after the last pass.
    EXPECT_EQ(std::vector<int>{}, SendPasses(0));
}

TEST_F(NetworkViewTest, APlayerOutOfScopeHearsNothingUntilBackInScope)
{
    NetworkView& view = MakeView(NetworkView::kUnreliable, m_Server->AllocateViewID());
    ASSERT_TRUE(JoinRaw());
    LogCapture log;
    // SetScope takes a player index. An unknown one returns false and writes one error, while the
    // raw peer is player 1.
    EXPECT_FALSE(view.SetScope(7, false));
    EXPECT_EQ(1, log.Count("Player index 7 not found when setting scope in network view"));
    ASSERT_TRUE(view.SetScope(1, false));
    EXPECT_EQ(std::vector<int>{}, SendPasses(2));
    ASSERT_TRUE(view.SetScope(1, true));
    // The passes spent out of scope did not count as sending the initial state, so the first
    // message after the return is 128 and not 127.
    EXPECT_EQ((std::vector<int>{128, 127}), SendPasses(2));
}

TEST_F(NetworkViewTest, ScopeAndInitialStateBitsGrowAsTheyAreUsed)
{
    NetworkView& view = MakeView(NetworkView::kReliableDeltaCompressed, NetworkViewID(0, 3, 1));
    // Beyond its length an index is in scope, and the scope grows to hold it.
    EXPECT_TRUE(view.IsInScope(5));
    view.SetScopeIndex(5, false);
    EXPECT_FALSE(view.IsInScope(5));
    // Past its length the initial-state list reads as false, the opposite of the scope's default.
    // Writing false there must not turn it into true.
    EXPECT_FALSE(view.GetInitialStateSent(9));
    view.SetInitialStateSent(9, false);
    EXPECT_FALSE(view.GetInitialStateSent(9));
    view.SetInitialStateSent(9, true);
    EXPECT_TRUE(view.GetInitialStateSent(9));
    // ResetState forgets which initial states were sent but keeps the scope, so index 5 stays out.
    view.ResetState();
    EXPECT_FALSE(view.GetInitialStateSent(9));
    EXPECT_FALSE(view.IsInScope(5));
}

TEST_F(NetworkViewTest, GroupsOutsideZeroToThirtyOneAreRefused)
{
    NetworkView& view = MakeView(NetworkView::kReliableDeltaCompressed, NetworkViewID(0, 3, 1));
    const struct
    {
        int group;
        int expected;
        int errors;
    } cases[] = {{31, 31, 0}, {32, 31, 1}, {-1, 31, 1}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.group);
        LogCapture log;
        view.SetGroup(c.group);
        EXPECT_EQ(c.expected, view.GetGroup());
        EXPECT_EQ(c.errors, log.Count("Groups must be between 0 and 31."));
    }
}

TEST_F(NetworkViewTest, TheServerTakesAStateOnlyFromTheViewsOwner)
{
    ASSERT_TRUE(JoinRaw());
    // The raw player's first batch is batch 1.
    const NetworkViewID owned(0, 50, 0);
    NetworkView& view = MakeView(NetworkView::kUnreliable, owned);
    EXPECT_EQ(m_Server->GetPlayerAddress(1), view.GetOwnerAddress());
    SendTransformState(127, owned, Vector3f(3.0f, 4.0f, 5.0f));
    // Arrival takes several frames, so the test waits for the effect and not for a fixed time.
    ASSERT_TRUE(PumpUntil([&] { return TransformOf(view).GetLocalPosition().x == 3.0f; }));
    EXPECT_EQ(Vector3f(3.0f, 4.0f, 5.0f), TransformOf(view).GetLocalPosition());

    NetworkView& servers = MakeView(NetworkView::kUnreliable, m_Server->AllocateViewID());
    LogCapture log;
    SendTransformState(127, servers.GetViewID(), Vector3f(9.0f, 9.0f, 9.0f));
    // The log line shows that the state was handled. Without this wait the unchanged position
    // below would prove nothing, since the message might still be on its way.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("which the sender does not own"); }));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), TransformOf(servers).GetLocalPosition());
}

TEST_F(NetworkViewTest, AForgingPlayersStateUpdatesWriteALineForEachReasonThenCount)
{
    ASSERT_TRUE(JoinRaw());
    NetworkView& servers = MakeView(NetworkView::kUnreliable, m_Server->AllocateViewID());
    LogCapture log;
    // Five thousand updates for the server's view and for views that are nowhere.
    const int kForged = 5000;
    for (int i = 0; i < kForged; ++i)
    {
        // Odd turns aim at the server's view and even ones at IDs from 60000 up, each different
        // and with no view behind it. This mixes two reasons for refusal and shows that a new ID
        // does not earn a new line.
        const NetworkViewID id = i % 2 ? servers.GetViewID() : NetworkViewID(0, unsigned(60000 + i), 0);
        SendTransformState(127, id, Vector3f(9.0f, 9.0f, float(i)));
    }
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("which the sender does not own") && log.Contains("doesn't exist"); }));
    // Long enough for every update to be dispatched.
    PumpUntil([] { return false; }, 1000);
    EXPECT_LT(log.Messages().size(), 20u) << log.AllText();
    EXPECT_EQ(1, log.Count("which the sender does not own")) << log.AllText();
    EXPECT_EQ(1, log.Count("doesn't exist")) << log.AllText();
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), TransformOf(servers).GetLocalPosition());
}

TEST_F(NetworkViewTest, AClientDestroyingAViewItDoesNotOwnIsRefusedWhetherOrNotTheViewIsHere)
{
    ASSERT_TRUE(JoinRaw());
    // Only allocated and never given to a view, so the server owns an ID that no lookup can find.
    const NetworkViewID missing = m_Server->AllocateViewID();
    NetworkView& present = MakeView(NetworkView::kUnreliable, m_Server->AllocateViewID());
    for (const NetworkViewID& id : {missing, present.GetViewID()})
    {
        SCOPED_TRACE(id.ToString());
        LogCapture log;
        NetKit::BitStream call;
        id.Write(call);
        m_Raw.peer.RPC("__RPCNetworkDestroy", &call, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0,
                       m_ServerAddress, false, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); })) << log.AllText();
        EXPECT_EQ(1, log.Count("which the sender does not own")) << log.AllText();
        // Ownership is judged from the ID before the view is looked up. The sender therefore gets
        // the same answer in both cases and can't learn from the log line whether the view exists.
        EXPECT_EQ(0, log.Count("could not be located")) << log.AllText();
    }
    EXPECT_TRUE(present.GetEnabled());
}

TEST_F(NetworkViewTest, ADeltaUpdateBeforeAnyInitialStateIsIgnored)
{
    ASSERT_TRUE(JoinRaw());
    const NetworkViewID owned(0, 50, 0);
    NetworkView& view = MakeView(NetworkView::kReliableDeltaCompressed, owned);
    LogCapture log;
    // An update without an initial state is accepted in the unreliable mode, where it holds every
    // value. In delta mode it has no base to build on and must be dropped.
    SendTransformState(127, owned, Vector3f(3.0f, 0.0f, 0.0f));
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("but no initial state has ever been sent"); }));
    EXPECT_FALSE(view.HasReceivedInitialState());
    EXPECT_EQ(0.0f, TransformOf(view).GetLocalPosition().x);
}

TEST_F(NetworkViewTest, ADisabledViewIsNotFoundAndReceivesNoState)
{
    ASSERT_TRUE(JoinRaw());
    const NetworkViewID owned(0, 50, 0);
    NetworkView& view = MakeView(NetworkView::kUnreliable, owned);
    view.SetEnabled(false);
    LogCapture log;
    // Disabling a view takes it out of the lookup but leaves its ID alone, so enabling it again
    // below makes the same ID find the same view.
    EXPECT_EQ(nullptr, m_Server->ViewIDToNetworkView(owned));
    SendTransformState(127, owned, Vector3f(3.0f, 0.0f, 0.0f));
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("but the NetworkView doesn't exist"); }));
    // This line is expected once for the direct lookup and the arriving state together.
    EXPECT_EQ(1, log.Count("View ID AllocatedID: 50 not found during lookup. Strange behaviour may occur"));
    view.SetEnabled(true);
    EXPECT_EQ(&view, m_Server->ViewIDToNetworkView(owned));
}

TEST_F(NetworkViewTest, AViewObservingNothingSendsNothingAndRefusesArrivingState)
{
    ASSERT_TRUE(JoinRaw());
    const NetworkViewID owned(0, 50, 0);
    NetworkView& view = MakeView(NetworkView::kUnreliable, owned);
    view.SetObserved(nullptr);
    // The first view belongs to the raw player and this one to the server, so both kinds of owner
    // are covered.
    MakeView(NetworkView::kUnreliable, m_Server->AllocateViewID()).SetObserved(nullptr);
    LogCapture log;
    EXPECT_EQ(std::vector<int>{}, SendPasses(2));
    // Having nothing to observe is a normal state for a sender, so it stays silent and logs no
    // failure.
    EXPECT_EQ(0, log.Count("Failed to send"));
    SendTransformState(128, owned, Vector3f(3.0f, 0.0f, 0.0f));
    ASSERT_TRUE(PumpUntil([&] {
        return log.Contains("Receiving state for an object whose network view exists but the observed object no longer "
                            "exists");
    }));
}

TEST_F(NetworkViewTest, APlayerTakingAFreedIndexIsInScopeAndGetsAnInitialStateAgain)
{
    NetworkView& view = MakeView(NetworkView::kReliableDeltaCompressed, m_Server->AllocateViewID());
    // SetScopeIndex takes the slot and not the player index: slot 0 is the one player 1 gets on
    // joining. It is closed here before anyone holds it, so the join itself has to open it.
    view.SetScopeIndex(0, false);
    ASSERT_TRUE(JoinRaw());
    EXPECT_TRUE(view.IsInScope(0));
    EXPECT_EQ(std::vector<int>{128}, SendPasses(2));
    m_Raw.peer.CloseConnection(m_ServerAddress, true);
    ASSERT_TRUE(PumpUntil([&] { return m_Server->GetConnectionCount() == 0; }));
    // Leaving does not clear the slot's initial-state bit. The next join does, as the check after
    // it shows.
    EXPECT_TRUE(view.GetInitialStateSent(0));
    ASSERT_TRUE(JoinRaw());
    EXPECT_FALSE(view.GetInitialStateSent(0));
    // The transform has not moved since the first join, so only the cleared bit can cause this
    // second 128.
    EXPECT_EQ(std::vector<int>{128}, SendPasses(2));
}
}  // namespace
