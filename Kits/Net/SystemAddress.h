#pragma once
// Who a packet came from or goes to. A system address is an IPv4 address (as stored in a socket
// address, network byte order), a port in host order and the peer's slot; the unassigned address
// has every bit set. On the wire it is the IPv4 word complemented bit by bit, then the port.
// A GUID names a peer for the whole of its run, whatever address it is seen at.

#include <cstdint>
#include <string>

namespace NetKit
{
class BitStream;

struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;
    uint16_t systemIndex = 0xFFFF;

    SystemAddress() = default;
    SystemAddress(uint32_t binaryAddress, uint16_t port) : binaryAddress(binaryAddress), port(port) {}

    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
    // "a.b.c.d", or "a.b.c.d:port".
    std::string ToString(bool withPort = true) const;
    // A dotted IPv4 address with an optional ":port"; false (and unchanged) for anything else.
    bool FromString(const char* text);
    void SetBinaryAddress(const char* dottedIPv4) { FromString(dottedIPv4); }

    void Write(BitStream& stream) const;
    bool Read(BitStream& stream);

    // The slot is not part of the identity.
    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
};

extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

struct NetGUID
{
    uint64_t g = ~uint64_t(0);

    NetGUID() = default;
    explicit NetGUID(uint64_t g) : g(g) {}
    bool IsUnassigned() const { return g == ~uint64_t(0); }
    std::string ToString() const;
    // Decimal digits only, within 64 bits.
    bool FromString(const char* text);
    bool operator==(const NetGUID& other) const { return g == other.g; }
    bool operator!=(const NetGUID& other) const { return g != other.g; }
};

extern const NetGUID UNASSIGNED_NET_GUID;

// The first IPv4 address of a host name (or of dotted text), as dotted text; empty when the name
// does not resolve.
std::string LookupHostIPv4(const char* hostName);
}  // namespace NetKit
