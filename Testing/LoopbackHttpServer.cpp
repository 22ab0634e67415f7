/*
 * Runs two servers for tests: an httplib server with fixed and test-added routes, and a plain
 * socket server that sends back the bytes it read. The constructor registers the handlers, binds a
 * port and starts the listening thread. Handlers work on one shared State, whose mutex guards the
 * recorded requests, the added routes, the folder mounts and the stop flag. Slow replies are
 * produced piece by piece by content providers that sleep in State::Wait. The destructor therefore
 * raises the stop flag and wakes those sleepers before it joins the listening thread; only then is
 * State, with the raw server in it, destroyed.
 */
#include "Testing/LoopbackHttpServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>
#include <thread>

namespace
{
// Ends the whole process, so callers need no error path after it.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "loopback HTTP server: %s\n", what.c_str());
    std::exit(1);
}

// Turns each three bytes into four digits of six bits, padding a short last group with '='. "u:p"
// is the group 0x753A70, digits 29, 19, 41 and 48, so "dTpw"; a lone "a" gives "YQ==".
std::string Base64(const std::string& text)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < text.size(); i += 3)
    {
        // Going through uint8_t keeps a char above 127 from being sign-extended over the other
        // bytes of the group.
        uint32_t group = static_cast<uint8_t>(text[i]) << 16;
        if (i + 1 < text.size())
            group |= static_cast<uint8_t>(text[i + 1]) << 8;
        if (i + 2 < text.size())
            group |= static_cast<uint8_t>(text[i + 2]);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < text.size() ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < text.size() ? kDigits[group & 63] : '=';
    }
    return out;
}

// The fallback stands in for an absent query parameter, which httplib reads as an empty string.
// Text that doesn't start with a number gives 0, not the fallback.
uint64_t ParseCount(const std::string& text, uint64_t fallback)
{
    if (text.empty())
        return fallback;
    return std::strtoull(text.c_str(), nullptr, 10);
}

// A server on its own thread that answers every connection with the bytes of the request it read.
class RawEcho
{
public:
    RawEcho()
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so bind lets the system pick a free one; getsockname then writes
        // the chosen port back into the address.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_Socket < 0 || bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_Socket, 16) != 0 || getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            Fail(std::string("raw echo cannot listen: ") + std::strerror(errno));
        m_Port = ntohs(address.sin_port);
        // Started last, when the socket is listening and the port is known.
        m_Thread = std::thread([this] { Serve(); });
    }

    // The join must come before the close, since Serve uses the socket until it returns. A client
    // being answered at that moment is finished first.
    ~RawEcho()
    {
        m_Stop = true;
        m_Thread.join();
        close(m_Socket);
    }

    int GetPort() const { return m_Port; }

private:
    void Serve()
    {
        while (!m_Stop)
        {
            pollfd ready{m_Socket, POLLIN, 0};
            // The 20 ms timeout bounds how long an idle loop takes to notice m_Stop; a plain
            // accept would block the destructor's join until some client came.
            if (poll(&ready, 1, 20) <= 0)
                continue;
            const int client = accept(m_Socket, nullptr, nullptr);
            if (client < 0)
                continue;
            Answer(client);
            close(client);
        }
    }

    // Reads one request, then replies with it as the body. The length to read is unknown until the
    // blank line after the headers has arrived, so `wanted` starts at npos, which no received size
    // reaches.
    static void Answer(int client)
    {
        std::string received;
        size_t wanted = std::string::npos;
        char buffer[4096];
        while (received.size() < wanted)
        {
            pollfd ready{client, POLLIN, 0};
            // A client silent for two seconds is dropped without a reply, so it can't hold up this
            // single thread for good.
            if (poll(&ready, 1, 2000) <= 0)
                return;
            const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return;
            received.append(buffer, static_cast<size_t>(n));
            // Searches everything received so far, because the blank line may be split between two
            // reads.
            const size_t end = received.find("\r\n\r\n");
            if (wanted == std::string::npos && end != std::string::npos)
            {
                size_t body = 0;
                std::string head = received.substr(0, end);
                // Header names may come in any letter case. Only this copy is lowered; `received`
                // keeps the exact bytes for the reply.
                std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
                // The leading line break makes the match start at a header's name, not inside
                // another header's name or value. The 17 skipped below is the length of this
                // search text.
                const size_t field = head.find("\r\ncontent-length:");
                if (field != std::string::npos)
                    body = std::strtoull(head.c_str() + field + 17, nullptr, 10);
                // The 4 is the blank line's "\r\n\r\n". With headers ending at 40 and a
                // Content-Length of 5, reading goes on until 49 bytes are there.
                wanted = end + 4 + body;
            }
        }
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                                  std::to_string(received.size()) + "\r\n\r\n" + received;
        size_t sent = 0;
        while (sent < reply.size())
        {
            // MSG_NOSIGNAL turns a client that has hung up into an error return instead of a
            // SIGPIPE that would end the test process. One send may take only part of the reply,
            // hence the loop.
            const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

    int m_Socket = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};
}  // namespace

// Handlers and providers keep plain pointers to this object, so it must outlive the listening
// thread.
struct LoopbackHttpServer::State
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::vector<Request> requests;
    std::map<std::string, Handler> routes;
    // Stalled and dripping replies wait on this, so that stopping never waits for them.
    std::condition_variable stopping;
    bool stopped = false;
    RawEcho raw;

    // Waits up to `delay`; false once the server stops.
    bool Wait(std::chrono::milliseconds delay)
    {
        // Takes the mutex itself, so it must not be called with the mutex held. It is released
        // while sleeping, and other requests go on meanwhile.
        std::unique_lock<std::mutex> lock(mutex);
        return !stopping.wait_for(lock, delay, [this] { return stopped; });
    }

    static Request Convert(const httplib::Request& in)
    {
        Request request;
        request.method = in.method;
        request.path = in.path;
        // Taken from the raw target, so the query keeps its percent-encoding.
        const size_t query = in.target.find('?');
        if (query != std::string::npos)
            request.query = in.target.substr(query + 1);
        // httplib adds these four entries about the connection to the headers; the client never
        // sent them.
        for (const auto& header : in.headers)
            if (header.first != "REMOTE_ADDR" && header.first != "REMOTE_PORT" && header.first != "LOCAL_ADDR" &&
                header.first != "LOCAL_PORT")
                request.headers.emplace_back(header.first, header.second);
        request.body = in.body;
        for (const auto& file : in.files)
            request.parts.push_back({file.second.name, file.second.filename, file.second.content_type, file.second.content});
        return request;
    }

    void Record(const httplib::Request& in)
    {
        // Converted before locking, so the mutex is held only for the append.
        Request request = Convert(in);
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(std::move(request));
    }
};

std::string LoopbackHttpServer::Request::Header(const std::string& name) const
{
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return header.second;
    return {};
}

// Tells a header sent with an empty value from one not sent; Header returns an empty string for
// both.
bool LoopbackHttpServer::Request::HasHeader(const std::string& name) const
{
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

// Depends on the position alone, so a test can check any range without the bytes before it. The +
// 1 keeps position 0 from multiplying to zero: it gives 0x9E ^ 0xCB = 0x55.
uint8_t LoopbackHttpServer::PatternByte(uint64_t i)
{
    const uint64_t x = (i + 1) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint8_t>((x >> 56) ^ (x >> 29));
}

std::string LoopbackHttpServer::PatternBytes(uint64_t offset, size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(PatternByte(offset + i));
    return bytes;
}

namespace
{
// Serves `total` pattern bytes in pieces of at most `piece`, waiting `delay` before each but the first.
using WaitFunction = std::function<bool(std::chrono::milliseconds)>;

void ProvidePattern(httplib::Response& response, uint64_t total, uint64_t piece, std::chrono::milliseconds delay,
                    bool announceLength, WaitFunction wait)
{
    // A piece of 0 would write nothing and never move the offset on.
    piece = std::max<uint64_t>(piece, 1);
    // httplib calls this again and again with the offset reached so far, after the route's handler
    // has returned, so everything is captured by value. Returning false breaks the reply off.
    auto provide = [total, piece, delay, wait](size_t offset, httplib::DataSink& sink) {
        if (offset >= total)
        {
            sink.done();
            return true;
        }
        if (offset > 0 && delay.count() > 0 && !wait(delay))
            return false;
        // The last piece takes what is left: 10 bytes in pieces of 4 go out as 4, 4 and 2.
        const size_t count = static_cast<size_t>(std::min<uint64_t>(piece, total - offset));
        const std::string bytes = LoopbackHttpServer::PatternBytes(offset, count);
        return sink.write(bytes.data(), bytes.size());
    };
    if (announceLength)
        response.set_content_provider(static_cast<size_t>(total), "application/octet-stream",
                                      [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                          return provide(offset, sink);
                                      });
    else
        response.set_chunked_content_provider("application/octet-stream", [provide](size_t offset, httplib::DataSink& sink) {
            return provide(offset, sink);
        });
}
}  // namespace

LoopbackHttpServer::LoopbackHttpServer() : m_State(std::make_unique<State>())
{
    State* state = m_State.get();
    const WaitFunction wait = [state](std::chrono::milliseconds delay) { return state->Wait(delay); };
    httplib::Server& server = state->server;
    server.set_keep_alive_timeout(1);
    // Folders are mounted while the server runs: each request first takes the lock they are
    // mounted under, so it sees every mount made before it.
    server.set_pre_routing_handler([state](const httplib::Request&, httplib::Response&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Recorded once the handler has read the body, before the reply goes out.
    server.set_post_routing_handler([state](const httplib::Request& request, httplib::Response&) {
        state->Record(request);
    });
    auto echo = [](const httplib::Request& request, httplib::Response& response) {
        std::string text = request.method + "\n";
        for (const auto& header : request.headers)
            if (header.first.rfind("REMOTE_", 0) != 0 && header.first.rfind("LOCAL_", 0) != 0)
                text += header.first + ": " + header.second + "\n";
        response.set_content(text + "\n" + request.body, "text/plain");
    };
    server.Get("/echo", echo);
    server.Post("/echo", echo);
    auto status = [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::atoi(request.matches[1].str().c_str());
        response.set_content("status " + request.matches[1].str(), "text/plain");
    };
    server.Get(R"(/status/(\d+))", status);
    server.Post(R"(/status/(\d+))", status);
    server.Get("/redirect", [](const httplib::Request& request, httplib::Response& response) {
        response.set_redirect(request.get_param_value("to"));
    });
    // /redirects/3 leads to /redirects/2, then /redirects/1, then /echo, which makes three
    // redirects.
    server.Get(R"(/redirects/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const int left = std::atoi(request.matches[1].str().c_str());
        response.set_redirect(left > 1 ? "/redirects/" + std::to_string(left - 1) : "/echo");
    });
    server.Get(R"(/basic-auth/([^/]*)/([^/]*))", [](const httplib::Request& request, httplib::Response& response) {
        const std::string expected = "Basic " + Base64(request.matches[1].str() + ":" + request.matches[2].str());
        if (request.get_header_value("Authorization") == expected)
        {
            response.set_content("authorized", "text/plain");
            return;
        }
        response.status = 401;
        response.set_header("WWW-Authenticate", "Basic realm=\"loopback\"");
        response.set_content("unauthorized", "text/plain");
    });
    server.Get(R"(/bytes/(\d+))", [wait](const httplib::Request& request, httplib::Response& response) {
        ProvidePattern(response, ParseCount(request.matches[1].str(), 0), 1 << 20, std::chrono::milliseconds(0),
                       request.get_param_value("length") != "0", wait);
    });
    server.Get(R"(/drip/(\d+))", [wait](const httplib::Request& request, httplib::Response& response) {
        const uint64_t total = ParseCount(request.matches[1].str(), 0);
        const uint64_t chunks = std::max<uint64_t>(ParseCount(request.get_param_value("chunks"), 4), 1);
        // Rounded up, so there are never more than `chunks` pieces: 10 bytes in 4 chunks go as 3,
        // 3, 3 and 1, while 5 bytes need just three pieces of 2, 2 and 1.
        ProvidePattern(response, total, (total + chunks - 1) / chunks,
                       std::chrono::milliseconds(ParseCount(request.get_param_value("delayMs"), 50)),
                       request.get_param_value("length") != "0", wait);
    });
    auto stall = [state](const httplib::Request& request, httplib::Response& response) {
        const uint64_t sent = ParseCount(request.matches[1].str(), 0);
        // By default one byte more is announced than is sent, which leaves the client waiting for
        // it.
        const uint64_t announced = ParseCount(request.get_param_value("length"), sent + 1);
        response.set_content_provider(static_cast<size_t>(announced), "application/octet-stream",
                                      [sent, state](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset < sent)
                                          {
                                              const std::string bytes = PatternBytes(offset, sent - offset);
                                              return sink.write(bytes.data(), bytes.size());
                                          }
                                          // Stopping the server ends this wait early; either way
                                          // the reply is then broken off short of its announced
                                          // length.
                                          state->Wait(std::chrono::hours(1));
                                          return false;
                                      });
    };
    server.Get(R"(/stall/(\d+).*)", stall);
    server.Post(R"(/stall/(\d+).*)", stall);

    // Last: the routes tests add, else 404. Any handler makes the server read the body.
    auto added = [state](const httplib::Request& request, httplib::Response& response) {
        // Copied under the lock but called after it is released, so a handler may itself call
        // Route or GetRequests without deadlock.
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            const auto found = state->routes.find(request.path);
            if (found != state->routes.end())
                handler = found->second;
        }
        if (!handler)
        {
            response.status = 404;
            response.set_content("no route", "text/plain");
            return;
        }
        const Reply reply = handler(State::Convert(request));
        response.status = reply.status;
        for (const auto& header : reply.headers)
            response.set_header(header.first.c_str(), header.second);
        if (reply.pieces <= 1 && reply.leadingSingleBytes == 0)
        {
            response.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        const size_t leading = std::min<size_t>(size_t(std::max(reply.leadingSingleBytes, 0)), reply.body.size());
        // What follows the single bytes is divided by the piece count, rounded up. A body of 10
        // with 2 leading bytes and 3 pieces goes as 1, 1, 3, 3, 2.
        const size_t piece = std::max<size_t>((reply.body.size() - leading + reply.pieces - 1) / std::max(reply.pieces, 1), 1);
        const std::chrono::milliseconds delay(reply.pieceDelayMs);
        // The body is copied into the provider because `reply` is gone by the time httplib calls
        // it.
        auto provide = [body = reply.body, leading, piece, delay, state](size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size())
            {
                sink.done();
                return true;
            }
            if (offset > 0 && !state->Wait(delay))
                return false;
            const size_t count = offset < leading ? 1 : std::min(piece, body.size() - offset);
            return sink.write(body.data() + offset, count);
        };
        if (reply.announceLength)
            response.set_content_provider(reply.body.size(), reply.contentType.c_str(),
                                          [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                              return provide(offset, sink);
                                          });
        else
            response.set_chunked_content_provider(reply.contentType.c_str(),
                                                  [provide](size_t offset, httplib::DataSink& sink) {
                                                      return provide(offset, sink);
                                                  });
    };
    // httplib takes the first pattern that matches in order of registration, so these catch-alls
    // must stay behind the fixed routes, and an added route can't replace one of those.
    server.Get(".*", added);
    server.Post(".*", added);

    state->port = server.bind_to_any_port("127.0.0.1");
    if (state->port <= 0)
        Fail("cannot listen on 127.0.0.1");
    state->thread = std::thread([state] { state->server.listen_after_bind(); });
    // Returns only once the loop runs, so the destructor's stop meets a running server.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        // Set under the mutex, so a waiter between checking the flag and falling asleep can't miss
        // the wake-up below.
        m_State->stopped = true;
    }
    m_State->stopping.notify_all();
    m_State->server.stop();
    // The sleepers were woken first because this join waits for replies still under way, and a
    // stalled one would otherwise last up to an hour.
    m_State->thread.join();
}

int LoopbackHttpServer::GetPort() const
{
    return m_State->port;
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_State->port) + path;
}

std::string LoopbackHttpServer::OtherHostUrl(const std::string& path) const
{
    return "http://localhost:" + std::to_string(m_State->port) + path;
}

std::string LoopbackHttpServer::RawEchoUrl(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_State->raw.GetPort()) + path;
}

// May be called while the server runs; a second handler for the same path replaces the first.
void LoopbackHttpServer::Route(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->routes[path] = std::move(handler);
}

// Holds the mutex that the pre-routing handler takes. The result is httplib's own: false when the
// folder can't be mounted.
bool LoopbackHttpServer::ServeFolder(const std::string& path, const std::string& folder)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->server.set_mount_point(path, folder);
}

// Returns a copy, so the caller can read it while further requests are being recorded.
std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::GetRequests() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->requests;
}

// Compares the path without its query, so /echo?x=1 counts for "/echo".
int LoopbackHttpServer::CountRequests(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return static_cast<int>(std::count_if(m_State->requests.begin(), m_State->requests.end(),
                                          [&](const Request& request) { return request.path == path; }));
}
