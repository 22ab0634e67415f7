/*
 * Carries the kit's connections over one ENet host, with a handshake, optional encryption and
 * clock exchange of its own. A network thread services ENet under m_Mutex, keeps one Remote for
 * each connection ENet reports and queues packets, which the owner takes with Receive on its own
 * thread, past the plug-ins, and gives back through DeallocatePacket. A connection is made in the
 * order hello, challenge, auth, accept; application data that comes earlier is dropped. The
 * intercept hook sees datagrams before ENet does: it answers or queues the kit's raw ones and
 * filters some ENet commands. Private helpers mostly take no lock and expect the mutex to be held.
 */
#include "Kits/Net/Peer.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "Kits/Net/ENetCommands.h"
#include "Kits/Net/FloodLog.h"
#include "Kits/Net/KitWire.h"
#include "Kits/Net/SecureChannel.h"

namespace NetKit
{
namespace
{
// ENet channels: the application's reliable traffic, its unreliable traffic, and the kit's own
// handshake and clock messages.
const uint8_t kReliableChannel = 0;
const uint8_t kUnreliableChannel = 1;
const uint8_t kKitChannel = 2;
const size_t kChannelCount = SecureChannel::kChannels;

// The value ENet hands the other side with a disconnect.
const uint32_t kReasonClosed = 1;
// HandleDisconnect tells only kReasonClosed apart: a made connection that ends with another value
// is reported as lost.
const uint32_t kReasonRefused = 2;

// Also the longest time-out an acceptor grants: a remote asking for more would hold its slot.
const Time kDefaultTimeoutMs = 10000;
// Counted anew from the hello, in place of the shorter silent deadline.
const Time kHandshakeTimeMs = 5000;
// For a connection that has not said who it is yet, which costs a stranger nothing to open.
const Time kSilentDeadlineMs = 1500;
// Unfinished ENet connects and kit handshakes together.
const unsigned kPendingHandshakesPerAddress = 4;
// ENet peers beyond the kit's slots, so that handshakes under way leave room for a player's.
const size_t kHandshakeRoom = 8;
// ENet peers for connects that ENet has taken and the other side has not finished (ENet tells the
// kit of a connect only once it is): a forged address costs a stranger one datagram, so the
// oldest makes way for a newcomer, which a player finishes within its round trip.
const size_t kAttemptRoom = 32;
const Time kOccasionalPingMs = 5000;
const Time kPingAnswerMs = 10000;
const size_t kMaxPingTargets = 64;

// The intercept hook gets no user pointer; it only runs inside the servicing thread's own call.
thread_local Peer* s_ServicingPeer = nullptr;

// A local static is initialized once, even when several threads construct their first peers
// together.
void InitializeENet()
{
    static const int s_Result = enet_initialize();
    (void)s_Result;
}

// ENet keeps the host in network byte order and the port in the machine's, and both are passed on
// unchanged. Remotes add their ENet peer's index; an address without one names just an endpoint.
SystemAddress AddressOf(const ENetAddress& address, uint16_t index = 0xFFFF)
{
    SystemAddress result(address.host, address.port);
    result.systemIndex = index;
    return result;
}
}  // namespace

// One connection or handshake. m_Remotes owns it and the ENet peer's data points back at it, so
// DropRemote has to undo both links. The flags record how far the handshake has come, and
// HandleKitMessage uses them to turn away steps that come twice or out of order.
struct Peer::Remote
{
    enum State
    {
        kConnecting,
        kConnected,
    };
    ENetPeer* peer = nullptr;
    SystemAddress address;
    NetGUID guid;
    // Becomes kConnected on the accepting side when the auth passes, and on the initiating side
    // when the accept arrives.
    State state = kConnecting;
    bool initiator = false;
    bool helloDone = false;
    bool challengeDone = false;
    // Set once a refusal is queued. The remote then stays only until ENet reports the
    // disconnection, which raises no event for it, and IsConnected no longer counts it.
    bool refused = false;
    bool secure = false;
    // What this side asked for as initiator; secure is what the challenge settled.
    bool wantsSecurity = false;
    // It said goodbye: the disconnection that follows is its own.
    bool leaving = false;
    std::string password;
    SecureChannel channel;
    // Ends an unfinished handshake; once connected, silence is measured instead.
    Time deadline = 0;
    Time timeoutMs = kDefaultTimeoutMs;
    // When the hello (initiator) or the challenge (acceptor) went out: the start of the round trip
    // from which lastPing and clockOffset are first worked out.
    Time handshakeSentAt = 0;
    int64_t clockOffset = 0;  // the other side's clock minus ours
    int lastPing = -1;
    SystemAddress externalID;
    // What the packets delivered from it and not read yet hold on to.
    std::shared_ptr<ENetPeer*> connection = std::make_shared<ENetPeer*>(nullptr);

    // Unread packets share this cell. Emptying it keeps TakeIncoming from changing the waiting
    // count of an ENet peer that may serve another connection by then.
    ~Remote() { *connection = nullptr; }
};

Peer::Peer()
{
    InitializeENet();
    // sodium_init returns 1 when the library is initialized already, so a second peer passes; only
    // a negative result is a failure.
    if (sodium_init() < 0)
        abort();
    // Drawn again if it happens to be the value that stands for no GUID.
    do
        randombytes_buf(&m_Guid.g, sizeof(m_Guid.g));
    while (m_Guid.IsUnassigned());
}

Peer::~Peer()
{
    // The network thread has ended before the plug-ins are detached, and they still find a whole
    // peer in OnDetach. DetachPlugin takes the last entry off each time, so the loop ends.
    Shutdown(0);
    while (!m_Plugins.empty())
        DetachPlugin(m_Plugins.back());
}

// A plug-in that dies before its peer takes itself off the list, which would otherwise keep a
// dangling pointer. The derived part is gone by now, so the OnDetach this leads to is the base
// class's.
PluginInterface::~PluginInterface()
{
    if (m_Peer)
        m_Peer->DetachPlugin(this);
}

// The list of plug-ins is not under the mutex: attaching and detaching belong on the thread that
// calls Receive. Null and a plug-in already on the list are ignored.
void Peer::AttachPlugin(PluginInterface* plugin)
{
    if (!plugin || std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
        return;
    m_Plugins.push_back(plugin);
    plugin->OnAttach(*this);
}

void Peer::DetachPlugin(PluginInterface* plugin)
{
    const auto found = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (found == m_Plugins.end())
        return;
    m_Plugins.erase(found);
    plugin->OnDetach(*this);
}

// Opens the socket and starts the network thread last, when the members it reads are set. For 16
// connections the host gets 16 + 1 + 8 + 32 = 57 ENet peers; m_MaxConnections stays 16 and is what
// Accepting and Connect hold to.
bool Peer::Startup(unsigned short maxConnections, int threadSleepMs, const SocketDescriptor& socket, int)
{
    // IsActive takes the mutex itself, which is not recursive, so it has to be asked before the
    // lock below.
    if (IsActive())
    {
        NETKIT_ERROR("The peer is already started.");
        return false;
    }
    if (maxConnections == 0)
    {
        NETKIT_ERROR("A peer needs room for at least one connection.");
        return false;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = socket.port;
    if (!socket.hostAddress.empty() && enet_address_set_host_ip(&address, socket.hostAddress.c_str()) != 0)
    {
        NETKIT_ERROR("Cannot bind to \"%s\": not an IPv4 address.", socket.hostAddress.c_str());
        return false;
    }
    // One slot beyond the limit, so that a full peer can still tell a newcomer it is full, and
    // room for handshakes that strangers open and never finish.
    ENetHost* host =
        enet_host_create(&address, size_t(maxConnections) + 1 + kHandshakeRoom + kAttemptRoom, kChannelCount, 0, 0);
    if (!host)
    {
        NETKIT_ERROR("Cannot open a UDP socket on port %u; is it in use?", unsigned(socket.port));
        return false;
    }
    // ENet would assemble a packet of 32 MB for anyone; nothing legal is longer than a message.
    host->maximumPacketSize = kMaxMessageBytes + SecureChannel::kOverhead;
    // ENet holds each peer's totalWaitingData against this bound. HandleReceive raises that count
    // for packets the owner has not read and TakeIncoming lowers it again.
    host->maximumWaitingData = kMaxUnreadBytes;
    host->intercept = &Peer::Intercept;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Host = host;
    m_MaxConnections = maxConnections;
    m_Stopping = false;
    // At least 1 ms, because a wait of zero would make the thread spin.
    m_Thread = std::thread(&Peer::NetworkThread, this, std::max(threadSleepMs, 1));
    return true;
}

// With a duration of 0 nobody is told, and the other sides find out by their time-outs. Otherwise
// it says goodbye to the connected remotes and waits at most that long for them to go. Packets not
// read by then are deleted.
void Peer::Shutdown(unsigned blockDurationMs, unsigned char, PacketPriority)
{
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Host)
            return;
        if (blockDurationMs > 0)
        {
            auto anyConnected = [this] {
                return std::any_of(m_Remotes.begin(), m_Remotes.end(), [](const std::unique_ptr<Remote>& remote) {
                    return remote->state == Remote::kConnected;
                });
            };
            for (auto& remote : m_Remotes)
                if (remote->state == Remote::kConnected)
                    SayGoodbye(*remote);
            enet_host_flush(m_Host);
            const Time end = GetTime() + blockDurationMs;
            // The thread keeps servicing and drops each remote once it has acknowledged.
            while (GetTime() < end && anyConnected())
            {
                // The network thread needs the mutex to see the acknowledgements and drop the
                // remotes; held throughout, it would make this wait run its full time.
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                lock.lock();
            }
        }
        m_Stopping = true;
    }
    // Joined without the mutex, since the thread has to take it once more to see m_Stopping.
    m_Thread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Only after the join: the thread waits on this host's socket without holding the mutex.
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    m_Remotes.clear();
    m_Attempts.clear();
    // Entries before m_IncomingRead have been handed to the owner, who deletes them through
    // DeallocatePacket.
    for (size_t i = m_IncomingRead; i < m_Incoming.size(); ++i)
        delete m_Incoming[i];
    m_Incoming.clear();
    m_IncomingRead = 0;
}

bool Peer::IsActive() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Host != nullptr;
}

// Alternates between servicing under the mutex and waiting without it. The wait ends with a
// datagram or after sleepMs, so with 30 a message queued by Send during the wait leaves within
// about 30 ms even when nothing arrives.
void Peer::NetworkThread(int sleepMs)
{
    for (;;)
    {
        ENetSocket socket;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Stopping)
                return;
            ServiceEvents();
            // Copied so that the wait can do without the mutex; the host itself lives until
            // Shutdown has joined this thread.
            socket = m_Host->socket;
        }
        HostileLog().Flush();
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(socket, &condition, enet_uint32(sleepMs));
    }
}

void Peer::ServiceEvents()
{
    // Set only around ENet's servicing, because Intercept has no other way to find its peer.
    s_ServicingPeer = this;
    ENetEvent event;
    // The timeout of 0 keeps ENet from blocking while the mutex is held.
    while (enet_host_service(m_Host, &event, 0) > 0)
    {
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            HandleConnect(event.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            HandleDisconnect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // HandleReceive copies what it keeps, so the ENet packet can be destroyed right after.
            HandleReceive(event.peer, event.channelID, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    s_ServicingPeer = nullptr;
    const Time now = GetTime();
    TrackAttempts(now);
    CheckDeadlines(now);
    if (m_OccasionalPing && now - m_LastOccasionalPing >= kOccasionalPingMs)
    {
        m_LastOccasionalPing = now;
        for (auto& remote : m_Remotes)
        {
            if (remote->state != Remote::kConnected)
                continue;
            BitStream ping;
            ping.Write(uint8_t(KitWire::kPing));
            ping.Write(uint64_t(now));
            SendKit(*remote, ping);
        }
    }
    // Sends what the handlers and pings above have queued now and not on the next pass.
    enet_host_flush(m_Host);
}

// True means only that an attempt has begun. Its outcome comes as a packet: accepted, failed, or
// the reason of a refusal.
bool Peer::Connect(const char* host, unsigned short remotePort, const char* passwordData, int passwordDataLength,
                   unsigned, unsigned sendConnectionAttemptCount, unsigned timeBetweenSendConnectionAttemptsMs,
                   Time timeoutMs)
{
    ENetAddress address;
    if (!host || enet_address_set_host_ip(&address, host) != 0)
    {
        NETKIT_ERROR("Cannot connect to \"%s\": not an IPv4 address.", host ? host : "");
        return false;
    }
    address.port = remotePort;
    if (passwordDataLength < 0 || size_t(passwordDataLength) > KitWire::kMaxPasswordBytes ||
        (passwordDataLength > 0 && !passwordData))
    {
        NETKIT_ERROR("A connection password holds at most %zu bytes.", KitWire::kMaxPasswordBytes);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Handshakes that strangers opened with this peer take none of its slots.
    const size_t taken = size_t(std::count_if(m_Remotes.begin(), m_Remotes.end(), [](const std::unique_ptr<Remote>& r) {
        return r->initiator || r->state == Remote::kConnected;
    }));
    // With room for 2, one accepted connection and one outgoing attempt fill the peer, while any
    // number of unfinished incoming handshakes does not.
    if (!m_Host || taken >= m_MaxConnections)
        return false;
    ENetPeer* enetPeer = enet_host_connect(m_Host, &address, kChannelCount, 0);
    if (!enetPeer)
        return false;
    auto remote = std::make_unique<Remote>();
    remote->peer = enetPeer;
    *remote->connection = enetPeer;
    remote->address = AddressOf(address, enetPeer->incomingPeerID);
    remote->initiator = true;
    remote->password.assign(passwordData ? passwordData : "", size_t(passwordDataLength));
    // A password is reason enough to ask for encryption, even when this peer has not turned
    // security on.
    remote->wantsSecurity = m_Security || passwordDataLength > 0;
    remote->timeoutMs = timeoutMs ? timeoutMs : kDefaultTimeoutMs;
    // The whole attempt, handshake included, gets the time the tries would take together: 12 tries
    // 500 ms apart make a deadline 6000 ms from now.
    const Time attemptsMs = Time(std::max(sendConnectionAttemptCount, 1u)) * timeBetweenSendConnectionAttemptsMs;
    remote->deadline = GetTime() + std::max<Time>(attemptsMs, 1);
    // For the time of the attempt only; HandleAccept sets the connection's own time-out.
    enet_peer_timeout(enetPeer, 0, enet_uint32(attemptsMs), enet_uint32(attemptsMs));
    // Linked before the mutex is released: HandleConnect takes an ENet peer without data for an
    // incoming connection.
    enetPeer->data = remote.get();
    m_Remotes.push_back(std::move(remote));
    return true;
}

// ENet reports both directions with the same event. Data set by Connect marks an attempt of ours,
// which goes on with a hello; a peer without data is a newcomer, which gets a Remote and has to
// send its hello first.
void Peer::HandleConnect(ENetPeer* enetPeer)
{
    auto* remote = static_cast<Remote*>(enetPeer->data);
    if (remote)
    {
        // Our own attempt reached the other side: open the handshake.
        KitWire::Hello hello;
        hello.guid = m_Guid.g;
        hello.wantsSecurity = remote->wantsSecurity;
        hello.timeoutMs = uint32_t(remote->timeoutMs);
        memcpy(hello.publicKey, remote->channel.PublicKey(), KitWire::kPublicKeyBytes);
        BitStream out;
        KitWire::Write(out, hello);
        // HandleChallenge measures the round trip from here, so this has to be taken just before
        // sending.
        remote->handshakeSentAt = GetTime();
        SendKit(*remote, out);
        return;
    }
    auto incoming = std::make_unique<Remote>();
    incoming->peer = enetPeer;
    *incoming->connection = enetPeer;
    incoming->address = AddressOf(enetPeer->address, enetPeer->incomingPeerID);
    incoming->deadline = GetTime() + kSilentDeadlineMs;
    enetPeer->data = incoming.get();
    m_Remotes.push_back(std::move(incoming));
}

// Turns ENet's disconnection into the owner's event: a notification or a loss for a made
// connection, a failed attempt for one of ours that was not. An incoming handshake that ends
// unfinished raises none, as the owner has not heard of it.
void Peer::HandleDisconnect(ENetPeer* enetPeer, uint32_t reason)
{
    auto* remote = static_cast<Remote*>(enetPeer->data);
    // CloseConnection and HandleRefusal drop their remote at once, so ENet's later report finds no
    // data and raises no second event.
    if (!remote)
        return;
    if (!remote->refused)
    {
        if (remote->state == Remote::kConnected)
            DeliverEvent(*remote, reason == kReasonClosed ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST);
        else if (remote->initiator)
            DeliverEvent(*remote, ID_CONNECTION_ATTEMPT_FAILED);
    }
    enetPeer->data = nullptr;
    DropRemote(*remote);
}

// Destroys the remote, so the caller's reference is dead afterwards. It has to be in m_Remotes,
// since erasing the end iterator is undefined.
void Peer::DropRemote(Remote& remote)
{
    // Events ENet still reports for this peer must not reach the freed remote.
    if (remote.peer)
        remote.peer->data = nullptr;
    m_Remotes.erase(std::find_if(m_Remotes.begin(), m_Remotes.end(),
                                 [&](const std::unique_ptr<Remote>& r) { return r.get() == &remote; }));
}

namespace
{
// Whether a datagram opens an ENet connection: only a connect goes to no peer yet.
bool IsConnectDatagram(uint8_t* data, size_t length, uint32_t& connectID)
{
    // The first two bytes, in network order, carry the peer number in their low 12 bits, below the
    // flags, and a connect has all of these set: 0x8FFF masked with 0x0FFF gives 0x0FFF.
    if (length < sizeof(enet_uint16) ||
        (uint16_t(data[0] << 8 | data[1]) & ENET_PROTOCOL_MAXIMUM_PEER_ID) != ENET_PROTOCOL_MAXIMUM_PEER_ID)
        return false;
    bool connect = false;
    ForEachENetCommand(data, length, [&](const ENetProtocol& command, uint8_t number) {
        connect = number == ENET_PROTOCOL_COMMAND_CONNECT;
        // ENet keeps the connect ID just as it came on the wire, so MayConnect can compare the two
        // without swapping bytes.
        connectID = command.connect.connectID;
        return false;
    });
    return connect;
}
}  // namespace

// Asked before ENet sees a connect, and so before it costs an ENet peer. It refuses an address
// with four unfinished handshakes, and makes room by dropping the oldest attempt when all
// addresses together have 32.
bool Peer::MayConnect(uint32_t host, uint16_t port, uint32_t connectID)
{
    // Attempts that have finished or run out must not count against the newcomer.
    TrackAttempts(GetTime());
    unsigned pending = 0;
    for (size_t i = 0; i < m_Host->peerCount; ++i)
    {
        const ENetPeer& enetPeer = m_Host->peers[i];
        if (enetPeer.state == ENET_PEER_STATE_DISCONNECTED || enetPeer.address.host != host)
            continue;
        // A connect sent again: ENet knows it already.
        if (enetPeer.address.port == port && enetPeer.connectID == connectID)
            return true;
        // Without a remote, a connect ENet took and the kit has not heard of counts; one going
        // away does not.
        const auto* remote = static_cast<const Remote*>(enetPeer.data);
        // A connection that is made, or that this peer opened, does not count. Three unfinished
        // ones let a fourth through; the fifth is refused while those four last.
        pending += remote ? !remote->initiator && remote->state != Remote::kConnected
                          : enetPeer.state <= ENET_PEER_STATE_CONNECTED;
    }
    const SystemAddress from(host, port);
    if (pending >= kPendingHandshakesPerAddress)
    {
        NETKIT_HOSTILE(host, "Refused a connection attempt from %s: %u from its address are under way.",
                       from.ToString().c_str(), pending);
        return false;
    }
    if (m_Attempts.size() >= kAttemptRoom)
        DropOldestAttempt("Dropped a connection attempt from %s, not finished, for a newer one.");
    // ENet fills in the peer only after the hook returns, so there is nothing to record yet; the
    // next TrackAttempts looks for it.
    m_AttemptsArrived = true;
    return true;
}

// Keeps m_Attempts in step with ENet's peers that are halfway through a connect. New ones go to
// the back, so the front is the oldest, on which the time check and DropOldestAttempt rely.
void Peer::TrackAttempts(Time now)
{
    m_Attempts.erase(std::remove_if(m_Attempts.begin(), m_Attempts.end(),
                                    [](const Attempt& attempt) {
                                        // The attempt is over when its ENet peer has moved on, or
                                        // when the connect ID shows that the same peer now serves
                                        // another one.
                                        return attempt.peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
                                               attempt.peer->connectID != attempt.connectID;
                                    }),
                     m_Attempts.end());
    // Looks through ENet's peers only when a connect was let in since the last time, and not on
    // each pass.
    if (m_AttemptsArrived)
    {
        m_AttemptsArrived = false;
        for (size_t i = 0; i < m_Host->peerCount; ++i)
        {
            ENetPeer* enetPeer = &m_Host->peers[i];
            if (enetPeer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT &&
                std::none_of(m_Attempts.begin(), m_Attempts.end(),
                             [&](const Attempt& attempt) { return attempt.peer == enetPeer; }))
                m_Attempts.push_back({enetPeer, enetPeer->connectID, now});
        }
    }
    while (!m_Attempts.empty() && now - m_Attempts.front().since >= kSilentDeadlineMs)
        DropOldestAttempt("Dropped a connection attempt from %s, not finished within 1.5 s.");
}

// Needs at least one attempt. No Remote has to go with it, because ENet has not reported a connect
// in this state. The format takes one string, the address.
void Peer::DropOldestAttempt(const char* format)
{
    ENetPeer* enetPeer = m_Attempts.front().peer;
    m_Attempts.erase(m_Attempts.begin());
    NETKIT_HOSTILE(enetPeer->address.host, format, AddressOf(enetPeer->address).ToString().c_str());
    // Frees the ENet peer at once and sends nothing to the other side.
    enet_peer_reset(enetPeer);
}

// Ends connections that have gone silent and handshakes past their deadline. It walks backwards
// because DropRemote erases the entry at hand, which moves only those already visited.
void Peer::CheckDeadlines(Time now)
{
    for (size_t i = m_Remotes.size(); i-- > 0;)
    {
        Remote& remote = *m_Remotes[i];
        if (remote.state == Remote::kConnected && !remote.refused)
        {
            // ENet notices silence only when a resend's doubling timer runs out, which can be
            // nearly twice the time-out. A live idle remote answers ENet's pings, so only a
            // silence of two ping intervals or more says it is gone.
            const Time silence = std::max<Time>(remote.timeoutMs, 2 * ENET_PEER_PING_INTERVAL);
            // With a time-out of 300 ms the limit is 1000, two of ENet's 500 ms ping intervals.
            // ENET_TIME_DIFFERENCE copes with the wrap of ENet's 32-bit clock.
            if (ENET_TIME_DIFFERENCE(enet_time_get(), remote.peer->lastReceiveTime) < silence)
                continue;
            // Queued first, as the event takes its address and GUID from the remote that
            // DropRemote destroys.
            DeliverEvent(remote, ID_CONNECTION_LOST);
            enet_peer_reset(remote.peer);
            DropRemote(remote);
            continue;
        }
        // Left from here are handshakes that ran out of time. Refused ones wait for ENet to finish
        // their disconnection, so that the refusal can still arrive.
        if (remote.state == Remote::kConnected || remote.refused || now < remote.deadline)
            continue;
        if (remote.initiator)
            DeliverEvent(remote, ID_CONNECTION_ATTEMPT_FAILED);
        enet_peer_reset(remote.peer);
        DropRemote(remote);
    }
}

// Passes kit messages on, and takes application data only from a made connection. That data is
// opened if sealed, checked for a forged event, put into the local clock and queued.
void Peer::HandleReceive(ENetPeer* enetPeer, uint8_t channel, const uint8_t* data, size_t length)
{
    auto* remote = static_cast<Remote*>(enetPeer->data);
    if (!remote)
        return;
    if (channel == kKitChannel)
    {
        HandleKitMessage(*remote, data, length);
        return;
    }
    if (remote->state != Remote::kConnected)
    {
        NETKIT_HOSTILE(remote->address.binaryAddress,
                       "Dropped a packet from %s that came before its connection was made.",
                       remote->address.ToString().c_str());
        return;
    }
    std::vector<uint8_t> plain;
    if (remote->secure)
    {
        const SecureChannel::Opened opened = remote->channel.Open(channel, data, length, plain);
        if (opened == SecureChannel::kRepeated)
        {
            NETKIT_HOSTILE(remote->address.binaryAddress,
                           "Dropped a sealed packet from %s that had come already; someone may have sent it again.",
                           remote->address.ToString().c_str());
            return;
        }
        if (opened != SecureChannel::kOpenedOk)
        {
            NETKIT_HOSTILE(remote->address.binaryAddress,
                           "A packet from %s failed its integrity check and was dropped.",
                           remote->address.ToString().c_str());
            // The owner learns of the damage, but the connection goes on.
            DeliverEvent(*remote, ID_MODIFIED_PACKET);
            return;
        }
    }
    else
    {
        plain.assign(data, data + length);
    }
    if (plain.empty())
    {
        NETKIT_HOSTILE(remote->address.binaryAddress, "Dropped an empty packet from %s.",
                       remote->address.ToString().c_str());
        return;
    }
    // Connection events are the kit's own word about a peer: a remote sending one would make its
    // receiver think a connection was made, refused or lost.
    const uint8_t id = plain[0] == ID_TIMESTAMP && plain.size() > 9 ? plain[9] : plain[0];
    // Covers 14 to 23 and 26. The byte behind a timestamp is checked too, so 27, eight bytes of
    // time and then 20 is dropped just like a bare 20.
    if ((id >= ID_CONNECTION_REQUEST_ACCEPTED && id <= ID_INVALID_PASSWORD) || id == ID_MODIFIED_PACKET)
    {
        NETKIT_HOSTILE(remote->address.binaryAddress, "Dropped a packet from %s that posed as the kit's own event %u.",
                       remote->address.ToString().c_str(), unsigned(id));
        return;
    }
    // A timestamp arrives in the sender's clock; the receiver reads it in its own.
    if (plain[0] == ID_TIMESTAMP && plain.size() >= 9)
        KitWire::PutTime(plain.data() + 1, Time(int64_t(KitWire::ReadTime(plain.data() + 1)) - remote->clockOffset));
    // ENet counts a packet as waiting until the kit takes it; the kit hands it on at once, so it
    // counts it again until the owner has read it, which keeps ENet's bound over both.
    Deliver(remote->address, remote->guid, plain.data(), plain.size())->m_Connection = remote->connection;
    // The opened size, because TakeIncoming subtracts the same packet's length; adding the sealed
    // size would leave a remainder that grows with each packet.
    enetPeer->totalWaitingData += plain.size();
}

// The conditions below are the handshake's state machine: they let a message through only from the
// right side and at its step. Anything else falls through unhandled and is dropped, and a
// handshake that gets no further ends at its deadline.
void Peer::HandleKitMessage(Remote& remote, const uint8_t* data, size_t length)
{
    BitStream message(data, length);
    uint8_t kind = 0;
    message.Read(kind);
    const bool connected = remote.state == Remote::kConnected;
    bool handled = false;
    if (kind == KitWire::kHello && !remote.initiator && !remote.helloDone)
        handled = HandleHello(remote, message);
    else if (kind == KitWire::kChallenge && remote.initiator && !remote.challengeDone)
        handled = HandleChallenge(remote, message);
    else if (kind == KitWire::kAuth && !remote.initiator && remote.helloDone && !connected)
        handled = HandleAuth(remote, message);
    else if (kind == KitWire::kAccept && remote.initiator && remote.challengeDone && !connected)
        handled = HandleAccept(remote);
    else if (kind == KitWire::kRefuse && remote.initiator && !connected)
        handled = HandleRefusal(remote, message);
    else if ((kind == KitWire::kPing || kind == KitWire::kPong) && connected)
        handled = HandleKitPing(remote, message, kind == KitWire::kPong);
    else if (kind == KitWire::kBye && connected)
        handled = HandleBye(remote, message);
    // HandleRefusal has destroyed the remote when it returns true, so from here on it may be used
    // only if nothing was handled.
    if (!handled)
        NETKIT_HOSTILE(remote.address.binaryAddress, "Dropped a malformed connection message (kind %u) from %s.",
                       unsigned(kind), remote.address.ToString().c_str());
}

// The acceptor's first step: turns away a duplicate or a newcomer without a slot, else settles
// encryption and time-out and answers with the challenge.
bool Peer::HandleHello(Remote& remote, BitStream& message)
{
    KitWire::Hello hello;
    if (!KitWire::Read(message, hello))
        return false;
    // Set before anything can fail, so a remote gets one hello and cannot extend its deadline by
    // sending more.
    remote.helloDone = true;
    remote.deadline = GetTime() + kHandshakeTimeMs;
    remote.guid = NetGUID(hello.guid);
    for (const auto& other : m_Remotes)
    {
        // Either match is enough: the same peer may come back from another port, where only its
        // GUID gives it away.
        if (other.get() != &remote && other->state == Remote::kConnected &&
            (other->address == remote.address || other->guid == remote.guid))
        {
            Refuse(remote, ID_ALREADY_CONNECTED);
            return true;
        }
    }
    if (!Accepting())
    {
        Refuse(remote, ID_NO_FREE_INCOMING_CONNECTIONS);
        return true;
    }
    // Encrypted as soon as either side wants it, or when this peer expects a password.
    remote.secure = m_Security || !m_IncomingPassword.empty() || hello.wantsSecurity;
    // The keys are derived even for a connection in clear, because its goodbye is sealed all the
    // same.
    if (!remote.channel.DeriveAsServer(hello.publicKey))
        return false;
    // The acceptor has the last word: a silent remote asking for days would hold its slot.
    remote.timeoutMs = std::min<Time>(hello.timeoutMs, kDefaultTimeoutMs);
    KitWire::Challenge challenge;
    challenge.guid = m_Guid.g;
    challenge.secure = remote.secure;
    memcpy(challenge.publicKey, remote.channel.PublicKey(), KitWire::kPublicKeyBytes);
    challenge.seenAs = remote.address;
    // One reading serves both ends: the initiator works out its clock offset from it, and
    // HandleAuth measures the round trip from it.
    challenge.clock = remote.handshakeSentAt = GetTime();
    BitStream out;
    KitWire::Write(out, challenge);
    SendKit(remote, out);
    return true;
}

namespace
{
// Half the round trip is the best guess of when the other side read its clock.
int64_t ClockOffset(Time remoteClock, Time sentAt, Time now)
{
    // Sent at 1000 and answered at 1100 with a remote clock of 5050, the offset is 5050 - 1050 =
    // 4000. A packet the remote stamped 6000 then reads as 2000 here. Signed, since either clock
    // may be ahead.
    return int64_t(remoteClock) - int64_t(sentAt + (now - sentAt) / 2);
}
}  // namespace

// The initiator's second step: takes over what the acceptor settled, measures round trip and clock
// offset, and answers with the auth, which carries the password.
bool Peer::HandleChallenge(Remote& remote, BitStream& message)
{
    KitWire::Challenge challenge;
    if (!KitWire::Read(message, challenge))
        return false;
    // A peer that asked for encryption never sends its password in clear.
    if ((remote.wantsSecurity && !challenge.secure) || !remote.channel.DeriveAsClient(challenge.publicKey))
        return false;
    const Time now = GetTime();
    remote.challengeDone = true;
    remote.secure = challenge.secure;
    remote.guid = NetGUID(challenge.guid);
    remote.externalID = challenge.seenAs;
    remote.lastPing = int(now - remote.handshakeSentAt);
    remote.clockOffset = ClockOffset(challenge.clock, remote.handshakeSentAt, now);

    KitWire::Auth auth;
    auth.clock = now;
    auth.seenAs = remote.address;
    auth.password = remote.password;
    BitStream body;
    KitWire::Write(body, auth);
    BitStream out;
    // The kind stays outside the sealed body, since HandleKitMessage has to read it before
    // anything is opened.
    out.Write(uint8_t(KitWire::kAuth));
    if (remote.secure)
    {
        const std::vector<uint8_t> sealed = remote.channel.Seal(kKitChannel, body.GetData(), body.GetNumberOfBytesUsed());
        out.WriteBytes(sealed.data(), sealed.size());
    }
    else
    {
        out.Write(body);
    }
    SendKit(remote, out);
    return true;
}

// The acceptor's last step: checks the password and makes the connection. A body that does not
// open or parse is dropped without an answer, while a wrong password is answered with a refusal.
bool Peer::HandleAuth(Remote& remote, BitStream& message)
{
    const size_t bodyBytes = message.GetNumberOfUnreadBits() / 8;
    const uint8_t* body = message.GetData() + message.GetReadOffset() / 8;
    // For a connection in clear this copy is the message itself; for a secure one Open replaces
    // it.
    std::vector<uint8_t> plain(body, body + bodyBytes);
    if (remote.secure && remote.channel.Open(kKitChannel, body, bodyBytes, plain) != SecureChannel::kOpenedOk)
        return false;
    BitStream in(plain.data(), plain.size());
    KitWire::Auth auth;
    if (!KitWire::Read(in, auth))
        return false;
    // sodium_memcmp needs equal lengths, so the sizes are compared first. Its time does not depend
    // on where the bytes differ, which keeps a caller from guessing the password piece by piece.
    // Without an incoming password only an empty one matches.
    const bool passwordMatches = auth.password.size() == m_IncomingPassword.size() &&
                                 sodium_memcmp(auth.password.data(), m_IncomingPassword.data(), auth.password.size()) == 0;
    if (!passwordMatches)
    {
        Refuse(remote, ID_INVALID_PASSWORD);
        return true;
    }
    const Time now = GetTime();
    remote.externalID = auth.seenAs;
    remote.lastPing = int(now - remote.handshakeSentAt);
    remote.clockOffset = ClockOffset(auth.clock, remote.handshakeSentAt, now);
    remote.state = Remote::kConnected;
    // The agreed time-out takes over from ENet's default.
    enet_peer_timeout(remote.peer, 0, enet_uint32(remote.timeoutMs), enet_uint32(remote.timeoutMs));
    BitStream accept;
    accept.Write(uint8_t(KitWire::kAccept));
    SendKit(remote, accept);
    DeliverEvent(remote, ID_NEW_INCOMING_CONNECTION);
    return true;
}

// The initiator's last step. The password has done its work in the auth and is not kept for the
// life of the connection.
bool Peer::HandleAccept(Remote& remote)
{
    remote.state = Remote::kConnected;
    remote.password.clear();
    enet_peer_timeout(remote.peer, 0, enet_uint32(remote.timeoutMs), enet_uint32(remote.timeoutMs));
    DeliverEvent(remote, ID_CONNECTION_REQUEST_ACCEPTED);
    return true;
}

// The reason in the message is itself the event's identifier, so the owner reads a wrong password,
// for instance, as 23.
bool Peer::HandleRefusal(Remote& remote, BitStream& message)
{
    MessageID reason;
    if (!KitWire::ReadRefusal(message, reason))
        return false;
    DeliverEvent(remote, reason);
    // Gone at once, so that its slot is free for the next attempt.
    enet_peer_disconnect(remote.peer, kReasonRefused);
    // This also clears the ENet peer's data, so the disconnection just begun raises no failed
    // attempt on top of the refusal.
    DropRemote(remote);
    return true;
}

bool Peer::HandleKitPing(Remote& remote, BitStream& message, bool isReply)
{
    KitWire::ClockPing ping;
    const Time now = GetTime();
    if (!KitWire::Read(message, ping, isReply) || ping.echoed > now)
        return false;
    if (!isReply)
    {
        // Repeats the sender's time and adds this peer's clock, so the sender needs no record of
        // its pings.
        BitStream pong;
        pong.Write(uint8_t(KitWire::kPong));
        pong.Write(uint64_t(ping.echoed));
        pong.Write(uint64_t(now));
        SendKit(remote, pong);
        return true;
    }
    // In a pong the echoed time is this peer's own clock from when the ping left, so the
    // difference is the round trip.
    remote.lastPing = int(now - ping.echoed);
    remote.clockOffset = ClockOffset(ping.clock, ping.echoed, now);
    return true;
}

// A sealed empty body shows that the goodbye comes from the holder of the connection's keys. It
// ends nothing yet, but lets MayReachENet pass the disconnection that follows.
bool Peer::HandleBye(Remote& remote, BitStream& message)
{
    const size_t bodyBytes = message.GetNumberOfUnreadBits() / 8;
    std::vector<uint8_t> plain;
    if (remote.channel.Open(kKitChannel, message.GetData() + message.GetReadOffset() / 8, bodyBytes, plain) !=
            SecureChannel::kOpenedOk ||
        !plain.empty())
        return false;
    remote.leaving = true;
    return true;
}

// Sealed whether or not the connection is encrypted, as HandleBye opens it in both cases.
void Peer::SayGoodbye(Remote& remote)
{
    BitStream bye;
    bye.Write(uint8_t(KitWire::kBye));
    const std::vector<uint8_t> sealed = remote.channel.Seal(kKitChannel, nullptr, 0);
    bye.WriteBytes(sealed.data(), sealed.size());
    SendKit(remote, bye);
    // ENet holds the disconnect back until what is queued has gone out, so earlier messages and
    // the goodbye come first; a disconnect that overtook it would be dropped at the other end.
    enet_peer_disconnect_later(remote.peer, kReasonClosed);
}

namespace
{
// Writes the agreed values over those in the datagram before ENet reads them. The command stays in
// place, so the others in the same datagram still take effect.
void PinLimits(const ENetPeer& enetPeer, uint8_t* command, uint8_t number)
{
    // What the connect agreed. A peer of the kit never changes it (its host has no bandwidth
    // limit), and anyone could send the command from the remote's address.
    bool changed = false;
    // Handles one 32-bit field in network order. If 0 was agreed and the datagram says 1000, it
    // becomes 0 again and changed is set. Copied bytewise, since a command need not be aligned.
    auto pin = [&](size_t offset, uint32_t agreed) {
        const uint32_t wire = ENET_HOST_TO_NET_32(agreed);
        changed |= memcmp(command + offset, &wire, sizeof(wire)) != 0;
        memcpy(command + offset, &wire, sizeof(wire));
    };
    if (number == ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT)
    {
        pin(offsetof(ENetProtocolBandwidthLimit, incomingBandwidth), enetPeer.incomingBandwidth);
        pin(offsetof(ENetProtocolBandwidthLimit, outgoingBandwidth), enetPeer.outgoingBandwidth);
    }
    else
    {
        pin(offsetof(ENetProtocolThrottleConfigure, packetThrottleInterval), enetPeer.packetThrottleInterval);
        pin(offsetof(ENetProtocolThrottleConfigure, packetThrottleAcceleration), enetPeer.packetThrottleAcceleration);
        pin(offsetof(ENetProtocolThrottleConfigure, packetThrottleDeceleration), enetPeer.packetThrottleDeceleration);
    }
    if (changed)
        NETKIT_HOSTILE(enetPeer.address.host,
                       "Kept the bandwidth and throttle of %s that a datagram from its address would change; someone "
                       "else may have sent it.",
                       AddressOf(enetPeer.address).ToString().c_str());
}
}  // namespace

// Filters what ENet would believe from a sender's address alone: a disconnection without a goodbye
// is held back, and changed limits are pinned. Only made connections are guarded; handshakes may
// be broken off freely.
bool Peer::MayReachENet(ENetHost* host, uint8_t* data, size_t length)
{
    if (length < sizeof(enet_uint16))
        return true;
    const uint16_t word = uint16_t(data[0] << 8 | data[1]);
    // Without its flags, 0x8003 names peer 3.
    const uint16_t peerID = word & ENET_PROTOCOL_MAXIMUM_PEER_ID;
    // Whatever ENet refuses by itself (no such peer, another address, a compressed body) goes on.
    if (peerID >= host->peerCount || (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED))
        return true;
    ENetPeer* enetPeer = &host->peers[peerID];
    const auto* remote = static_cast<const Remote*>(enetPeer->data);
    if (!remote || remote->state != Remote::kConnected || remote->leaving ||
        enetPeer->address.host != host->receivedAddress.host || enetPeer->address.port != host->receivedAddress.port)
        return true;
    bool mayReach = true;
    ForEachENetCommand(data, length, [&](ENetProtocol& command, uint8_t number) {
        if (number == ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT || number == ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE)
            PinLimits(*enetPeer, reinterpret_cast<uint8_t*>(&command), number);
        if (number != ENET_PROTOCOL_COMMAND_DISCONNECT)
            return true;
        NETKIT_HOSTILE(remote->address.binaryAddress,
                       "Dropped a disconnection for %s that came without its goodbye; someone else may have sent it.",
                       remote->address.ToString().c_str());
        // The whole datagram is dropped, along with any other commands in it.
        mayReach = false;
        return false;
    });
    return mayReach;
}

// Two limits apply: accepted connections against m_MaxIncoming, and those in both directions
// against m_MaxConnections. With limits of 4 and 8, 3 accepted and 5 outgoing leave no room,
// although 3 is below 4.
bool Peer::Accepting() const
{
    unsigned connected = 0;
    for (const auto& remote : m_Remotes)
        connected += remote->state == Remote::kConnected;
    return CountIncoming() < m_MaxIncoming && connected < m_MaxConnections;
}

// Leaves the remote in the list: the refusal has to go out before the disconnect, and
// HandleDisconnect removes the remote when ENet is done.
void Peer::Refuse(Remote& remote, MessageID reason)
{
    BitStream refusal;
    refusal.Write(uint8_t(KitWire::kRefuse));
    refusal.Write(uint8_t(reason));
    SendKit(remote, refusal);
    remote.refused = true;
    enet_peer_disconnect_later(remote.peer, kReasonRefused);
}

void Peer::SendKit(Remote& remote, const BitStream& message)
{
    ENetPacket* packet = enet_packet_create(message.GetData(), message.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
    // ENet takes the packet over only when the send succeeds; after a failure it is still ours to
    // destroy.
    if (enet_peer_send(remote.peer, kKitChannel, packet) != 0)
        enet_packet_destroy(packet);
}

// Queues a copy of the data and wakes WaitForPacket. The caller holds the mutex, and may use the
// returned packet only as long as it does, because the owner can take and delete it afterwards.
Packet* Peer::Deliver(const SystemAddress& from, const NetGUID& guid, const uint8_t* data, size_t length)
{
    auto* packet = new Packet;
    packet->systemAddress = from;
    packet->guid = guid;
    packet->m_Bytes.assign(data, data + length);
    // Points into the packet's own bytes, which must not be resized from here on.
    packet->data = packet->m_Bytes.data();
    packet->length = uint32_t(length);
    packet->bitSize = uint32_t(length * 8);
    m_Incoming.push_back(packet);
    m_IncomingReady.notify_one();
    return packet;
}

void Peer::DeliverEvent(const Remote& remote, MessageID id)
{
    const uint8_t byte = id;
    Deliver(remote.address, remote.guid, &byte, 1);
}

unsigned Peer::CountIncoming() const
{
    unsigned count = 0;
    for (const auto& remote : m_Remotes)
        count += !remote->initiator && remote->state == Remote::kConnected;
    return count;
}

// The pointer is good only while the mutex is held, as the network thread may drop the remote
// after that.
Peer::Remote* Peer::FindConnected(const SystemAddress& address) const
{
    for (const auto& remote : m_Remotes)
        if (remote->state == Remote::kConnected && remote->address == address)
            return remote.get();
    return nullptr;
}

// Also breaks off a handshake under way. The remote goes at once and the owner gets no event for
// it, since it asked for the end itself.
void Peer::CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification, unsigned char,
                           PacketPriority)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (size_t i = m_Remotes.size(); i-- > 0;)
    {
        Remote& remote = *m_Remotes[i];
        if (remote.address != target)
            continue;
        // A reset sends nothing, so without the notification the other side notices only by its
        // time-out.
        if (sendDisconnectionNotification && remote.state == Remote::kConnected)
            SayGoodbye(remote);
        else
            enet_peer_reset(remote.peer);
        DropRemote(remote);
    }
}

bool Peer::IsConnected(const SystemAddress& target, bool includeInProgress, bool) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& remote : m_Remotes)
        if (remote->address == target && !remote->refused &&
            (remote->state == Remote::kConnected || includeInProgress))
            return true;
    return false;
}

bool Peer::IsOutgoingConnection(const SystemAddress& target) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Remote* remote = FindConnected(target);
    return remote && remote->initiator;
}

// For plug-ins, which report their results as packets. It takes the mutex, so code already holding
// it calls Deliver. The packet passes the plug-ins' OnReceive like one from the network.
void Peer::DeliverToOwner(const SystemAddress& from, const NetGUID& guid, const uint8_t* data, size_t length)
{
    if (!data || length == 0)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    Deliver(from, guid, data, length);
}

unsigned short Peer::NumberOfConnections() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    unsigned short count = 0;
    for (const auto& remote : m_Remotes)
        count += remote->state == Remote::kConnected;
    return count;
}

unsigned short Peer::GetMaximumNumberOfPeers() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MaxConnections;
}

void Peer::SetMaximumIncomingConnections(unsigned short count)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Read when a hello comes in, so a lower count closes no connection already made.
    m_MaxIncoming = count;
}

unsigned short Peer::GetMaximumIncomingConnections() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MaxIncoming;
}

void Peer::SetIncomingPassword(const char* passwordData, int passwordDataLength)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // HandleAuth compares with the password set at that moment; connections already made are not
    // asked again.
    if (!passwordData || passwordDataLength <= 0)
        m_IncomingPassword.clear();
    else
        m_IncomingPassword.assign(passwordData, std::min(size_t(passwordDataLength), KitWire::kMaxPasswordBytes));
}

std::string Peer::GetIncomingPassword() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_IncomingPassword;
}

void Peer::InitializeSecurity()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Concerns handshakes from here on; a connection keeps the encryption it was made with.
    m_Security = true;
}

void Peer::DisableSecurity()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Security = false;
}

void Peer::SetOccasionalPing(bool doPing)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_OccasionalPing = doPing;
}

int Peer::GetLastPing(const SystemAddress& target) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Remote* remote = FindConnected(target);
    return remote ? remote->lastPing : -1;
}

SystemAddress Peer::GetInternalID() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The host part is 0 when the peer is bound to every local address.
    return m_Host ? AddressOf(m_Host->address) : UNASSIGNED_SYSTEM_ADDRESS;
}

// The address at which a remote saw this peer, as told in the handshake. An unassigned target
// takes the first connected remote's word.
SystemAddress Peer::GetExternalID(const SystemAddress& target) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& remote : m_Remotes)
        if (remote->state == Remote::kConnected && (target.IsUnassigned() || remote->address == target))
            return remote->externalID;
    return UNASSIGNED_SYSTEM_ADDRESS;
}

NetGUID Peer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    // An unassigned address stands for this peer. Its GUID is fixed at construction, so it is read
    // without the lock.
    if (address.IsUnassigned())
        return m_Guid;
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Remote* remote = FindConnected(address);
    return remote ? remote->guid : UNASSIGNED_NET_GUID;
}

SystemAddress Peer::GetSystemAddressFromGuid(const NetGUID& guid) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& remote : m_Remotes)
        if (remote->state == Remote::kConnected && remote->guid == guid)
            return remote->address;
    return UNASSIGNED_SYSTEM_ADDRESS;
}

bool Peer::Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability, char orderingChannel,
                const SystemAddress& target, bool broadcast)
{
    return stream && Send(stream->GetData(), stream->GetNumberOfBytesUsed(), priority, reliability, orderingChannel,
                          target, broadcast);
}

// Priority and ordering channel have no effect here. The reliable kinds share one ENet channel,
// and so one order among them.
bool Peer::Send(const uint8_t* data, size_t length, PacketPriority, PacketReliability reliability, char,
                const SystemAddress& target, bool broadcast)
{
    if (!data || length == 0)
        return false;
    // Startup gives ENet the same limit plus the seal's overhead, so a longer message would not be
    // taken by another peer of the kit.
    if (length > kMaxMessageBytes)
    {
        NETKIT_ERROR("A message holds at most %zu bytes; one of %zu was not sent.", kMaxMessageBytes, length);
        return false;
    }
    uint8_t channel = kReliableChannel;
    uint32_t flags = ENET_PACKET_FLAG_RELIABLE;
    // Without flags ENet drops an unreliable packet that comes after a newer one; marked
    // unsequenced, it is delivered in whatever order it comes.
    if (reliability == UNRELIABLE_SEQUENCED)
        channel = kUnreliableChannel, flags = 0;
    else if (reliability == UNRELIABLE)
        channel = kUnreliableChannel, flags = ENET_PACKET_FLAG_UNSEQUENCED;
    std::lock_guard<std::mutex> lock(m_Mutex);
    bool sent = false;
    for (const auto& remote : m_Remotes)
    {
        // In a broadcast the target is the one left out: with A, B and C connected and target B, A
        // and C get the message. Otherwise the target is the only one to get it.
        if (remote->state != Remote::kConnected || (broadcast ? remote->address == target : remote->address != target))
            continue;
        SendSealed(*remote, channel, data, length, flags);
        sent = true;
        if (!broadcast)
            break;
    }
    // A broadcast with nobody to hear it counts as sent; a message to one target fails when that
    // target is not connected.
    return sent || broadcast;
}

void Peer::SendSealed(Remote& remote, uint8_t channel, const uint8_t* data, size_t length, uint32_t flags)
{
    ENetPacket* packet;
    if (remote.secure)
    {
        // Sealed anew for each remote, as each has its own channel keys. ENet copies the bytes, so
        // the vector may go.
        const std::vector<uint8_t> sealed = remote.channel.Seal(channel, data, length);
        packet = enet_packet_create(sealed.data(), sealed.size(), flags);
    }
    else
    {
        packet = enet_packet_create(data, length, flags);
    }
    if (enet_peer_send(remote.peer, channel, packet) != 0)
        enet_packet_destroy(packet);
}

// Returns at once when a packet is already queued, and false when the time runs out. True does not
// promise the owner a packet, since a plug-in may take it or it may be a call that Receive
// handles.
bool Peer::WaitForPacket(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_IncomingReady.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [this] { return m_IncomingRead < m_Incoming.size(); });
}

// Moves the next packet from the queue to the caller, who owns it from then on, or returns null.
Packet* Peer::TakeIncoming()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_IncomingRead == m_Incoming.size())
        return nullptr;
    Packet* packet = m_Incoming[m_IncomingRead++];
    // Events and raw datagrams carry no connection; for a remote that is gone the cell is there
    // but holds null.
    if (packet->m_Connection && *packet->m_Connection)
    {
        ENetPeer* enetPeer = *packet->m_Connection;
        // Limited to what is counted, so that the unsigned total cannot wrap below zero.
        enetPeer->totalWaitingData -= std::min<size_t>(enetPeer->totalWaitingData, packet->length);
    }
    // Reading moves an index and erases nothing, which keeps the order without shifting entries;
    // the list is cleared once all of it is read.
    if (m_IncomingRead == m_Incoming.size())
    {
        m_Incoming.clear();
        m_IncomingRead = 0;
    }
    return packet;
}

// Updates the plug-ins, then offers them each packet. Their timers therefore run only as often as
// the owner calls this. It runs without the mutex, so a plug-in may call Send or DeliverToOwner.
Packet* Peer::ReceiveIgnoreRPC()
{
    // An Update must not attach or detach a plug-in, which would invalidate this loop's iterator.
    for (PluginInterface* plugin : m_Plugins)
        plugin->Update();
    while (Packet* packet = TakeIncoming())
    {
        bool consumed = false;
        // The first plug-in to return true takes the packet; later ones do not see it, and it is
        // deleted below, so a plug-in must not keep a pointer to it.
        for (size_t i = 0; i < m_Plugins.size() && !consumed; ++i)
            consumed = m_Plugins[i]->OnReceive(*packet);
        // A NAT datagram nobody waits for is of no use to the application.
        if (!consumed && packet->data[0] != ID_NAT_PUNCH && packet->data[0] != ID_NAT_PROBE)
            return packet;
        DeallocatePacket(packet);
    }
    return nullptr;
}

namespace
{
bool IsRPCPacket(const Packet& packet)
{
    // With a timestamp the identifier follows the marker and eight bytes of time, at index 9.
    return (packet.length > 0 && packet.data[0] == ID_RPC) ||
           (packet.length > 9 && packet.data[0] == ID_TIMESTAMP && packet.data[9] == ID_RPC);
}
}  // namespace

// Runs remote calls on the caller's thread as it meets them, in the order they came, and returns
// the first other packet.
Packet* Peer::Receive()
{
    while (Packet* packet = ReceiveIgnoreRPC())
    {
        if (!IsRPCPacket(*packet))
            return packet;
        // A null result means the call went through; otherwise it is the error text to report.
        if (const char* error = HandleRPCPacket(packet->data, int(packet->length), packet->systemAddress))
            HostileLog().Report(packet->systemAddress.binaryAddress, RPCErrorReason(), error);
        DeallocatePacket(packet);
    }
    return nullptr;
}

void Peer::DeallocatePacket(Packet* packet)
{
    delete packet;
}

// Asks an address without connecting to it. The answer arrives as a pong packet holding the time
// sent here, from which the owner can work out the round trip.
void Peer::Ping(const char* host, unsigned short remotePort, bool onlyReplyOnAcceptingConnections, unsigned)
{
    SystemAddress target;
    if (!host || !target.FromString(host))
    {
        NETKIT_ERROR("Cannot ping \"%s\": not an IPv4 address.", host ? host : "");
        return;
    }
    target.port = remotePort;
    KitWire::Unconnected ping;
    ping.onlyWhenAccepting = onlyReplyOnAcceptingConnections;
    ping.value = GetTime();
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Pinging a target again replaces its entry, so the time allowed for an answer starts anew;
    // entries past their 10 s go as well.
    m_PingTargets.erase(std::remove_if(m_PingTargets.begin(), m_PingTargets.end(),
                                       [&](const PingTarget& pinged) {
                                           return pinged.address == target ||
                                                  ping.value - pinged.sentAt > kPingAnswerMs;
                                       }),
                        m_PingTargets.end());
    // New entries are added at the back, so the first is the one pinged longest ago.
    if (m_PingTargets.size() >= kMaxPingTargets)
        m_PingTargets.erase(m_PingTargets.begin());
    m_PingTargets.push_back({target, ping.value});
    SendUnconnected(target, ping);
}

// Carries this peer's GUID, by which the receiving side labels the packet it delivers.
void Peer::SendNatDatagram(const SystemAddress& target, uint8_t kind)
{
    KitWire::Unconnected punch;
    punch.kind = kind;
    punch.value = m_Guid.g;
    std::lock_guard<std::mutex> lock(m_Mutex);
    SendUnconnected(target, punch);
}

void Peer::SendUnconnected(const SystemAddress& target, const KitWire::Unconnected& message)
{
    if (!m_Host)
        return;
    uint8_t datagram[KitWire::kUnconnectedPingBytes];
    KitWire::WriteUnconnected(message, datagram);
    ENetAddress address;
    address.host = target.binaryAddress;
    address.port = target.port;
    ENetBuffer buffer;
    buffer.data = datagram;
    buffer.dataLength = sizeof(datagram);
    // Goes out through ENet's own socket, so it leaves from the port the connections use, and a
    // NAT mapping it opens serves them too.
    enet_socket_send(m_Host->socket, &address, &buffer, 1);
}

// ENet calls this for each datagram it receives: 0 lets it process the datagram, 1 says it has
// been dealt with.
int Peer::Intercept(ENetHost* host, ENetEvent*)
{
    Peer* self = s_ServicingPeer;
    if (!self)
        return 0;
    return self->InterceptDatagram(host->receivedData, host->receivedDataLength, host->receivedAddress.host,
                                   host->receivedAddress.port);
}

// Runs inside enet_host_service with the mutex held, so it uses Deliver and SendUnconnected, which
// take no lock; Send or DeliverToOwner would lock the mutex a second time.
int Peer::InterceptDatagram(uint8_t* data, size_t length, uint32_t host, uint16_t port)
{
    if (!KitWire::IsRawDatagram(data, length))
    {
        uint32_t connectID = 0;
        if (IsConnectDatagram(data, length, connectID))
            return MayConnect(host, port, connectID) ? 0 : 1;
        return MayReachENet(m_Host, data, length) ? 0 : 1;
    }
    const SystemAddress from(host, port);
    // The answer is never longer than the question, so a forged sender gains nothing by asking.
    KitWire::Unconnected message;
    if (!KitWire::ReadUnconnected(data, length, message))
    {
        NETKIT_HOSTILE(host, "Dropped a malformed unconnected datagram from %s.", from.ToString().c_str());
        return 1;
    }
    if (message.kind == KitWire::kUnconnectedPong)
    {
        // Only the pinged address and port answer: whoever else does would be joined as if it had.
        const auto pinged = std::find_if(m_PingTargets.begin(), m_PingTargets.end(),
                                         [&](const PingTarget& target) { return target.address == from; });
        if (pinged == m_PingTargets.end())
        {
            NETKIT_HOSTILE(host, "Dropped a pong from %s, which this peer did not ping.", from.ToString().c_str());
            return 1;
        }
        const bool late = GetTime() - pinged->sentAt > kPingAnswerMs;
        // Taken off whether late or not, so one ping lets one pong through.
        m_PingTargets.erase(pinged);
        if (late)
        {
            NETKIT_HOSTILE(host, "Dropped a pong from %s that came more than %u s after its ping.",
                           from.ToString().c_str(), unsigned(kPingAnswerMs / 1000));
            return 1;
        }
        // The identifier and then the eight bytes of time that the ping carried.
        uint8_t pong[9] = {ID_PONG};
        KitWire::PutTime(pong + 1, message.value);
        Deliver(from, UNASSIGNED_NET_GUID, pong, sizeof(pong));
        return 1;
    }
    if (message.kind == KitWire::kUnconnectedPunch)
    {
        uint8_t punch[9] = {ID_NAT_PUNCH};
        KitWire::PutTime(punch + 1, message.value);
        Deliver(from, NetGUID(message.value), punch, sizeof(punch));
        return 1;
    }
    if (message.kind == KitWire::kUnconnectedProbe || message.kind == KitWire::kUnconnectedQuery)
    {
        // Ten bytes, with the kind in byte 1 and the sender's GUID from byte 2;
        // NatTypeDetectionClient checks this length and kind.
        uint8_t probe[10] = {ID_NAT_PROBE, message.kind};
        KitWire::PutTime(probe + 2, message.value);
        Deliver(from, NetGUID(message.value), probe, sizeof(probe));
        return 1;
    }
    // What is left is a ping. A full peer gives no answer to one that asks only for peers with
    // room.
    if (message.onlyWhenAccepting && !Accepting())
        return 1;
    // A copy, so the asker's time goes back unchanged.
    KitWire::Unconnected pong = message;
    pong.kind = KitWire::kUnconnectedPong;
    pong.onlyWhenAccepting = false;
    SendUnconnected(from, pong);
    return 1;
}
}  // namespace NetKit
