// The bare-store baseline of Benchmarks/server-load.sh: the store calls of a guest login and of the
// rounds (robot match, start, the 13 step posts of song 101, results) run straight on the store the
// server used, with its settings but without HTTP, and on SQLite with a commit and flush of its own
// for every call instead of the server's shared ones. Prints "name calls seconds calls/s" for each.
//
//   ServerStoreBaseline sqlite:PATH|postgres:CONNINFO CONTENT_DIR SECONDS LOGIN_THREADS PLAYER_ID...
//
// The logins run on LOGIN_THREADS threads, as the load run's on that many connections; the rounds
// on a thread for each player, the dancers the load run made, each with plays enough.

#include "Server/Service/ContentTables.h"
#include "Server/Service/Crypto.h"
#include "Server/Store/PostgresStore.h"
#include "Server/Store/SqliteStore.h"
#include "Server/Store/StoreRules.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int32_t kSong = 101;

// Runs `call` on every thread until the time is up; the calls made, or -1 when one failed.
template <typename Call>
int64_t Run(int threads, double seconds, const Call& call)
{
    std::atomic<int64_t> calls{0};
    std::atomic<bool> failed{false};
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> workers;
    for (int thread = 0; thread < threads; ++thread)
        workers.emplace_back([&, thread] {
            while (!failed && Clock::now() < until)
            {
                const int made = call(thread);
                if (made < 0)
                    failed = true;
                else
                    calls += made;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    return failed ? -1 : calls.load();
}

// False, saying which call it was, when a call did not succeed.
bool Ok(server::StoreStatus status, const char* call)
{
    if (status == server::StoreStatus::kOk)
        return true;
    std::fprintf(stderr, "ServerStoreBaseline: %s answered store status %d\n", call, static_cast<int>(status));
    return false;
}

void Print(const char* name, int64_t calls, double seconds)
{
    std::printf("%s %lld %.1f %.1f\n", name, static_cast<long long>(calls), seconds, static_cast<double>(calls) / seconds);
}
}

int main(int argc, char** argv)
{
    if (argc < 6)
    {
        std::fprintf(stderr, "usage: ServerStoreBaseline sqlite:PATH|postgres:CONNINFO CONTENT_DIR SECONDS LOGIN_THREADS PLAYER_ID...\n");
        return 2;
    }
    const std::string where = argv[1];
    std::unique_ptr<server::Store> store;
    if (where.rfind("sqlite:", 0) == 0)
        store = std::make_unique<server::SqliteStore>(where.substr(7), server::SqliteStore::Commits::kEach);
    else if (where.rfind("postgres:", 0) == 0)
        store = std::make_unique<server::PostgresStore>(where.substr(9));
    server::ContentTables tables;
    std::string error;
    if (!store || !store->Open(error) || !server::ReadContentFolder(argv[2], tables, error) || !server::InitCrypto())
    {
        std::fprintf(stderr, "ServerStoreBaseline: %s\n", error.empty() ? "no store of that kind" : error.c_str());
        return 1;
    }
    const double seconds = std::atof(argv[3]);
    const int loginThreads = std::atoi(argv[4]);
    std::vector<int32_t> players;
    for (int i = 5; i < argc; ++i)
        players.push_back(std::atoi(argv[i]));

    // A guest login: the device's account found or made, a session, and the account's player.
    const int64_t logins = Run(loginThreads, seconds, [&](int) {
        server::Account account;
        server::Session session;
        server::Player player;
        if (!Ok(store->GuestAccount(server::Digest(server::RandomToken()), account), "GuestAccount"))
            return -1;
        session.accountId = account.id;
        session.sessionNumber = server::RandomPositiveInt32();
        session.expires = 1 << 30;
        if (!Ok(store->CreateSession(server::Digest(server::RandomToken()), session), "CreateSession"))
            return -1;
        // A new guest has no player yet.
        const server::StoreStatus found = store->PlayerOfAccount(account.id, player);
        if (found != server::StoreStatus::kNotFound && !Ok(found, "PlayerOfAccount"))
            return -1;
        return 1;
    });
    // A round: 16 calls, as the load run's rounds post 16 requests.
    const server::SongGrades& grades = tables.songGrades;
    const int64_t rounds = Run(static_cast<int>(players.size()), seconds, [&](int thread) {
        const int32_t player = players[static_cast<size_t>(thread)];
        int32_t total = 0, score = 0;
        std::vector<server::DanceResult> results;
        if (!Ok(store->SoloMatch(player, kSong), "SoloMatch") || !Ok(store->StartRound(player, 0), "StartRound"))
            return -1;
        for (int32_t step = 0; step <= 12; ++step)
            if (!Ok(store->AddTally(player, {{step, 4}}, tables.steps, total, score), "AddTally"))
                return -1;
        if (!Ok(store->DanceResults(player, grades, tables.lengths, server::kRoundMarginSeconds, 0, results), "DanceResults"))
            return -1;
        return 16;
    });
    if (logins < 0 || rounds < 0)
    {
        return 1;
    }
    Print("guest-login", logins, seconds);
    Print("rounds", rounds, seconds);
    return 0;
}
