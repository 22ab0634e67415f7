#pragma once
// The kit's own messages below the application's: the connection handshake and clock pings on
// the kit's ENet channel, and the unconnected ping as a raw datagram beside ENet's traffic.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Kits/Net/NetKit.h"
#include "Kits/Net/SystemAddress.h"

namespace NetKit
{
class BitStream;

namespace KitWire
{
enum Kind : uint8_t
{
    // initiator: version, GUID, wants-security flag, timeout ms (32), public key (32 bytes)
    kHello = 1,
    // acceptor: GUID, secure flag, public key, the initiator's address as seen, acceptor's clock
    kChallenge = 2,
    // initiator: [sealed when secure] its clock, the acceptor's address as seen, password
    kAuth = 3,
    kAccept = 4,
    // acceptor: the refusal's message identifier (16, 18 or 23)
    kRefuse = 5,
    // a connected side's clock; the reply echoes it and adds its own
    kPing = 6,
    kPong = 7,
    // a connected side leaving: nothing, sealed under the connection's keys (derived whether or
    // not its traffic is encrypted), so that no stranger can say it for the other side
    kBye = 8,
};

// Raw datagrams start with a word ENet never sends: the compressed-packet flag, which a host
// without a compressor refuses anyway, on the highest peer number.
const uint8_t kRawMark0 = 0x7F;
const uint8_t kRawMark1 = 0xFF;
const uint8_t kUnconnectedPing = 'P';
const uint8_t kUnconnectedPong = 'O';
const uint8_t kUnconnectedPunch = 'N';
// NAT type detection: the tester's unasked probe from its second port, and the host's query to it.
const uint8_t kUnconnectedProbe = 'T';
const uint8_t kUnconnectedQuery = 'Q';
// mark (2), kind, only-when-accepting flag, then the pinger's clock or the puncher's GUID (8)
const size_t kUnconnectedPingBytes = 12;

const uint8_t kHandshakeVersion = 1;
const size_t kPublicKeyBytes = 32;
const size_t kMaxPasswordBytes = 256;

// Each message after its kind byte. Every reader is bounded by the message and checks what it
// can: the version, a non-zero time-out, the password's length, a refusal's identifier.
struct Hello
{
    uint64_t guid = 0;
    bool wantsSecurity = false;
    uint32_t timeoutMs = 0;
    uint8_t publicKey[kPublicKeyBytes] = {};
};
struct Challenge
{
    uint64_t guid = 0;
    bool secure = false;
    uint8_t publicKey[kPublicKeyBytes] = {};
    SystemAddress seenAs;
    Time clock = 0;
};
// The body of kAuth, sealed when the connection is secure.
struct Auth
{
    Time clock = 0;
    SystemAddress seenAs;
    std::string password;
};
struct ClockPing
{
    Time echoed = 0;
    Time clock = 0;  // the reply's only
};

void Write(BitStream& out, const Hello& message);
bool Read(BitStream& in, Hello& message);
void Write(BitStream& out, const Challenge& message);
bool Read(BitStream& in, Challenge& message);
void Write(BitStream& out, const Auth& message);
bool Read(BitStream& in, Auth& message);
bool ReadRefusal(BitStream& in, MessageID& reason);
bool Read(BitStream& in, ClockPing& message, bool isReply);

// An unconnected ping, pong, NAT punch, probe or query: false unless it is exactly one.
struct Unconnected
{
    uint8_t kind = kUnconnectedPing;
    bool onlyWhenAccepting = false;
    uint64_t value = 0;  // the clock of a ping or pong, the sender's GUID otherwise
};
bool ReadUnconnected(const uint8_t* data, size_t length, Unconnected& message);
void WriteUnconnected(const Unconnected& message, uint8_t out[kUnconnectedPingBytes]);
inline bool IsRawDatagram(const uint8_t* data, size_t length)
{
    return length >= 2 && data[0] == kRawMark0 && data[1] == kRawMark1;
}

inline void PutTime(uint8_t* out, Time time)
{
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(time >> (56 - 8 * i));
}

inline Time ReadTime(const uint8_t* in)
{
    Time time = 0;
    for (int i = 0; i < 8; ++i)
        time = time << 8 | in[i];
    return time;
}
}  // namespace KitWire
}  // namespace NetKit
