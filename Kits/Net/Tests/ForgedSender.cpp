#include "ForgedSender.h"

#include <arpa/inet.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

ForgedSender::ForgedSender()
{
    m_Socket = socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
}

ForgedSender::~ForgedSender()
{
    if (m_Socket >= 0)
        close(m_Socket);
}

void ForgedSender::Send(const std::vector<uint8_t>& payload, const char* fromIPv4, uint16_t fromPort,
                        uint16_t toPort) const
{
    std::vector<uint8_t> packet(sizeof(iphdr) + sizeof(udphdr) + payload.size());
    auto* ip = reinterpret_cast<iphdr*>(packet.data());
    ip->version = 4;
    ip->ihl = sizeof(iphdr) / 4;
    ip->ttl = 64;
    ip->protocol = IPPROTO_UDP;
    ip->tot_len = htons(uint16_t(packet.size()));
    inet_pton(AF_INET, fromIPv4, &ip->saddr);
    ip->daddr = htonl(INADDR_LOOPBACK);
    // The kernel fills in the IP checksum; a UDP checksum of 0 means none.
    auto* udp = reinterpret_cast<udphdr*>(packet.data() + sizeof(iphdr));
    udp->source = htons(fromPort);
    udp->dest = htons(toPort);
    udp->len = htons(uint16_t(sizeof(udphdr) + payload.size()));
    memcpy(packet.data() + sizeof(iphdr) + sizeof(udphdr), payload.data(), payload.size());
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = ip->daddr;
    sendto(m_Socket, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}
