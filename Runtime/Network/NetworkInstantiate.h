#pragma once
// The hierarchy walks of network instantiation. Hierarchy order: from a root transform, the
// network views among the game object's components in component order, then each child in child
// order, depth first.

#include <cstdint>
#include <vector>

#include "Kits/Net/SystemAddress.h"
#include "Runtime/Network/NetworkViewID.h"

class Transform;

// The call that carries an instantiation, registered by the manager and sent by its Instantiate.
extern const char kNetworkInstantiateCall[];
// The call that takes a network view's object away on the other peers.
extern const char kNetworkDestroyCall[];

enum ViewIDWalkMode
{
    // count grows by one per view.
    kCountViews = 0,
    // Each view takes the next of the count IDs left at the end of ids, the count falling by one;
    // a view met when none is left stops the walk with the count -1.
    kAssignViewIDs = 1,
};

void AssignViewIDsRecursively(Transform& transform, const std::vector<NetworkViewID>& ids, int& count, int mode);
// "OnNetworkInstantiate" of every script in the hierarchy, with the sender and time stamp.
void SendOnNetworkInstantiate(Transform& transform, uint64_t timestamp, const NetKit::SystemAddress& sender);
