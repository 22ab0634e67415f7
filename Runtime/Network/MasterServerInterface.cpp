#include "Runtime/Network/MasterServerInterface.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/DatabaseTable.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/NetworkClock.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"

template <class TransferFunction>
void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

MasterServerInterface& GetMasterServerInterface()
{
    return *static_cast<MasterServerInterface*>(GetGameManager(kMasterServerInterfaceSlot));
}

MasterServerInterface* GetMasterServerInterfaceIfExists()
{
    return static_cast<MasterServerInterface*>(GetGameManagerIfExists(kMasterServerInterfaceSlot));
}

namespace
{
const char* const kUnresolvedMasterServer =
    "Cannot resolve master server address, you must be connected to the internet before using it or set the address "
    "to something accessible to you.";
constexpr uint16_t kDefaultMasterServerPort = 23466;
const uint8_t kProtocolVersion[3] = {2, 0, 0};
constexpr double kRegisterThrottleSeconds = 2.0;
constexpr double kQueryIdleSeconds = 20.0;
constexpr uint8_t kRowIdentifierMessage = 200;
constexpr uint8_t kRedirectMessage = 201;
constexpr uint8_t kTextMessage = 202;
constexpr uint32_t kMaxTextBytes = 4096;
// The row's columns as the master server keeps them, after its own four.
const char* const kColumnNames[MasterServerInterface::kColumnCount] = {
    "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
const NetKit::DatabaseCellType kColumnTypes[MasterServerInterface::kColumnCount] = {
    NetKit::kCellNumeric, NetKit::kCellString, NetKit::kCellNumeric, NetKit::kCellNumeric,
    NetKit::kCellNumeric, NetKit::kCellBinary, NetKit::kCellNumeric, NetKit::kCellString};
constexpr size_t kFirstHostCell = 4;
constexpr size_t kGuidCell = kFirstHostCell + MasterServerInterface::kColumnCount;

void SendScriptMessage(const MessageIdentifier& message, int argument)
{
    MessageData data = MessageData::FromInt(argument);
    Orvun::SendMessageToAllActiveGameObjects(message, data);
}

const NetKit::DatabaseCell* CellOf(const NetKit::DatabaseRow& row, size_t index, NetKit::DatabaseCellType type)
{
    if (index >= row.cells.size() || row.cells[index].isEmpty || row.cells[index].type != type)
        return nullptr;
    return &row.cells[index];
}

int NumberOf(const NetKit::DatabaseRow& row, size_t index)
{
    const NetKit::DatabaseCell* cell = CellOf(row, index, NetKit::kCellNumeric);
    // Truncated as the count it stands for; anything outside an int counts as 0.
    return cell && std::isfinite(cell->number) && std::fabs(cell->number) < 2147483647.0 ? int(cell->number) : 0;
}
}  // namespace

MasterServerInterface::MasterServerInterface(MemoryLabel label)
    : GlobalGameManager(label), m_MasterServerAddress(0, kDefaultMasterServerPort),
      m_LastQueryTime(NetworkWallSeconds())
{
    m_RowCells.resize(kColumnCount);
    for (int i = 0; i < kColumnCount; ++i)
    {
        m_RowCells[i].columnName = kColumnNames[i];
        m_RowCells[i].cell.type = kColumnTypes[i];
    }
}

MasterServerInterface::~MasterServerInterface()
{
    m_QueryPeer.Shutdown(0);
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    if (m_PendingRegistration || NetworkWallSeconds() - m_LastUpdateTime < kRegisterThrottleSeconds)
        return;
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        return SendScriptMessage(kOnMasterServerEventMessage, kRegistrationFailedGameType);
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        return SendScriptMessage(kOnMasterServerEventMessage, kRegistrationFailedGameName);
    }
    if (!manager || manager->GetInternalPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        return SendScriptMessage(kOnMasterServerEventMessage, kRegistrationFailedNoServer);
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (m_RegisterClient.GetPeer() != &manager->GetPeer())
        manager->GetPeer().AttachPlugin(&m_RegisterClient);
    if (!EnsureRegistrationConnection())
        return;
    UpdateHostCells();
    SendRow(-1);
    manager->NetworkLog("Sent host registration to master server, registering a " +
                        std::string(manager->GetUseNat() ? "" : "non-") + "NAT assisted game as\n \"" + m_GameName +
                        "\", " + std::to_string(int(m_RowCells[2].cell.number)) + ", " +
                        std::to_string(int(m_RowCells[3].cell.number)) + ", " +
                        (manager->IsPasswordProtected() ? "password protected" : "not password protected") + ", \"" +
                        m_Comment + "\"");
}

void MasterServerInterface::SendRow(int64_t rowId)
{
    NetworkManager& manager = GetNetworkManager();
    m_LastUpdateTime = NetworkWallSeconds();
    if (!m_RegisterClient.UpdateRow(m_GameType.c_str(), nullptr, kProtocolVersion, rowId, m_RowCells,
                                    m_MasterServerAddress))
        manager.NetworkError("Failed to send the host's row to the master server.");
    m_Registered = true;
}

bool MasterServerInterface::EnsureRegistrationConnection()
{
    NetworkManager& manager = GetNetworkManager();
    ResolveAddressIfUnset(m_MasterServerAddress, m_HostName, kUnresolvedMasterServer);
    NetKit::Peer& peer = manager.GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return true;
    if (!peer.Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        SendScriptMessage(kOnFailedToConnectToMasterServerMessage, -5);
    }
    manager.NetworkInfo("Attempting to connect to master server at " + m_MasterServerAddress.ToString());
    m_PendingRegistration = true;
    return false;
}

bool MasterServerInterface::UpdateHostCells()
{
    const NetworkManager& manager = GetNetworkManager();
    InterfaceAddressList list;
    const int count = GetInterfaceAddresses(list);
    if (count == 0)
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    std::string addresses(size_t(count) * kAddressSlotBytes, '\0');
    for (int i = 0; i < count; ++i)
        std::strncpy(&addresses[size_t(i) * kAddressSlotBytes], list[i], kAddressSlotBytes - 1);
    const int extra = m_DedicatedServer ? 0 : 1;
    const NetKit::DatabaseCell current[kColumnCount] = {
        NetKit::DatabaseCell::Number(manager.GetUseNat() ? 1 : 0),
        NetKit::DatabaseCell::Text(m_GameName),
        NetKit::DatabaseCell::Number(manager.GetConnectionCount() + extra),
        NetKit::DatabaseCell::Number(manager.GetMaxConnections() + extra),
        NetKit::DatabaseCell::Number(manager.IsPasswordProtected() ? 1 : 0),
        NetKit::DatabaseCell::Binary(addresses),
        NetKit::DatabaseCell::Number(manager.GetInternalPort()),
        NetKit::DatabaseCell::Text(m_Comment),
    };
    bool changed = false;
    for (int i = 0; i < kColumnCount; ++i)
        changed |= m_RowCells[i].cell != current[i];
    if (!changed)
        return false;
    for (int i = 0; i < kColumnCount; ++i)
        m_RowCells[i].cell = current[i];
    return true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (!EnsureRegistrationConnection() || !UpdateHostCells())
        return;
    NetworkManager& manager = GetNetworkManager();
    if (m_HostIdentifier == -1)
        manager.NetworkInfo("Sent new host update to master server");
    else
        manager.NetworkInfo("Sent host update to master server with identifier " + std::to_string(m_HostIdentifier));
    SendRow(m_HostIdentifier);
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerIfExists())
    {
        if (manager->GetPeer().IsConnected(m_MasterServerAddress) && m_HostIdentifier >= 0)
            m_RegisterClient.RemoveRow(m_GameType.c_str(), nullptr, kProtocolVersion, uint32_t(m_HostIdentifier),
                                       m_MasterServerAddress);
        if (manager->IsServer() && m_RegisterClient.GetPeer())
            manager->GetPeer().DetachPlugin(&m_RegisterClient);
    }
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = NetworkWallSeconds();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveAddressIfUnset(m_MasterServerAddress, m_HostName, kUnresolvedMasterServer);
    if (m_QueryPeer.IsActive() && m_QueryPeer.IsConnected(m_MasterServerAddress))
    {
        m_QueryClient.QueryTable(gameType.c_str(), nullptr, kProtocolVersion, m_MasterServerAddress);
        return;
    }
    m_PendingQuery = true;
    if (!m_QueryPeer.IsActive() && !m_QueryPeer.Startup(1, 30, NetKit::SocketDescriptor()))
        SendScriptMessage(kOnFailedToConnectToMasterServerMessage, -2);
    if (!m_QueryClient.GetPeer())
        m_QueryPeer.AttachPlugin(&m_QueryClient);
    if (m_QueryPeer.Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0))
        return;
    if (m_QueryPeer.NumberOfConnections() >= m_QueryPeer.GetMaximumNumberOfPeers())
    {
        ErrorString("Internal error while connecting to master server. Too many connected peers.");
        return;
    }
    ErrorString("Internal error while attempting to connect to master server.");
    SendScriptMessage(kOnFailedToConnectToMasterServerMessage, -3);
}

void MasterServerInterface::HandleMasterServerPacket(const NetKit::Packet& packet)
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    const std::string from = packet.systemAddress.ToString();
    const auto info = [&](const std::string& text) {
        if (manager)
            manager->NetworkInfo(text);
    };
    const uint8_t id = packet.data[0];
    switch (id)
    {
    case NetKit::ID_CONNECTION_REQUEST_ACCEPTED:
        info("Connected to master server at " + from);
        if (m_PendingRegistration)
        {
            m_PendingRegistration = false;
            RegisterHost(m_GameType, m_GameName, m_Comment);
        }
        if (m_PendingQuery)
        {
            m_PendingQuery = false;
            QueryHostList(m_GameType);
        }
        break;
    case NetKit::ID_CONNECTION_ATTEMPT_FAILED:
        ErrorString("Failed to connect to master server at " + from);
        SendScriptMessage(kOnFailedToConnectToMasterServerMessage, id);
        m_PendingRegistration = false;
        m_Registered = false;
        break;
    case NetKit::ID_ALREADY_CONNECTED:
        if (manager)
            manager->NetworkError("Already connected to the master server, the server probably hasn't cleaned up "
                                  "because of an abrupt disconnection.");
        SendScriptMessage(kOnFailedToConnectToMasterServerMessage, id);
        m_PendingQuery = false;
        break;
    case NetKit::ID_DISCONNECTION_NOTIFICATION:
        info("Disconnected from master server");
        SendScriptMessage(kOnDisconnectedFromMasterServerMessage, id);
        m_PendingQuery = false;
        break;
    case NetKit::ID_CONNECTION_LOST:
        if (manager && manager->IsServer())
        {
            info("Lost connection to master server, reconnecting and resending host info");
            m_PendingRegistration = false;
            m_Registered = false;
            SendHostUpdate();
            break;
        }
        ErrorString("Connection with master server lost");
        SendScriptMessage(kOnDisconnectedFromMasterServerMessage, id);
        m_PendingQuery = false;
        break;
    case NetKit::ID_CONNECTION_BANNED:
        ErrorString("Temporarily banned from the master server");
        SendScriptMessage(kOnFailedToConnectToMasterServerMessage, id);
        break;
    case NetKit::ID_DATABASE_QUERY_REPLY:
        ReceiveHostList(packet);
        break;
    case NetKit::ID_DATABASE_UNKNOWN_TABLE:
        ErrorString("Unkown game type");
        break;
    case NetKit::ID_DATABASE_INCORRECT_PASSWORD:
        ErrorString("Incorrect master server password");
        break;
    case kRowIdentifierMessage:
    {
        NetKit::BitStream message(packet.data, packet.length);
        uint8_t skipped = 0;
        uint32_t identifier = 0;
        if (!message.Read(skipped) || !message.Read(identifier))
        {
            ErrorString("Received a short host identifier from the master server at " + from + ".");
            break;
        }
        info("Received identifier " + std::to_string(identifier) + " from master server");
        SendScriptMessage(kOnMasterServerEventMessage, kRegistrationSucceeded);
        m_HostIdentifier = int(identifier);
        break;
    }
    case kRedirectMessage:
        Redirect(packet);
        break;
    case kTextMessage:
        ReceiveText(packet);
        break;
    default:
        if (manager)
            manager->NetworkError("Unknown message from master server (" + from + ") " + std::to_string(id));
        break;
    }
}

bool MasterServerInterface::ReadHostRow(const NetKit::DatabaseRow& row, HostRecord& record) const
{
    const NetKit::DatabaseCell* name = CellOf(row, kFirstHostCell + 1, NetKit::kCellString);
    const NetKit::DatabaseCell* addresses = CellOf(row, kFirstHostCell + 5, NetKit::kCellBinary);
    const NetKit::DatabaseCell* guid = CellOf(row, kGuidCell, NetKit::kCellString);
    const int port = NumberOf(row, kFirstHostCell + 6);
    if (!name || !addresses || addresses->bytes.empty() || port == 0 || !guid)
        return false;
    record.usesNat = NumberOf(row, kFirstHostCell);
    record.gameTypeName = m_GameType;
    record.hostName = name->bytes;
    record.playerCount = NumberOf(row, kFirstHostCell + 2);
    record.maxPlayers = NumberOf(row, kFirstHostCell + 3);
    record.port = port;
    record.hasPassword = NumberOf(row, kFirstHostCell + 4) != 0;
    const NetKit::DatabaseCell* comment = CellOf(row, kFirstHostCell + 7, NetKit::kCellString);
    record.comment = comment ? comment->bytes : std::string();
    record.guidText = guid->bytes;
    const std::string& slots = addresses->bytes;
    if (slots.size() % kAddressSlotBytes != 0)
    {
        ErrorString("Malformed data inside IP information packet. Size was " + std::to_string(double(slots.size())));
        return true;
    }
    for (size_t at = 0; at < slots.size(); at += kAddressSlotBytes)
    {
        // A slot without its terminating zero ends at the slot's edge, not in the next one.
        const char* slot = slots.data() + at;
        const std::string address(slot, strnlen(slot, kAddressSlotBytes));
        if (address.empty())
            break;
        record.internalAddresses.push_back(address);
    }
    return true;
}

void MasterServerInterface::ReceiveHostList(const NetKit::Packet& packet)
{
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        manager->NetworkInfo("Incoming host list query response from master server.");
    m_HostList.clear();
    NetKit::BitStream message(packet.data, packet.length);
    uint8_t skipped = 0;
    NetKit::DatabaseTable table;
    if (message.Read(skipped) && table.Read(message))
    {
        for (const NetKit::DatabaseRow& row : table.rows)
        {
            HostRecord record;
            if (ReadHostRow(row, record))
                m_HostList.push_back(record);
            else
                ErrorString("Received malformed data in the host list from the master server\n");
        }
    }
    SendScriptMessage(kOnMasterServerEventMessage, kHostListReceived);
}

void MasterServerInterface::Redirect(const NetKit::Packet& packet)
{
    NetKit::BitStream message(packet.data, packet.length);
    uint8_t skipped = 0;
    NetKit::SystemAddress master;
    NetKit::SystemAddress facilitator;
    if (!message.Read(skipped) || !master.Read(message) || !facilitator.Read(message))
    {
        ErrorString("Received a short redirect from the master server at " + packet.systemAddress.ToString() + ".");
        return;
    }
    NetworkManager* found = GetNetworkManagerIfExists();
    if (!found)
        return;
    NetworkManager& manager = *found;
    manager.ChangeFacilitatorAddress(facilitator);
    const NetKit::SystemAddress old = m_MasterServerAddress;
    manager.SetOldMasterServerAddress(old);
    m_MasterServerAddress = master;
    m_PendingRegistration = false;
    m_Registered = false;
    if (manager.IsServer())
    {
        manager.GetPeer().CloseConnection(old, true);
        manager.NetworkInfo("Redirecting master server host updates to " + master.ToString());
        manager.NetworkInfo("Changing facilitator location to " + facilitator.ToString());
        SendHostUpdate();
        return;
    }
    manager.NetworkInfo("Redirecting master server host list queries to " + master.ToString());
    manager.NetworkInfo("Changing facilitator location to " + facilitator.ToString());
    m_QueryPeer.Shutdown(200);
    m_QueryPeer.DetachPlugin(&m_QueryClient);
    m_PendingQuery = false;
    QueryHostList(m_GameType);
}

void MasterServerInterface::ReceiveText(const NetKit::Packet& packet)
{
    NetKit::BitStream message(packet.data, packet.length);
    uint8_t skipped = 0;
    uint32_t length = 0;
    // The length is the sender's word: it must fit what came, and a log line stays short.
    if (!message.Read(skipped) || !message.Read(length) || length > message.GetNumberOfUnreadBits() / 8 ||
        length > kMaxTextBytes)
    {
        ErrorString("Received a malformed text from the master server at " + packet.systemAddress.ToString() + ".");
        return;
    }
    if (length == 0)
        return;
    std::string text(length, '\0');
    message.ReadBytes(&text[0], length);
    LogString("Message from master server: " + text);
}

void MasterServerInterface::NetworkUpdate()
{
    if (GetNetworkManagerIfExists() && m_UpdateRate > 0 && m_Registered &&
        NetworkWallSeconds() - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 && !m_PendingRegistration)
        SendHostUpdate();
    if (!m_QueryPeer.IsActive())
        return;
    if (!m_Registered && !m_PendingRegistration && NetworkWallSeconds() - m_LastQueryTime > kQueryIdleSeconds)
        m_QueryPeer.Shutdown(50);
    while (NetKit::Packet* packet = m_QueryPeer.Receive())
    {
        HandleMasterServerPacket(*packet);
        m_QueryPeer.DeallocatePacket(packet);
    }
}

void MasterServerInterface::NetworkReset()
{
    m_QueryPeer.Shutdown(100);
    m_HostList.clear();
    m_MasterServerAddress = NetKit::SystemAddress(0, kDefaultMasterServerPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegistration = false;
    m_PendingQuery = false;
    m_HostIdentifier = -1;
    m_Registered = false;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}
