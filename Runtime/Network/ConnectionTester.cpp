#include "Runtime/Network/ConnectionTester.h"

#include <chrono>

#include "Kits/Net/BitStream.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/NetworkClock.h"
#include "Runtime/Network/NetworkManager.h"

namespace
{
constexpr unsigned kShutdownMs = 200;

// The kit's NAT types, 0 none to 4 symmetric, as the statuses scripts see.
const int kStatusOfNATType[] = {
    ConnectionTester::kPublicIPIsConnectable,
    ConnectionTester::kNATpunchthroughFullCone,
    ConnectionTester::kNATpunchthroughAddressRestrictedCone,
    ConnectionTester::kLimitedNATPunchthroughPortRestricted,
    ConnectionTester::kLimitedNATPunchthroughSymmetric,
};
}  // namespace

ConnectionTester::ConnectionTester(NetworkManager& manager, const NetKit::SystemAddress& address)
    : m_Manager(manager), m_Address(address)
{
    m_Peer.AttachPlugin(&m_Detection);
}

ConnectionTester::~ConnectionTester()
{
    m_Peer.DetachPlugin(&m_Detection);
    m_Peer.Shutdown(0);
}

void ConnectionTester::SetAddress(const NetKit::SystemAddress& address)
{
    m_Address = address;
    m_Status = kUndetermined;
    m_Running = kNotRunning;
    m_Peer.Shutdown(kShutdownMs);
}

bool ConnectionTester::ConnectToService()
{
    if (m_Peer.IsConnected(m_Address))
        return true;
    m_Manager.NetworkInfo("Connecting to connection tester at " + m_Address.ToString());
    return m_Peer.Connect(m_Address.ToString(false).c_str(), m_Address.port, nullptr, 0);
}

int ConnectionTester::RunTest(bool natTest)
{
    if (m_Status == kError)
    {
        if (NetworkWallSeconds() - m_StartTime <= kErrorBlockSeconds)
            return kError;
        m_StartTime = NetworkWallSeconds();
        m_Status = kUndetermined;
    }
    if (m_Running != kNotRunning)
        return kUndetermined;
    if (!m_Peer.IsActive() && !m_Peer.Startup(2, 1, NetKit::SocketDescriptor()))
    {
        ErrorString("Failed to initialize network connection before NAT test.");
        return kError;
    }
    m_StartTime = NetworkWallSeconds();
    if (!HavePublicAddress() || natTest)
    {
        if (!ConnectToService())
        {
            ErrorString("Failed to connect to connection tester during NAT test.");
            return kError;
        }
        m_Status = kUndetermined;
        m_Running = kNATTest;
        return kUndetermined;
    }
    m_Manager.NetworkInfo("Starting public address connection test.");
    if (!m_Manager.IsServer())
    {
        m_Status = kPublicIPNoServerStarted;
        m_Running = kNotRunning;
        m_Peer.Shutdown(kShutdownMs);
        return m_Status;
    }
    if (!ConnectToService())
    {
        ErrorString("Failed to connect the connection tester.");
        return kError;
    }
    m_Status = kUndetermined;
    m_Running = kPublicAddressTest;
    return kUndetermined;
}

void ConnectionTester::SendTestRequest()
{
    if (m_Running == kNATTest)
    {
        m_Manager.NetworkInfo("Starting NAT connection test.");
        if (!m_Detection.DetectNATType(m_Address))
        {
            ErrorString("Failed to start NAT type detection at " + m_Address.ToString() + ".");
            Finish(kError);
        }
        return;
    }
    const uint32_t port = uint32_t(m_Manager.GetInternalPort());
    NetKit::BitStream request;
    request.Write(kTestRequestMessage);
    request.Write(port);
    m_Peer.Send(&request, NetKit::HIGH_PRIORITY, NetKit::RELIABLE, 0, m_Address, false);
    m_Manager.NetworkInfo("Connection Tester requesting test on external IP and port " + std::to_string(port));
}

void ConnectionTester::Finish(int status)
{
    m_Status = status;
    m_Running = kNotRunning;
    m_Peer.Shutdown(kShutdownMs);
}

void ConnectionTester::ReportConnectable()
{
    Finish(kPublicIPIsConnectable);
}

int ConnectionTester::Update()
{
    if (m_Running != kNotRunning && NetworkWallSeconds() - m_StartTime > kTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        m_Running = kNotRunning;
        return kError;
    }
    if (!m_Peer.IsActive() || m_Running == kNotRunning)
        return m_Status;
    // A finished test shuts the peer down, which leaves nothing more to take.
    while (m_Running != kNotRunning)
    {
        NetKit::Packet* packet = m_Peer.Receive();
        if (!packet)
            break;
        HandlePacket(*packet);
        m_Peer.DeallocatePacket(packet);
    }
    return m_Status;
}

void ConnectionTester::HandlePacket(const NetKit::Packet& packet)
{
    // The tester's peer takes no incoming connections: only the service it connected to speaks.
    switch (packet.data[0])
    {
    case NetKit::ID_ALREADY_CONNECTED:
        m_Manager.NetworkInfo("Already connected to connection tester, attempting to trigger new test.");
        SendTestRequest();
        break;
    case NetKit::ID_CONNECTION_REQUEST_ACCEPTED:
        SendTestRequest();
        break;
    case NetKit::ID_CONNECTION_ATTEMPT_FAILED:
        m_Manager.NetworkInfo("Failed to connect to connection tester at " + m_Address.ToString());
        Finish(kError);
        break;
    case NetKit::ID_NO_FREE_INCOMING_CONNECTIONS:
        m_Manager.NetworkError("The connection tester is not accepting new connections, test finished.");
        Finish(kError);
        break;
    case NetKit::ID_DISCONNECTION_NOTIFICATION:
        m_Manager.NetworkInfo("Disconnected from connection tester.");
        Finish(kError);
        break;
    case NetKit::ID_CONNECTION_LOST:
        m_Manager.NetworkError("Lost connection to connection tester.");
        Finish(kError);
        break;
    case NetKit::ID_CONNECTION_BANNED:
        m_Manager.NetworkInfo("The connection tester has banned this connection.");
        Finish(kError);
        break;
    case NetKit::ID_NAT_TYPE_DETECTION_RESULT:
        if (packet.length >= 2 && packet.data[1] < sizeof(kStatusOfNATType) / sizeof(kStatusOfNATType[0]))
        {
            Finish(kStatusOfNATType[packet.data[1]]);
        }
        else
        {
            m_Manager.NetworkError("Connection Tester returned invalid NAT type.");
            Finish(kError);
        }
        break;
    case kPortBlockedMessage:
        Finish(kPublicIPPortBlocked);
        break;
    default:
        m_Manager.NetworkInfo("Received invalid message type " + std::to_string(packet.data[0]) +
                              " from connection tester at " + packet.systemAddress.ToString());
        break;
    }
}
