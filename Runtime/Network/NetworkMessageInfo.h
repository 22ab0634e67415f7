#pragma once
// What a script learns about an arriving call or state: when the sender sent it (seconds of the
// sender's network clock, -1 when not known), who sent it (a player ID, -1 for no known player)
// and the view it is for. Laid out as the managed NetworkMessageInfo, 24 bytes.

#include "Runtime/Network/NetworkViewID.h"

struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int sender = -1;
    NetworkViewID viewID;
};
static_assert(sizeof(NetworkMessageInfo) == 24, "the managed NetworkMessageInfo is 24 bytes");
