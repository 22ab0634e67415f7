#include "Kits/Net/KitWire.h"

#include "Kits/Net/BitStream.h"

namespace NetKit
{
namespace KitWire
{
void Write(BitStream& out, const Hello& message)
{
    out.Write(uint8_t(kHello));
    out.Write(kHandshakeVersion);
    out.Write(message.guid);
    out.Write(message.wantsSecurity);
    out.Write(message.timeoutMs);
    out.WriteBytes(message.publicKey, kPublicKeyBytes);
}

bool Read(BitStream& in, Hello& message)
{
    uint8_t version = 0;
    return in.Read(version) && version == kHandshakeVersion && in.Read(message.guid) &&
           in.Read(message.wantsSecurity) && in.Read(message.timeoutMs) && message.timeoutMs > 0 &&
           in.ReadBytes(message.publicKey, kPublicKeyBytes);
}

void Write(BitStream& out, const Challenge& message)
{
    out.Write(uint8_t(kChallenge));
    out.Write(message.guid);
    out.Write(message.secure);
    out.WriteBytes(message.publicKey, kPublicKeyBytes);
    message.seenAs.Write(out);
    out.Write(uint64_t(message.clock));
}

bool Read(BitStream& in, Challenge& message)
{
    uint64_t clock = 0;
    if (!in.Read(message.guid) || !in.Read(message.secure) || !in.ReadBytes(message.publicKey, kPublicKeyBytes) ||
        !message.seenAs.Read(in) || !in.Read(clock))
        return false;
    message.clock = clock;
    return true;
}

void Write(BitStream& out, const Auth& message)
{
    out.Write(uint64_t(message.clock));
    message.seenAs.Write(out);
    out.Write(uint32_t(message.password.size()));
    out.WriteBytes(message.password.data(), message.password.size());
}

bool Read(BitStream& in, Auth& message)
{
    uint64_t clock = 0;
    uint32_t length = 0;
    if (!in.Read(clock) || !message.seenAs.Read(in) || !in.Read(length) || length > kMaxPasswordBytes ||
        size_t(length) * 8 > in.GetNumberOfUnreadBits())
        return false;
    message.clock = clock;
    message.password.assign(length, '\0');
    return in.ReadBytes(&message.password[0], length);
}

bool ReadRefusal(BitStream& in, MessageID& reason)
{
    uint8_t id = 0;
    if (!in.Read(id) || (id != ID_ALREADY_CONNECTED && id != ID_NO_FREE_INCOMING_CONNECTIONS && id != ID_INVALID_PASSWORD))
        return false;
    reason = MessageID(id);
    return true;
}

bool Read(BitStream& in, ClockPing& message, bool isReply)
{
    uint64_t echoed = 0, clock = 0;
    if (!in.Read(echoed) || (isReply && !in.Read(clock)))
        return false;
    message.echoed = echoed;
    message.clock = clock;
    return true;
}

bool ReadUnconnected(const uint8_t* data, size_t length, Unconnected& message)
{
    if (length != kUnconnectedPingBytes || !IsRawDatagram(data, length) ||
        (data[2] != kUnconnectedPing && data[2] != kUnconnectedPong && data[2] != kUnconnectedPunch &&
         data[2] != kUnconnectedProbe && data[2] != kUnconnectedQuery) ||
        data[3] > 1)
        return false;
    message.kind = data[2];
    message.onlyWhenAccepting = data[3] == 1;
    message.value = ReadTime(data + 4);
    return true;
}

void WriteUnconnected(const Unconnected& message, uint8_t out[kUnconnectedPingBytes])
{
    out[0] = kRawMark0;
    out[1] = kRawMark1;
    out[2] = message.kind;
    out[3] = message.onlyWhenAccepting;
    PutTime(out + 4, message.value);
}
}  // namespace KitWire
}  // namespace NetKit
