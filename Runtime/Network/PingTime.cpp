/*
 * Sends one ICMP echo over an IPv4 datagram socket and publishes the elapsed milliseconds through
 * a reference-counted object that other threads can poll. PingWorker drives it: Begin resets the
 * result, MeasureEcho does the blocking socket work with the object's mutex free, Finish
 * publishes, and Release gives up the worker's reference. The caller must therefore hold a
 * reference for the worker before PingWorker runs.
 */
#include "Runtime/Network/PingTime.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Kits/Net/NetKit.h"
#include "Runtime/Core/Logging/Log.h"

PingTime::PingTime(const std::string& ip) : m_IP(ip)
{
}

int PingTime::GetTime()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Time;
}

bool PingTime::GetIsDone()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Done;
}

std::string PingTime::GetIP()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IP;
}

void PingTime::Retain()
{
    Mutex::AutoLock lock(m_Mutex);
    ++m_RefCount;
}

void PingTime::Release()
{
    // Locked by hand because the mutex is a member: it has to be unlocked before the object
    // deletes itself. The comparison is made under the lock, so one caller alone sees the count
    // reach 0.
    m_Mutex.Lock();
    const bool last = --m_RefCount == 0;
    m_Mutex.Unlock();
    if (last)
        delete this;
}

void PingTime::Begin()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Time = -1;
    m_Done = false;
}

void PingTime::Finish(int time)
{
    // Both fields change under one lock, so whoever sees done as true also finds the time that
    // belongs to it.
    Mutex::AutoLock lock(m_Mutex);
    m_Time = time;
    m_Done = true;
}

namespace
{
const size_t kEchoBytes = 64;

// The internet checksum over the 32 16-bit words of the request.
uint16_t Checksum(const uint8_t* packet)
{
    // Words are summed high byte first and the carries folded back in. For the request built below
    // the sum is 0x9B148, which folds to 0xB151, and its complement 0x4EAE is returned.
    uint32_t sum = 0;
    for (size_t i = 0; i < kEchoBytes; i += 2)
        sum += uint32_t(packet[i]) << 8 | packet[i + 1];
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

void BuildEchoRequest(uint8_t packet[kEchoBytes])
{
    // The checksum field must be zero while the sum is taken. The fill covers bytes 8 to 62, so
    // the last byte stays zero.
    memset(packet, 0, kEchoBytes);
    packet[0] = 8;
    memset(packet + 8, 'X', 55);
    const uint16_t sum = Checksum(packet);
    packet[2] = uint8_t(sum >> 8);
    packet[3] = uint8_t(sum);
}

void ReportSystemError(const char* what)
{
    ErrorString(std::string(what) + ": " + strerror(errno));
}

// The round trip in ms, or -1 when it could not be measured (the reason is logged).
int MeasureEcho(const std::string& ip)
{
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    if (ip.empty() || inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1)
    {
        ErrorString(ip.empty() ? std::string("No IP present in PingTime structure.")
                               : "Ping: \"" + ip + "\" is not an IPv4 address.");
        return -1;
    }
    const int icmp = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (icmp < 0)
    {
        ReportSystemError("Ping: Error creating socket");
        return -1;
    }
    int time = -1;
    timeval timeout = {1, 0};
    uint8_t request[kEchoBytes];
    BuildEchoRequest(request);
    NetKit::Time start = 0;
    // Each step runs only if the one before it succeeded, and every outcome reaches the close
    // below with time still -1 unless a reply came. The clock is read just before the send, so
    // socket setup is not measured.
    if (setsockopt(icmp, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
        ReportSystemError("Ping: Error setting socket options");
    else if (connect(icmp, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0)
        ReportSystemError("Ping: Error during connect");
    else if (start = NetKit::GetTime(), send(icmp, request, kEchoBytes, 0) != ssize_t(kEchoBytes))
        ReportSystemError("Ping: Error sending ICMP packet");
    else
    {
        uint8_t reply[kEchoBytes];
        const ssize_t received = recv(icmp, reply, sizeof(reply), 0);
        if (received < 0)
            ReportSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
        else if (received == 0)
            ErrorString("Ping: Nothing to receive");
        else
            time = int(NetKit::GetTime() - start);
    }
    if (close(icmp) != 0)
        ReportSystemError("Ping: Error closing socket");
    return time;
}
}  // namespace

void PingWorker(PingTime* ping)
{
    ping->Begin();
    ping->Finish(MeasureEcho(ping->GetIP()));
    // This may delete the ping, so nothing may touch it afterwards.
    ping->Release();
}
