#pragma once
// The game server: the game's endpoints over HTTP, sessions in cookies, everything kept in a Store.

#include "Server/Store/Store.h"
#include "Server/Store/StoreRules.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace server
{
struct ServerOptions
{
    std::vector<std::string> acceptedVersions; // empty: every version may start
    int64_t sessionLifetime = 3600;             // seconds, renewed by the heartbeat
    int threads = 8; // requests handled at once; each connection is read on a thread of its own
    // A request's head and body must arrive within this time from its first byte.
    std::chrono::milliseconds requestDeadline{20000};
    size_t connectionsPerAddress = 32;
    std::string tlsCert; // both set: HTTPS, and cookies are Secure
    std::string tlsKey;
    // Failed account logins in the window that cost no wait: per account and address, so that a
    // stranger's failures never slow the owner at another address, and per address over all
    // accounts. Each failure past them doubles the wait before the next attempt (1 s, 2 s, 4 s, …).
    int64_t failuresPerAccountAddress = 5;
    int64_t failuresPerAddress = 20;
    int64_t failureWindow = 900;
    int64_t webKeyLifetime = 300;
    std::vector<int32_t> songIds{1, 2, 3, 4, 5, 6, 7, 8};
    // The steps a round of each song may report; a song without any takes none.
    StepTables stepTables;
    SongGrades songGrades; // a round on a song not in it grades 0
    SongLengths songLengths; // a round on a song not in it is paid whenever its results are taken
    // How much sooner than its song's length a round's results may come and still be paid. A
    // server of headless players gives more: their clock runs as fast as they draw, not in real time.
    int64_t roundMargin = kRoundMarginSeconds;
    // The shop's items, from the game's equipment table: id, price, currency.
    std::vector<Purchase> catalogue;
    // The shop's fixed offers: five of the second balance for the first, three of the first for plays.
    std::vector<Offer> offers{{1020, 10, 1, 1000, 0, 0},   {1021, 50, 1, 5500, 0, 0},   {1022, 100, 1, 12000, 0, 0},
                              {1023, 300, 1, 39000, 0, 0}, {1024, 500, 1, 70000, 0, 0}, {233, 100, 0, 0, 0, 1},
                              {234, 270, 0, 0, 0, 3},      {235, 500, 0, 0, 0, 6}};
    // Served under /files/: the static baseline the load benchmark measures beside the game.
    std::string filesFolder;
};

class GameServer
{
public:
    GameServer(Store& store, ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds the address (port 0 picks one); false with the reason.
    bool Bind(const std::string& host, int port, std::string& error);
    int Port() const { return m_Port; }
    // Serves until Stop; false when the server could not serve.
    bool Run();
    void Stop();

    class Handlers;

private:
    Store& m_Store;
    ServerOptions m_Options;
    struct Http;
    std::unique_ptr<Http> m_Http;
    std::unique_ptr<Handlers> m_Handlers;
    int m_Port = -1;
};

// The session cookie's name.
constexpr const char* kSessionCookie = "orvun_session";
}
