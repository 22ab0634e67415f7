#include "Kits/Net/Services/RelayProxy.h"

#include <algorithm>
#include <cstdio>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/NetKit.h"

namespace NetKitServices
{
using namespace NetKit;

namespace
{
// The wire form of a system address: the complemented IPv4 word and the port.
const size_t kAddressBytes = 6;

std::pair<uint32_t, uint16_t> Key(const SystemAddress& address)
{
    return {address.binaryAddress, address.port};
}
}  // namespace

RelayProxy::RelayProxy(uint16_t firstRelayPort, unsigned relayPortCount)
    : m_FirstRelayPort(firstRelayPort), m_RelayPorts(relayPortCount, UNASSIGNED_SYSTEM_ADDRESS)
{
}

void RelayProxy::Handle(Packet& packet)
{
    const uint8_t id = packet.data[0];
    if (id == ID_DISCONNECTION_NOTIFICATION || id == ID_CONNECTION_LOST)
    {
        Forget(packet.systemAddress);
        return;
    }
    const auto client = m_Clients.find(Key(packet.systemAddress));
    if (client != m_Clients.end())
    {
        if (id == kProxyClientMessage)
            RelayFromClient(packet, client->second);
        else
            Drop(packet, "a client may only send messages for its server");
        return;
    }
    if (id == kProxyServerInit)
        RegisterServer(packet);
    else if (id == kProxiedClientInitRequest)
        RegisterClient(packet);
    else if (id == kProxyRelayHeader)
        RelayFromServer(packet);
    else
        Drop(packet, "unknown to the relay");
}

void RelayProxy::RegisterServer(const Packet& packet)
{
    BitStream in(packet.data + 1, packet.length - 1);
    int32_t request = 0;
    if (!in.Read(request) || request != 1 || in.GetNumberOfUnreadBits() >= 8)
        return Drop(packet, "a malformed relay request");
    uint16_t relayPort = 0;
    unsigned heldByAddress = 0;
    for (size_t i = 0; i < m_RelayPorts.size(); ++i)
    {
        if (m_RelayPorts[i] == packet.systemAddress)
            relayPort = uint16_t(m_FirstRelayPort + i);
        heldByAddress += m_RelayPorts[i].binaryAddress == packet.systemAddress.binaryAddress;
    }
    // One address (a host, or many behind one NAT) gets a quarter of the ports at most.
    const unsigned share = std::max<unsigned>(1, unsigned(m_RelayPorts.size() / 4));
    if (!relayPort && heldByAddress >= share)
    {
        NETKIT_HOSTILE(packet.systemAddress.binaryAddress,
                       "Refused a relay port to the server at %s: its address holds %u of the %zu already.",
                       packet.systemAddress.ToString().c_str(), heldByAddress, m_RelayPorts.size());
    }
    else if (!relayPort)
    {
        const auto free = std::find_if(m_RelayPorts.begin(), m_RelayPorts.end(),
                                       [](const SystemAddress& server) { return server.IsUnassigned(); });
        if (free == m_RelayPorts.end())
        {
            NETKIT_HOSTILE(packet.systemAddress.binaryAddress, "No relay port is left for the server at %s.",
                           packet.systemAddress.ToString().c_str());
        }
        else
        {
            *free = packet.systemAddress;
            relayPort = uint16_t(m_FirstRelayPort + (free - m_RelayPorts.begin()));
        }
    }
    BitStream answer;
    answer.Write(kProxyServerInit);
    answer.Write(kVersion);
    answer.Write(relayPort);
    m_Peer.Send(&answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
}

SystemAddress RelayProxy::FindServer(const SystemAddress& named) const
{
    for (const SystemAddress& server : m_RelayPorts)
    {
        if (!server.IsUnassigned() && server == named)
            return server;
    }
    if (named.port >= m_FirstRelayPort && size_t(named.port - m_FirstRelayPort) < m_RelayPorts.size())
        return m_RelayPorts[named.port - m_FirstRelayPort];
    return UNASSIGNED_SYSTEM_ADDRESS;
}

void RelayProxy::RegisterClient(const Packet& packet)
{
    BitStream in(packet.data + 1, packet.length - 1);
    int32_t request = 0, protocolVersion = 0;
    SystemAddress named;
    bool hasPassword = false, usesNat = false;
    uint32_t passwordLength = 0;
    std::vector<uint8_t> password;
    if (!in.Read(request) || request != 1 || !named.Read(in) || !in.Read(hasPassword))
        return Drop(packet, "a malformed client request");
    if (hasPassword)
    {
        if (!in.Read(passwordLength) || passwordLength > kMaxRelayedPasswordLength || passwordLength * 8 > in.GetNumberOfUnreadBits())
            return Drop(packet, "a client request with a malformed password");
        password.resize(passwordLength);
        in.ReadBytes(password.data(), passwordLength);
    }
    if (!in.Read(usesNat) || !in.Read(protocolVersion) || in.GetNumberOfUnreadBits() >= 8)
        return Drop(packet, "a malformed client request");
    for (const SystemAddress& server : m_RelayPorts)
    {
        if (server == packet.systemAddress)
            return Drop(packet, "a client request from a server");
    }
    const SystemAddress server = FindServer(named);
    if (server.IsUnassigned())
    {
        NETKIT_HOSTILE(packet.systemAddress.binaryAddress,
                       "The client at %s asked for %s, which is no server of this relay; it is disconnected.",
                       packet.systemAddress.ToString().c_str(), named.ToString().c_str());
        Close(packet.systemAddress);
        return;
    }
    m_Clients[Key(packet.systemAddress)] = server;

    BitStream init;
    init.Write(uint8_t(131));
    init.Write(kVersion);
    init.Write(protocolVersion);
    init.Write(hasPassword);
    if (hasPassword)
    {
        init.Write(passwordLength);
        init.WriteBytes(password.data(), password.size());
    }
    SendToServer(server, packet.systemAddress, init.GetData(), init.GetNumberOfBytesUsed());
}

void RelayProxy::RelayFromClient(const Packet& packet, const SystemAddress& server)
{
    // A state message starts with the time-stamp marker; a call names its target first, which for
    // a client is always its own server, whatever address it knows it by.
    size_t start = 1;
    if (packet.length > 1 && packet.data[1] != ID_TIMESTAMP)
    {
        if (packet.length < 1 + kAddressBytes)
            return Drop(packet, "a client message cut short");
        start = 1 + kAddressBytes;
    }
    if (packet.length <= start)
        return Drop(packet, "an empty client message");
    SendToServer(server, packet.systemAddress, packet.data + start, packet.length - start);
}

void RelayProxy::RelayFromServer(const Packet& packet)
{
    BitStream in(packet.data + 1, packet.length - 1);
    SystemAddress target;
    if (!target.Read(in) || packet.length <= 1 + kAddressBytes)
        return Drop(packet, "a relay header cut short");
    const auto client = m_Clients.find(Key(target));
    if (client == m_Clients.end() || client->second != packet.systemAddress)
        return Drop(packet, "a message for a client of another server");
    // The kit carries no event of its own as a message: a server refusing a client's password, or
    // closing its connection, is told to that client by closing its connection here.
    const uint8_t inner = packet.data[1 + kAddressBytes];
    if (inner == ID_INVALID_PASSWORD || inner == ID_DISCONNECTION_NOTIFICATION)
    {
        m_Clients.erase(client);
        Close(target);
        return;
    }
    m_Peer.Send(packet.data + 1 + kAddressBytes, packet.length - 1 - kAddressBytes, HIGH_PRIORITY, RELIABLE_ORDERED,
                0, target, false);
}

void RelayProxy::SendToServer(const SystemAddress& server, const SystemAddress& client, const uint8_t* message,
                              size_t length)
{
    BitStream relayed;
    relayed.Write(kRelayedMessage);
    client.Write(relayed);
    relayed.WriteBytes(message, length);
    m_Peer.Send(&relayed, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

void RelayProxy::Forget(const SystemAddress& peer)
{
    const auto client = m_Clients.find(Key(peer));
    if (client != m_Clients.end())
    {
        const uint8_t left = ID_DISCONNECTION_NOTIFICATION;
        SendToServer(client->second, peer, &left, 1);
        m_Clients.erase(client);
        return;
    }
    for (SystemAddress& server : m_RelayPorts)
    {
        if (server != peer)
            continue;
        server = UNASSIGNED_SYSTEM_ADDRESS;
        for (auto it = m_Clients.begin(); it != m_Clients.end();)
        {
            if (it->second != peer)
            {
                ++it;
                continue;
            }
            Close(SystemAddress(it->first.first, it->first.second));
            it = m_Clients.erase(it);
        }
    }
}

void RelayProxy::Drop(const Packet& packet, const char* why)
{
    // Each kind of damage is a reason of its own: a flood of one does not hide the others.
    char line[256];
    std::snprintf(line, sizeof(line), "Dropped %s (identifier %u) from %s.", why, unsigned(packet.data[0]),
                  packet.systemAddress.ToString().c_str());
    NetKit::HostileLog().Report(packet.systemAddress.binaryAddress, why, line);
}
}  // namespace NetKitServices
