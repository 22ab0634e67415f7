#pragma once
// One connected peer in the manager's player list: on the server one per client, on a client one
// for the server.

#include <cstdint>
#include <string>

#include "Kits/Net/SystemAddress.h"

struct PlayerRecord
{
    int playerIndex = -1;
    // The player's bit in the manager's used init indices; 0 for the server's record on a client.
    int initIndex = 0;
    NetKit::SystemAddress address;
    // Bit g set: state and instantiations of group g from this player are accepted.
    uint32_t receivingGroups = 0xFFFFFFFFu;
    // Bit g set: calls and state of group g go to this player.
    uint32_t sendingGroups = 0xFFFFFFFFu;
    bool isDisconnected = false;
    bool relayedByProxy = false;
    // The client's kit GUID as text; empty for the server's record.
    std::string guid;
};
