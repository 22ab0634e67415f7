#pragma once
// The global manager of multiplayer networking. What it stores: the networking layer's log level,
// the state send rate and the prefabs that may be instantiated over the network, by asset GUID.
// At run time it owns the one kit peer that makes this process a server, and the view-ID
// allocator. Main thread only.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Serialize/SerializeGUID.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Kits/Net/BitStream.h"
#include "Kits/Net/SystemAddress.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Network/PlayerRecord.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Core/Threads/Thread.h"

namespace NetKit
{
class FloodLog;
class NatPunchthroughClient;
class Peer;
struct Packet;
struct RPCParameters;
}  // namespace NetKit
class MessageIdentifier;
class ConnectionTester;
class NetworkView;
class PingTime;

// A call kept on the server for players who join later.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int sender = 0;
    int group = 0;
    NetKit::BitStream data;
};

struct NetworkPrefabEntry
{
    GUID first;
    PPtr<Orvun::GameObject> second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

class NetworkPrefabMap : public std::vector<NetworkPrefabEntry>
{
};
template <>
struct SerializeTraits<NetworkPrefabMap> : SerializeTraitsArray<NetworkPrefabMap>
{
    static const char* GetTypeString() { return "map"; }
};

class NetworkManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::NetworkManager;

    enum PeerType
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2,
    };

    explicit NetworkManager(MemoryLabel label);
    ~NetworkManager() override;

    int GetClassID() const override { return kClassID; }
    bool IgnoreInLiveObjectScan() const override { return true; }
    DECLARE_OBJECT_SERIALIZE(NetworkManager)


    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    // A rate of 0, below or not finite is refused: the rate is kept.
    void SetSendRate(float rate);
    const NetworkPrefabMap& GetAssetToPrefab() const { return m_AssetToPrefab; }
    // Rebuilds the prefab-to-asset lookup from the stored map.
    void OnLoaded(int mode) override;
    // The asset GUID of a network-instantiable prefab, or null.
    const GUID* FindAssetOfPrefab(PPtr<Orvun::GameObject> prefab) const;

    // The host names of the services whose addresses are looked up when first needed.
    struct ServiceHosts
    {
        std::string facilitator = "facilitator.orvun.net";
        std::string connectionTester = "connectiontester.orvun.net";
        std::string proxy = "proxy.orvun.net";
    };
    void SetServiceHosts(const ServiceHosts& hosts) { m_ServiceHosts = hosts; }

    // 0, or -2 when the peer cannot start on the port (0 picks a free one). With useNat the server
    // connects to the NAT facilitator, which lets clients punch through to it by its GUID.
    int InitializeServer(int connections, int listenPort, bool useNat);
    // With resetParameters security is switched off and the incoming password cleared too.
    void Disconnect(unsigned timeoutMs, bool resetParameters);
    // Starts a peer on listenPort and connects it to the server: 0 when the attempt started, -2
    // when the peer cannot start, -3 when the connect call is refused.
    int Connect(const std::string& host, int remotePort, int listenPort, const std::string& password);
    int ConnectToServer(const std::string& host, int remotePort, const std::string& password);
    // Pings every host and connects to the first that answers; -4 for no host, and
    // "OnFailedToConnect" -5 when none answers within 5 seconds.
    int ConnectToIPs(const std::vector<std::string>& hosts, int remotePort, int listenPort,
                     const std::string& password);
    // Punches through to the server of that kit GUID (decimal text) with the facilitator's help:
    // 0 when the facilitator is being connected to, -2 when the peer or that connect fails, -3
    // (and nothing started) when the text is no decimal number below 2^64.
    int ConnectToGuid(const std::string& guid, int listenPort, const std::string& password);
    void CloseConnection(int playerID, bool sendDisconnectionNotification);
    // The NAT punch-through plug-in is attached to the peer exactly while NAT is in use.
    void SetUseNat(bool useNat);
    bool GetUseNat() const { return m_UseNat; }
    // IPv4 0 is unset; with resolve, an unset address is looked up by the facilitator's host name.
    const NetKit::SystemAddress& GetFacilitatorAddress(bool resolve);
    void SetFacilitatorAddress(const NetKit::SystemAddress& address) { m_FacilitatorAddress = address; }
    // A master-server redirect: leaves the facilitator for the new one, and is true when this
    // peer was connected to the old one and is now connecting to the new.
    bool ChangeFacilitatorAddress(const NetKit::SystemAddress& address);
    void SetOldMasterServerAddress(const NetKit::SystemAddress& address) { m_OldMasterServerAddress = address; }

    // The relay proxy: with it in use a server asks it for a relay port, and a client reaches its
    // server through it. IPv4 0 is unset; with resolve, it is looked up by the proxy's host name.
    const NetKit::SystemAddress& GetProxyAddress(bool resolve);
    void SetProxyAddress(const NetKit::SystemAddress& address) { m_ProxyAddress = address; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    // The port the proxy stands for this server by; 0 until it granted one.
    int GetRelayPort() const { return m_RelayPort; }

    // How reachable this host is (ConnectionTester's statuses): the stored result unless forced
    // or none is stored yet; -1 while the test runs.
    int TestConnection(bool natTest, bool force);
    // A new service address forgets the stored result.
    void SetConnectionTesterAddress(const NetKit::SystemAddress& address);
    const NetKit::SystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }

    // Measures the ping on the ping worker: at once when it is idle, else after the pings queued
    // before it, one started per frame.
    void AddPing(PingTime* ping);
    void InitializeSecurity();
    bool IsPingingTargets() const { return m_PingingTargets; }
    void SetIncomingPassword(const std::string& password);
    // Takes every packet the peer holds, while the message queue runs.
    void NetworkUpdate() override;
    // At shut-down: leaves the game and puts the view-ID minimum back.
    void NetworkReset() override;

    // The network time scripts see: the kit's millisecond clock, in seconds.
    double GetTime() const;
    // The same clock in milliseconds, as state updates are stamped.
    uint64_t GetTimestamp() const;

    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    int GetMaxConnections() const { return m_MaxConnections; }
    // -1 takes the number of players; the kit's 16-bit limit holds at most 65535.
    void SetMaxConnections(int count);
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    int GetLevelPrefix() const { return m_LevelPrefix; }

    // Queries of this peer and of its players; an unknown player ID gives "", 0, "0" and -1. On a
    // server using the relay proxy, player -2 is the server as the proxy presents it: the proxy's
    // address and GUID with the relay port.
    static constexpr int kProxiedServerPlayer = -2;
    NetKit::SystemAddress GetInternalAddress() const;
    std::string GetIncomingPassword() const;
    bool IsPasswordProtected() const { return !GetIncomingPassword().empty(); }
    std::vector<int> GetConnections() const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    int GetInternalPort() const;
    std::string GetIPAddress(int playerID) const;
    int GetPort(int playerID) const;
    std::string GetLocalGUID() const;
    std::string GetGUID(int playerID) const;
    int GetLastPing(int playerID) const;
    // The kit keeps no average: this is the last ping too.
    int GetAveragePing(int playerID) const { return GetLastPing(playerID); }

    // Calls. The mode's low two bits: 0 the server, 1 all others, 2 all, 3 one player; 4 buffers
    // the call. Every call goes high priority, reliable ordered, channel 0, with a time stamp.
    enum RPCMode
    {
        kRPCServer = 0,
        kRPCOthers = 1,
        kRPCAll = 2,
        kRPCSpecific = 3,
        kRPCBuffered = 4,
    };
    void RegisterRPC(const char* name, std::function<void(const NetKit::RPCParameters&)> handler);
    void PerformRPC(const std::string& name, int mode, const NetKit::BitStream& stream, const NetworkViewID& viewID,
                    int group);
    void PerformRPCSpecificTarget(const std::string& name, const PlayerRecord& record, const NetKit::BitStream& stream,
                                  int group);
    void BroadcastRPC(const std::string& name, const NetKit::BitStream& stream, const NetKit::SystemAddress& excluded,
                      uint64_t timestamp, int group);
    void AddBufferedRPC(const std::string& name, int sender, const NetworkViewID& viewID, int group,
                        const NetKit::BitStream& stream);
    // Server: passes a client's call on to the others, keeping its time stamp.
    void RelayRPC(const std::string& name, int mode, const NetworkViewID& viewID, int group, uint64_t timestamp,
                  const NetKit::SystemAddress& sender, const NetKit::BitStream& stream);
    void RelayRPCToPlayer(const std::string& name, const NetKit::BitStream& stream, int playerID);
    // Player -1 and the zero view ID match every entry; a client asks its server instead.
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    // A call, or a whole message, to a player or the server by the route that reaches it: through
    // the relay proxy to a proxied player and from a client that uses the proxy, else directly.
    // A null timestamp sends the call without one.
    bool SendCallTo(const std::string& name, const NetKit::BitStream& stream, const NetKit::SystemAddress& target,
                    const uint64_t* timestamp);
    bool SendMessageTo(const NetKit::BitStream& message, const NetKit::SystemAddress& target, int reliability);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }

    // Groups are selected by their low 8 bits; 32 and up select no bit.
    void SetReceivingEnabled(int playerID, int group, bool enabled);
    void SetSendingGlobal(int group, bool enabled);
    bool GetSendingGlobal(int group) const;
    void SetSendingSpecific(int playerID, int group, bool enabled);
    bool IsSendingEnabled(const NetKit::SystemAddress& address, int group) const;
    bool IsReceivingEnabled(const NetKit::SystemAddress& address, int group) const;
    const NetKit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }

    int GetConnectionCount() const { return int(m_Players.size()); }
    const std::vector<PlayerRecord>& GetPlayers() const { return m_Players; }
    const PlayerRecord* FindPlayer(int playerID) const;
    PlayerRecord* FindPlayer(int playerID);
    const PlayerRecord* FindPlayerByAddress(const NetKit::SystemAddress& address) const;
    // The unassigned address for a player not in the list.
    NetKit::SystemAddress GetPlayerAddress(int playerID) const;
    size_t GetUsedInitIndexCount() const { return m_UsedInitIndices.size(); }
    int GetPlayerIDForAddress(const NetKit::SystemAddress& address) const;
    // Server: the view-ID batches a player was given.
    int CountBatchesOf(int playerID) const { return m_ViewIDAllocator.CountBatchesOwnedBy(playerID); }
    int GetRequestedViewIDBatches() const { return m_ViewIDAllocator.GetRequestedBatches(); }
    NetKit::Peer& GetPeer() { return *m_Peer; }

    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    // A negative count is refused.
    void SetMinimumAllocatableViewIDs(int count);
    // The server grants a player at most this many view-ID batches.
    static constexpr int kMaxBatchesPerPlayer = 1000;
    NetworkViewID AllocateViewID();
    bool WasViewIdAllocatedByMe(const NetworkViewID& id) const { return GetOwnerOfViewID(id) == m_PlayerID; }
    int GetOwnerOfViewID(const NetworkViewID& id) const { return m_ViewIDAllocator.FindOwner(id); }
    // Makes a registered prefab (a game object or one of its components) on every peer: view IDs
    // for its network views, one buffered call, then the local copy, which is returned.
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    // The copy a payload describes, its views given the payload's IDs; null when it cannot be made.
    Object* NetworkInstantiateImpl(NetKit::BitStream& stream, const NetKit::SystemAddress& sender,
                                   uint64_t timestamp);

    // The view's game object here and on every peer of its group; a server or unconnected peer
    // tells every player, a client its server.
    void Destroy(const NetworkViewID& viewID);
    // Every view whose ID the player's batches gave; a client only its own.
    void DestroyPlayerObjects(int playerID);

    // One above the highest scene ID of any view.
    NetworkViewID AllocateSceneViewID();
    // A fresh scene ID when the ID is no scene ID, is 0 or is another enabled view's.
    NetworkViewID ValidateSceneViewID(const NetworkView& view, const NetworkViewID& id);

    // The views: every loaded one, and the enabled ones that send state or do not.
    void AddToAllSources(ListNode<NetworkView>& node) { m_AllSources.PushBack(node); }
    void AddSource(ListNode<NetworkView>& node) { m_Sources.PushBack(node); }
    void AddNonSyncSource(ListNode<NetworkView>& node) { m_NonSyncSources.PushBack(node); }
    // The enabled view with the ID, or null. The lookup that scripts ask for logs its failure; the
    // arriving messages log their own, naming what was dropped.
    NetworkView* FindNetworkView(const NetworkViewID& id) const;
    NetworkView* ViewIDToNetworkView(const NetworkViewID& id) const;

    // Errors at debug level 0 and up, info lines at 1 and up, log lines at 2 and up.
    // The instance ID, when given, is the object the message is about. An error while a remote's
    // packet is dispatched is the remote's doing, which it could repeat without end: it goes to
    // the flood log, its call site (file and line) its reason.
    void NetworkError(const std::string& message, int instanceID = 0, const char* file = __builtin_FILE(),
                      int line = __builtin_LINE()) const;
    void NetworkInfo(const std::string& message, int instanceID = 0) const;
    void NetworkLog(const std::string& message, int instanceID = 0) const;

private:
    struct InstantiatePayload
    {
        uint32_t group = 0;
        GUID asset{};
        uint8_t componentIndex = 0;
        Vector3f position;
        Quaternionf rotation;
        std::vector<NetworkViewID> viewIDs;
    };
    bool ReadInstantiatePayload(NetKit::BitStream& stream, InstantiatePayload& payload) const;
    // The prefab or its component that a payload names, or null with an error.
    Object* FindInstantiateOriginal(const InstantiatePayload& payload) const;
    // The copy of the original at the payload's place, its views given the payload's IDs.
    Object* InstantiateFromPayload(const InstantiatePayload& payload, Object& original,
                                   const NetKit::SystemAddress& sender, uint64_t timestamp);
    void ReceiveInstantiate(const NetKit::RPCParameters& call);
    void ReceiveDestroy(const NetKit::RPCParameters& call);
    void ProcessPacket(uint8_t messageID);
    void ConnectionAccepted();
    void HandleDisconnection(uint8_t messageID);
    // The request read on from its identifier (a relayed one from its proxy version); the
    // proxied address is the client's as the proxy reports it, unassigned for a direct client.
    void HandleClientInit(const NetKit::SystemAddress& proxiedAddress, NetKit::BitStream& request);
    bool ConnectToProxy();
    // A service's resolved address, with its password (empty for none); false for an unset one.
    bool ConnectToService(const NetKit::SystemAddress& address, const std::string& password);
    bool IsProxiedServerItself(int playerID) const;
    // The password a relayed request carries is this server's incoming one.
    bool RelayedPasswordMatches(NetKit::BitStream& request) const;
    // Whether messages to the target go through the relay proxy.
    bool GoesThroughProxy(const NetKit::SystemAddress& target) const;
    void ReceiveRelayed();
    void ReceiveProxyAnswer();
    void ReceiveServerInit();
    void ClientDisconnected(const NetKit::SystemAddress& address);
    void ReceiveRemoveRPCs();
    // The message read from its first byte on.
    void ReceiveStateUpdate(const NetKit::SystemAddress& sender, NetKit::BitStream& message);
    // Each view in the sending list whose group is on sends its state once.
    void SendStatePass();
    void SendBufferedRPCs(const PlayerRecord& record);
    void RemoveBufferedRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    void ServerDisconnected(int reason);
    void FailedToConnect(const std::string& error, int code);
    void ReceivedPong();
    bool StartClientPeer(int listenPort);
    bool ConnectToFacilitator();
    ConnectionTester& GetConnectionTester();
    void StartPingWorker(PingTime* ping);
    static void* RunPingWorker(void* ping);
    // The service connecting back to this server during a public-address test.
    bool IsConnectionTesterSender(const NetKit::SystemAddress& sender) const;
    void ReceivedNatMessage(uint8_t messageID);
    int AllocateInitIndex();
    void RequestViewIDBatch(const NetKit::RPCParameters& call);
    void ReceiveViewIDBatch(const NetKit::RPCParameters& call);
    // Sends the whole of m_BitStream to one system, high priority, reliable ordered, channel 0.
    bool SendToOne(const NetKit::SystemAddress& target);
    // Asks the relay proxy to pass the kit event (password refused, disconnection) to its client.
    void SendRelayedEvent(const NetKit::SystemAddress& client, uint8_t event);
    // A message this peer may not take from its sender, or one too short for its fields.
    void Refuse(const char* what);
    // A line about the packet being dispatched that its sender could make again without end:
    // one per sender and reason, then a count.
    void ReportHostile(const std::string& reason, const std::string& line);
    static void SendScriptMessageToAll(const MessageIdentifier& message);
    static void SendScriptMessageToAll(const MessageIdentifier& message, int argument);

    int m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    NetworkPrefabMap m_AssetToPrefab;
    // By the prefab's instance ID.
    std::map<int, GUID> m_PrefabToAsset;

    std::unique_ptr<NetKit::Peer> m_Peer;
    std::unique_ptr<NetKit::FloodLog> m_HostileLog;
    int m_PeerType = kDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    // Bit g set: views of group g send their state.
    uint32_t m_SendingGroups = 0;
    int m_MaxConnections = 0;
    int m_LevelPrefix = 0;
    bool m_MessageQueueRunning = true;
    // A multi-address connect waits for the first pong since the start time (steady clock).
    bool m_PingingTargets = false;
    double m_PingStartTime = 0.0;
    NetKit::BitStream m_BitStream;
    // The packet being dispatched; null outside the receive loop.
    NetKit::Packet* m_Packet = nullptr;
    NetKit::SystemAddress m_ServerAddress;
    ServiceHosts m_ServiceHosts;
    bool m_UseNat = false;
    std::unique_ptr<NetKit::NatPunchthroughClient> m_NatPunchthrough;
    NetKit::SystemAddress m_FacilitatorAddress;
    NetKit::SystemAddress m_OldFacilitatorAddress;
    NetKit::SystemAddress m_OldMasterServerAddress;
    NetKit::NetGUID m_NATTargetGUID;
    NetKit::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_ConnectionTestStatus = -1;
    NetKit::SystemAddress m_ConnectionTesterAddress;
    // One ping measured at a time; the queue is the main thread's only.
    Thread m_PingThread;
    std::deque<PingTime*> m_PingQueue;
    // Where the service connected back from; its leaving is no player's.
    NetKit::SystemAddress m_ConnectBackAddress;
    std::string m_ServerPassword;
    std::vector<PlayerRecord> m_Players;
    // Bit i set: init index i belongs to a connected player.
    std::vector<bool> m_UsedInitIndices;
    std::vector<BufferedRPC> m_RPCBuffer;
    int m_MinimumAllocatableViewIDs = NetworkViewIDAllocator::kDefaultMinimumAvailable;
    List<NetworkView> m_AllSources;
    List<NetworkView> m_Sources;
    List<NetworkView> m_NonSyncSources;
    double m_LastSendTime = 0.0;
    NetworkViewIDAllocator m_ViewIDAllocator;
};

NetworkManager& GetNetworkManager();
NetworkManager* GetNetworkManagerIfExists();
