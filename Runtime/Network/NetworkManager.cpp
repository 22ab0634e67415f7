/*
 * Starts and ends multiplayer sessions for one kit peer: as a server, as a client by address, by
 * pinging several hosts or by GUID through NAT punch-through, or by way of a relay proxy.
 * Disconnect is the common way back to a blank state, and the calls that open a session run it
 * before starting the peer, except the ping of several hosts. A return of 0 from the client calls
 * means that an attempt has begun, not that a connection stands. Service addresses hold IPv4 0
 * until first needed and are then looked up by host name. View IDs come from batches that the
 * server makes for itself and a client requests from it.
 */
#include "Runtime/Network/NetworkManager.h"

#include <chrono>
#include <cmath>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/NatPunchthroughClient.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkInstantiate.h"
#include "Runtime/Network/NetworkClock.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/PingTime.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"

// One body serves both reading and writing. The rate check runs on reading alone, so a stored 0,
// -5 or NaN becomes 15 in memory before the send pass can divide by it.
template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_DebugLevel);
    TRANSFER(m_Sendrate);
    TRANSFER(m_AssetToPrefab);
    // The send pass waits 1 / send rate seconds, which a rate of 0, below or not finite breaks.
    if (transfer.IsReading() && !(std::isfinite(m_Sendrate) && m_Sendrate > 0.0f))
    {
        WarningString("The network send rate " + std::to_string(m_Sendrate) + " is not a positive number; 15 is used.");
        m_Sendrate = 15.0f;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

void NetworkManager::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loading can happen again on the same object, so entries of the former map must go first. If
    // two assets name the same prefab, the later entry wins the reverse lookup.
    m_PrefabToAsset.clear();
    for (const NetworkPrefabEntry& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

// The pointer leads into the lookup map, so it must not be kept across OnLoaded, which clears that
// map.
const GUID* NetworkManager::FindAssetOfPrefab(PPtr<Orvun::GameObject> prefab) const
{
    const auto found = m_PrefabToAsset.find(prefab.GetInstanceID());
    return found == m_PrefabToAsset.end() ? nullptr : &found->second;
}

// Dereferences the slot without a check, so the manager must exist. Code that may run before it is
// made or after it is gone uses GetNetworkManagerIfExists and tests for null.
NetworkManager& GetNetworkManager()
{
    return *static_cast<NetworkManager*>(GetGameManager(kNetworkManagerSlot));
}

NetworkManager* GetNetworkManagerIfExists()
{
    return static_cast<NetworkManager*>(GetGameManagerIfExists(kNetworkManagerSlot));
}

namespace
{
constexpr int kPeerThreadSleepMs = 1;
// One bit for each of 32 groups, all set: a new server sends the state of every group until one is
// switched off.
constexpr uint32_t kAllGroups = 0xFFFFFFFFu;
constexpr uint16_t kDefaultFacilitatorPort = 50005;
constexpr uint16_t kDefaultConnectionTesterPort = 10737;
constexpr uint16_t kDefaultProxyPort = 10746;
// A pair: a client sends the first to its server to ask for view IDs, and the second carries the
// answer back. Both ends must register the same text.
const char kRequestViewIDBatch[] = "__RPCRequestViewIDBatch";
const char kReceiveViewIDBatch[] = "__RPCReceiveViewIDBatch";
}  // namespace

// The handlers capture this, which holds because the manager owns the peer they are registered
// with. They are in place before any session can start the peer, so no early call finds its name
// unregistered.
NetworkManager::NetworkManager(MemoryLabel label)
    : GlobalGameManager(label),
      m_Peer(new NetKit::Peer()),
      m_HostileLog(new NetKit::FloodLog([](const std::string& line) { ErrorString(line); }))
{
    m_Peer->RegisterAsRemoteProcedureCall(kRequestViewIDBatch,
                                          [this](const NetKit::RPCParameters& call) { RequestViewIDBatch(call); });
    m_Peer->RegisterAsRemoteProcedureCall(kReceiveViewIDBatch,
                                          [this](const NetKit::RPCParameters& call) { ReceiveViewIDBatch(call); });
    m_Peer->RegisterAsRemoteProcedureCall(kNetworkInstantiateCall,
                                          [this](const NetKit::RPCParameters& call) { ReceiveInstantiate(call); });
    m_Peer->RegisterAsRemoteProcedureCall(kNetworkDestroyCall,
                                          [this](const NetKit::RPCParameters& call) { ReceiveDestroy(call); });
    m_Peer->SetOccasionalPing(true);
    RegisterKnownViewRPCNames(*this);
    // Runs the ordinary teardown once so that a new manager starts from the same state as one that
    // has left a game. The peer type is still kDisconnected, so no script message goes out.
    Disconnect(0, true);
    // IPv4 0 marks the host as not looked up yet, while the port already has its default. The same
    // form is used for the two addresses below and again in NetworkReset.
    m_FacilitatorAddress = NetKit::SystemAddress(0, kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = NetKit::SystemAddress(0, kDefaultConnectionTesterPort);
    m_ProxyAddress = NetKit::SystemAddress(0, kDefaultProxyPort);
}

NetworkManager::~NetworkManager()
{
    m_Peer->Shutdown(0);
    // The worker may still be measuring, so it has to end before the members go. The pings left in
    // the queue never reached it, and the reference AddPing took on each is given back here.
    m_PingThread.WaitForExit();
    for (PingTime* ping : m_PingQueue)
        ping->Release();
}

void NetworkManager::AddPing(PingTime* ping)
{
    // The reference is taken before the ping is queued or handed to the other thread, so it stays
    // alive even if the caller drops its own at once.
    ping->Retain();
    if (m_PingThread.IsRunning())
        m_PingQueue.push_back(ping);
    else
        StartPingWorker(ping);
}

void NetworkManager::StartPingWorker(PingTime* ping)
{
    // The last measurement's thread has ended; joining it gives its stack back.
    m_PingThread.WaitForExit(false);
    m_PingThread.Run(&RunPingWorker, ping);
}

// Static because the thread takes a plain function with one untyped argument; the ping travels
// through that argument.
void* NetworkManager::RunPingWorker(void* ping)
{
    PingWorker(static_cast<PingTime*>(ping));
    return nullptr;
}

// A negative debug level silences errors altogether. While a packet is dispatched, the call site
// rather than the text is the reason, so messages that differ only in a number sent by the remote
// still count as one kind.
void NetworkManager::NetworkError(const std::string& message, int instanceID, const char* file, int line) const
{
    if (m_DebugLevel < 0)
        return;
    if (m_Packet)
        m_HostileLog->Report(m_Packet->systemAddress.binaryAddress, std::string(file) + ":" + std::to_string(line),
                             message);
    else
        ErrorStringObject(message, instanceID);
}

void NetworkManager::NetworkInfo(const std::string& message, int instanceID) const
{
    if (m_DebugLevel >= 1)
        ORVUN_REPORT(kModeEngineLog, message, instanceID);
}

void NetworkManager::NetworkLog(const std::string& message, int instanceID) const
{
    if (m_DebugLevel >= 2)
        ORVUN_REPORT(kModeEngineLog, message, instanceID);
}

// Returns 0 once the peer listens, even if the facilitator or the proxy cannot be reached: those
// failures are logged and the server runs on without them.
int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    // Security and the incoming password are kept here, since scripts set them before the server
    // starts. A full reset would open a server that was meant to have a password.
    Disconnect(200, false);
    m_MaxConnections = connections;
    SetUseNat(useNat);
    NetKit::SocketDescriptor socket;
    socket.port = uint16_t(listenPort);
    // Two slots above the limit leave room for the services a server connects to itself.
    if (!m_Peer->Startup(uint16_t(connections + 2), kPeerThreadSleepMs, socket))
    {
        ErrorString("Failed to initialize network interface. Is the listen port already in use?");
        return -2;
    }
    // With a limit of 8 the peer has 10 slots but takes 8 incoming connections, so players cannot
    // use up the two kept for services.
    m_Peer->SetMaximumIncomingConnections(uint16_t(connections));
    // The server is player 0, and -1 stands for no ID yet. The highest ID starts over with it.
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    m_SendingGroups = kAllGroups;
    // The allocator is emptied before it is fed, or the server's first batch would be lost. That
    // batch is owned by player 0 and lets the server hand out view IDs without asking anyone.
    m_ViewIDAllocator.Clear(NetworkViewIDAllocator::kDefaultBatchSize, m_MinimumAllocatableViewIDs, 0, -1);
    m_ViewIDAllocator.FeedAvailableBatchOnServer(m_ViewIDAllocator.AllocateBatch(0));
    // Set after the peer has started, so a failed start above returns with the manager still
    // disconnected.
    m_PeerType = kServer;
    NetworkInfo("Running as server. Player ID is 0.");
    if (m_UseNat && !m_Peer->IsConnected(m_FacilitatorAddress) && !ConnectToFacilitator())
        ErrorString("Failed to connect to NAT facilitator\n");
    // Without a proxy the server is ready now and scripts are told at once. With one, the message
    // waits for the proxy's answer.
    if (!m_UseProxy)
    {
        SendScriptMessageToAll(kOnServerInitializedMessage, m_PlayerID);
        return 0;
    }
    // The proxy's answer tells the scripts whether it relays for this server.
    m_RelayPort = 0;
    if (!ConnectToProxy())
        ErrorString("Failed to connect to proxy server at " + m_ProxyAddress.ToString() + ".");
    return 0;
}

// The result refers to the member itself, so it changes with later address changes. Without
// resolve, or after a failed lookup, its IPv4 part can be 0.
const NetKit::SystemAddress& NetworkManager::GetProxyAddress(bool resolve)
{
    if (resolve)
        ResolveAddressIfUnset(m_ProxyAddress, m_ServiceHosts.proxy,
                              "Cannot resolve proxy address, make sure you are connected to the internet before "
                              "connecting to a server.");
    return m_ProxyAddress;
}

bool NetworkManager::ConnectToProxy()
{
    return ConnectToService(GetProxyAddress(true), m_ProxyPassword);
}

const NetKit::SystemAddress& NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve)
        ResolveAddressIfUnset(m_FacilitatorAddress, m_ServiceHosts.facilitator,
                       "Cannot resolve facilitator address, make sure you are connected to the internet before "
                       "connecting to a server with NAT punchthrough enabled");
    return m_FacilitatorAddress;
}

bool NetworkManager::ConnectToFacilitator()
{
    return ConnectToService(GetFacilitatorAddress(true), std::string());
}

bool NetworkManager::ConnectToService(const NetKit::SystemAddress& address, const std::string& password)
{
    // An address the lookup could not fill would start a connect to 0.0.0.0.
    if (address.binaryAddress == 0)
        return false;
    // True means that the connect attempt was started; whether the service accepts shows up later
    // as a packet. An empty password is passed as null with length 0.
    return m_Peer->Connect(address.ToString(false).c_str(), address.port, password.empty() ? nullptr : password.data(),
                           int(password.size()));
}

void NetworkManager::SetUseNat(bool useNat)
{
    // Keeps the plug-in from being attached twice, or detached when there is none.
    if (useNat == m_UseNat)
        return;
    m_UseNat = useNat;
    if (useNat)
    {
        m_NatPunchthrough.reset(new NetKit::NatPunchthroughClient());
        m_Peer->AttachPlugin(m_NatPunchthrough.get());
    }
    else
    {
        // The peer holds a bare pointer to the plug-in, so it is detached before the object is
        // deleted.
        m_Peer->DetachPlugin(m_NatPunchthrough.get());
        m_NatPunchthrough.reset();
    }
}

int NetworkManager::ConnectToGuid(const std::string& guid, int listenPort, const std::string& password)
{
    // The text is parsed before anything is touched, so a bad GUID returns -3 and leaves the
    // current session running.
    NetKit::NetGUID target;
    if (!target.FromString(guid.c_str()))
    {
        NetworkError("The server GUID '" + guid + "' is not a decimal number below 2^64; nothing is connected.");
        return -3;
    }
    SetUseNat(true);
    Disconnect(200, true);
    if (!StartClientPeer(listenPort))
        return -2;
    if (!ConnectToFacilitator())
    {
        ErrorString("Failed to connect to NAT facilitator at " + m_FacilitatorAddress.ToString() + "\n");
        return -2;
    }
    NetworkInfo("Sent connect request to facilitator at " + m_FacilitatorAddress.ToString() + "\n");
    // Stored after Disconnect, which clears the server password. The peer has so far asked for the
    // facilitator alone; password and target wait for the connection to the server itself.
    m_ServerPassword = password;
    m_NATTargetGUID = target;
    return 0;
}

bool NetworkManager::ChangeFacilitatorAddress(const NetKit::SystemAddress& address)
{
    // Asked before closing: once closed the kit counts the old connection as gone at once.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true);
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    // Without a connection to the old facilitator only the stored address changes, and the new one
    // is contacted when next needed.
    if (!wasConnected)
        return false;
    if (m_Peer->Connect(address.ToString(false).c_str(), address.port, nullptr, 0))
        return true;
    ErrorString("Internal problem connecting to new facilitator address");
    return false;
}

void NetworkManager::Disconnect(unsigned timeoutMs, bool resetParameters)
{
    // The master server client works through the manager of the slot only.
    MasterServerInterface* master = GetMasterServerInterfaceIfExists();
    if (master && GetNetworkManagerIfExists() == this)
    {
        master->UnregisterHost();
        master->ShutdownQueryPeer(timeoutMs);
    }
    m_Peer->Shutdown(timeoutMs);
    // Sent before the player list, peer type and IDs are cleared below. A second Disconnect, or
    // one during an attempt not yet accepted, finds kDisconnected and sends nothing.
    if (m_PeerType != kDisconnected)
        SendScriptMessageToAll(kOnDisconnectedFromServerMessage, NetKit::ID_DISCONNECTION_NOTIFICATION);
    if (resetParameters)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    // A queue that scripts paused in the last game would otherwise keep the next one from taking
    // any packets.
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_ServerAddress = NetKit::SystemAddress();
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_PingingTargets = false;
    m_LevelPrefix = 0;
    m_RPCBuffer.clear();
    m_UsedInitIndices.clear();
    // Goes through every loaded view, disabled ones included, so none carries state from the old
    // session into the next.
    for (ListNode<NetworkView>* node = m_AllSources.First(); node; node = m_AllSources.Next(*node))
        node->GetOwner()->ResetState();
}

bool NetworkManager::StartClientPeer(int listenPort)
{
    NetKit::SocketDescriptor socket;
    socket.port = uint16_t(listenPort);
    if (m_Peer->Startup(2, kPeerThreadSleepMs, socket))
        return true;
    ErrorString("Failed to initialize network connection before connecting.");
    return false;
}

// The full reset also switches security off and clears the incoming password, unlike the start of
// a server.
int NetworkManager::Connect(const std::string& host, int remotePort, int listenPort, const std::string& password)
{
    Disconnect(200, true);
    if (!StartClientPeer(listenPort))
        return -2;
    return ConnectToServer(host, remotePort, password);
}

int NetworkManager::ConnectToIPs(const std::vector<std::string>& hosts, int remotePort, int listenPort,
                                 const std::string& password)
{
    if (hosts.empty())
    {
        ErrorString("Empty host IP list given in Connect\n");
        return -4;
    }
    if (hosts.size() == 1)
        return Connect(hosts[0], remotePort, listenPort, password);
    // No connection is made in this call, so the password is kept for the host that answers first.
    m_ServerPassword = password;
    for (const std::string& host : hosts)
    {
        if (host.empty())
            continue;
        // The first host that is not empty starts the peer, and the later ones find it active and
        // share it. A peer that was already running is used as it is.
        if (!m_Peer->IsActive() && !StartClientPeer(listenPort))
            return -2;
        m_Peer->Ping(host.c_str(), uint16_t(remotePort), false);
        m_PingingTargets = true;
        // Renewed with each ping, so the 5 seconds count from the last one sent.
        m_PingStartTime = NetworkWallSeconds();
    }
    return 0;
}

void NetworkManager::CloseConnection(int playerID, bool sendDisconnectionNotification)
{
    const PlayerRecord* record = FindPlayer(playerID);
    if (!record)
    {
        ErrorString("Couldn't close connection because the player is not connected.");
        return;
    }
    // A copy, because the record belongs to the player list and the player is taken off that list
    // below while the address is still in use.
    const NetKit::SystemAddress address = record->address;
    // A server has no connection to a proxied client: its proxy closes it.
    if (m_PeerType == kServer && record->relayedByProxy)
        SendRelayedEvent(address, NetKit::ID_DISCONNECTION_NOTIFICATION);
    else
        m_Peer->CloseConnection(address, sendDisconnectionNotification);
    // The kit tells only the other side, so the player leaves this side's list here.
    if (m_PeerType == kServer)
        ClientDisconnected(address);
    else
        ServerDisconnected(NetKit::ID_DISCONNECTION_NOTIFICATION);
}

// Needs an inactive peer, so it comes before InitializeServer, which keeps the setting. Connect
// and ConnectToGuid switch it off again through their full reset.
void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive())
        ErrorString("You may not be connected when initializing security layer.");
    else
        m_Peer->InitializeSecurity();
}

int NetworkManager::ConnectToServer(const std::string& host, int remotePort, const std::string& password)
{
    // A connection by address needs no punch-through, so a plug-in left from an earlier server or
    // GUID connect is detached.
    SetUseNat(false);
    if (m_UseProxy)
    {
        if (!ConnectToProxy())
        {
            ErrorString("Failed to connect to proxy server at " + m_ProxyAddress.ToString() + "\n");
            return -2;
        }
        NetworkInfo("Sent connect request to proxy at " + m_ProxyAddress.ToString() + "\n");
        // The server is named to the proxy once it has accepted this peer.
        m_ServerAddress = NetKit::SystemAddress();
        if (!m_ServerAddress.FromString((host + ":" + std::to_string(remotePort)).c_str()))
            NetworkError("The server address '" + host + "' is no dotted IPv4 address; the proxy cannot be told it.");
        m_ServerPassword = password;
        NetworkInfo("Running as client. No player ID set yet.");
        return 0;
    }
    if (!m_Peer->Connect(host.c_str(), uint16_t(remotePort), password.data(), int(password.size())))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                    "existing connections.");
        return -3;
    }
    m_ServerPassword = password;
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::NetworkReset()
{
    Disconnect(100, true);
    SetMinimumAllocatableViewIDs(NetworkViewIDAllocator::kDefaultMinimumAvailable);
    // Disconnect leaves the NAT choice alone, so it is undone here, as are the service addresses,
    // the proxy settings and the connection test.
    SetUseNat(false);
    m_FacilitatorAddress = NetKit::SystemAddress(0, kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = NetKit::SystemAddress(0, kDefaultConnectionTesterPort);
    m_ProxyAddress = NetKit::SystemAddress(0, kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
    // The tester was built with the old service address; dropping it makes the next test look the
    // address up and build a new one.
    m_ConnectionTester.reset();
    m_ConnectionTestStatus = -1;
    m_PingThread.WaitForExit();
}

// Built on first use, so the host lookup costs nothing until a test or a new address asks for it.
ConnectionTester& NetworkManager::GetConnectionTester()
{
    if (!m_ConnectionTester)
    {
        ResolveAddressIfUnset(m_ConnectionTesterAddress, m_ServiceHosts.connectionTester,
                       "Cannot resolve connection tester address, you must be connected to the internet before "
                       "performing this or set the address to something accessible to you.");
        m_ConnectionTester.reset(new ConnectionTester(*this, m_ConnectionTesterAddress));
    }
    return *m_ConnectionTester;
}

int NetworkManager::TestConnection(bool natTest, bool force)
{
    // The stored -1 means both no result yet and still running, so calling again during a test
    // goes on to RunTest and picks up its progress.
    if (m_ConnectionTestStatus != -1 && !force)
        return m_ConnectionTestStatus;
    m_ConnectionTestStatus = GetConnectionTester().RunTest(natTest);
    return m_ConnectionTestStatus;
}

void NetworkManager::SetConnectionTesterAddress(const NetKit::SystemAddress& address)
{
    // Set before the tester is fetched: if none exists yet, it is built with this address instead
    // of looking up the default host.
    m_ConnectionTesterAddress = address;
    GetConnectionTester().SetAddress(address);
    m_ConnectionTestStatus = -1;
}

bool NetworkManager::IsConnectionTesterSender(const NetKit::SystemAddress& sender) const
{
    // The service connects back from a port of its own, so only its host is known beforehand.
    return m_ConnectionTester && m_ConnectionTester->IsTestingPublicAddress() &&
           sender.binaryAddress == m_ConnectionTesterAddress.binaryAddress;
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password.data(), int(password.size()));
}

// At 15 the send pass waits about 0.067 seconds; 0 would make the wait endless and a negative rate
// would make it meaningless, so the old rate stays.
void NetworkManager::SetSendRate(float rate)
{
    // The send pass waits 1 / rate seconds.
    if (!(std::isfinite(rate) && rate > 0.0f))
    {
        ErrorString("The network send rate must be a positive number: " + std::to_string(rate) + " is refused and " +
                    std::to_string(m_Sendrate) + " kept.");
        return;
    }
    m_Sendrate = rate;
}

void NetworkManager::SetMinimumAllocatableViewIDs(int count)
{
    if (count < 0)
    {
        ErrorString("The minimum of allocatable view IDs must not be negative: " + std::to_string(count) +
                    " is refused and " + std::to_string(m_MinimumAllocatableViewIDs) + " kept.");
        return;
    }
    // Kept here as well as in the allocator, because InitializeServer passes this value when it
    // clears the allocator, and the setting has to outlast that.
    m_MinimumAllocatableViewIDs = count;
    m_ViewIDAllocator.SetMinimumAvailable(count);
}

// Tops up the stock first and then takes one ID. A peer that is neither client nor server can only
// use up what it holds. Callers must be ready for an unassigned ID.
NetworkViewID NetworkManager::AllocateViewID()
{
    const int wanted = m_ViewIDAllocator.ShouldRequestMoreBatches();
    if (wanted > 0 && m_PeerType == kClient)
    {
        // The replies come later: this call takes from the batches already held.
        m_ViewIDAllocator.AddRequestedBatches(wanted);
        NetKit::BitStream empty;
        for (int i = 0; i < wanted; ++i)
        {
            if (!SendCallTo(kRequestViewIDBatch, empty, m_ServerAddress, nullptr))
                ErrorString("Failed to request view id batch");
        }
    }
    if (wanted > 0 && m_PeerType == kServer)
    {
        // The server makes its own batches on the spot, so the ID taken below can already come
        // from them, while a client's arrive too late for this call.
        for (int i = 0; i < wanted; ++i)
            m_ViewIDAllocator.FeedAvailableBatchOnServer(m_ViewIDAllocator.AllocateBatch(m_PlayerID));
    }
    const NetworkViewID id = m_ViewIDAllocator.AllocateViewID();
    if (id.IsUnassigned())
        ErrorString("Failed to allocate view id because no NetworkView's were available to allocate from. You "
                    "should increase the minimum client NetworkViewID count.");
    NetworkInfo("Allocating view ID " + id.ToString() + ".\n");
    return id;
}
