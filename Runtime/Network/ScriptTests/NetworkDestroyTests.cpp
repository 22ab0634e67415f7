// Network.Destroy between the server in the manager's slot and two raw kit peers that joined it as
// clients.

#include <gtest/gtest.h>

#include "Runtime/Network/ScriptTests/NetworkScriptFixture.h"

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Objects/DelayedCallManager.h"

namespace
{
// Counts how often each raw client hears the destroy call. The base class joins m_Raw first, which
// makes it player 1, and m_Second joins after it.
class NetworkDestroyTest : public NetworkScriptTest
{
protected:
    void SetUp() override
    {
        // The base makes the server and joins m_Raw. The slots are filled again afterwards so that
        // the new delayed call manager is found, and both handlers are in place before m_Second
        // joins.
        NetworkScriptTest::SetUp();
        // Destroyed objects go with the delayed calls.
        m_Delayed = CheckedObjectCast<DelayedCallManager>(
            CreateObjectFromClassId(DelayedCallManager::kClassID, 0, kMemManager, kCreateObjectDefault));
        m_Delayed->SetClock(&m_Clock);
        FillManagerSlots();
        m_Raw.RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", [this](const NetKit::RPCParameters&) { ++m_RawHeard; });
        m_Second.RegisterAsRemoteProcedureCall("__RPCNetworkDestroy",
                                               [this](const NetKit::RPCParameters&) { ++m_SecondHeard; });
        ASSERT_TRUE(JoinRaw(m_Second));
    }

    void TearDown() override
    {
        // The base destroys the test's objects and the server while the delayed call manager still
        // exists. The last fill rebuilds the slots once it is gone.
        NetworkScriptTest::TearDown();
        DestroyObjectLocked(m_Delayed);
        FillManagerSlots();
    }

    void SendDestroy(const NetworkViewID& id)
    {
        NetKit::BitStream stream;
        id.Write(stream);
        const NetKit::Time stamp = NetKit::GetTime();
        m_Raw.RPC("__RPCNetworkDestroy", &stream, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, m_ServerAddress,
                  false, &stamp);
    }

    DelayedCallManager* m_Delayed = nullptr;
    ScriptFrameClock m_Clock;
    int m_RawHeard = 0;
    int m_SecondHeard = 0;
};

TEST_F(NetworkDestroyTest, AClientDestroysOnlyItsOwnViewsAndTheServerPassesThatOn)
{
    NetworkView& own = MakeView({});
    own.SetViewID(NetworkViewID(0, 50, 0));
    NetworkView& servers = MakeView({});
    SendDestroy(own.GetViewID());
    ASSERT_TRUE(Pump([&] { return m_SecondHeard == 1; }));
    // The destroy shows as a disabled view, as the object itself waits for the delayed calls. The
    // sender does not get its own call back.
    EXPECT_FALSE(own.GetEnabled());
    EXPECT_EQ(0, m_RawHeard);

    LogCapture log;
    SendDestroy(servers.GetViewID());
    ASSERT_TRUE(Pump([&] { return log.Contains("which the sender does not own"); }));
    EXPECT_TRUE(servers.GetEnabled());
    // A condition that is never met turns the pump into a 100 ms wait, long enough for a wrongly
    // relayed call to show up in the count.
    Pump([] { return false; }, 100);
    EXPECT_EQ(1, m_SecondHeard);

    // The server's own destroy goes to every player.
    m_Server->Destroy(servers.GetViewID());
    EXPECT_FALSE(servers.GetEnabled());
    ASSERT_TRUE(Pump([&] { return m_RawHeard == 1 && m_SecondHeard == 2; }));
}

TEST_F(NetworkDestroyTest, APlayersObjectsAreDestroyedByTheIDsItsBatchesGave)
{
    // IDs 50 and 51 lie in a batch given to player 1, while the third view keeps the server's own
    // ID and must survive.
    NetworkView& first = MakeView({});
    first.SetViewID(NetworkViewID(0, 50, 0));
    NetworkView& second = MakeView({});
    second.SetViewID(NetworkViewID(0, 51, 0));
    NetworkView& servers = MakeView({});
    m_Server->DestroyPlayerObjects(1);
    EXPECT_FALSE(first.GetEnabled());
    EXPECT_FALSE(second.GetEnabled());
    EXPECT_TRUE(servers.GetEnabled());
    // Two views mean two calls to each client, including the player whose objects went.
    ASSERT_TRUE(Pump([&] { return m_RawHeard == 2 && m_SecondHeard == 2; }));
    LogCapture log;
    // The ID no longer leads to a view, so destroying it again just logs the error.
    m_Server->Destroy(NetworkViewID(0, 50, 0));
    EXPECT_EQ(1, log.Count("Couldn't destroy object because the associate network view was not found"));
}
}  // namespace
