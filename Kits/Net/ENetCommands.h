#pragma once
// The commands of an ENet datagram as ENet walks them: the header word (and the sent time when
// flagged), then each command's fixed part and, for sends, its data. For the kit's look at a
// datagram before ENet takes it, and for tests that change one.

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>

namespace NetKit
{
// Calls visit(command, number) for each whole command, in order, until visit returns false.
// A compressed datagram, or a command cut short or of no known kind, ends the walk: ENet refuses
// those by itself.
template <typename Visit>
void ForEachENetCommand(uint8_t* data, size_t length, Visit visit)
{
    if (length < sizeof(enet_uint16))
        return;
    const uint16_t word = uint16_t(data[0] << 8 | data[1]);
    if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)
        return;
    size_t at = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16);
    while (at + sizeof(ENetProtocolCommandHeader) <= length)
    {
        auto* command = reinterpret_cast<ENetProtocol*>(data + at);
        const uint8_t number = command->header.command & ENET_PROTOCOL_COMMAND_MASK;
        const size_t size = number < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(number) : 0;
        if (size == 0 || at + size > length || !visit(*command, number))
            return;
        at += size;
        if (number == ENET_PROTOCOL_COMMAND_SEND_RELIABLE)
            at += ENET_NET_TO_HOST_16(command->sendReliable.dataLength);
        else if (number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE)
            at += ENET_NET_TO_HOST_16(command->sendUnreliable.dataLength);
        else if (number == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED)
            at += ENET_NET_TO_HOST_16(command->sendUnsequenced.dataLength);
        else if (number == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ||
                 number == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT)
            at += ENET_NET_TO_HOST_16(command->sendFragment.dataLength);
    }
}
}  // namespace NetKit
