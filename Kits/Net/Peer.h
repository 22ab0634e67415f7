#pragma once
// A UDP peer over one ENet host. Connections are made by the kit's handshake on top of ENet's
// connect; only then do the application's packets flow. The outcome of a connect, a close or a
// lost link arrives as a packet whose first byte is the kit's message identifier (NetKit.h).
//
// Threads: the peer runs its own network thread once started; every public call may be made from
// any one other thread (the owner's). Named-call handlers run inside Receive or HandleRPCPacket,
// on the caller's thread.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/SystemAddress.h"

typedef struct _ENetHost ENetHost;
namespace NetKit
{
namespace KitWire
{
struct Unconnected;
}
}  // namespace NetKit
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace NetKit
{
struct Packet
{
    SystemAddress systemAddress;
    NetGUID guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;

private:
    friend class Peer;
    std::vector<uint8_t> m_Bytes;
    // The ENet peer of the connection it came on, whose waiting data counts it until it is taken;
    // null once that connection is gone.
    std::shared_ptr<ENetPeer*> m_Connection;
};

struct SocketDescriptor
{
    uint16_t port = 0;
    // Dotted IPv4 text; empty for every local address.
    std::string hostAddress;
};

class Peer;

// Something that works through a peer once attached to it.
class PluginInterface
{
public:
    // A plug-in that goes first leaves its peer.
    virtual ~PluginInterface();
    virtual void OnAttach(Peer& peer) { m_Peer = &peer; }
    virtual void OnDetach(Peer&) { m_Peer = nullptr; }
    // Each packet the peer's owner takes goes past the plug-ins first; true keeps it from the
    // owner. Both run on the owner's thread, inside Receive.
    virtual bool OnReceive(Packet&) { return false; }
    virtual void Update() {}
    Peer* GetPeer() const { return m_Peer; }

private:
    Peer* m_Peer = nullptr;
};

struct RPCParameters
{
    const uint8_t* input;
    uint32_t numberOfBitsOfData;
    SystemAddress sender;
    // In this peer's clock; 0 when the call carried no timestamp.
    Time remoteTimestamp;
};
typedef std::function<void(const RPCParameters&)> RPCHandler;

class Peer
{
public:
    // The longest message sent or taken: past the engine's longest (its strings and table cells
    // are bounded at 4096 bytes), short enough that a stranger cannot make a peer hold much.
    static const size_t kMaxMessageBytes = 1 << 20;
    // What one connection may hold that is not assembled yet or that the owner has not read:
    // past it, ENet takes nothing more from the remote, nor acknowledges it, until the owner reads.
    static constexpr size_t kMaxUnreadBytes = 4 << 20;

    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Startup(unsigned short maxConnections, int threadSleepMs, const SocketDescriptor& socket,
                 int threadPriority = 0);
    // With a block duration, connected systems are told and the peer waits that long at most for
    // them to hear it; without, they find out by losing the connection.
    void Shutdown(unsigned blockDurationMs, unsigned char orderingChannel = 0, PacketPriority priority = LOW_PRIORITY);
    bool IsActive() const;

    // False when the address is not IPv4 text or no connection slot is free; the outcome arrives
    // as 14, 15, 16, 18 or 23 from the target. timeoutMs 0 keeps the peer's default.
    bool Connect(const char* host, unsigned short remotePort, const char* passwordData, int passwordDataLength,
                 unsigned connectionSocketIndex = 0, unsigned sendConnectionAttemptCount = 12,
                 unsigned timeBetweenSendConnectionAttemptsMs = 500, Time timeoutMs = 0);
    void CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification,
                         unsigned char orderingChannel = 0, PacketPriority priority = LOW_PRIORITY);
    bool IsConnected(const SystemAddress& target, bool includeInProgress = false,
                     bool includeDisconnecting = false) const;
    // Connected to target by a connect this peer made.
    bool IsOutgoingConnection(const SystemAddress& target) const;
    unsigned short NumberOfConnections() const;
    unsigned short GetMaximumNumberOfPeers() const;
    void SetMaximumIncomingConnections(unsigned short count);
    unsigned short GetMaximumIncomingConnections() const;

    void SetIncomingPassword(const char* passwordData, int passwordDataLength);
    std::string GetIncomingPassword() const;
    // Connections made from now on are encrypted. A set incoming password, or a connect that
    // sends one, encrypts its connection too, so that no password crosses in clear.
    void InitializeSecurity();
    void DisableSecurity();

    void SetOccasionalPing(bool doPing);
    // An unconnected ping, answered by 28 from the target; a pong from anywhere else is dropped.
    void Ping(const char* host, unsigned short remotePort, bool onlyReplyOnAcceptingConnections,
              unsigned connectionSocketIndex = 0);
    // A NAT datagram of the kit (a punch, a probe or a query, KitWire.h) carrying this peer's
    // GUID, for the NAT plug-ins and services. It arrives as packet 66 (a punch) or 65 (the others,
    // with the kind after the identifier), then the GUID.
    void SendNatDatagram(const SystemAddress& target, uint8_t kind);
    // Queues a packet for the owner as if it had arrived: how plug-ins report.
    void DeliverToOwner(const SystemAddress& from, const NetGUID& guid, const uint8_t* data, size_t length);
    // The last measured round trip in ms; -1 when unknown.
    int GetLastPing(const SystemAddress& target) const;

    SystemAddress GetInternalID() const;
    // This peer's address as target saw it; unassigned when not connected to target (any
    // connected system when target is unassigned).
    SystemAddress GetExternalID(const SystemAddress& target) const;
    NetGUID GetGuid() const { return m_Guid; }
    // An unassigned address names this peer.
    NetGUID GetGuidFromSystemAddress(const SystemAddress& address) const;
    SystemAddress GetSystemAddressFromGuid(const NetGUID& guid) const;

    // Queued for target, or with broadcast for every connected system but target.
    bool Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability, char orderingChannel,
              const SystemAddress& target, bool broadcast);
    bool Send(const uint8_t* data, size_t length, PacketPriority priority, PacketReliability reliability,
              char orderingChannel, const SystemAddress& target, bool broadcast);
    // Blocks until a packet waits for the owner or timeoutMs have passed: whether one waits.
    bool WaitForPacket(unsigned timeoutMs);
    // The next packet; named calls are run and not returned.
    Packet* Receive();
    // The next packet, named calls included.
    Packet* ReceiveIgnoreRPC();
    void DeallocatePacket(Packet* packet);

    // A plug-in is attached once; the peer detaches its plug-ins when it is destroyed.
    void AttachPlugin(PluginInterface* plugin);
    void DetachPlugin(PluginInterface* plugin);

    void RegisterAsRemoteProcedureCall(const char* uniqueID, RPCHandler handler);
    void UnregisterAsRemoteProcedureCall(const char* uniqueID);
    bool RPC(const char* uniqueID, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             char orderingChannel, const SystemAddress& target, bool broadcast, const Time* includedTimestamp);
    // Through a relay proxy: relayID (133 or 134) and the final target precede the call, which
    // the proxy forwards as a normal one.
    bool RPC(const char* uniqueID, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             char orderingChannel, const SystemAddress& proxy, bool broadcast, const Time* includedTimestamp,
             uint8_t relayID, const SystemAddress& finalTarget);
    // Runs the call a packet of identifier 11 (possibly behind a timestamp) holds; null, or a
    // text saying why it could not run. A remote can send such calls without end, so the text
    // goes to a flood log, under the kind of failure RPCErrorReason names.
    const char* HandleRPCPacket(const uint8_t* data, int length, const SystemAddress& sender);
    const char* RPCErrorReason() const { return m_RPCErrorReason; }

    struct Remote;

private:
    void NetworkThread(int sleepMs);
    void ServiceEvents();
    void HandleConnect(ENetPeer* enetPeer);
    void HandleDisconnect(ENetPeer* enetPeer, uint32_t reason);
    void HandleReceive(ENetPeer* enetPeer, uint8_t channel, const uint8_t* data, size_t length);
    void HandleKitMessage(Remote& remote, const uint8_t* data, size_t length);
    bool HandleHello(Remote& remote, BitStream& message);
    bool HandleChallenge(Remote& remote, BitStream& message);
    bool HandleAuth(Remote& remote, BitStream& message);
    bool HandleAccept(Remote& remote);
    bool HandleRefusal(Remote& remote, BitStream& message);
    bool HandleKitPing(Remote& remote, BitStream& message, bool isReply);
    bool HandleBye(Remote& remote, BitStream& message);
    // Tells a connected remote that this side is going, then closes once all sent has arrived.
    void SayGoodbye(Remote& remote);
    // Whether ENet may act on a datagram: not when it would end a connection the kit made without
    // the remote's goodbye. A command that would change a connection's bandwidth or throttle is
    // given back the values the connection has.
    bool MayReachENet(ENetHost* host, uint8_t* data, size_t length);
    struct Attempt
    {
        ENetPeer* peer;
        uint32_t connectID;
        Time since;
    };
    // Whether ENet may take a connect from host:port: not past the bound of handshakes under way
    // from its address; the oldest unfinished one makes way when there is no room.
    bool MayConnect(uint32_t host, uint16_t port, uint32_t connectID);
    // Finds the connects ENet took since, and drops those past their deadline.
    void TrackAttempts(Time now);
    // With a line of the format, which names the sender.
    void DropOldestAttempt(const char* format);
    void CheckDeadlines(Time now);
    void Refuse(Remote& remote, MessageID reason);
    void SendKit(Remote& remote, const BitStream& message);
    void SendSealed(Remote& remote, uint8_t channel, const uint8_t* data, size_t length, uint32_t flags);
    Packet* Deliver(const SystemAddress& from, const NetGUID& guid, const uint8_t* data, size_t length);
    void DeliverEvent(const Remote& remote, MessageID id);
    void DropRemote(Remote& remote);
    void SendUnconnected(const SystemAddress& target, const KitWire::Unconnected& message);
    Packet* TakeIncoming();
    int InterceptDatagram(uint8_t* data, size_t length, uint32_t host, uint16_t port);
    static int Intercept(ENetHost* host, ENetEvent* event);
    Remote* FindConnected(const SystemAddress& address) const;
    unsigned CountIncoming() const;
    // Room for one more incoming connection.
    bool Accepting() const;
    bool RPCHandlerFor(const std::string& name, RPCHandler& handler) const;
    bool EncodeRPC(const char* uniqueID, const BitStream* parameters, const Time* timestamp, BitStream& out) const;

    mutable std::mutex m_Mutex;  // the host, the remotes and the packet queue
    ENetHost* m_Host = nullptr;
    std::thread m_Thread;
    bool m_Stopping = false;
    std::vector<std::unique_ptr<Remote>> m_Remotes;
    std::vector<Attempt> m_Attempts;  // oldest first
    bool m_AttemptsArrived = false;
    std::vector<Packet*> m_Incoming;
    std::condition_variable m_IncomingReady;
    struct PingTarget
    {
        SystemAddress address;
        Time sentAt;
    };
    std::vector<PingTarget> m_PingTargets;  // pinged and not answered yet
    size_t m_IncomingRead = 0;
    unsigned short m_MaxConnections = 0;
    unsigned short m_MaxIncoming = 0;
    std::string m_IncomingPassword;
    bool m_Security = false;
    bool m_OccasionalPing = false;
    Time m_LastOccasionalPing = 0;
    NetGUID m_Guid;

    std::vector<PluginInterface*> m_Plugins;  // the owner's thread only
    mutable std::mutex m_RPCMutex;
    std::map<std::string, RPCHandler> m_RPCs;
    std::string m_RPCError;
    const char* m_RPCErrorReason = "";
};
}  // namespace NetKit
