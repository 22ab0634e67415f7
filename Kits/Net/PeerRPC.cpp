// Named calls. On the wire: an optional timestamp marker (27) with its 8-byte time, 11, the name
// through the string compressor, padding to a byte, the parameters' bit count (32 bits) and
// their bytes.

#include <cstring>

#include "Kits/Net/Peer.h"
#include "Kits/Net/StringCompressor.h"

namespace NetKit
{
namespace
{
// EncodeString and DecodeString are both given this limit, so the two ends have to agree on it.
// EncodeRPC refuses a length of 256, which leaves 255 as the longest name sent.
const int kMaxRPCNameChars = 256;

// Writes zero bits up to the next byte boundary. With 13 bits used it writes 8 - 5 = 3; with 16
// used the inner term is 8, and the outer % 8 turns that into 0 instead of a needless byte.
// HandleRPCPacket skips the same number by its read offset.
void PadToByte(BitStream& stream)
{
    const uint8_t zero = 0;
    stream.WriteBits(&zero, (8 - stream.GetNumberOfBitsUsed() % 8) % 8);
}
}  // namespace

void Peer::RegisterAsRemoteProcedureCall(const char* uniqueID, RPCHandler handler)
{
    if (!uniqueID || !handler)
        return;
    std::lock_guard<std::mutex> lock(m_RPCMutex);
    // A name registered twice keeps only the later handler.
    m_RPCs[uniqueID] = std::move(handler);
}

void Peer::UnregisterAsRemoteProcedureCall(const char* uniqueID)
{
    if (!uniqueID)
        return;
    std::lock_guard<std::mutex> lock(m_RPCMutex);
    m_RPCs.erase(uniqueID);
}

bool Peer::RPCHandlerFor(const std::string& name, RPCHandler& handler) const
{
    std::lock_guard<std::mutex> lock(m_RPCMutex);
    const auto found = m_RPCs.find(name);
    if (found == m_RPCs.end())
        return false;
    // Copied out so that HandleRPCPacket can run it after the lock is gone. A handler may
    // therefore register or unregister calls itself without deadlocking on m_RPCMutex.
    handler = found->second;
    return true;
}

// Appends to out, so the relayed RPC can put its header there first. Padding is counted from the
// start of out, so whatever precedes the call must fill whole bytes if a receiver is to see the
// call without it.
bool Peer::EncodeRPC(const char* uniqueID, const BitStream* parameters, const Time* timestamp, BitStream& out) const
{
    // Checked before the first write, so a refused name leaves out as it was.
    if (!uniqueID || !*uniqueID || strlen(uniqueID) >= size_t(kMaxRPCNameChars))
    {
        NETKIT_ERROR("A remote procedure call needs a name of 1 to %d characters.", kMaxRPCNameChars - 1);
        return false;
    }
    if (timestamp)
    {
        out.Write(uint8_t(ID_TIMESTAMP));
        out.Write(uint64_t(*timestamp));
    }
    out.Write(uint8_t(ID_RPC));
    StringCompressor::Instance().EncodeString(uniqueID, kMaxRPCNameChars, out);
    PadToByte(out);
    // The count is in bits because the last parameter byte may be only partly used. Without
    // parameters a count of 0 is still sent, as the receiver reads it in any case.
    const uint32_t bits = parameters ? uint32_t(parameters->GetNumberOfBitsUsed()) : 0;
    out.Write(bits);
    if (parameters)
        out.WriteBytes(parameters->GetData(), parameters->GetNumberOfBytesUsed());
    return true;
}

bool Peer::RPC(const char* uniqueID, const BitStream* parameters, PacketPriority priority,
               PacketReliability reliability, char orderingChannel, const SystemAddress& target, bool broadcast,
               const Time* includedTimestamp)
{
    BitStream message;
    return EncodeRPC(uniqueID, parameters, includedTimestamp, message) &&
           Send(&message, priority, reliability, orderingChannel, target, broadcast);
}

bool Peer::RPC(const char* uniqueID, const BitStream* parameters, PacketPriority priority,
               PacketReliability reliability, char orderingChannel, const SystemAddress& proxy, bool broadcast,
               const Time* includedTimestamp, uint8_t relayID, const SystemAddress& finalTarget)
{
    // The same values as kProxyClientMessage and kProxyRelayHeader: the first goes from client to
    // proxy, the second from server to proxy.
    if (relayID != 133 && relayID != 134)
    {
        NETKIT_ERROR("A relayed remote procedure call goes with identifier 133 or 134, not %u.", unsigned(relayID));
        return false;
    }
    BitStream message;
    message.Write(relayID);
    finalTarget.Write(message);
    return EncodeRPC(uniqueID, parameters, includedTimestamp, message) &&
           Send(&message, priority, reliability, orderingChannel, proxy, broadcast);
}

const char* Peer::HandleRPCPacket(const uint8_t* data, int length, const SystemAddress& sender)
{
    // The returned text lives in this member, so it holds only until the next call clears it. Null
    // means that a handler ran.
    m_RPCError.clear();
    if (!data || length <= 0)
    {
        m_RPCErrorReason = "empty remote procedure call";
        m_RPCError = "Empty remote procedure call from " + sender.ToString();
        return m_RPCError.c_str();
    }
    BitStream message(data, size_t(length));
    uint8_t id = 0;
    uint64_t timestamp = 0;
    message.Read(id);
    // A marker without a complete time and a following identifier sets id to 0, which the check
    // below refuses as malformed.
    if (id == ID_TIMESTAMP && !(message.Read(timestamp) && message.Read(id)))
        id = 0;
    std::string name;
    uint32_t bits = 0;
    // The reads follow the order of EncodeRPC. A name that ends at bit 45 is followed by 3 skipped
    // bits, then the count. A count larger than what is left is refused, so a handler is never
    // told of more bits than arrived.
    if (id != ID_RPC || !StringCompressor::Instance().DecodeString(name, kMaxRPCNameChars, message) ||
        !message.IgnoreBits((8 - message.GetReadOffset() % 8) % 8) || !message.Read(bits) ||
        bits > message.GetNumberOfUnreadBits())
    {
        m_RPCErrorReason = "malformed remote procedure call";
        m_RPCError = "Malformed remote procedure call from " + sender.ToString();
        return m_RPCError.c_str();
    }
    RPCHandler handler;
    if (!RPCHandlerFor(name, handler))
    {
        m_RPCErrorReason = "unknown remote procedure call";
        m_RPCError = "Unknown remote procedure call \"" + name + "\" from " + sender.ToString();
        return m_RPCError.c_str();
    }
    RPCParameters call;
    // Padding and the 32-bit count leave the offset on a byte boundary, so the division is exact.
    // The pointer goes into the caller's packet without a copy and is good only as long as that
    // packet.
    call.input = bits ? data + message.GetReadOffset() / 8 : nullptr;
    call.numberOfBitsOfData = bits;
    call.sender = sender;
    call.remoteTimestamp = timestamp;
    handler(call);
    return nullptr;
}
}  // namespace NetKit
