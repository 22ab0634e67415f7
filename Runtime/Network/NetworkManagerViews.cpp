// The manager's side of network views: finding a view by its ID, scene IDs, the send pass of
// their state and the state messages that arrive for them.

#include <vector>

#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"

namespace
{
// Walks the list and returns the first view with the ID. The skipped view is passed over, which
// lets ValidateSceneViewID ask whether another view holds an ID; a null skipped excludes nothing.
NetworkView* FindIn(const List<NetworkView>& list, const NetworkViewID& id, const NetworkView* skipped)
{
    for (ListNode<NetworkView>* node = list.First(); node; node = list.Next(*node))
    {
        NetworkView* view = node->GetOwner();
        if (view != skipped && view->GetViewID() == id)
            return view;
    }
    return nullptr;
}
}  // namespace

// Returns null silently when no view has the ID, for callers that do their own reporting, such as
// ReceiveStateUpdate. Both lists are searched because a view outside the send pass can still be
// addressed.
NetworkView* NetworkManager::FindNetworkView(const NetworkViewID& id) const
{
    if (NetworkView* view = FindIn(m_Sources, id, nullptr))
        return view;
    return FindIn(m_NonSyncSources, id, nullptr);
}

// For callers that expect the view to exist: the same search, but a miss is logged as an error.
// The result can still be null.
NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id) const
{
    if (NetworkView* view = FindNetworkView(id))
        return view;
    ErrorString("View ID " + id.ToString() + " not found during lookup. Strange behaviour may occur");
    return nullptr;
}

// Returns one more than the highest scene index in use, so gaps are not filled: 1, 2 and 5 give 6,
// and no scene views give 1. Nothing is reserved, so the ID must be given to a listed view before
// the next call, or that call returns it again.
NetworkViewID NetworkManager::AllocateSceneViewID()
{
    uint32_t highest = 0;
    for (ListNode<NetworkView>* node = m_AllSources.First(); node; node = m_AllSources.Next(*node))
    {
        // IDs that are not scene IDs are passed over, so their indices do not push the result up.
        const NetworkViewID& id = node->GetOwner()->GetViewID();
        if (id.IsSceneID() && id.GetIndex() > highest)
            highest = id.GetIndex();
    }
    NetworkViewID id;
    id.SetSceneID(highest + 1);
    return id;
}

// Keeps a scene ID only if its index is not 0 and no other view in the two lists has it; otherwise
// it returns a fresh one. The view itself is skipped, or a registered view would clash with its
// own ID. The caller has to store the result.
NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkView& view, const NetworkViewID& id)
{
    const bool valid = id.IsSceneID() && id.GetIndex() != 0 && !FindIn(m_Sources, id, &view) &&
                       !FindIn(m_NonSyncSources, id, &view);
    if (valid)
        return id;
    LogString("Fixing invalid scene view ID " + id.ToString());
    return AllocateSceneViewID();
}

NetKit::SystemAddress NetworkManager::GetPlayerAddress(int playerID) const
{
    const PlayerRecord* record = FindPlayer(playerID);
    return record ? record->address : NetKit::SystemAddress();
}

void NetworkManager::SendStatePass()
{
    // Seconds since start-up.
    const double now = GetElapsedRealtime();
    // The pass runs at most m_Sendrate times a second: at 20, more than 0.05 seconds must have
    // passed. A rate of 0 makes the interval infinite, so nothing is sent. With no players the
    // time is left alone, so the first pass after a join need not wait a full interval.
    if (!(now > m_LastSendTime + 1.0 / m_Sendrate) || m_Players.empty())
        return;
    const NetKit::SystemAddress self = m_Peer->GetInternalID();
    // A script serializing its view may destroy views, which unlinks them: the pass walks a copy
    // and skips any gone since.
    std::vector<int> sources;
    for (ListNode<NetworkView>* node = m_Sources.First(); node; node = m_Sources.Next(*node))
        sources.push_back(node->GetOwner()->GetInstanceID());
    for (int instanceID : sources)
    {
        // The ID lookup gives null for a destroyed view. A view may also still exist but have left
        // the manager's lists, hence the second test.
        NetworkView* source = static_cast<NetworkView*>(Object::IDToPointer(instanceID));
        if (!source || !source->IsRegistered())
            continue;
        NetworkView& view = *source;
        if ((m_SendingGroups & (1u << view.GetGroup())) == 0)
            continue;
        if (m_PeerType == kClient)
        {
            // A client sends only the views it owns, and only to its server, which spreads them in
            // its own pass.
            if (view.GetOwnerAddress() == self)
                view.SendStateToPlayers(m_ServerAddress, false);
        }
        else if (m_PeerType == kServer)
        {
            // The server sends every view, including those owned by clients, and leaves out the
            // owner, who is the source of that state.
            view.BroadcastStateExceptOwner();
        }
    }
    // Set to the present time rather than moved on by one interval, so a long frame is not
    // followed by a burst of passes that catch up.
    m_LastSendTime = now;
}

// Takes one state message through its checks in order: readable header, existing view, sender's
// group enabled, sender entitled to speak for the view. Only then does the view read the rest of
// the stream, so a refused message changes no view.
void NetworkManager::ReceiveStateUpdate(const NetKit::SystemAddress& sender, NetKit::BitStream& message)
{
    uint8_t identifier = 0;
    // -1 stays when the message has no timestamp, and the script then sees the time as not known.
    double time = -1.0;
    message.Read(identifier);
    // A timestamp is a prefix: its own identifier, the stamp in milliseconds, then the real
    // identifier, which replaces the first. A stamp of 2500 becomes 2.5 seconds.
    if (identifier == NetKit::ID_TIMESTAMP)
    {
        uint64_t stamp = 0;
        if (!message.Read(stamp) || !message.Read(identifier))
            return Refuse("a short state message");
        time = double(stamp) / 1000.0;
    }
    NetworkViewID viewID;
    if (!viewID.Read(message))
        return Refuse("a state message without a view ID");
    NetworkView* view = FindNetworkView(viewID);
    if (!view)
    {
        ReportHostile("state update for a missing view", "Received state update for view id' " + viewID.ToString() +
                                                             "' but the NetworkView doesn't exist");
        return;
    }
    // The mask is that of the sending player. The null test also guards the use of the record for
    // the player index further down.
    const PlayerRecord* record = FindPlayerByAddress(sender);
    if (!record || (record->receivingGroups & (1u << view->GetGroup())) == 0)
    {
        NetworkInfo("Received state update for view '" + viewID.ToString() +
                        "' and ignored it because the channel " + std::to_string(view->GetGroup()) + " is disabled.\n",
                    view->GetInstanceID());
        return;
    }
    if (m_PeerType == kClient)
    {
        // On a client, a view with a non-zero owner address is treated as its own, and its state
        // is never overwritten from the network.
        if (view->GetOwnerAddress().binaryAddress != 0)
        {
            NetworkError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // With a proxy the server's packets arrive from the proxy's address, so that is the one
        // sender a client accepts.
        if (sender != (m_UseProxy ? m_ProxyAddress : m_ServerAddress))
        {
            ReportHostile(
                "state update from a client",
                "State update was received from someone else than the server. Packet was ignored. Sender was " +
                    sender.ToString());
            return;
        }
    }
    else if (sender != view->GetOwnerAddress())
    {
        // Only the owner speaks for a view; anyone else would move another player's objects.
        return ReportHostile("state update for a view of another",
                             "Refused a state update for view " + viewID.ToString() +
                                 ", which the sender does not own, from " + sender.ToString() + ".");
    }
    // The stream now stands just behind the view ID, where the view starts reading; the identifier
    // goes along because it has already been taken out of the stream.
    NetworkMessageInfo info;
    info.timestamp = time;
    info.sender = record->playerIndex;
    info.viewID = viewID;
    view->ApplyReceivedState(message, info, identifier);
}
