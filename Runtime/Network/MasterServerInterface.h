#pragma once
// The global manager that advertises this server on the master server and fetches the hosts of a
// game type from it. Registration and its updates go over the network manager's peer, whose
// packets from the master server the network manager hands here; host-list queries use a peer of
// this manager's own, shut when idle for 20 seconds. It stores no fields. Main thread only.

#include <string>
#include <vector>

#include "Kits/Net/LightweightDatabaseClient.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Objects/GlobalGameManager.h"

struct HostRecord
{
    int usesNat = 0;
    std::string gameTypeName;
    std::string hostName;
    int playerCount = 0;
    int maxPlayers = 0;
    std::vector<std::string> internalAddresses;
    int port = 0;
    bool hasPassword = false;
    std::string comment;
    std::string guidText;
};

class MasterServerInterface : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::MasterServerInterface;
    // What "OnMasterServerEvent" tells scripts.
    enum Event
    {
        kRegistrationFailedGameType = 0,
        kRegistrationFailedGameName = 1,
        kRegistrationFailedNoServer = 2,
        kRegistrationSucceeded = 3,
        kHostListReceived = 4,
    };
    static constexpr int kColumnCount = 8;
    static constexpr int kAddressSlotBytes = 16;

    explicit MasterServerInterface(MemoryLabel label);
    ~MasterServerInterface() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(MasterServerInterface)

    // At most once in 2 seconds; resumes once the master server is connected.
    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    const std::vector<HostRecord>& PollHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    void HandleMasterServerPacket(const NetKit::Packet& packet);
    void NetworkUpdate() override;
    void NetworkReset() override;
    // The network manager's disconnect ends host-list queries too.
    void ShutdownQueryPeer(unsigned timeoutMs) { m_QueryPeer.Shutdown(timeoutMs); }

    // IPv4 0 is unset, to be looked up by the host name when first needed.
    const NetKit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const NetKit::SystemAddress& address) { m_MasterServerAddress = address; }
    void SetMasterServerHostName(const std::string& host) { m_HostName = host; }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    int GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    bool IsQueryPeerActive() const { return m_QueryPeer.IsActive(); }
    const std::vector<NetKit::DatabaseUpdateCell>& GetRowCells() const { return m_RowCells; }

private:
    bool EnsureRegistrationConnection();
    // True when the row changed and was rebuilt.
    bool UpdateHostCells();
    void SendHostUpdate();
    void SendRow(int64_t rowId);
    void ReceiveHostList(const NetKit::Packet& packet);
    bool ReadHostRow(const NetKit::DatabaseRow& row, HostRecord& record) const;
    void Redirect(const NetKit::Packet& packet);
    void ReceiveText(const NetKit::Packet& packet);

    NetKit::Peer m_QueryPeer;
    NetKit::LightweightDatabaseClient m_QueryClient;
    NetKit::LightweightDatabaseClient m_RegisterClient;
    NetKit::SystemAddress m_MasterServerAddress;
    std::string m_HostName = "masterserver.orvun.net";
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    int m_HostIdentifier = -1;
    bool m_Registered = false;
    bool m_PendingRegistration = false;
    bool m_PendingQuery = false;
    double m_LastUpdateTime = 0.0;
    double m_LastQueryTime = 0.0;
    int m_UpdateRate = 10;
    bool m_DedicatedServer = false;
    std::vector<HostRecord> m_HostList;
    std::vector<NetKit::DatabaseUpdateCell> m_RowCells;
};

MasterServerInterface& GetMasterServerInterface();
MasterServerInterface* GetMasterServerInterfaceIfExists();
