/*
 * Runs one detection at a time as a small state machine. DetectNATType clears the flags and sends
 * the request, OnReceive takes the probe and the tester's two replies, and Update sends the query
 * once the wait started by the first reply is over. Report ends the run and queues the result for
 * the owner; until the next request OnReceive lets packets pass.
 */
#include "Kits/Net/NatTypeDetectionClient.h"

#include <ifaddrs.h>
#include <netinet/in.h>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/KitWire.h"

namespace NetKit
{
namespace
{
// Whether the IPv4 address (network byte order) is one of this host's interfaces'.
bool IsOwnInterfaceAddress(uint32_t binaryAddress)
{
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0)
        return false;
    // The loop ends through its condition and not by a return, so that the list getifaddrs
    // allocated is freed on a match too.
    bool found = false;
    for (ifaddrs* entry = addresses; entry && !found; entry = entry->ifa_next)
    {
        // An interface without an address has a null ifa_addr.
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            found = reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr == binaryAddress;
    }
    freeifaddrs(addresses);
    return found;
}
}  // namespace

bool NatTypeDetectionClient::DetectNATType(const SystemAddress& tester)
{
    if (!GetPeer() || !GetPeer()->IsConnected(tester))
        return false;
    m_Tester = tester;
    m_Running = true;
    // What an earlier run left would otherwise count for this one.
    m_HaveSeenAs = m_ProbeArrived = m_QuerySent = false;
    const uint8_t request = ID_NAT_TYPE_DETECTION_REQUEST;
    return GetPeer()->Send(&request, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, tester, false);
}

bool NatTypeDetectionClient::OnReceive(Packet& packet)
{
    if (!m_Running)
        return false;
    // Compared by IP only, since the probe comes from the tester's second port.
    if (packet.data[0] == ID_NAT_PROBE && packet.length == 10 && packet.data[1] == KitWire::kUnconnectedProbe &&
        packet.systemAddress.binaryAddress == m_Tester.binaryAddress)
    {
        // Once sent, the query has itself opened the NAT towards that port, so a probe after it
        // says nothing about filtering.
        m_ProbeArrived = !m_QuerySent;
        return true;
    }
    if (packet.data[0] != ID_NAT_TYPE_DETECTION_REPLY || packet.systemAddress != m_Tester)
        return false;
    BitStream in(packet.data, packet.length);
    uint8_t id = 0, stage = 0;
    SystemAddress seen;
    uint16_t probePort = 0;
    if (!in.Read(id) || !in.Read(stage) || stage > 1 || !seen.Read(in) || !in.Read(probePort) || probePort == 0 ||
        (stage == 1 && !m_QuerySent))
    {
        NETKIT_HOSTILE(packet.systemAddress.binaryAddress, "Dropped a malformed NAT type reply from %s.",
                       packet.systemAddress.ToString().c_str());
        return true;
    }
    if (stage == 0)
    {
        m_SeenAs = seen;
        m_ProbePort = probePort;
        m_HaveSeenAs = true;
        m_QueryAt = GetTime() + kProbeWaitMs;
        // A peer bound to every local address is unmapped when it is seen at one of them: a
        // translation that keeps the port still changes the address.
        const SystemAddress own = GetPeer()->GetInternalID();
        if (seen.port == own.port && (own.binaryAddress == 0 ? IsOwnInterfaceAddress(seen.binaryAddress)
                                                              : seen.binaryAddress == own.binaryAddress))
            Report(0);
        return true;
    }
    // Seen at port 4000 and then at 4001 gives 4; 4000 both times gives 2 with the probe and 3
    // without.
    Report(seen != m_SeenAs ? 4 : m_ProbeArrived ? 2 : 3);
    return true;
}

void NatTypeDetectionClient::Update()
{
    if (!m_Running || !m_HaveSeenAs || m_QuerySent || GetTime() < m_QueryAt)
        return;
    SystemAddress probePort = m_Tester;
    probePort.port = m_ProbePort;
    GetPeer()->SendNatDatagram(probePort, KitWire::kUnconnectedQuery);
    m_QuerySent = true;
}

void NatTypeDetectionClient::Report(uint8_t type)
{
    m_Running = false;
    const uint8_t result[2] = {ID_NAT_TYPE_DETECTION_RESULT, type};
    GetPeer()->DeliverToOwner(m_Tester, GetPeer()->GetGuidFromSystemAddress(m_Tester), result, sizeof(result));
}
}  // namespace NetKit
