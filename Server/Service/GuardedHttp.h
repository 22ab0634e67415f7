#pragma once
// The HTTP server under the game's endpoints, guarded against clients that hold connections or
// frame requests loosely: each connection has a thread of its own, and one that finds every thread
// taken has the connection that waited longest for bytes closed for it, so a slow one delays
// nobody else; a request's head and body must arrive within one deadline from its first byte; an
// address holds a bounded number of connections; only `handlerSlots` requests run their handlers
// at once; and a request framed otherwise than the server reads it is answered once and its
// connection closed, nothing after it read. Pipelined requests are read and answered in turn.
// Serves HTTPS itself when given a certificate and key.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace server
{
struct GuardLimits
{
    std::chrono::milliseconds requestDeadline{20000};
    size_t connectionsPerAddress = 32;
    // Connection threads over all addresses; a further connection has the one that waited
    // longest for bytes closed to make room for it.
    size_t connections = 1024;
    size_t handlerSlots = 8;
};

class GuardedHttp final : public httplib::Server
{
public:
    explicit GuardedHttp(const GuardLimits& limits);
    ~GuardedHttp() override;
    // Serves HTTPS from then on; false with the reason when the files do not load.
    bool UseTls(const std::string& certificate, const std::string& key, std::string& error);
    // Listens on `host`: `port`, or a free port when it is 0, with the system's longest queue of
    // connections waiting for their accept; the port, or -1.
    int Bind(const std::string& host, int port);

    // Runs a request's handler on the calling thread once one of `handlerSlots` slots is free, so
    // that the handlers running at once, and the database connections they use, stay that many. A
    // slow one (it hashes a password, for hundreds of milliseconds) first waits until fewer than
    // half the slots run slow ones, so that a burst of logins never holds every slot while the
    // other requests wait behind it.
    void RunHandler(const std::function<void()>& work, bool slow = false);

    struct State;

private:
    bool process_and_close_socket(socket_t sock) override;

    std::unique_ptr<State> m_State;
};
}
