#pragma once
// NAT punch-through: both sides, each connected to the facilitator, are told the other's address
// as the facilitator sees it (68) and send punch datagrams towards it until one of the other's
// arrives; the address it came from is the way through both NATs. Outcomes reach the owner as
// packets: 74 with byte 1 set on the side that asked (the sender is the address to connect to),
// 73 with one bit, set on the side that asked, when no punch came in time, and from the
// facilitator 69 when the target is not connected to it and 71 when it lost the target mid-attempt
// (which ends that attempt). Only a facilitator this peer connected to itself may start an attempt,
// and only a punch from the IP address it named completes one.

#include <vector>

#include "Kits/Net/Peer.h"

namespace NetKit
{
class NatPunchthroughClient : public PluginInterface
{
public:
    static const unsigned kPunchAttempts = 12;
    static const Time kPunchIntervalMs = 250;

    // False when not attached or not connected to the facilitator.
    bool OpenNAT(const NetGUID& target, const SystemAddress& facilitator);

    bool OnReceive(Packet& packet) override;
    void Update() override;

private:
    struct Attempt
    {
        NetGUID guid;
        SystemAddress address;
        bool initiator;
        Time nextPunch;
        Time deadline;
    };
    void Begin(Packet& packet);
    // The facilitator lost the target (71): its attempt ends without a 73.
    void End(const Packet& packet);
    void Succeed(size_t attempt, const SystemAddress& from);

    std::vector<Attempt> m_Attempts;
};
}  // namespace NetKit
