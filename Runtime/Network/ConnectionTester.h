#pragma once
// Tells how reachable this host is, with the help of the connection-tester service: a NAT test
// runs the kit's NAT type detection against it; a public-address test asks it to connect back to
// this host's server port. The tester has a kit peer of its own, beside the manager's, and is
// polled once a frame by its manager. Main thread only.

#include <memory>

#include "Kits/Net/NatTypeDetectionClient.h"
#include "Kits/Net/Peer.h"

class NetworkManager;

class ConnectionTester
{
public:
    // What scripts see.
    enum Status
    {
        kError = -2,
        kUndetermined = -1,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kPublicIPNoServerStarted = 4,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATpunchthroughFullCone = 7,
        kNATpunchthroughAddressRestrictedCone = 8,
    };
    // A failed test blocks new ones for this long after its start.
    static constexpr double kErrorBlockSeconds = 60.0;
    static constexpr double kTimeoutSeconds = 60.0;
    static constexpr uint8_t kTestRequestMessage = 253;
    static constexpr uint8_t kPortBlockedMessage = 254;

    ConnectionTester(NetworkManager& manager, const NetKit::SystemAddress& address);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    int RunTest(bool natTest);
    // The per-frame poll: the status as it stands after the tester's packets.
    int Update();
    void SetAddress(const NetKit::SystemAddress& address);
    const NetKit::SystemAddress& GetAddress() const { return m_Address; }
    // The service connected back to this host's server.
    void ReportConnectable();
    int GetStatus() const { return m_Status; }
    bool IsTestingPublicAddress() const { return m_Running == kPublicAddressTest; }

private:
    enum Running
    {
        kNotRunning = 0,
        kNATTest = 1,
        kPublicAddressTest = 2,
    };
    bool ConnectToService();
    void SendTestRequest();
    void Finish(int status);
    void HandlePacket(const NetKit::Packet& packet);

    NetworkManager& m_Manager;
    int m_Status = kUndetermined;
    int m_Running = kNotRunning;
    NetKit::Peer m_Peer;
    NetKit::NatTypeDetectionClient m_Detection;
    NetKit::SystemAddress m_Address;
    double m_StartTime = 0.0;
};
