/*
 * Runs one socket and one thread that receive from both sides, tell the server by its address and
 * take any other sender as the client. Each datagram passed on is recorded as it arrived, then
 * filtered, then sent to the opposite side. The mutex guards the client address, the filter and
 * the record, and is released before the filter runs so that the filter may call back into the
 * relay.
 */
#include "UdpRelay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

UdpRelay::UdpRelay(uint16_t serverPort)
{
    m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(local);
    // Binding to port 0 lets the system pick a free port, which getsockname then reads back.
    if (m_Socket < 0 || bind(m_Socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        abort();
    m_Port = ntohs(local.sin_port);
    m_Server.sin_family = AF_INET;
    m_Server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_Server.sin_port = htons(serverPort);
    // The thread starts last because Run reads the socket and the server address without the lock.
    m_Thread = std::thread(&UdpRelay::Run, this);
}

UdpRelay::~UdpRelay()
{
    // Run notices the flag within one 10 ms poll. The socket closes only after the join, as the
    // thread uses it until then.
    m_Stop = true;
    m_Thread.join();
    close(m_Socket);
}

void UdpRelay::SetFilter(Filter filter)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Filter = std::move(filter);
}

void UdpRelay::Forward(const std::vector<uint8_t>& datagram, bool fromClient)
{
    sockaddr_in to;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        to = fromClient ? m_Server : m_Client;
    }
    sendto(m_Socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
}

bool UdpRelay::Saw(const std::string& bytes) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& datagram : m_Recorded)
        if (std::search(datagram.begin(), datagram.end(), bytes.begin(), bytes.end()) != datagram.end())
            return true;
    return false;
}

size_t UdpRelay::Count() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Recorded.size();
}

void UdpRelay::Run()
{
    std::vector<uint8_t> buffer(65536);
    while (!m_Stop)
    {
        pollfd ready = {m_Socket, POLLIN, 0};
        if (poll(&ready, 1, 10) <= 0)
            continue;
        sockaddr_in from = {};
        socklen_t length = sizeof(from);
        const ssize_t size =
            recvfrom(m_Socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (size < 0)
            continue;
        const bool fromServer = from.sin_port == m_Server.sin_port && from.sin_addr.s_addr == m_Server.sin_addr.s_addr;
        // From here the lock covers the client address, the record and the filter copy; an early
        // continue releases it too.
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!fromServer)
        {
            m_Client = from;
            m_HaveClient = true;
        }
        if (fromServer && !m_HaveClient)
            continue;
        std::vector<uint8_t> datagram(buffer.begin(), buffer.begin() + size);
        // Recorded before filtering, so Saw and Count include datagrams the filter keeps back, in
        // their unchanged form.
        m_Recorded.push_back(datagram);
        // The copy lets SetFilter replace the filter while this one is still running.
        Filter filter = m_Filter;
        lock.unlock();
        if (!filter || filter(datagram, !fromServer))
            Forward(datagram, !fromServer);
    }
}
