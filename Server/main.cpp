// orvun-server: the game's server on one address over one store.

#include "Server/Protocol/Log.h"
#include "Server/Service/ContentTables.h"
#include "Server/Service/GameServer.h"
#include "Server/Store/PostgresStore.h"
#include "Server/Store/SqliteStore.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace
{
// Printed to stdout for --help and to stderr after a refusal. The defaults for --listen and --data
// are set separately in main, so a change there has to be made here too.
const char kUsage[] =
    "usage: orvun-server [options]\n"
    "  --listen HOST:PORT        address to serve (default 127.0.0.1:8080; port 0 picks one);\n"
    "                            an address off this machine needs --tls-cert and --tls-key\n"
    "  --data DIR                folder of the default store file game.db (default .)\n"
    "  --store sqlite:FILE       the SQLite store file (default DIR/game.db)\n"
    "  --store postgres:CONNINFO a PostgreSQL database, as libpq's connection text; a password\n"
    "                            only from the password file (~/.pgpass or PGPASSFILE)\n"
    "  --content DIR             the game's content folder: song ids and grade thresholds from\n"
    "                            DIR/Songs.xml, item prices from DIR/Items/Equip.xml, each song's\n"
    "                            steps from DIR/Songs/NAME.xml and its length from its music\n"
    "                            DIR/Songs/DANCE.ogg (default: songs 1 to 8, with no steps or\n"
    "                            length, and nothing for sale)\n"
    "  --accept-version TEXT     a game version that may start (repeatable; none given: any)\n"
    "  --session-lifetime SECS   how long a session lasts without a heartbeat (default 3600)\n"
    "  --round-margin SECS       how much sooner than its song's length a round's results may come\n"
    "                            and still be paid (default 2; headless players, whose clock runs\n"
    "                            as fast as they draw, need more than the longest song)\n"
    "  --threads N               request threads (default 8)\n"
    "  --tls-cert FILE, --tls-key FILE   serve HTTPS with this certificate and key\n"
    "  --serve-files DIR         also serve DIR under /files/ (the load benchmark's baseline)\n";

// A signal handler receives only the signal number, so it reaches the server through this pointer,
// which stays null until the server is bound.
server::GameServer* g_Server = nullptr;

void OnSignal(int)
{
    if (g_Server)
        g_Server->Stop();
}

bool IsLoopback(const std::string& host)
{
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Accepts a number only if it fills the whole text: "" fails because nothing was read, "80x"
// because something is left over. An overflowing number is clamped by strtoll and then fails the
// callers' range check. The value is overwritten even on failure, so use it only after true.
bool ParseInt(const char* text, long long low, long long high, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// Returns 2 for a command line that cannot be used, while main returns 1 when a valid setup fails
// to load, open, bind or run.
int Refuse(const std::string& message)
{
    std::fprintf(stderr, "orvun-server: %s\n%s", message.c_str(), kUsage);
    return 2;
}
}

int main(int argc, char** argv)
{
    std::string listen = "127.0.0.1:8080";
    std::string data = ".";
    std::string store;
    std::string content;
    server::ServerOptions options;
    for (int i = 1; i < argc; ++i)
    {
        std::string option = argv[i];
        // Handled before the check for a value, as it is the one option that takes none.
        if (option == "--help")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc)
            return Refuse("the option " + option + " needs a value");
        // Advances past the value, so the loop's next step lands on the next option.
        const char* value = argv[++i];
        long long number = 0;
        // A numeric option whose value is out of range does not match its branch and falls through
        // to the last one: "--threads 0" ends there, which is why that message covers both an
        // unknown option and a bad value.
        if (option == "--listen")
            listen = value;
        else if (option == "--data")
            data = value;
        else if (option == "--store")
            store = value;
        else if (option == "--content")
            content = value;
        else if (option == "--accept-version")
            options.acceptedVersions.push_back(value);
        else if (option == "--session-lifetime" && ParseInt(value, 1, 365LL * 24 * 3600, number))
            options.sessionLifetime = number;
        else if (option == "--round-margin" && ParseInt(value, 0, 24 * 3600, number))
            options.roundMargin = number;
        else if (option == "--threads" && ParseInt(value, 1, 256, number))
            options.threads = static_cast<int>(number);
        else if (option == "--tls-cert")
            options.tlsCert = value;
        else if (option == "--tls-key")
            options.tlsKey = value;
        else if (option == "--serve-files")
            options.filesFolder = value;
        else
            return Refuse("unknown option or bad value: " + option + " " + value);
    }

    // Splits at the last colon, because an IPv6 host contains colons itself: "[::1]:8080" gives
    // the host "[::1]" and the port 8080.
    size_t colon = listen.rfind(':');
    long long port = 0;
    if (colon == std::string::npos || !ParseInt(listen.c_str() + colon + 1, 0, 65535, port))
        return Refuse("--listen needs HOST:PORT, not \"" + listen + "\"");
    std::string host = listen.substr(0, colon);
    // The brackets belong to the address notation only. They have to go before the loopback test,
    // which knows the bare "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (!IsLoopback(host) && (options.tlsCert.empty() || options.tlsKey.empty()))
        return Refuse("serving " + host + ", off this machine, needs --tls-cert and --tls-key");

    std::string error;
    if (!content.empty())
    {
        // The tables reach the options only after the whole folder was read; a failure ends the
        // program. Without --content the options keep their defaults.
        server::ContentTables tables;
        if (!server::ReadContentFolder(content, tables, error))
        {
            server::LogError("the content tables could not be read: " + error);
            return 1;
        }
        options.songIds = tables.songIds;
        options.songGrades = tables.songGrades;
        options.songLengths = tables.lengths;
        options.catalogue = tables.items;
        options.stepTables = tables.steps;
    }

    std::unique_ptr<server::Store> database;
    if (store.empty())
    {
        // The result is not checked because the folder usually exists already; whether the store
        // can be used is decided by Open below. A new folder is open to its owner only, and
        // missing parent folders are not created.
        mkdir(data.c_str(), 0700);
        database = std::make_unique<server::SqliteStore>(data + "/game.db");
    }
    else if (store.rfind("sqlite:", 0) == 0 && store.size() > 7)
        database = std::make_unique<server::SqliteStore>(store.substr(7));
    else if (store.rfind("postgres:", 0) == 0 && store.size() > 9)
    {
        // Checked before the store is built, so unacceptable connection text is reported with the
        // usage and status 2, not as a failure to open.
        if (!server::PostgresStore::AcceptsConninfo(store.substr(9), error))
            return Refuse("--store postgres: " + error);
        database = std::make_unique<server::PostgresStore>(store.substr(9));
    }
    else
        return Refuse("--store takes sqlite:FILE or postgres:CONNINFO, not \"" + store + "\"");

    // The store is opened before the server is built on it. It is also declared earlier, so it is
    // destroyed after the server that refers to it.
    if (!database->Open(error))
    {
        server::LogError(error);
        return 1;
    }
    server::GameServer gameServer(*database, options);
    if (!gameServer.Bind(host, static_cast<int>(port), error))
    {
        server::LogError(error);
        return 1;
    }
    // Set before the handlers are installed, so a signal that reaches them finds the server.
    g_Server = &gameServer;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Prints the port the server reports, not the one asked for, since port 0 lets the system
    // choose. An IPv6 host gets its brackets back to form a usable address.
    std::printf("orvun-server: listening on %s://%s:%d\n", options.tlsCert.empty() ? "http" : "https",
                host.find(':') != std::string::npos ? ("[" + host + "]").c_str() : host.c_str(), gameServer.Port());
    // Output to a pipe or file is buffered, so without the flush a program waiting for this line
    // to learn the port might not see it while the server runs.
    std::fflush(stdout);
    if (!gameServer.Run())
    {
        server::LogError("the server stopped serving " + listen);
        return 1;
    }
    return 0;
}
