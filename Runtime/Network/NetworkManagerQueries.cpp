// The manager's answers about this peer and its players, and the group masks that gate what each
// player sends and receives.

#include <algorithm>

#include "Kits/Net/Peer.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Network/NetworkManager.h"

namespace
{
constexpr int kMaxKitConnections = 0xFFFF;

// Only the low byte of the group counts, and only 0 to 31 have a bit: 5 gives 1 << 5 and 259 gives
// 1 << 3, while 40 and -1 (255 after the mask) give 0. Zero leaves a mask unchanged in SetBit and
// makes the tests below answer false. The range check also keeps the shift defined.
uint32_t GroupBit(int group)
{
    const int g = group & 0xFF;
    return g < 32 ? 1u << g : 0u;
}

void SetBit(uint32_t& mask, int group, bool enabled)
{
    if (enabled)
        mask |= GroupBit(group);
    else
        mask &= ~GroupBit(group);
}
}  // namespace

void NetworkManager::SetMaxConnections(int count)
{
    // -1 stands for the current number of connections, so the limit closes behind the players
    // already here.
    if (count == -1)
        count = GetConnectionCount();
    // The clamp must come before the cast to 16 bits: 70000 becomes 65535 instead of wrapping to
    // 4464, and a negative count becomes 0. The clamped value is also the one remembered.
    count = std::clamp(count, 0, kMaxKitConnections);
    m_Peer->SetMaximumIncomingConnections(uint16_t(count));
    m_MaxConnections = count;
}

double NetworkManager::GetTime() const
{
    // The kit counts milliseconds, so 1500 becomes 1.5 seconds; GetTimestamp returns the same
    // clock unscaled.
    return double(NetKit::GetTime()) / 1000.0;
}

uint64_t NetworkManager::GetTimestamp() const
{
    return NetKit::GetTime();
}

NetKit::SystemAddress NetworkManager::GetInternalAddress() const
{
    return m_Peer->GetInternalID();
}

std::string NetworkManager::GetIncomingPassword() const
{
    return m_Peer->GetIncomingPassword();
}

std::vector<int> NetworkManager::GetConnections() const
{
    std::vector<int> ids;
    for (const PlayerRecord& record : m_Players)
        ids.push_back(record.playerIndex);
    return ids;
}

std::string NetworkManager::GetExternalIP() const
{
    return m_Peer->GetExternalID(NetKit::SystemAddress()).ToString(false);
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalID(NetKit::SystemAddress()).port;
}

int NetworkManager::GetInternalPort() const
{
    // The port is asked for only while the peer is active; otherwise the answer is 0.
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

// True only on a server that uses the proxy, and only for the reserved player ID. GetIPAddress,
// GetPort and GetGUID ask this before looking for a record, because the answer then describes the
// proxy and not a player.
bool NetworkManager::IsProxiedServerItself(int playerID) const
{
    return playerID == kProxiedServerPlayer && m_PeerType == kServer && m_UseProxy;
}

std::string NetworkManager::GetIPAddress(int playerID) const
{
    if (IsProxiedServerItself(playerID))
        return m_ProxyAddress.ToString(false);
    const PlayerRecord* record = FindPlayer(playerID);
    return record ? record->address.ToString(false) : std::string();
}

int NetworkManager::GetPort(int playerID) const
{
    // The port comes from m_RelayPort, although GetIPAddress takes the address from
    // m_ProxyAddress.
    if (IsProxiedServerItself(playerID))
        return m_RelayPort;
    const PlayerRecord* record = FindPlayer(playerID);
    return record ? record->address.port : 0;
}

std::string NetworkManager::GetLocalGUID() const
{
    return m_Peer->GetGuid().ToString();
}

std::string NetworkManager::GetGUID(int playerID) const
{
    if (IsProxiedServerItself(playerID))
        return m_Peer->GetGuidFromSystemAddress(m_ProxyAddress).ToString();
    const PlayerRecord* record = FindPlayer(playerID);
    return record ? record->guid : std::string("0");
}

int NetworkManager::GetLastPing(int playerID) const
{
    const PlayerRecord* record = FindPlayer(playerID);
    // An unknown player is not refused here: the peer is asked about a default address, and its
    // answer is passed on.
    return m_Peer->GetLastPing(record ? record->address : NetKit::SystemAddress());
}

void NetworkManager::SetReceivingEnabled(int playerID, int group, bool enabled)
{
    PlayerRecord* record = FindPlayer(playerID);
    if (!record)
    {
        ErrorString("SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    SetBit(record->receivingGroups, group, enabled);
}

// This mask belongs to the manager, not to a player. SendStatePass tests it for each view, whereas
// IsSendingEnabled looks at the player's own mask.
void NetworkManager::SetSendingGlobal(int group, bool enabled)
{
    SetBit(m_SendingGroups, group, enabled);
}

bool NetworkManager::GetSendingGlobal(int group) const
{
    return (m_SendingGroups & GroupBit(group)) != 0;
}

void NetworkManager::SetSendingSpecific(int playerID, int group, bool enabled)
{
    PlayerRecord* record = FindPlayer(playerID);
    if (!record)
    {
        ErrorString("SetSendingEnabled failed because the player is not connected.");
        return;
    }
    NetworkInfo(std::string(enabled ? "Enabling" : "Disabling") + " sending group " + std::to_string(group) +
                " for player " + std::to_string(playerID));
    SetBit(record->sendingGroups, group, enabled);
}

// An address without a record counts as disabled, so callers may pass one that has just left. That
// case is logged here, while IsReceivingEnabled answers false silently.
bool NetworkManager::IsSendingEnabled(const NetKit::SystemAddress& address, int group) const
{
    const PlayerRecord* record = FindPlayerByAddress(address);
    if (!record)
    {
        NetworkInfo("NetworkPlayer instance not found for address " + address.ToString() + ", probably not connected");
        return false;
    }
    return (record->sendingGroups & GroupBit(group)) != 0;
}

bool NetworkManager::IsReceivingEnabled(const NetKit::SystemAddress& address, int group) const
{
    const PlayerRecord* record = FindPlayerByAddress(address);
    return record && (record->receivingGroups & GroupBit(group)) != 0;
}
