/*
 * Sets up a facilitator and a registered server, so that a derived test can make a client with
 * NatClient and join by GUID at once.
 */
#pragma once
// A server that keeps a connection to a real facilitator on loopback, and clients that reach it
// by its GUID.

#include <gtest/gtest.h>

#include <string>

#include "Kits/Net/NetKit.h"
#include "Kits/Net/Services/Facilitator.h"
#include "Runtime/Network/Tests/NetworkPeersTest.h"

inline NetKit::SystemAddress Loopback(uint16_t port)
{
    NetKit::SystemAddress address;
    address.FromString(("127.0.0.1:" + std::to_string(port)).c_str());
    return address;
}

class NetworkNatTest : public NetworkPeersTest
{
protected:
    // The facilitator starts first because the system picks its port, which the server needs
    // before InitializeServer. The final wait matters: a client asking earlier could be told that
    // the server is not connected.
    void SetUp() override
    {
        ASSERT_TRUE(m_Facilitator.Start(0, "127.0.0.1"));
        NetworkPeersTest::SetUp();
        m_Server->SetFacilitatorAddress(Loopback(m_Facilitator.Port()));
        ASSERT_EQ(0, m_Server->InitializeServer(8, 0, true));
        m_Port = m_Server->GetPeer().GetInternalID().port;
        ASSERT_TRUE(PumpUntil([&] { return m_Server->GetPeer().IsConnected(Loopback(m_Facilitator.Port())); }));
    }

    NetworkManager& NatClient()
    {
        NetworkManager& client = NewClient();
        client.SetFacilitatorAddress(Loopback(m_Facilitator.Port()));
        return client;
    }

    NetKitServices::Facilitator m_Facilitator;
};
