#include "Server/Service/GuardedHttp.h"

#include "Server/Protocol/Body.h"
#include "Server/Protocol/Chunked.h"
#include "Server/Protocol/Head.h"
#include "Server/Protocol/Log.h"
#include "Server/Protocol/Reply.h"
#include "Server/Protocol/ResultCodes.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace server
{
namespace
{
using Clock = std::chrono::steady_clock;

// A wait is cut into slices this long, so that a stopping server is not held by its clients.
constexpr std::chrono::milliseconds kWaitSlice{100};
constexpr std::chrono::seconds kWriteTimeout{5};
constexpr size_t kReadBuffer = 16384;

// One connection as the shares see it: whether it may be closed for a newer one.
struct Held
{
    int socket;
    std::string address;
    // When its last bytes came; the one that waited longest is closed first.
    std::atomic<Clock::rep> lastRead{Clock::now().time_since_epoch().count()};
    // Between its handler's start and its reply's end a request is not interrupted.
    std::atomic<bool> busy{false};
};

thread_local Held* t_Held = nullptr;

// A thread for each connection, made when none is free, up to a bound; past it, connections wait.
// A connection that finds every thread taken has the connection that waited longest for bytes
// closed by `makeRoom`, so that however many connections clients hold, a new one is read at once.
class ConnectionPool final : public httplib::TaskQueue
{
public:
    ConnectionPool(size_t most, std::function<void()> makeRoom)
        : m_Most(std::max<size_t>(1, most)), m_MakeRoom(std::move(makeRoom))
    {
    }
    ~ConnectionPool() override { shutdown(); }

    void enqueue(std::function<void()> job) override
    {
        bool full = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Jobs.push_back(std::move(job));
            // Idle threads already woken may not have taken their job yet: count the jobs, not the wakes.
            if (m_Jobs.size() > m_Idle && m_Threads.size() < m_Most)
                m_Threads.emplace_back([this] { Work(); });
            else
            {
                full = m_Jobs.size() > m_Idle;
                m_Ready.notify_one();
            }
        }
        if (full)
            m_MakeRoom();
    }

    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
        }
        m_Ready.notify_all();
        for (std::thread& thread : m_Threads)
            if (thread.joinable())
                thread.join();
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            ++m_Idle;
            m_Ready.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
            --m_Idle;
            if (m_Jobs.empty())
                return;
            std::function<void()> job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const size_t m_Most;
    const std::function<void()> m_MakeRoom;
    std::mutex m_Mutex;
    std::condition_variable m_Ready;
    std::deque<std::function<void()>> m_Jobs;
    std::vector<std::thread> m_Threads;
    size_t m_Idle = 0;
    bool m_Stopping = false;
};

std::string AddressText(const sockaddr_storage& address, int& port)
{
    char text[INET6_ADDRSTRLEN] = "";
    port = 0;
    if (address.ss_family == AF_INET)
    {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    }
    else if (address.ss_family == AF_INET6)
    {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    return text;
}

std::string PeerAddress(int sock, int& port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        port = 0;
        return {};
    }
    return AddressText(address, port);
}

// Waits until the socket is ready for `events` or `until` passes; false then, or when the server
// stops.
bool WaitFor(int sock, short events, Clock::time_point until, const std::atomic<socket_t>& listening)
{
    for (;;)
    {
        if (listening == INVALID_SOCKET)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{sock, events, 0};
        int ready = poll(&entry, 1, static_cast<int>(std::min(left, kWaitSlice).count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// One connection's bytes, plain or through TLS, read ahead into a buffer of its own so that a
// pipelined request stays there for its turn. Every read ends at the request's deadline.
class GuardedStream final : public httplib::Stream
{
public:
    GuardedStream(int sock, SSL* ssl, const std::atomic<socket_t>& listening, Held& held)
        : m_Socket(sock), m_Ssl(ssl), m_Listening(listening), m_Held(held), m_Deadline(Clock::now())
    {
    }

    enum class Head
    {
        kWhole,   // `head` holds it, without the empty line that ends it
        kTooLong, // no end within kMaxHeadBytes
        kBroken,
    };
    // Reads ahead until the buffer holds a request's whole head, leaving it there for the HTTP
    // reader, so the head can be checked before any of it is acted on.
    Head ReadHead(std::string_view& head)
    {
        for (;;)
        {
            const std::string_view buffered = Ahead();
            const size_t end = buffered.find("\r\n\r\n");
            // A head of bare LF line ends ends too, and is refused by its check.
            const size_t bare = buffered.find("\n\n");
            if (bare != std::string_view::npos && (end == std::string_view::npos || bare < end))
            {
                head = buffered.substr(0, bare + 1);
                return Head::kWhole;
            }
            if (end != std::string_view::npos)
            {
                head = buffered.substr(0, end + 2);
                return Head::kWhole;
            }
            if (buffered.size() >= kMaxHeadBytes)
            {
                head = buffered;
                return Head::kTooLong;
            }
            if (!ReadMore())
                return Head::kBroken;
        }
    }

    // The bytes read ahead and not yet handed to the HTTP reader.
    std::string_view Ahead() const { return {m_Buffer.data() + m_Begin, m_Buffer.size() - m_Begin}; }
    // Adds what comes next to them; false when the connection ends or the deadline passes first.
    bool ReadMore()
    {
        m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_Begin));
        m_Begin = 0;
        const size_t had = m_Buffer.size();
        m_Buffer.resize(had + kReadBuffer);
        ssize_t got = Receive(m_Buffer.data() + had, kReadBuffer);
        m_Buffer.resize(had + (got > 0 ? static_cast<size_t>(got) : 0));
        m_Broken = got <= 0;
        return !m_Broken;
    }
    // Puts `bytes` in place of the first `count` bytes read ahead.
    void Replace(size_t count, std::string_view bytes)
    {
        const auto at = m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_Begin);
        m_Buffer.erase(at, at + static_cast<std::ptrdiff_t>(count));
        m_Buffer.insert(m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_Begin), bytes.begin(), bytes.end());
    }
    // The bytes handed to the HTTP reader so far.
    size_t Served() const { return m_Served; }

    void SetDeadline(Clock::time_point deadline) { m_Deadline = deadline; }
    // A read that found the end, an error or the deadline: the connection is done with.
    bool Broken() const { return m_Broken; }
    bool Buffered() const { return m_Begin < m_Buffer.size(); }

    bool Wait(short events, Clock::time_point until) const { return WaitFor(m_Socket, events, until, m_Listening); }

    bool is_readable() const override
    {
        return Buffered() || (m_Ssl && SSL_pending(m_Ssl) > 0) || Wait(POLLIN, m_Deadline);
    }
    bool is_writable() const override { return Wait(POLLOUT, Clock::now() + kWriteTimeout); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (!Buffered())
        {
            m_Buffer.resize(kReadBuffer);
            ssize_t got = Receive(m_Buffer.data(), m_Buffer.size());
            m_Buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
            m_Begin = 0;
            if (got <= 0)
            {
                m_Broken = true;
                return got;
            }
        }
        size_t n = std::min(size, m_Buffer.size() - m_Begin);
        std::copy_n(m_Buffer.data() + m_Begin, n, ptr);
        m_Begin += n;
        m_Served += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        const Clock::time_point until = Clock::now() + kWriteTimeout;
        for (;;)
        {
            ssize_t sent;
            short wanted = POLLOUT;
            if (m_Ssl)
            {
                ERR_clear_error();
                sent = SSL_write(m_Ssl, ptr, static_cast<int>(size));
                if (sent > 0)
                    return sent;
                int error = SSL_get_error(m_Ssl, static_cast<int>(sent));
                if (error == SSL_ERROR_WANT_READ)
                    wanted = POLLIN;
                else if (error != SSL_ERROR_WANT_WRITE)
                    return -1;
            }
            else
            {
                sent = send(m_Socket, ptr, size, MSG_NOSIGNAL);
                if (sent >= 0)
                    return sent;
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    return -1;
            }
            if (!Wait(wanted, until))
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = PeerAddress(m_Socket, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        port = 0;
        ip.clear();
        if (getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            ip = AddressText(address, port);
    }
    socket_t socket() const override { return m_Socket; }

private:
    ssize_t Receive(char* data, size_t size)
    {
        for (;;)
        {
            short wanted = POLLIN;
            if (m_Ssl)
            {
                ERR_clear_error();
                int got = SSL_read(m_Ssl, data, static_cast<int>(size));
                if (got > 0)
                {
                    m_Held.lastRead = Clock::now().time_since_epoch().count();
                    return got;
                }
                int error = SSL_get_error(m_Ssl, got);
                if (error == SSL_ERROR_ZERO_RETURN)
                    return 0;
                if (error == SSL_ERROR_WANT_WRITE)
                    wanted = POLLOUT;
                else if (error != SSL_ERROR_WANT_READ)
                    return -1;
            }
            else
            {
                ssize_t got = recv(m_Socket, data, size, 0);
                if (got > 0)
                    m_Held.lastRead = Clock::now().time_since_epoch().count();
                if (got >= 0)
                    return got;
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    return -1;
            }
            if (!Wait(wanted, m_Deadline))
                return -1;
        }
    }

    int m_Socket;
    SSL* m_Ssl;
    const std::atomic<socket_t>& m_Listening;
    Held& m_Held;
    Clock::time_point m_Deadline;
    std::vector<char> m_Buffer;
    size_t m_Begin = 0;
    size_t m_Served = 0;
    bool m_Broken = false;
};
}

struct GuardedHttp::State
{
private:
    // Under `mutex`. A closed connection is no longer counted, so it is never closed twice.
    bool CloseLongestWaiting(const std::list<Held*>& among)
    {
        Held* oldest = nullptr;
        for (Held* held : among)
            if (!held->busy && (!oldest || held->lastRead < oldest->lastRead))
                oldest = held;
        if (!oldest)
            return false;
        // Its own thread closes the socket, after its Release, which waits for this lock.
        shutdown(oldest->socket, SHUT_RDWR);
        Forget(*oldest);
        return true;
    }
    void Forget(Held& connection)
    {
        everyone.remove(&connection);
        auto found = perAddress.find(connection.address);
        if (found == perAddress.end())
            return;
        found->second.remove(&connection);
        if (found->second.empty())
            perAddress.erase(found);
    }

public:
    explicit State(const GuardLimits& limits)
        : limits(limits), slowLeft(std::max<size_t>(1, limits.handlerSlots / 2)),
          slotsLeft(std::max<size_t>(1, limits.handlerSlots))
    {
    }
    ~State()
    {
        if (tls)
            SSL_CTX_free(tls);
    }

    // Counts the address's connection. An address that holds its share already has its
    // connection that waited longest for bytes closed, so that the players behind one address
    // (a NAT) are still served while a client holds connections open; false when every one of
    // them is running a request.
    bool Admit(Held& connection)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (perAddress[connection.address].size() >= limits.connectionsPerAddress &&
            !CloseLongestWaiting(perAddress[connection.address]))
            return false;
        perAddress[connection.address].push_back(&connection);
        everyone.push_back(&connection);
        return true;
    }
    void Release(Held& connection)
    {
        std::lock_guard<std::mutex> lock(mutex);
        Forget(connection);
    }
    // Every connection thread is taken: the connection over all addresses that waited longest for
    // bytes makes room for a new one.
    void MakeRoom()
    {
        std::lock_guard<std::mutex> lock(mutex);
        CloseLongestWaiting(everyone);
    }

    const GuardLimits limits;
    SSL_CTX* tls = nullptr;
    std::mutex mutex;
    std::map<std::string, std::list<Held*>> perAddress;
    std::list<Held*> everyone;
    std::mutex slowMutex;
    std::condition_variable slowDone;
    size_t slowLeft;
    std::mutex slotMutex;
    std::condition_variable slotFree;
    size_t slotsLeft;
};

GuardedHttp::GuardedHttp(const GuardLimits& limits) : m_State(std::make_unique<State>(limits))
{
    const size_t connections = limits.connections;
    State* state = m_State.get();
    new_task_queue = [connections, state] { return new ConnectionPool(connections, [state] { state->MakeRoom(); }); };
}

GuardedHttp::~GuardedHttp() = default;

bool GuardedHttp::UseTls(const std::string& certificate, const std::string& key, std::string& error)
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context && SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1 &&
        SSL_CTX_use_certificate_chain_file(context, certificate.c_str()) == 1 &&
        SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) == 1 && SSL_CTX_check_private_key(context) == 1)
    {
        m_State->tls = context;
        return true;
    }
    SSL_CTX_free(context);
    error = "the TLS certificate \"" + certificate + "\" or key \"" + key + "\" could not be loaded";
    return false;
}

void GuardedHttp::RunHandler(const std::function<void()>& work, bool slow)
{
    State& state = *m_State;
    // Taken and given back however the handler ends.
    struct Slot
    {
        std::mutex& mutex;
        std::condition_variable& free;
        size_t& left;
        Slot(std::mutex& mutex, std::condition_variable& free, size_t& left) : mutex(mutex), free(free), left(left)
        {
            std::unique_lock<std::mutex> lock(mutex);
            free.wait(lock, [&] { return left > 0; });
            --left;
        }
        ~Slot()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++left;
            }
            free.notify_one();
        }
    };
    std::optional<Slot> slowSlot;
    if (slow)
        slowSlot.emplace(state.slowMutex, state.slowDone, state.slowLeft);
    // On the connection's own thread: handing the request to another thread and back would cost
    // two thread switches for each request.
    Slot slot(state.slotMutex, state.slotFree, state.slotsLeft);
    // The reply is written after the handler, on the connection's thread, which clears the mark.
    if (t_Held)
        t_Held->busy = true;
    work();
}

namespace
{
const char* StatusText(int status)
{
    switch (status)
    {
    case 414: return "414 URI Too Long";
    case 501: return "501 Not Implemented";
    default: return "400 Bad Request";
    }
}

// A request that is not framed as the server reads requests is answered here, once, before the
// HTTP reader sees any of it; the connection is then closed, since where the next request would
// begin is not known.
void Refuse(GuardedStream& stream, const Framing& framing)
{
    const std::string_view ahead = stream.Ahead();
    const std::string_view line = ahead.substr(0, std::min(ahead.find_first_of("\r\n"), kMaxLineBytes));
    const size_t space = line.find(' ');
    const std::string_view method = line.substr(0, std::min<size_t>(space, 16));
    std::string_view path = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    path = path.substr(0, std::min(path.find_first_of(" ?"), std::string_view::size_type{64}));
    const std::string body = ErrorReply(kMalformedRequest, framing.error);
    const std::string reply = std::string("HTTP/1.1 ") + StatusText(framing.refusal) +
                              "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    for (size_t sent = 0; sent < reply.size();)
    {
        ssize_t n = stream.write(reply.data() + sent, reply.size() - sent);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    LogLine("access " + ClientText(method) + " " + ClientText(path) + " " + std::to_string(framing.refusal) + " " +
            std::to_string(kMalformedRequest));
}

// Reads a chunked body whole and puts the request back with its decoded body and a length in
// place of the coding, so that the HTTP reader never decodes chunks itself; `bytes` is then the
// request's size.
Framing Unchunk(GuardedStream& stream, size_t headSize, size_t& bytes)
{
    ChunkedBody body(kMaxRequestBytes);
    for (;;)
    {
        const std::string_view ahead = stream.Ahead();
        const ChunkedBody::Step step = body.Read(ahead.substr(headSize + 2));
        if (step == ChunkedBody::Step::kRefused)
            return body.Refusal();
        if (step == ChunkedBody::Step::kWhole)
        {
            const std::string request = HeadWithLength(ahead.substr(0, headSize), body.Decoded().size()) + body.Decoded();
            stream.Replace(headSize + 2 + body.Used(), request);
            bytes = request.size();
            return {};
        }
        if (!stream.ReadMore())
            return Refused(400, "body: shorter than its chunks, or not sent in time");
    }
}
}

bool GuardedHttp::process_and_close_socket(socket_t sock)
{
    State& state = *m_State;
    int port = 0;
    const std::string address = PeerAddress(sock, port);
    bool served = false;
    Held held{sock, address};
    t_Held = &held;
    if (!state.Admit(held))
        LogLine("refused a connection from " + address + ": it holds " + std::to_string(state.limits.connectionsPerAddress) +
                " already");
    else
    {
        fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
        SSL* ssl = nullptr;
        bool ready = true;
        if (state.tls)
        {
            ssl = SSL_new(state.tls);
            ready = ssl && SSL_set_fd(ssl, sock) == 1;
            // The handshake counts as the first request's head.
            const Clock::time_point until = Clock::now() + state.limits.requestDeadline;
            while (ready)
            {
                ERR_clear_error();
                int done = SSL_accept(ssl);
                if (done == 1)
                    break;
                int error = SSL_get_error(ssl, done);
                ready = (error == SSL_ERROR_WANT_READ && WaitFor(sock, POLLIN, until, svr_sock_)) ||
                        (error == SSL_ERROR_WANT_WRITE && WaitFor(sock, POLLOUT, until, svr_sock_));
            }
        }
        if (ready)
        {
            GuardedStream guarded(sock, ssl, svr_sock_, held);
            for (size_t count = keep_alive_max_count_; count > 0; --count)
            {
                // Between requests a connection may idle for the keep-alive time; the next
                // request's deadline starts with its first byte.
                if (!guarded.Buffered() && !(ssl && SSL_pending(ssl) > 0) &&
                    !guarded.Wait(POLLIN, Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_)))
                    break;
                guarded.SetDeadline(Clock::now() + state.limits.requestDeadline);
                std::string_view head;
                const GuardedStream::Head read = guarded.ReadHead(head);
                if (read == GuardedStream::Head::kBroken)
                    break;
                Framing framing = CheckHead(head, kMaxRequestBytes);
                if (framing.refusal == 0 && read == GuardedStream::Head::kTooLong)
                    framing = Refused(400, "head: longer than " + std::to_string(kMaxHeadBytes) + " bytes");
                size_t bytes = head.size() + 2 + framing.length;
                if (framing.refusal == 0 && framing.chunked)
                    framing = Unchunk(guarded, head.size(), bytes);
                if (framing.refusal != 0)
                {
                    Refuse(guarded, framing);
                    break;
                }
                const size_t before = guarded.Served();
                bool closed = false;
                served = process_request(guarded, count == 1 || svr_sock_ == INVALID_SOCKET, closed, nullptr);
                held.busy = false;
                // A request the HTTP reader answered without reading it to its end (an error of
                // its own) leaves bytes that are not a request's beginning: none of them is read.
                if (!served || closed || guarded.Broken() || guarded.Served() - before != bytes)
                    break;
            }
        }
        if (ssl)
        {
            if (ready)
                SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        state.Release(held);
    }
    t_Held = nullptr;
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return served;
}

int GuardedHttp::Bind(const std::string& host, int port)
{
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // httplib listens with a backlog of 5, which makes rapid connects wait for a retry; the
    // kernel caps a larger one at its own maximum (net.core.somaxconn).
    if (bound >= 0 && ::listen(svr_sock_, INT_MAX) != 0)
        return -1;
    return bound;
}
}
