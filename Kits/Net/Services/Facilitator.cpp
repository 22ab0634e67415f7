#include "Kits/Net/Services/Facilitator.h"

namespace NetKitServices
{
using namespace NetKit;

void Facilitator::Handle(Packet& packet)
{
    const uint8_t id = packet.data[0];
    if (id == ID_DISCONNECTION_NOTIFICATION || id == ID_CONNECTION_LOST)
        return;
    BitStream in(packet.data, packet.length);
    uint8_t kind = 0;
    uint64_t guid = 0;
    if (id != ID_NAT_PUNCHTHROUGH_REQUEST || !in.Read(kind) || !in.Read(guid) || in.GetNumberOfUnreadBits() != 0)
    {
        NETKIT_ERROR("Dropped a malformed request (identifier %u) from %s.", unsigned(id),
                     packet.systemAddress.ToString().c_str());
        return;
    }
    const NetGUID target(guid);
    const SystemAddress targetAddress = m_Peer.GetSystemAddressFromGuid(target);
    if (targetAddress.IsUnassigned() || targetAddress == packet.systemAddress)
    {
        BitStream reply;
        reply.Write(uint8_t(ID_NAT_TARGET_NOT_CONNECTED));
        reply.Write(target.g);
        m_Peer.Send(&reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
        return;
    }
    TellConnectAt(packet.systemAddress, target, targetAddress, true);
    TellConnectAt(targetAddress, packet.guid, packet.systemAddress, false);
}

void Facilitator::TellConnectAt(const SystemAddress& to, const NetGUID& other, const SystemAddress& otherAddress,
                                bool initiator)
{
    BitStream message;
    message.Write(uint8_t(ID_NAT_CONNECT_AT));
    message.Write(other.g);
    otherAddress.Write(message);
    message.Write(uint8_t(initiator));
    m_Peer.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
}
}  // namespace NetKitServices
