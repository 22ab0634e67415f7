#pragma once
// A UDP relay on 127.0.0.1 between one client and one server: the client sends to the relay's
// port, the relay passes each datagram on and records it. A filter may change a datagram or keep
// it back (and pass earlier ones on later), which is how tests damage and reorder traffic.
// The relay's thread runs the filter until the relay is destroyed, so whatever the filter
// captures is declared before the relay.

#include <netinet/in.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class UdpRelay
{
public:
    // Return false to keep the datagram back; Forward sends any datagram on from inside it.
    typedef std::function<bool(std::vector<uint8_t>& datagram, bool fromClient)> Filter;

    explicit UdpRelay(uint16_t serverPort);
    ~UdpRelay();

    uint16_t Port() const { return m_Port; }
    void SetFilter(Filter filter);
    void Forward(const std::vector<uint8_t>& datagram, bool fromClient);
    // Whether any recorded datagram holds these bytes.
    bool Saw(const std::string& bytes) const;
    size_t Count() const;

private:
    void Run();

    int m_Socket = -1;
    uint16_t m_Port = 0;
    sockaddr_in m_Server = {};
    sockaddr_in m_Client = {};
    bool m_HaveClient = false;
    std::atomic<bool> m_Stop{false};
    mutable std::mutex m_Mutex;
    Filter m_Filter;
    std::vector<std::vector<uint8_t>> m_Recorded;
    std::thread m_Thread;
};
