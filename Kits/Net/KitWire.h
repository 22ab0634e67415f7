#pragma once
// The kit's own messages below the application's: the connection handshake and clock pings on
// the kit's ENet channel, and the unconnected ping as a raw datagram beside ENet's traffic.

#include <cstddef>
#include <cstdint>

#include "Kits/Net/NetKit.h"

namespace NetKit
{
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
};

// Raw datagrams start with a word ENet never sends: the compressed-packet flag, which a host
// without a compressor refuses anyway, on the highest peer number.
const uint8_t kRawMark0 = 0x7F;
const uint8_t kRawMark1 = 0xFF;
const uint8_t kUnconnectedPing = 'P';
const uint8_t kUnconnectedPong = 'O';
// mark (2), kind, only-when-accepting flag, the pinger's clock (8)
const size_t kUnconnectedPingBytes = 12;

inline void PutTime(uint8_t* out, Time time)
{
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(time >> (56 - 8 * i));
}

inline Time GetTime(const uint8_t* in)
{
    Time time = 0;
    for (int i = 0; i < 8; ++i)
        time = time << 8 | in[i];
    return time;
}
}  // namespace KitWire
}  // namespace NetKit
