#pragma once
// NAT type detection against the connection tester, which has two ports. Over the connection the
// tester says at which address it sees this host (M1) and sends an unasked probe from its second
// port to M1; the host then sends a query to that second port, whose source the tester reports
// back (M2). M1 equal to this host's own address: no NAT (0). M2 not M1: the mapping depends on
// the destination, symmetric (4). Otherwise the probe decides the filtering: it came through,
// address-restricted (2; with one address the tester cannot tell a full cone from it), or it was
// filtered, port-restricted (3). The result reaches the owner as 108 with the type in byte 1.

#include "Kits/Net/Peer.h"

namespace NetKit
{
class NatTypeDetectionClient : public PluginInterface
{
public:
    // How long the probe may take to come before the query is sent.
    static const Time kProbeWaitMs = 300;

    // False when not attached or not connected to the tester.
    bool DetectNATType(const SystemAddress& tester);

    bool OnReceive(Packet& packet) override;
    void Update() override;

private:
    void Report(uint8_t type);

    SystemAddress m_Tester;
    SystemAddress m_SeenAs;  // M1
    uint16_t m_ProbePort = 0;
    bool m_Running = false;
    bool m_HaveSeenAs = false;
    bool m_ProbeArrived = false;
    bool m_QuerySent = false;
    Time m_QueryAt = 0;
};
}  // namespace NetKit
