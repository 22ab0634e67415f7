#pragma once
// UDP datagrams from any source address, written whole (IP header included) to a raw socket: how
// a test sends as a stranger who forges addresses. Raw sockets need CAP_NET_RAW; without it the
// sender is not usable and the tests that need one skip.

#include <cstdint>
#include <vector>

class ForgedSender
{
public:
    ForgedSender();
    ~ForgedSender();
    ForgedSender(const ForgedSender&) = delete;
    ForgedSender& operator=(const ForgedSender&) = delete;

    bool Usable() const { return m_Socket >= 0; }
    // From fromIPv4 (dotted text) and fromPort to 127.0.0.1:toPort.
    void Send(const std::vector<uint8_t>& payload, const char* fromIPv4, uint16_t fromPort, uint16_t toPort) const;

private:
    int m_Socket = -1;
};
