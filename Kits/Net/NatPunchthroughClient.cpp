#include "Kits/Net/NatPunchthroughClient.h"

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/KitWire.h"

namespace NetKit
{
bool NatPunchthroughClient::OpenNAT(const NetGUID& target, const SystemAddress& facilitator)
{
    if (!GetPeer() || !GetPeer()->IsConnected(facilitator))
        return false;
    BitStream request;
    request.Write(uint8_t(ID_NAT_PUNCHTHROUGH_REQUEST));
    request.Write(target.g);
    return GetPeer()->Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

bool NatPunchthroughClient::OnReceive(Packet& packet)
{
    if (packet.data[0] == ID_NAT_CONNECT_AT)
    {
        Begin(packet);
        return true;
    }
    if (packet.data[0] == ID_NAT_CONNECTION_TO_TARGET_LOST)
    {
        End(packet);
        return false;
    }
    if (packet.data[0] != ID_NAT_PUNCH)
        return false;
    // The GUID a punch carries is public (the master server lists it): only the address the
    // facilitator named shows that the punch came through. Its port may differ where a NAT gives
    // each destination a port of its own.
    for (size_t i = 0; i < m_Attempts.size(); ++i)
    {
        if (m_Attempts[i].guid != packet.guid)
            continue;
        if (m_Attempts[i].address.binaryAddress == packet.systemAddress.binaryAddress)
            Succeed(i, packet.systemAddress);
        else
            NETKIT_HOSTILE(packet.systemAddress.binaryAddress,
                           "Dropped a NAT punch from %s, which the facilitator did not name for its peer.",
                           packet.systemAddress.ToString().c_str());
        break;
    }
    return true;
}

void NatPunchthroughClient::Begin(Packet& packet)
{
    BitStream in(packet.data, packet.length);
    uint8_t id = 0;
    uint64_t guid = 0;
    SystemAddress address;
    uint8_t initiator = 0;
    if (!GetPeer()->IsOutgoingConnection(packet.systemAddress))
    {
        NETKIT_HOSTILE(packet.systemAddress.binaryAddress,
                       "Ignored a NAT punch-through request from %s, which is not a facilitator of ours.",
                       packet.systemAddress.ToString().c_str());
        return;
    }
    if (!in.Read(id) || !in.Read(guid) || !address.Read(in) || !in.Read(initiator) || initiator > 1)
    {
        NETKIT_HOSTILE(packet.systemAddress.binaryAddress, "Dropped a malformed NAT punch-through message from %s.",
                       packet.systemAddress.ToString().c_str());
        return;
    }
    const Time now = GetTime();
    m_Attempts.push_back({NetGUID(guid), address, initiator == 1, now, now + kPunchAttempts * kPunchIntervalMs});
}

void NatPunchthroughClient::End(const Packet& packet)
{
    // Only a facilitator of ours speaks for a target; the owner still hears of the loss.
    BitStream in(packet.data + 1, packet.length - 1);
    uint64_t guid = 0;
    if (!GetPeer()->IsOutgoingConnection(packet.systemAddress) || !in.Read(guid))
        return;
    for (size_t i = m_Attempts.size(); i-- > 0;)
    {
        if (m_Attempts[i].guid == NetGUID(guid))
            m_Attempts.erase(m_Attempts.begin() + long(i));
    }
}

void NatPunchthroughClient::Succeed(size_t index, const SystemAddress& from)
{
    const Attempt attempt = m_Attempts[index];
    m_Attempts.erase(m_Attempts.begin() + long(index));
    // One more punch, so that the other side hears us through the way its own punch opened.
    GetPeer()->SendNatDatagram(from, KitWire::kUnconnectedPunch);
    const uint8_t result[2] = {ID_NAT_PUNCHTHROUGH_SUCCEEDED, attempt.initiator};
    GetPeer()->DeliverToOwner(from, attempt.guid, result, sizeof(result));
}

void NatPunchthroughClient::Update()
{
    if (!GetPeer())
        return;
    const Time now = GetTime();
    for (size_t i = m_Attempts.size(); i-- > 0;)
    {
        Attempt& attempt = m_Attempts[i];
        if (now >= attempt.deadline)
        {
            BitStream failed;
            failed.Write(uint8_t(ID_NAT_PUNCHTHROUGH_FAILED));
            failed.Write(attempt.initiator);
            GetPeer()->DeliverToOwner(attempt.address, attempt.guid, failed.GetData(), failed.GetNumberOfBytesUsed());
            m_Attempts.erase(m_Attempts.begin() + long(i));
        }
        else if (now >= attempt.nextPunch)
        {
            GetPeer()->SendNatDatagram(attempt.address, KitWire::kUnconnectedPunch);
            attempt.nextPunch = now + kPunchIntervalMs;
        }
    }
}
}  // namespace NetKit
