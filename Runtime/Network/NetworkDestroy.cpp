// Network.Destroy: the view's game object goes at once here and "__RPCNetworkDestroy" takes its
// view ID to the other peers of its group; the server passes a client's call on to the others.

#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Mono/ObjectsFromScripts.h"
#include "Runtime/Network/NetworkInstantiate.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"

const char kNetworkDestroyCall[] = "__RPCNetworkDestroy";

namespace
{
void DestroyGameObjectOf(NetworkView& view)
{
    if (Orvun::GameObject* gameObject = view.GetGameObject())
        DestroyObjectFromScripting(gameObject->GetInstanceID(), 0.0f);
}
}  // namespace

void NetworkManager::Destroy(const NetworkViewID& viewID)
{
    NetworkInfo("Destroying object with view ID '" + viewID.ToString() + "'");
    NetworkView* view = FindNetworkView(viewID);
    if (!view)
    {
        NetworkError("Couldn't destroy object because the associate network view was not found");
        return;
    }
    const int group = view->GetGroup();
    DestroyGameObjectOf(*view);
    m_BitStream.Reset();
    viewID.Write(m_BitStream);
    const PlayerRecord* server = m_PeerType == kClient ? FindPlayer(0) : nullptr;
    if (server)
        PerformRPCSpecificTarget(kNetworkDestroyCall, *server, m_BitStream, group);
    else
        BroadcastRPC(kNetworkDestroyCall, m_BitStream, NetKit::SystemAddress(), NetKit::GetTime(), group);
}

void NetworkManager::DestroyPlayerObjects(int playerID)
{
    if (m_PeerType == kClient && playerID != m_PlayerID)
    {
        NetworkError("A client can only destroy his own player objects, " + std::to_string(playerID) +
                     " is a remote player");
        return;
    }
    NetworkInfo("Destroying objects belonging to player " + std::to_string(playerID));
    // Destroying unlinks views from the lists: the IDs are taken first, and each is looked up again.
    std::vector<NetworkViewID> owned;
    for (const List<NetworkView>* list : {&m_Sources, &m_NonSyncSources})
    {
        for (ListNode<NetworkView>* node = list->First(); node; node = list->Next(*node))
        {
            if (GetOwnerOfViewID(node->GetOwner()->GetViewID()) == playerID)
                owned.push_back(node->GetOwner()->GetViewID());
        }
    }
    for (const NetworkViewID& id : owned)
        Destroy(id);
    if (owned.empty())
        NetworkLog("No objects for the given player ID were deleted " + std::to_string(playerID));
}

void NetworkManager::ReceiveDestroy(const NetKit::RPCParameters& call)
{
    NetKit::BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID;
    if (!viewID.Read(stream))
        return Refuse("a Network.Destroy without a view ID");
    NetworkLog("Network destroying view ID '" + viewID.ToString() + "'");
    // Only the server or the view's owner may take a view away from everyone, whether or not the
    // view is here; a client hears it from its server alone.
    if (m_PeerType == kServer && GetOwnerOfViewID(viewID) != GetPlayerIDForAddress(call.sender))
        return Refuse(("a Network.Destroy of view " + viewID.ToString() + ", which the sender does not own,").c_str());
    if (m_PeerType == kClient && call.sender != m_ServerAddress)
        return Refuse(("a Network.Destroy of view " + viewID.ToString() + " by a peer that is not the server").c_str());
    NetworkView* view = FindNetworkView(viewID);
    int group = 0;
    if (view)
    {
        group = view->GetGroup();
        DestroyGameObjectOf(*view);
    }
    else
    {
        NetworkError("Couldn't perform remote Network.Destroy because the network view '" + viewID.ToString() +
                     "' could not be located.");
    }
    if (m_PeerType == kServer)
    {
        stream.ResetReadPointer();
        BroadcastRPC(kNetworkDestroyCall, stream, call.sender, call.remoteTimestamp, group);
    }
}
