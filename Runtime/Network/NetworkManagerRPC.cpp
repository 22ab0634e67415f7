// The sending side of script calls: to whom a call goes, how the server passes clients' calls on,
// and the buffer of calls replayed to players who join later. Clients talk only to the server.

#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Kits/Net/RelayMessages.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Network/NetworkManager.h"

namespace
{
// The first byte of the message RemoveRPCs sends; the receiver must know the same number.
constexpr uint8_t kRemoveRPCsMessage = 130;
using NetKit::kProxyClientMessage;
using NetKit::kProxyRelayHeader;
// A mask for the two low bits of a mode, which name the target: mode 6 gives 2. Flags such as
// kRPCBuffered are tested on the whole mode instead.
constexpr int kTargetBits = 3;

// The range is checked before the shift, since shifting by 32 or more, or by a negative number, is
// undefined. A call in a group outside 0 to 31 therefore matches no mask, not even one with every
// bit set.
bool InGroupMask(uint32_t mask, int group)
{
    return group >= 0 && group < 32 && (mask & (1u << group)) != 0;
}
}  // namespace

// A client's traffic takes one route whatever the target, so m_UseProxy decides alone. A server
// may have direct and relayed players at once, so the player's record decides; an unknown address,
// or a peer that is neither client nor server, goes direct.
bool NetworkManager::GoesThroughProxy(const NetKit::SystemAddress& target) const
{
    if (m_PeerType == kClient)
        return m_UseProxy;
    const PlayerRecord* record = m_PeerType == kServer ? FindPlayerByAddress(target) : nullptr;
    return record && record->relayedByProxy;
}

// Every call leaves reliable and ordered on channel 0, which keeps calls to one peer in the order
// they were sent. False means that the peer did not take the call; nothing is logged here, so each
// caller reports it in its own words.
bool NetworkManager::SendCallTo(const std::string& name, const NetKit::BitStream& stream,
                                const NetKit::SystemAddress& target, const uint64_t* timestamp)
{
    if (!GoesThroughProxy(target))
        return m_Peer->RPC(name.c_str(), &stream, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, target, false,
                           timestamp);
    // Through the proxy the packet is addressed to the proxy, and the real target travels as an
    // extra argument behind the header byte for this peer's role.
    return m_Peer->RPC(name.c_str(), &stream, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, m_ProxyAddress, false,
                       timestamp, m_PeerType == kServer ? kProxyRelayHeader : kProxyClientMessage, target);
}

bool NetworkManager::SendMessageTo(const NetKit::BitStream& message, const NetKit::SystemAddress& target,
                                   int reliability)
{
    const NetKit::PacketReliability kind = NetKit::PacketReliability(reliability);
    if (!GoesThroughProxy(target))
        return m_Peer->Send(&message, NetKit::HIGH_PRIORITY, kind, 0, target, false);
    // The proxy knows a client's server; the server names the client the message is for.
    NetKit::BitStream relayed;
    // The header byte must come first, then the target if a server sends, then the message. A
    // client's relayed message is thus one byte longer than the original, and a server's is longer
    // still by the written address.
    relayed.Write(m_PeerType == kServer ? kProxyRelayHeader : kProxyClientMessage);
    if (m_PeerType == kServer)
        target.Write(relayed);
    // Whole bytes are copied, so a message of 13 bits travels as 2 bytes with padding at the end.
    relayed.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
    return m_Peer->Send(&relayed, NetKit::HIGH_PRIORITY, kind, 0, m_ProxyAddress, false);
}

void NetworkManager::RegisterRPC(const char* name, std::function<void(const NetKit::RPCParameters&)> handler)
{
    m_Peer->RegisterAsRemoteProcedureCall(name, std::move(handler));
}

// Sends a script's call from this peer. A client hands it to its server, where RelayRPC can pass
// it on and buffer it; a server sends it to the players directly and buffers it itself. A peer
// that is neither sends nothing. Nothing here runs the call locally.
void NetworkManager::PerformRPC(const std::string& name, int mode, const NetKit::BitStream& stream,
                                const NetworkViewID& viewID, int group)
{
    // Taken once, so that every recipient of a broadcast sees the same sending time.
    const uint64_t now = NetKit::GetTime();
    if (m_PeerType == kServer)
    {
        // The server's call goes to every player whatever the target bits say.
        BroadcastRPC(name, stream, NetKit::SystemAddress(), now, group);
        NetworkInfo("Sent RPC call '" + name + "' to all connected clients\n");
        // Stored under this peer's own player ID, which RemoveBufferedRPCs later compares with the
        // ID it is asked to remove.
        if (mode & kRPCBuffered)
            AddBufferedRPC(name, m_PlayerID, viewID, group, stream);
    }
    else if (m_PeerType == kClient && m_UseProxy)
    {
        if (!IsSendingEnabled(m_ServerAddress, group))
            return;
        NetworkLog("Performing proxied RPC '" + name + "' to server " + m_ServerAddress.ToString());
        if (!SendCallTo(name, stream, m_ServerAddress, &now))
            NetworkError("Couldn't send proxied RPC function '" + name + "' to proxy server\n");
    }
    else if (m_PeerType == kClient)
    {
        if (!SendCallTo(name, stream, m_ServerAddress, &now))
            NetworkError("Couldn't send RPC function '" + name + "' to server\n");
    }
}

// Sends to one player and bypasses RelayRPC and the buffer, so a player who joins later never gets
// this call through SendBufferedRPCs. A group disabled for that player drops the call without an
// error.
void NetworkManager::PerformRPCSpecificTarget(const std::string& name, const PlayerRecord& record,
                                              const NetKit::BitStream& stream, int group)
{
    if (!IsSendingEnabled(record.address, group))
        return;
    if (GoesThroughProxy(record.address))
        NetworkLog(std::string(m_PeerType == kServer ? "Server" : "Client") + " sending specific target RPC '" + name +
                   "' to " + record.address.ToString());
    const uint64_t now = NetKit::GetTime();
    if (!SendCallTo(name, stream, record.address, &now))
        NetworkError("Couldn't send RPC function '" + name + "'\n");
}

// Sends one call to each player in the list except the excluded address, those whose sending mask
// lacks the group, and those marked as disconnected. PerformRPC passes a default address, which is
// meant to match no player; RelayRPC passes the sender.
void NetworkManager::BroadcastRPC(const std::string& name, const NetKit::BitStream& stream,
                                  const NetKit::SystemAddress& excluded, uint64_t timestamp, int group)
{
    for (const PlayerRecord& record : m_Players)
    {
        if (record.address == excluded || !IsSendingEnabled(record.address, group) || record.isDisconnected)
            continue;
        // The timestamp is the one handed in, so a relayed broadcast still tells when its first
        // sender made the call. A failed send is logged and the loop goes on to the remaining
        // players.
        if (!SendCallTo(name, stream, record.address, &timestamp))
            NetworkError("Couldn't send RPC function '" + name + (record.relayedByProxy ? "' through proxy\n" : "'\n"));
    }
}

void NetworkManager::AddBufferedRPC(const std::string& name, int sender, const NetworkViewID& viewID, int group,
                                    const NetKit::BitStream& stream)
{
    BufferedRPC call;
    call.name = name;
    call.viewID = viewID;
    call.sender = sender;
    call.group = group;
    // Whole bytes: the call's last bits are padded as they are on the wire.
    call.data = NetKit::BitStream(stream.GetData(), stream.GetNumberOfBytesUsed());
    // Appending keeps the order of the calls, and SendBufferedRPCs replays them from the front.
    // The log line below uses the parameter because call has been moved from.
    m_RPCBuffer.push_back(std::move(call));
    NetworkInfo("Added RPC '" + name + "' to buffer.");
}

// Only a server goes past the log line. It passes on a client's call that is meant for others or
// all, and buffers it when the mode says so; the two are independent, so a buffered call with
// another target is stored without being broadcast now.
void NetworkManager::RelayRPC(const std::string& name, int mode, const NetworkViewID& viewID, int group,
                              uint64_t timestamp, const NetKit::SystemAddress& sender, const NetKit::BitStream& stream)
{
    const int target = mode & kTargetBits;
    NetworkLog("Relay RPC - name: " + name + " - mode " + std::to_string(target) + " - sender " + sender.ToString());
    if (m_PeerType != kServer)
        return;
    // The sender is excluded for both targets, so with kRPCAll its own copy does not come back
    // from here.
    if (target == kRPCOthers || target == kRPCAll)
        BroadcastRPC(name, stream, sender, timestamp, group);
    if (mode & kRPCBuffered)
        AddBufferedRPC(name, GetPlayerIDForAddress(sender), viewID, group, stream);
}

// The counterpart of RelayRPC for a call meant for a single player: nothing is buffered, and a
// player without a record costs an error and no send.
void NetworkManager::RelayRPCToPlayer(const std::string& name, const NetKit::BitStream& stream, int playerID)
{
    const PlayerRecord* record = FindPlayer(playerID);
    if (!record)
    {
        NetworkError("Couldn't relay RPC call '" + name + "' because the player " + std::to_string(playerID) +
                     " is not connected");
        return;
    }
    if (record->relayedByProxy)
        NetworkLog("Server sending proxied relay specific target RPC '" + name + "' to " + record->address.ToString());
    // The relayed call carries the time of the relay.
    const uint64_t now = NetKit::GetTime();
    if (!SendCallTo(name, stream, record->address, &now))
        NetworkError("Couldn't relay RPC call '" + name + "'");
}

// Replays the buffer to one player, oldest call first, so that later calls can build on earlier
// ones. The calls carry the time of the replay, not of their first sending, because BufferedRPC is
// filled without a timestamp. A failed call is logged and the rest still go out.
void NetworkManager::SendBufferedRPCs(const PlayerRecord& record)
{
    const uint64_t now = NetKit::GetTime();
    for (const BufferedRPC& call : m_RPCBuffer)
    {
        if (!SendCallTo(call.name, call.data, record.address, &now))
            ErrorString(record.relayedByProxy ? "Couldn't send buffered RPCs to proxied client"
                                              : "Couldn't send buffered RPCs to client");
    }
}

// The buffer that counts is the server's, so a client sends a request while any other peer clears
// its own buffer at once.
void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType != kClient)
    {
        RemoveBufferedRPCs(playerID, viewID, groupMask);
        return;
    }
    // m_BitStream is shared by the manager's messages, so it must be emptied first. The receiver
    // has to read the fields in this order: message byte, player ID as 32 bits, view ID, group
    // mask.
    m_BitStream.Reset();
    m_BitStream.Write(kRemoveRPCsMessage);
    m_BitStream.Write(int32_t(playerID));
    viewID.Write(m_BitStream);
    m_BitStream.Write(groupMask);
    if (SendToOne(m_ServerAddress))
        NetworkInfo("Sent remove RPCs player command to server");
    else
        NetworkError("Failed to send remove RPCs command to network");
}

// Removes the calls that pass all three filters: the group is in the mask, the view matches or the
// given view is unassigned, and the sender matches or the given ID is -1. For example, player 2
// with an unassigned view and mask 8 removes everything player 2 buffered in group 3.
void NetworkManager::RemoveBufferedRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    int removed = 0;
    for (auto call = m_RPCBuffer.begin(); call != m_RPCBuffer.end();)
    {
        const bool matches = InGroupMask(groupMask, call->group) && (viewID.IsUnassigned() || viewID == call->viewID) &&
                             (playerID == -1 || playerID == call->sender);
        if (!matches)
        {
            ++call;
            continue;
        }
        // Logged before the erase, which ends the life of the entry being read.
        NetworkInfo("RPC " + call->name + " with " + call->viewID.ToString() + ", player ID " +
                    std::to_string(call->sender) + " and group " + std::to_string(call->group) +
                    " removed from RPC buffer.");
        // erase returns the entry after the removed one, so the iterator advances only on the path
        // that keeps a call; advancing here too would skip an entry.
        call = m_RPCBuffer.erase(call);
        ++removed;
    }
    NetworkInfo(std::to_string(removed) + " RPC function were removed with RemoveRPC");
}
