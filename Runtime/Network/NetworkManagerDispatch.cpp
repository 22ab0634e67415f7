// The manager's receive loop: what each message does, the handshake that makes a connection a
// player, the player list and the view-ID batch calls. A message is read only from a sender that
// may send it and only as far as it reaches; anything else is refused with one log line.

#include <algorithm>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/NatPunchthroughClient.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Kits/Net/RelayMessages.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkClock.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Messages.h"

namespace
{
// These three identifiers are the manager's own. A server sends 129 to admit a client, and it acts
// on 130 and 131 when they come from clients. 131 is looked for in two places: as a packet's own
// identifier in ProcessPacket, and as the inner identifier behind the proxy's header in
// ReceiveRelayed.
constexpr uint8_t kServerInitMessage = 129;
constexpr uint8_t kRemoveRPCsMessage = 130;
constexpr uint8_t kClientInitRequest = 131;
using NetKit::kMaxRelayedPasswordLength;
using NetKit::kProxiedClientInitRequest;
using NetKit::kProxyRelayHeader;
using NetKit::kProxyServerInit;
using NetKit::kRelayedMessage;
// What the proxy puts before a client's message: the identifier and the client's address.
constexpr size_t kRelayedHeaderBytes = 7;
// Both ends of the handshake compare this for equality, in HandleClientInit and in
// ReceiveServerInit, so raising it shuts out every peer that still sends the old number. The
// literal 1 written in messages to the proxy is a separate value and doesn't follow this constant.
constexpr int32_t kProtocolVersion = 1;
constexpr uint32_t kAllGroups = 0xFFFFFFFFu;
constexpr double kPingTimeoutSeconds = 5.0;
const char kReceiveViewIDBatch[] = "__RPCReceiveViewIDBatch";
}  // namespace

void NetworkManager::SendScriptMessageToAll(const MessageIdentifier& message)
{
    MessageData data;
    Orvun::SendMessageToAllActiveGameObjects(message, data);
}

void NetworkManager::SendScriptMessageToAll(const MessageIdentifier& message, int argument)
{
    MessageData data = MessageData::FromInt(argument);
    Orvun::SendMessageToAllActiveGameObjects(message, data);
}

// The text serves twice: as the reason the report is filed under and as the middle of the logged
// sentence, so callers phrase it to fit between "Refused" and "from". It returns nothing, which
// lets a handler refuse and leave in one return statement.
void NetworkManager::Refuse(const char* what)
{
    ReportHostile(what, std::string("Refused ") + what + " from " + m_Packet->systemAddress.ToString() + ".");
}

// The sender is taken from m_Packet, so this may run only while NetworkUpdate is dispatching a
// packet; outside that loop the pointer is null. NetworkUpdate flushes the log once per update.
void NetworkManager::ReportHostile(const std::string& reason, const std::string& line)
{
    m_HostileLog->Report(m_Packet->systemAddress.binaryAddress, reason, line);
}

// Sends whatever m_BitStream holds at that moment. The stream is shared by the whole manager, so a
// caller has to reset it and write its complete message before calling, with no other writer in
// between.
bool NetworkManager::SendToOne(const NetKit::SystemAddress& target)
{
    return m_Peer->Send(&m_BitStream, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, target, false);
}

// Wraps a single event byte in the header and client address that HandleClientInit also puts
// before a proxied client's initialisation. It overwrites m_BitStream, so it must not be called
// while another message is being built there.
void NetworkManager::SendRelayedEvent(const NetKit::SystemAddress& client, uint8_t event)
{
    m_BitStream.Reset();
    m_BitStream.Write(kProxyRelayHeader);
    client.Write(m_BitStream);
    m_BitStream.Write(event);
    SendToOne(m_ProxyAddress);
}

void NetworkManager::NetworkUpdate()
{
    // The flag is cleared before scripts are told, so the failure is reported once and not on each
    // later update. A handler that starts a new round of pings also keeps its own flag.
    if (m_PingingTargets && NetworkWallSeconds() - m_PingStartTime > kPingTimeoutSeconds)
    {
        m_PingingTargets = false;
        NetworkError("Unable to connect internally to NAT target(s), no response.");
        SendScriptMessageToAll(kOnFailedToConnectMessage, -5);
    }
    m_HostileLog->Flush();
    if (m_ConnectionTester)
        m_ConnectionTestStatus = m_ConnectionTester->Update();
    // One ping worker runs at a time and at most one is started per update; the other requests
    // wait in the queue. The entry is popped before it is handed over, so the queue no longer
    // refers to it.
    if (!m_PingQueue.empty() && !m_PingThread.IsRunning())
    {
        PingTime* next = m_PingQueue.front();
        m_PingQueue.pop_front();
        StartPingWorker(next);
    }
    // Both conditions are tested again before each packet, because handling one can run scripts,
    // and a script may pause the queue or shut the peer down.
    while (m_MessageQueueRunning && m_Peer->IsActive())
    {
        m_Packet = m_Peer->ReceiveIgnoreRPC();
        if (!m_Packet)
            break;
        // A timestamp marker and its 8 bytes come before the identifier of a stamped message.
        uint8_t id = m_Packet->data[0];
        // The marker fills index 0 and the timestamp indices 1 to 8, so the real identifier is at
        // index 9 and the packet needs at least 10 bytes. A stamped packet of 9 bytes keeps the
        // marker as its identifier and falls to the default case in ProcessPacket.
        if (id == NetKit::ID_TIMESTAMP && m_Packet->length > 9)
            id = m_Packet->data[9];
        // Only the manager registered as the global one passes packets to the master server
        // interface. For any other instance the pointer stays null and every packet goes to
        // ProcessPacket.
        MasterServerInterface* master = GetNetworkManagerIfExists() == this ? GetMasterServerInterfaceIfExists() : nullptr;
        if (master && m_Packet->systemAddress == master->GetMasterServerAddress())
            master->HandleMasterServerPacket(*m_Packet);
        else
            ProcessPacket(id);
        // Handlers hold references into the packet, such as its sender address, so it is released
        // only after dispatch returns. Nothing may keep such a reference longer; the null
        // assignment marks that no packet is current.
        m_Peer->DeallocatePacket(m_Packet);
        m_Packet = nullptr;
    }
    // Asked again after the loop, since a handler may have closed the peer while the messages were
    // being worked through. Running the pass last means it follows whatever the received messages
    // changed.
    if (m_Peer->IsActive())
        SendStatePass();
}

// Logs the text and gives scripts the code, which is the identifier of the message that caused the
// failure. It changes no connection state, so a caller that needs any reset must do that itself.
void NetworkManager::FailedToConnect(const std::string& error, int code)
{
    ErrorString(error);
    SendScriptMessageToAll(kOnFailedToConnectMessage, code);
}

// The identifier passed in has already been looked up behind a timestamp, but m_Packet still
// starts at the marker. A handler that parses the packet from its first byte therefore sees the
// marker on a stamped message.
void NetworkManager::ProcessPacket(uint8_t messageID)
{
    const NetKit::SystemAddress& sender = m_Packet->systemAddress;
    switch (messageID)
    {
    case NetKit::ID_RPC:
        // A null result means the call was handled; otherwise the text is the line to log, and the
        // peer supplies the reason it is filed under.
        if (const char* error = m_Peer->HandleRPCPacket(m_Packet->data, int(m_Packet->length), sender))
            ReportHostile(m_Peer->RPCErrorReason(), error);
        break;
    case NetKit::ID_CONNECTION_REQUEST_ACCEPTED:
        ConnectionAccepted();
        break;
    case NetKit::ID_CONNECTION_ATTEMPT_FAILED:
        FailedToConnect("The connection request to " + sender.ToString() +
                            " failed. Are you sure the server can be connected to?",
                        messageID);
        break;
    case NetKit::ID_ALREADY_CONNECTED:
        NetworkError("Failed to connect to " + sender.ToString() +
                     " because this system is already connected. This can occur when the network connection is "
                     "disconnected too quickly for the remote system to receive the disconnect notification, for "
                     "example when using Network.Disconnect(0).");
        SendScriptMessageToAll(kOnFailedToConnectMessage, messageID);
        break;
    case NetKit::ID_NEW_INCOMING_CONNECTION:
        // Tested before the role of this peer, because a connection from the tester shows that
        // this peer can be reached, whether or not it is a server. Its address is kept so that
        // HandleDisconnection can ignore the closing of the same connection later.
        if (IsConnectionTesterSender(sender))
        {
            m_ConnectBackAddress = sender;
            m_ConnectionTester->ReportConnectable();
            m_ConnectionTestStatus = m_ConnectionTester->GetStatus();
        }
        else if (m_PeerType == kServer)
        {
            // A connection alone makes no player. The record, the player ID and the view-ID
            // batches come only when HandleClientInit accepts the request that follows.
            NetworkInfo("New connection established (" + sender.ToString() + ")");
        }
        else
        {
            m_Peer->CloseConnection(sender, true);
            NetworkError("New incoming connection but not a server.");
        }
        break;
    case NetKit::ID_NO_FREE_INCOMING_CONNECTIONS:
        FailedToConnect("The system we attempted to connect to is not accepting new connections.", messageID);
        break;
    case NetKit::ID_DISCONNECTION_NOTIFICATION:
    case NetKit::ID_CONNECTION_LOST:
        HandleDisconnection(messageID);
        break;
    case NetKit::ID_RSA_PUBLIC_KEY_MISMATCH:
        FailedToConnect("We preset an RSA public key which does not match what the system we connected to is using.",
                        messageID);
        break;
    case NetKit::ID_CONNECTION_BANNED:
        FailedToConnect("We are banned from the system we attempted to connect to.", messageID);
        break;
    case NetKit::ID_INVALID_PASSWORD:
        // The proxy and the server refuse with the same identifier, so the sender decides the
        // wording. Scripts receive the same code either way.
        if (sender == m_ProxyAddress)
            FailedToConnect("The proxy server is using a password and has refused our connection because we did not "
                            "set it correctly.",
                            messageID);
        else
            FailedToConnect("The remote system is using a password and has refused our connection because we did "
                            "not set the correct password.",
                            messageID);
        break;
    case NetKit::ID_MODIFIED_PACKET:
        ReportHostile("tampered packet", "A packet has been tampered with in transit.");
        break;
    case NetKit::ID_PONG:
        ReceivedPong();
        break;
    case NetKit::ID_NAT_TARGET_NOT_CONNECTED:
    case NetKit::ID_NAT_CONNECTION_TO_TARGET_LOST:
    case NetKit::ID_NAT_PUNCHTHROUGH_FAILED:
    case NetKit::ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        ReceivedNatMessage(messageID);
        break;
    case NetworkView::kStateUpdateMessage:
    case NetworkView::kInitialStateMessage:
    {
        // The stream covers the whole packet, identifier and any timestamp included.
        // ReceiveRelayed keeps to the same convention by passing a stream that stands at the inner
        // identifier.
        NetKit::BitStream message(m_Packet->data, m_Packet->length);
        ReceiveStateUpdate(sender, message);
        break;
    }
    case kServerInitMessage:
        ReceiveServerInit();
        break;
    case kRemoveRPCsMessage:
        ReceiveRemoveRPCs();
        break;
    case kClientInitRequest:
    {
        NetKit::BitStream request(m_Packet->data, m_Packet->length);
        // HandleClientInit expects the stream to stand at the protocol version, so the identifier
        // is skipped here. The unassigned address tells it that the client is connected directly
        // and that the packet's sender is the client.
        request.IgnoreBits(8);
        HandleClientInit(NetKit::SystemAddress(), request);
        break;
    }
    case kRelayedMessage:
        ReceiveRelayed();
        break;
    case kProxyServerInit:
        ReceiveProxyAnswer();
        break;
    default:
        ReportHostile("unhandled message " + std::to_string(m_Packet->data[0]),
                      "Unhandled message " + std::to_string(m_Packet->data[0]) + " from " + sender.ToString());
        break;
    }
}

void NetworkManager::ReceivedPong()
{
    const NetKit::SystemAddress& sender = m_Packet->systemAddress;
    LogString("Received pong from " + sender.ToString());
    // The first target to answer wins; later pongs only log.
    if (!m_PingingTargets)
        return;
    // Clearing the flag also disarms the timeout in NetworkUpdate, so a target that has answered
    // isn't reported as unreachable five seconds after the pings began.
    m_PingingTargets = false;
    ConnectToServer(sender.ToString(false), sender.port, m_ServerPassword);
}

void NetworkManager::ReceivedNatMessage(uint8_t messageID)
{
    const NetKit::SystemAddress& sender = m_Packet->systemAddress;
    NetKit::BitStream message(m_Packet->data, m_Packet->length);
    uint8_t id = 0;
    // Read only to move past the identifier, so that the next read yields the target or the flag;
    // the switch below works on the parameter.
    message.Read(id);
    // The outcome of an attempt comes from the plug-in or the facilitator, never from a player.
    if (!m_UseNat)
        return Refuse("a NAT punch-through message while NAT is not in use");
    if (messageID == NetKit::ID_NAT_TARGET_NOT_CONNECTED || messageID == NetKit::ID_NAT_CONNECTION_TO_TARGET_LOST)
    {
        uint64_t target = 0;
        // Both target messages must come from the facilitator and carry a 64-bit target ID. The
        // sender is tested first, so the payload of any other system isn't read at all.
        if (sender != m_FacilitatorAddress || !message.Read(target))
            return Refuse("a NAT target message");
        // A lost target matters only to the attempt this peer is making.
        if (messageID == NetKit::ID_NAT_CONNECTION_TO_TARGET_LOST &&
            (m_PeerType != kDisconnected || NetKit::NetGUID(target) != m_NATTargetGUID))
            return Refuse("a lost NAT target for an attempt this peer is not making");
        const std::string guid = NetKit::NetGUID(target).ToString();
        if (messageID == NetKit::ID_NAT_TARGET_NOT_CONNECTED)
            FailedToConnect("NAT target " + guid + " not connected to NAT facilitator " + sender.ToString() + "\n",
                            messageID);
        else
            FailedToConnect("Connection to target " + guid + " lost\n", messageID);
        return;
    }
    if (messageID == NetKit::ID_NAT_PUNCHTHROUGH_FAILED)
    {
        bool initiated = false;
        // Only the side that began the attempt tells scripts that connecting failed. A flag that
        // is false or absent means the other side began it, and then the failure is just logged.
        if (message.Read(initiated) && initiated)
            FailedToConnect("Initiating NAT punchthrough attempt to target " + m_Packet->guid.ToString() + " failed\n",
                            messageID);
        else
            ErrorString("Receiving NAT punchthrough attempt from target " + m_Packet->guid.ToString() + " failed\n");
        return;
    }
    // A second byte that is zero or absent marks the accepting side. It has nothing more to do,
    // because the peer that asked for the punch-through is the one that opens the connection.
    if (m_Packet->length < 2 || m_Packet->data[1] == 0)
    {
        NetworkInfo("Successfully accepted NAT punchthrough connection from " + sender.ToString() + "\n");
        return;
    }
    // The plug-in names the target it punched through to; anyone else is not to be connected to.
    if (m_PeerType != kDisconnected || m_Packet->guid != m_NATTargetGUID)
        return Refuse("a NAT punch-through result for a target this peer did not ask for");
    NetworkInfo("Successfully performed NAT punchthrough to " + sender.ToString() + "\n");
    // From here on the address that was punched through to counts as the server.
    // HandleDisconnection compares with it to tell the loss of the server from the loss of some
    // other system.
    m_ServerAddress = sender;
    if (!m_Peer->Connect(sender.ToString(false).c_str(), sender.port, m_ServerPassword.data(),
                         int(m_ServerPassword.size())))
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                    "existing connections.");
}

// An accepted connection can be the facilitator, the relay proxy of a server, or a client's way to
// its server. The tests run in that order and the first two return, because falling through would
// send a join request to a system that is not being joined.
void NetworkManager::ConnectionAccepted()
{
    const NetKit::SystemAddress& sender = m_Packet->systemAddress;
    if (m_UseNat && sender == m_FacilitatorAddress)
    {
        NetworkInfo("Connected to facilitator at " + sender.ToString() + "\n");
        // A server needs only the connection to the facilitator. A client goes on to name its
        // target, and the outcome comes back through ReceivedNatMessage.
        if (m_PeerType == kServer)
            return;
        NetworkInfo("Doing NAT punch through to " + m_NATTargetGUID.ToString() + " using " +
                    m_FacilitatorAddress.ToString() + "\n");
        if (!m_NatPunchthrough->OpenNAT(m_NATTargetGUID, m_FacilitatorAddress))
            ErrorString("Failed to ask the NAT facilitator at " + m_FacilitatorAddress.ToString() +
                        " for a punch-through.");
        return;
    }
    if (sender == m_ProxyAddress && m_PeerType == kServer)
    {
        if (!m_UseProxy)
        {
            ErrorString("Connected to proxy server but proxy support not enabled.");
            return;
        }
        // Asks for relay service with an identifier and a version number. Scripts hear that the
        // server is initialised only when the reply reaches ReceiveProxyAnswer.
        m_BitStream.Reset();
        m_BitStream.Write(kProxyServerInit);
        m_BitStream.Write(int32_t(1));
        if (SendToOne(m_ProxyAddress))
            NetworkInfo("Sending init req. to proxy server at " + m_ProxyAddress.ToString());
        else
            ErrorString("Failed to send server init to proxy server.");
        return;
    }
    m_BitStream.Reset();
    NetKit::SystemAddress target = sender;
    if (m_UseProxy)
    {
        // This layout is addressed to the proxy and differs from what HandleClientInit reads: here
        // the password precedes the protocol version, there it follows. A password length and its
        // bytes are written only after a true flag, so the reader must test the flag first.
        m_BitStream.Write(kProxiedClientInitRequest);
        m_BitStream.Write(int32_t(1));
        m_ServerAddress.Write(m_BitStream);
        m_BitStream.Write(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            m_BitStream.Write(uint32_t(m_ServerPassword.size()));
            m_BitStream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_BitStream.Write(m_UseNat);
        m_BitStream.Write(kProtocolVersion);
        target = m_ProxyAddress;
        NetworkInfo("Sending init req. to " + m_ServerAddress.ToString() + ", relayed through proxy");
    }
    else
    {
        // Recorded before the request goes out, because ReceiveServerInit accepts the answer of a
        // direct connection only from this address.
        m_ServerAddress = sender;
        m_BitStream.Write(kClientInitRequest);
        m_BitStream.Write(kProtocolVersion);
    }
    if (!SendToOne(target))
        ErrorString("Failed to send client init to server.");
    NetworkInfo("Connected to " + sender.ToString() + "\n");
}

// The order of the tests matters. Helper connections are sorted out first, because on a server
// whatever is left is taken for a player, and on a client only the loss of m_ServerAddress or of
// the proxy ends the game.
void NetworkManager::HandleDisconnection(uint8_t messageID)
{
    const NetKit::SystemAddress& sender = m_Packet->systemAddress;
    // These two addresses belong to no player. Without the early return their closing would reach
    // ClientDisconnected, which would report an unknown client.
    if (m_PeerType == kServer && (sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress))
        return;
    if (sender == m_ConnectionTesterAddress || sender == m_ConnectBackAddress)
        return;
    // A server reconnects at once to the facilitator. A client losing it isn't caught here and
    // ends at the check against the server's address, which only logs.
    if (m_PeerType == kServer && sender == m_FacilitatorAddress)
    {
        if (ConnectToFacilitator())
            LogString("Connection lost to NAT facilitator, reconnecting.\n");
        else
            ErrorString("Failed to reconnect to NAT facilitator at " + m_FacilitatorAddress.ToString() + "\n");
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetworkLog("Lost connection to proxy server at " + sender.ToString());
        // A client's only way to its server went with the proxy; one still joining was refused.
        if (m_PeerType == kClient)
            ServerDisconnected(messageID);
        else if (m_PeerType == kDisconnected && m_UseProxy)
            FailedToConnect("The proxy server closed the connection before the server at " + m_ServerAddress.ToString() +
                                " accepted this client: the password was wrong, or no such server is behind the proxy.",
                            messageID);
        return;
    }
    if (m_PeerType == kServer)
    {
        // The player ID is looked up for the log before ClientDisconnected runs, since that call
        // removes the record and the lookup would then give -1.
        NetworkInfo("A client has disconnected from this server. Player ID " +
                    std::to_string(GetPlayerIDForAddress(sender)) + ", IP " + sender.ToString());
        ClientDisconnected(sender);
        return;
    }
    // A client's game is its server's: the facilitator, or any other system, leaving ends nothing.
    if (sender != m_ServerAddress)
    {
        NetworkInfo("The connection to " + sender.ToString() + ", which is not the server, has closed.");
        return;
    }
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    ServerDisconnected(messageID);
}

// Reads the password fields and leaves the stream behind them. A request without a password
// compares as the empty string, so it matches only when this server's incoming password is empty
// too.
bool NetworkManager::RelayedPasswordMatches(NetKit::BitStream& request) const
{
    bool hasPassword = false;
    uint32_t length = 0;
    std::string password;
    if (!request.Read(hasPassword))
        return false;
    if (hasPassword)
    {
        // The length is checked before the string is resized, so a false claim costs no memory. A
        // length of 16 needs 128 unread bits. The cap is tested before the multiplication; as long
        // as it stays below 536870912, the 32-bit product cannot wrap.
        if (!request.Read(length) || length > kMaxRelayedPasswordLength || length * 8 > request.GetNumberOfUnreadBits())
            return false;
        password.resize(length);
        // A set flag with length 0 gives the empty password, the same as no flag. Taking the
        // address of the first character is valid even then, since C++11.
        request.ReadBytes(&password[0], length);
    }
    return password == GetIncomingPassword();
}

// Two addresses are in play: the client's own, under which it is recorded, and the packet's
// sender, to which the reply goes. For a proxied client the sender is the proxy. The stream must
// stand at the protocol version. All refusals come before the first change to the player list.
void NetworkManager::HandleClientInit(const NetKit::SystemAddress& proxiedAddress, NetKit::BitStream& request)
{
    const NetKit::SystemAddress& sender = m_Packet->systemAddress;
    const bool proxied = !proxiedAddress.IsUnassigned();
    const NetKit::SystemAddress& address = proxied ? proxiedAddress : sender;
    if (m_PeerType != kServer)
        return Refuse("a client's initialisation request, since this peer is not a server,");
    // One address may have only one record. FindPlayerByAddress returns the first match, so a
    // second record would stay hidden behind the first.
    if (FindPlayerByAddress(address))
        return Refuse("a second initialisation request");
    int32_t version = 0;
    if (!request.Read(version))
        return Refuse("a short initialisation request");
    // The temporary string lives until Refuse returns, which is long enough, because Refuse builds
    // its own strings from the pointer.
    if (version != kProtocolVersion)
        return Refuse(("an initialisation request of protocol version " + std::to_string(version)).c_str());
    // The kit checks a direct client's password; a proxied one's comes with its request, and the
    // proxy closes the connection of a client refused with 23.
    if (proxied && !RelayedPasswordMatches(request))
    {
        NetworkError("The proxied client " + address.ToString() + " did not give this server's password.");
        SendRelayedEvent(address, NetKit::ID_INVALID_PASSWORD);
        return;
    }
    NetworkLog("Network protocol version " + std::to_string(version) + " connected");

    PlayerRecord record;
    // The ID and the slot differ: the ID counts upwards, so after player 3 comes player 4, while
    // the slot from AllocateInitIndex is reused once its player has left. Code that keeps
    // per-player bits in a view must index them by slot.
    record.playerIndex = ++m_HighestPlayerID;
    record.initIndex = AllocateInitIndex();
    record.address = address;
    record.relayedByProxy = proxied;
    record.guid = m_Packet->guid.ToString();
    // The list receives a copy, and the rest of this method works on the local one. The player is
    // listed before scripts are told, so a handler can already look it up.
    m_Players.push_back(record);

    const uint32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    // Rounds up, so that the batches cover at least the required number of IDs. With 250 IDs and
    // batches of 100 this is 249 / 100 + 1 = 3; with 200 IDs it is 199 / 100 + 1 = 2. The minimum
    // must be at least 1 and the batch size must not be 0.
    const uint32_t count = uint32_t(m_MinimumAllocatableViewIDs - 1) / batchSize + 1;
    m_BitStream.Reset();
    if (proxied)
    {
        NetworkInfo("Registering new proxied client " + address.ToString());
        m_BitStream.Write(kProxyRelayHeader);
        address.Write(m_BitStream);
    }
    // ReceiveServerInit reads these fields in exactly this order and width, so the two must be
    // changed together. The count has to equal the number of batches written after it, because the
    // reader checks it against the bits that remain.
    m_BitStream.Write(kServerInitMessage);
    m_BitStream.Write(kProtocolVersion);
    m_BitStream.Write(int32_t(m_PlayerID));
    m_BitStream.Write(int32_t(record.playerIndex));
    m_BitStream.Write(batchSize);
    m_BitStream.Write(count);
    for (uint32_t i = 0; i < count; ++i)
        m_BitStream.Write(m_ViewIDAllocator.AllocateBatch(record.playerIndex));
    NetworkLog("Allocated " + std::to_string(count) + " batches of size " + std::to_string(batchSize) +
               " for player " + std::to_string(record.playerIndex));
    // A failed send is only logged: the player stays listed, and the steps below still run.
    if (SendToOne(sender))
        NetworkInfo("Sent initalization to player " + std::to_string(record.playerIndex));
    else
        ErrorString("Failed to send initialization message to new client");
    // The buffered calls are sent after the initialisation message, which gives the client its
    // player ID and its role. Scripts hear of the player last, so whatever a handler sends comes
    // after both.
    SendBufferedRPCs(record);
    SendScriptMessageToAll(kOnPlayerConnectedMessage, record.playerIndex);
}

// Unwraps a client's message from the proxy's header and treats it as if that client had sent it.
// The stream is left at the inner identifier, while the inner byte is peeked from the raw data to
// choose the case.
void NetworkManager::ReceiveRelayed()
{
    const NetKit::SystemAddress& sender = m_Packet->systemAddress;
    // Only the proxy this server asked for relay service speaks for other clients.
    if (m_PeerType != kServer || !m_UseProxy || sender != m_ProxyAddress)
        return Refuse("a relayed message, since its sender is not this server's relay proxy,");
    NetKit::BitStream message(m_Packet->data, m_Packet->length);
    message.IgnoreBits(8);
    NetKit::SystemAddress client;
    // The header fills indices 0 to 6, so the inner identifier at index 7 exists only from a
    // length of 8 bytes on.
    if (m_Packet->length <= kRelayedHeaderBytes || !client.Read(message))
        return Refuse("a relayed message cut short");
    uint8_t inner = m_Packet->data[kRelayedHeaderBytes];
    // The same timestamp rule as in NetworkUpdate, shifted by the header: the identifier is at
    // index 7 + 9 = 16, so the packet needs at least 17 bytes.
    if (inner == NetKit::ID_TIMESTAMP && m_Packet->length > kRelayedHeaderBytes + 9)
        inner = m_Packet->data[kRelayedHeaderBytes + 9];
    // The proxy speaks only for its own clients, never for one connected here directly.
    const PlayerRecord* record = FindPlayerByAddress(client);
    // An address with no record is let through here, because a client that is still joining has
    // none until HandleClientInit adds it.
    if (record && !record->relayedByProxy)
        return Refuse(("a relayed message for the directly connected player " + client.ToString()).c_str());
    switch (inner)
    {
    case NetKit::ID_RPC:
        // The call is handed over without the proxy's header and with the client as sender, so it
        // is credited to that client and not to the proxy.
        if (const char* error = m_Peer->HandleRPCPacket(m_Packet->data + kRelayedHeaderBytes,
                                                        int(m_Packet->length - kRelayedHeaderBytes), client))
            ReportHostile(m_Peer->RPCErrorReason(), std::string("Error receiving proxy RPC: ") + error);
        break;
    case NetKit::ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo("A proxied client has disconnected from this server. Player ID " +
                    std::to_string(GetPlayerIDForAddress(client)) + ", IP " + client.ToString());
        ClientDisconnected(client);
        break;
    case NetworkView::kStateUpdateMessage:
    case NetworkView::kInitialStateMessage:
        NetworkLog("State update from client " + client.ToString() + ", through proxy");
        ReceiveStateUpdate(client, message);
        break;
    case kClientInitRequest:
    {
        int32_t proxyVersion = 0;
        // Skips the inner identifier and reads the proxy's version, which is only logged. That
        // leaves the stream at the protocol version, where HandleClientInit begins.
        if (!message.IgnoreBits(8) || !message.Read(proxyVersion))
            return Refuse("a relayed initialisation request cut short");
        NetworkLog("Proxy version " + std::to_string(proxyVersion));
        HandleClientInit(client, message);
        break;
    }
    default:
        NetworkError("Unhandled relayed message " + std::to_string(inner) + " from " + sender.ToString());
        break;
    }
}

void NetworkManager::ReceiveProxyAnswer()
{
    if (m_PeerType != kServer || !m_UseProxy || m_Packet->systemAddress != m_ProxyAddress)
        return Refuse("a relay proxy's answer");
    NetKit::BitStream answer(m_Packet->data, m_Packet->length);
    int32_t version = 0;
    uint16_t port = 0;
    if (!answer.IgnoreBits(8) || !answer.Read(version) || !answer.Read(port))
        return Refuse("a relay proxy's answer cut short");
    NetworkLog("Proxy version " + std::to_string(version));
    // Port 0 means that no relay port was available. Scripts get the same message in both outcomes
    // and must tell them apart by the argument: -1 for no relay, -2 for a relay that is ready.
    if (port == 0)
    {
        NetworkLog("Failed to initialize relay service from proxy server. No available ports reported.");
        SendScriptMessageToAll(kOnServerInitializedMessage, -1);
        return;
    }
    // Stored before scripts are told, so a handler for the message can already use the port.
    m_RelayPort = port;
    NetworkLog("Successfully initialized relay service from proxy server. Using port " + std::to_string(port) + ".");
    SendScriptMessageToAll(kOnServerInitializedMessage, -2);
}

// Turns a connected but uninitialised peer into a client. The whole message is checked before any
// state is touched, so a refused one leaves the manager as it was.
void NetworkManager::ReceiveServerInit()
{
    const NetKit::SystemAddress& sender = m_Packet->systemAddress;
    // Only the server this peer connected to (or its proxy) initialises it, once.
    if (m_PeerType != kDisconnected || sender != (m_UseProxy ? m_ProxyAddress : m_ServerAddress))
        return Refuse("a server initialisation");
    NetKit::BitStream message(m_Packet->data, m_Packet->length);
    uint8_t id = 0;
    int32_t version = 0;
    int32_t serverPlayerID = 0;
    int32_t playerID = 0;
    uint32_t batchSize = 0;
    uint32_t count = 0;
    // Dividing the unread bits by 32 gives the number of whole batches present: 96 bits allow a
    // count of up to 3. Dividing, rather than multiplying the count, avoids overflow, and it
    // ensures that the reads in the loop below have their data.
    if (!message.Read(id) || !message.Read(version) || !message.Read(serverPlayerID) || !message.Read(playerID) ||
        !message.Read(batchSize) || !message.Read(count) || message.GetNumberOfUnreadBits() / 32 < count)
        return Refuse("a short server initialisation");
    if (version != kProtocolVersion || batchSize == 0)
        return Refuse("a server initialisation of another protocol or with no batch size");
    m_PlayerID = playerID;
    // The allocator takes on the server's batch size and both player IDs before any batch is fed
    // to it; clearing it afterwards would discard the batches.
    m_ViewIDAllocator.Clear(batchSize, m_MinimumAllocatableViewIDs, serverPlayerID, m_PlayerID);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t batch = 0;
        message.Read(batch);
        m_ViewIDAllocator.FeedAvailableBatchOnClient(batch);
    }
    // A client's list holds its server as a player, so looking up the sender of a server message
    // gives the server's ID. Behind a proxy the recorded address is the proxy's, as that is where
    // those messages come from.
    PlayerRecord server;
    server.playerIndex = serverPlayerID;
    server.address = sender;
    m_Players.push_back(server);
    // Leaving the disconnected state is also what makes a second initialisation be refused by the
    // test at the top.
    m_PeerType = kClient;
    m_SendingGroups = kAllGroups;
    // From now on the proxy stands in for the server, so ReceiveViewIDBatch, which compares a
    // call's sender with m_ServerAddress, accepts what arrives through it.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendScriptMessageToAll(kOnConnectedToServerMessage);
    NetworkInfo("Set player ID to " + std::to_string(m_PlayerID) + "\n");
}

void NetworkManager::ReceiveRemoveRPCs()
{
    // Only the server keeps a buffer, and a client removes only its own calls.
    const int sender = GetPlayerIDForAddress(m_Packet->systemAddress);
    if (m_PeerType != kServer || sender < 0)
        return Refuse("a remove-calls command from a peer that is not a player");
    NetKit::BitStream message(m_Packet->data, m_Packet->length);
    uint8_t id = 0;
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    if (!message.Read(id) || !message.Read(playerID) || !viewID.Read(message) || !message.Read(groupMask))
        return Refuse("a short remove-calls command");
    // The value -1 and the sender's own ID are both accepted and mean the same here: the removal
    // below uses the ID found from the address, not the one in the message.
    if (playerID != -1 && playerID != sender)
        return Refuse(("a remove-calls command for player " + std::to_string(playerID)).c_str());
    RemoveBufferedRPCs(sender, viewID, groupMask);
}

void NetworkManager::ClientDisconnected(const NetKit::SystemAddress& address)
{
    // A negative ID matches on the address alone. The second lookup passes the ID as well, because
    // by then the same address may belong to a new player.
    const auto recordOf = [&](int playerID) {
        return std::find_if(m_Players.begin(), m_Players.end(), [&](const PlayerRecord& record) {
            return record.address == address && (playerID < 0 || record.playerIndex == playerID);
        });
    };
    auto record = recordOf(-1);
    if (record == m_Players.end())
    {
        ErrorString("A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Marked before the scripts run, since the record stays in the list during their handlers and
    // would otherwise look like a connected player.
    record->isDisconnected = true;
    const int playerID = record->playerIndex;
    const int initIndex = record->initIndex;
    // The record stays while scripts hear of it; a handler that disconnects, connects or starts a
    // server changes the list, so it is looked up again afterwards.
    SendScriptMessageToAll(kOnPlayerDisconnectedMessage, playerID);
    record = recordOf(playerID);
    // If a handler has already removed the record, its slot must not be freed here either: the
    // slot table may have been rebuilt, and the same index may belong to someone else.
    if (record == m_Players.end())
        return;
    // Frees the slot for the next player that AllocateInitIndex serves. The bounds check covers a
    // record without a slot and a table that has become shorter.
    if (initIndex >= 0 && size_t(initIndex) < m_UsedInitIndices.size())
        m_UsedInitIndices[initIndex] = false;
    m_Players.erase(record);
}

void NetworkManager::ServerDisconnected(int reason)
{
    // Reset before the scripts hear of it, so a server or connection started by a handler stays.
    m_PeerType = kDisconnected;
    m_Players.clear();
    SendScriptMessageToAll(kOnDisconnectedFromServerMessage, reason);
}

// Takes the lowest free slot, or appends one when all are in use. With slots 0 and 2 taken and 1
// free, the next player gets 1.
int NetworkManager::AllocateInitIndex()
{
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
    {
        if (m_UsedInitIndices[i])
            continue;
        m_UsedInitIndices[i] = true;
        // A reused index is a new player: every view owes it an initial state.
        for (ListNode<NetworkView>* node = m_AllSources.First(); node; node = m_AllSources.Next(*node))
        {
            node->GetOwner()->SetInitialStateSent(int(i), false);
            node->GetOwner()->SetScopeIndex(int(i), true);
        }
        return int(i);
    }
    m_UsedInitIndices.push_back(true);
    const int index = int(m_UsedInitIndices.size() - 1);
    // An appended slot needs only its scope set. The sent flags are cleared just for a reused
    // slot, where an earlier player may have left them set.
    for (ListNode<NetworkView>* node = m_AllSources.First(); node; node = m_AllSources.Next(*node))
        node->GetOwner()->SetScopeIndex(index, true);
    return index;
}

// Returns null for an unknown ID. The pointer refers into m_Players, so it must not be kept across
// anything that may change the list, such as a message to scripts.
const PlayerRecord* NetworkManager::FindPlayer(int playerID) const
{
    for (const PlayerRecord& record : m_Players)
    {
        if (record.playerIndex == playerID)
            return &record;
    }
    return nullptr;
}

PlayerRecord* NetworkManager::FindPlayer(int playerID)
{
    // Casting the const away is sound because this overload is chosen only for a manager that is
    // itself not const.
    return const_cast<PlayerRecord*>(static_cast<const NetworkManager*>(this)->FindPlayer(playerID));
}

const PlayerRecord* NetworkManager::FindPlayerByAddress(const NetKit::SystemAddress& address) const
{
    for (const PlayerRecord& record : m_Players)
    {
        if (record.address == address)
            return &record;
    }
    return nullptr;
}

// Gives -1 for an address without a record, which callers test as a negative number.
int NetworkManager::GetPlayerIDForAddress(const NetKit::SystemAddress& address) const
{
    const PlayerRecord* record = FindPlayerByAddress(address);
    return record ? record->playerIndex : -1;
}

void NetworkManager::RequestViewIDBatch(const NetKit::RPCParameters& call)
{
    // A peer that is not a server gets -1 as well, so a wrong role and an unknown sender share one
    // refusal.
    const int player = m_PeerType == kServer ? GetPlayerIDForAddress(call.sender) : -1;
    if (player < 0)
    {
        NetworkError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // The limit is checked before allocating, so a refused request uses up no batch. It counts
    // what the player holds in total, including the batches sent with the initialisation message.
    if (m_ViewIDAllocator.CountBatchesOwnedBy(player) >= kMaxBatchesPerPlayer)
    {
        NetworkError("Refused a view ID batch to player " + std::to_string(player) + ", who holds " +
                     std::to_string(kMaxBatchesPerPlayer) + " batches already.");
        return;
    }
    const uint32_t batch = m_ViewIDAllocator.AllocateBatch(player);
    NetKit::BitStream reply;
    // The payload is a single 32-bit batch number, which is what ReceiveViewIDBatch checks for and
    // reads.
    reply.Write(batch);
    if (SendCallTo(kReceiveViewIDBatch, reply, call.sender, nullptr))
        NetworkLog("Sent batch " + std::to_string(batch) + " of size " +
                   std::to_string(m_ViewIDAllocator.GetBatchSize()) + " to " + std::to_string(player) + "\n");
    else
        NetworkError("Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(const NetKit::RPCParameters& call)
{
    // The size in bits is rounded up to whole bytes: 32 bits give 4 bytes, 33 give 5.
    NetKit::BitStream payload(call.input, (call.numberOfBitsOfData + 7) / 8);
    uint32_t batch = 0;
    // The exact bit count is tested besides the read, because rounding hides a short payload: 25
    // bits become (25 + 7) / 8 = 4 bytes, from which a 32-bit read would still succeed.
    if (m_PeerType != kClient || call.sender != m_ServerAddress || call.numberOfBitsOfData < 32 ||
        !payload.Read(batch))
    {
        NetworkError("Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.FeedAvailableBatchOnClient(batch);
    // Tells the allocator that a request has been answered. ReceiveServerInit feeds its batches
    // without this call, because those were sent unasked.
    m_ViewIDAllocator.ReceivedRequestedBatch();
}
