/*
 * Introduces two connected peers to each other so that they can punch through their NATs. Handle
 * looks up the requested GUID among the peers connected here, tells both sides where to connect
 * and records an Attempt. That record serves only to report a target that disconnects in the
 * meantime: Forget sends the report, and Poll drops records whose time has run out.
 */
#include "Kits/Net/Services/Facilitator.h"

#include <algorithm>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/NatPunchthroughClient.h"

namespace NetKitServices
{
using namespace NetKit;

namespace
{
// As long as both sides punch, and a little longer for the last punch to arrive.
const Time kAttemptMs = NatPunchthroughClient::kPunchAttempts * NatPunchthroughClient::kPunchIntervalMs + 500;
}  // namespace

void Facilitator::Handle(Packet& packet)
{
    const uint8_t id = packet.data[0];
    if (id == ID_DISCONNECTION_NOTIFICATION || id == ID_CONNECTION_LOST)
        return Forget(packet.systemAddress);
    BitStream in(packet.data, packet.length);
    uint8_t kind = 0;
    uint64_t guid = 0;
    // Bits left over after the GUID make the request malformed too.
    if (id != ID_NAT_PUNCHTHROUGH_REQUEST || !in.Read(kind) || !in.Read(guid) || in.GetNumberOfUnreadBits() != 0)
    {
        NETKIT_HOSTILE(packet.systemAddress.binaryAddress, "Dropped a malformed request (identifier %u) from %s.",
                       unsigned(id), packet.systemAddress.ToString().c_str());
        return;
    }
    const NetGUID target(guid);
    const SystemAddress targetAddress = m_Peer.GetSystemAddressFromGuid(target);
    // A peer asking for its own GUID gets the same answer as one asking for an unknown GUID.
    if (targetAddress.IsUnassigned() || targetAddress == packet.systemAddress)
    {
        BitStream reply;
        reply.Write(uint8_t(ID_NAT_TARGET_NOT_CONNECTED));
        reply.Write(target.g);
        m_Peer.Send(&reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
        return;
    }
    // The asker is told the target's GUID and address with the flag 1, the target is told the
    // asker's with 0.
    TellConnectAt(packet.systemAddress, target, targetAddress, true);
    TellConnectAt(targetAddress, packet.guid, packet.systemAddress, false);
    // Kept past the last punch by the extra 500 ms of kAttemptMs.
    m_Attempts.push_back(Attempt{packet.systemAddress, target, targetAddress, GetTime() + kAttemptMs});
}

void Facilitator::Poll()
{
    const Time now = GetTime();
    // Expiry sends nothing. Once a record is gone, the target's disconnection is no longer
    // reported to the asker.
    m_Attempts.erase(std::remove_if(m_Attempts.begin(), m_Attempts.end(),
                                    [now](const Attempt& attempt) { return attempt.until <= now; }),
                     m_Attempts.end());
}

void Facilitator::Forget(const SystemAddress& peer)
{
    // The reports go out before the erase below, which removes the records they are read from. An
    // asker with several attempts at this target gets one report for each.
    for (const Attempt& attempt : m_Attempts)
    {
        if (attempt.targetAddress != peer)
            continue;
        BitStream lost;
        lost.Write(uint8_t(ID_NAT_CONNECTION_TO_TARGET_LOST));
        lost.Write(attempt.target.g);
        m_Peer.Send(&lost, HIGH_PRIORITY, RELIABLE_ORDERED, 0, attempt.initiator, false);
    }
    m_Attempts.erase(std::remove_if(m_Attempts.begin(), m_Attempts.end(),
                                    [&peer](const Attempt& attempt) {
                                        // Attempts the leaving peer had started go as well, but
                                        // without a word to their targets.
                                        return attempt.targetAddress == peer || attempt.initiator == peer;
                                    }),
                     m_Attempts.end());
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
