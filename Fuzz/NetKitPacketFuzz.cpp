// Datagrams as a peer receives them, through every reader of the networking kit: the connection
// messages (hello, challenge, authentication, refusal, clock pings), the unconnected ping, a
// sealed packet, a named call with its name and parameters, database requests and tables, and the
// addresses and strings inside them. Whatever the bytes, a reader either refuses them or yields values it could bound: a call
// runs its handler only with parameters that lie inside the packet.
//
// Input: 1 byte selecting the reader, then the datagram.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target NetKitPacketFuzz
//   mkdir -p build/fuzz/corpus-net-kit && build/fuzz/Fuzz/NetKitPacketFuzz build/fuzz/corpus-net-kit -max_total_time=600

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/DatabaseRequest.h"
#include "Kits/Net/DatabaseTable.h"
#include "Kits/Net/KitWire.h"
#include "Kits/Net/Peer.h"
#include "Kits/Net/SecureChannel.h"
#include "Kits/Net/StringCompressor.h"

using namespace NetKit;

namespace
{
Peer* s_Peer = nullptr;
SecureChannel* s_Receiver = nullptr;
const uint8_t* s_PacketEnd = nullptr;

void Discard(const char*, const char*, int)
{
}

void CheckCall(const RPCParameters& call)
{
    // The handler reads its parameters in full; they must end inside the packet.
    if (call.numberOfBitsOfData && call.input + (call.numberOfBitsOfData + 7) / 8 > s_PacketEnd)
        __builtin_trap();
    BitStream input(call.input, (call.numberOfBitsOfData + 7) / 8);
    uint8_t byte;
    while (input.Read(byte))
    {
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogHandler(Discard);
    s_Peer = new Peer;
    for (const char* name : {"a", "Jump", "__RPCNetworkInstantiate"})
        s_Peer->RegisterAsRemoteProcedureCall(name, CheckCall);
    SecureChannel sender;
    s_Receiver = new SecureChannel;
    s_Receiver->DeriveAsServer(sender.PublicKey());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* packet = data + 1;
    const size_t length = size - 1;
    s_PacketEnd = packet + length;
    BitStream stream(packet, length);
    switch (data[0] % 11)
    {
    case 0:
    {
        KitWire::Hello hello;
        if (KitWire::Read(stream, hello) && hello.timeoutMs == 0)
            __builtin_trap();
        break;
    }
    case 1:
    {
        KitWire::Challenge challenge;
        KitWire::Read(stream, challenge);
        break;
    }
    case 2:
    {
        KitWire::Auth auth;
        if (KitWire::Read(stream, auth) && (auth.password.size() > KitWire::kMaxPasswordBytes ||
                                            auth.password.size() + 18 > length))
            __builtin_trap();
        break;
    }
    case 3:
    {
        MessageID reason;
        KitWire::ReadRefusal(stream, reason);
        KitWire::ClockPing ping;
        KitWire::Read(stream, ping, data[0] & 0x80);
        break;
    }
    case 4:
    {
        KitWire::Unconnected message;
        if (KitWire::ReadUnconnected(packet, length, message) && length != KitWire::kUnconnectedPingBytes)
            __builtin_trap();
        break;
    }
    case 5:
    {
        std::vector<uint8_t> plain;
        if (s_Receiver->Open(0, packet, length, plain) == SecureChannel::kOpenedOk &&
            plain.size() + SecureChannel::kOverhead != length)
            __builtin_trap();
        break;
    }
    case 6:
        s_Peer->HandleRPCPacket(packet, int(length), UNASSIGNED_SYSTEM_ADDRESS);
        break;
    case 7:
    {
        std::string text;
        const int limit = 1 + data[0] % 64 * 64;
        if (StringCompressor::Instance().DecodeString(text, limit, stream) && text.size() >= size_t(limit))
            __builtin_trap();
        break;
    }
    case 8:
    {
        SystemAddress address;
        while (address.Read(stream))
        {
        }
        uint32_t value;
        stream.Read(value);
        break;
    }
    case 9:
    {
        DatabaseRequest request;
        if (request.Read(stream) && request.cells.size() > DatabaseRequest::kMaxCells)
            __builtin_trap();
        break;
    }
    case 10:
    {
        DatabaseTable table;
        if (table.Read(stream) && table.columns.size() > DatabaseTable::kMaxColumns)
            __builtin_trap();
        break;
    }
    }
    return 0;
}
