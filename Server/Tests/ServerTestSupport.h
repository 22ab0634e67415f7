#pragma once
// A real server on loopback over a fresh store (an SQLite file, or a new database in the test
// PostgreSQL cluster), and a real HTTP client (libcurl, as the engine's web requests use) that
// keeps the session cookie the way the game's transfers do.

#include "Server/Service/ContentTables.h"
#include "Server/Service/GameServer.h"
#include "Server/Store/PostgresStore.h"
#include "Server/Store/SqliteStore.h"
#include "Testing/TempFolder.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>

enum class StoreKind
{
    kSqlite,
    kPostgres,
};

inline void PrintTo(StoreKind kind, std::ostream* out) { *out << (kind == StoreKind::kPostgres ? "Postgres" : "Sqlite"); }

// The names of a suite's runs over each store; "Postgres" ties a run to the test cluster.
inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::kPostgres ? "Postgres" : "Sqlite";
}

#define ORVUN_ON_EVERY_STORE(suite)                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Stores, suite, ::testing::Values(StoreKind::kSqlite, StoreKind::kPostgres), StoreName)

// A new, empty database in the cluster that the test fixture started, dropped afterwards.
class PostgresDatabase
{
public:
    PostgresDatabase()
    {
        static std::atomic<int> counter{0};
        m_Name = "orvun_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        m_Ready = Administer("CREATE DATABASE " + m_Name);
    }
    ~PostgresDatabase() { Administer("DROP DATABASE IF EXISTS " + m_Name + " WITH (FORCE)"); }
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    bool Ready() const { return m_Ready; }
    const std::string& Error() const { return m_Error; }
    const std::string& Name() const { return m_Name; }
    std::string Conninfo() const { return Conninfo(m_Name); }

private:
    static std::string Conninfo(const std::string& database)
    {
        return std::string("host=") + ORVUN_POSTGRES_SOCKET + " user=postgres dbname=" + database;
    }
    bool Administer(const std::string& command)
    {
        PGconn* connection = PQconnectdb(Conninfo("postgres").c_str());
        bool done = PQstatus(connection) == CONNECTION_OK;
        if (done)
        {
            PGresult* result = PQexec(connection, command.c_str());
            done = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
        }
        if (!done)
            m_Error = "the test PostgreSQL cluster in " ORVUN_POSTGRES_SOCKET " refused \"" + command +
                      "\": " + PQerrorMessage(connection);
        PQfinish(connection);
        return done;
    }

    std::string m_Name;
    bool m_Ready = false;
    std::string m_Error;
};

struct HttpAnswer
{
    long status = 0;
    std::string body;
    std::string contentType;

    nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
    int Status() const
    {
        nlohmann::json json = Json();
        return json.is_object() && json.contains("status") && json["status"].is_number_integer() ? json["status"].get<int>()
                                                                                              : -1;
    }
};

class GameClient
{
public:
    // `from`: the loopback address the client connects from, as a player at another address.
    explicit GameClient(int port, const char* from = nullptr)
        : m_Base("http://127.0.0.1:" + std::to_string(port)), m_Curl(curl_easy_init())
    {
        if (from)
            curl_easy_setopt(m_Curl, CURLOPT_INTERFACE, (std::string("host!") + from).c_str());
        curl_easy_setopt(m_Curl, CURLOPT_COOKIEFILE, ""); // the cookie engine, in memory
        curl_easy_setopt(m_Curl, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(m_Curl, CURLOPT_WRITEFUNCTION, &GameClient::Collect);
    }
    ~GameClient() { curl_easy_cleanup(m_Curl); }
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    // The game's form post: the JSON body in the one field.
    HttpAnswer Post(const std::string& path, const std::string& json)
    {
        char* escaped = curl_easy_escape(m_Curl, json.data(), static_cast<int>(json.size()));
        std::string form = std::string("json=") + escaped;
        curl_free(escaped);
        return PostRaw(path, "application/x-www-form-urlencoded", form);
    }
    HttpAnswer Post(const std::string& path, const nlohmann::json& json) { return Post(path, json.dump()); }

    HttpAnswer PostRaw(const std::string& path, const std::string& contentType, const std::string& body)
    {
        Prepare(path);
        curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
        curl_easy_setopt(m_Curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(m_Curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(m_Curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        HttpAnswer answer = Perform();
        curl_easy_setopt(m_Curl, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
        return answer;
    }

    // The voice upload: one file field whose file name is the message key.
    HttpAnswer Upload(const std::string& fileName, const std::string& bytes, const std::string& field = "voice")
    {
        Prepare("/upload");
        curl_mime* mime = curl_mime_init(m_Curl);
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, field.c_str());
        curl_mime_data(part, bytes.data(), bytes.size());
        curl_mime_filename(part, fileName.c_str());
        curl_easy_setopt(m_Curl, CURLOPT_MIMEPOST, mime);
        HttpAnswer answer = Perform();
        curl_easy_setopt(m_Curl, CURLOPT_MIMEPOST, nullptr);
        curl_mime_free(mime);
        return answer;
    }

    HttpAnswer Get(const std::string& path)
    {
        Prepare(path);
        curl_easy_setopt(m_Curl, CURLOPT_HTTPGET, 1L);
        return Perform();
    }

    void DropCookies() { curl_easy_setopt(m_Curl, CURLOPT_COOKIELIST, "ALL"); }
    // Replaces the session cookie's value, as a client forging or replaying one would.
    void SetSessionCookie(const std::string& value)
    {
        DropCookies();
        std::string line = "127.0.0.1\tFALSE\t/\tFALSE\t0\t" + std::string(server::kSessionCookie) + "\t" + value;
        curl_easy_setopt(m_Curl, CURLOPT_COOKIELIST, line.c_str());
    }
    std::string SessionCookie() const
    {
        curl_slist* cookies = nullptr;
        curl_easy_getinfo(m_Curl, CURLINFO_COOKIELIST, &cookies);
        std::string value;
        for (curl_slist* c = cookies; c; c = c->next)
        {
            std::string line = c->data;
            size_t tab = line.rfind('\t');
            size_t nameTab = line.rfind('\t', tab - 1);
            if (line.substr(nameTab + 1, tab - nameTab - 1) == server::kSessionCookie)
                value = line.substr(tab + 1);
        }
        curl_slist_free_all(cookies);
        return value;
    }

private:
    void Prepare(const std::string& path)
    {
        curl_easy_setopt(m_Curl, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(m_Curl, CURLOPT_URL, (m_Base + path).c_str());
        curl_easy_setopt(m_Curl, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(m_Curl, CURLOPT_WRITEFUNCTION, &GameClient::Collect);
        curl_easy_setopt(m_Curl, CURLOPT_WRITEDATA, &m_Received);
    }

    HttpAnswer Perform()
    {
        m_Received.clear();
        HttpAnswer answer;
        CURLcode code = curl_easy_perform(m_Curl);
        if (code != CURLE_OK)
        {
            answer.status = -1;
            answer.body = curl_easy_strerror(code);
            return answer;
        }
        curl_easy_getinfo(m_Curl, CURLINFO_RESPONSE_CODE, &answer.status);
        char* type = nullptr;
        curl_easy_getinfo(m_Curl, CURLINFO_CONTENT_TYPE, &type);
        answer.contentType = type ? type : "";
        answer.body = m_Received;
        return answer;
    }

    static size_t Collect(char* data, size_t size, size_t count, void* user)
    {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    }

    std::string m_Base;
    CURL* m_Curl;
    std::string m_Received;
};

// The server's default songs, each with steps 0 to 99 of one judgement, so that a round on any of
// them can score.
inline server::StepTables DefaultSongSteps()
{
    server::StepTables tables;
    for (int32_t song : server::ServerOptions().songIds)
        for (int32_t step = 0; step < 100; ++step)
            tables[song][step] = 1;
    return tables;
}

// The game's own content folder, whose tables the server runs on.
inline std::string GameContentFolder() { return std::string(ORVUN_SERVER_SOURCE) + "/../Content/Game"; }

// The game's items and prices, as the server reads them from the game's equipment table.
inline const std::vector<server::Purchase>& GameItems()
{
    static const std::vector<server::Purchase> items = [] {
        server::ContentTables tables;
        std::string error;
        EXPECT_TRUE(server::ReadContentFolder(GameContentFolder(), tables, error)) << error;
        return tables.items;
    }();
    return items;
}

inline server::ServerOptions DancingOptions()
{
    server::ServerOptions options;
    options.stepTables = DefaultSongSteps();
    options.catalogue = GameItems();
    return options;
}

// A bare TCP connection to the server, from any loopback address, for what no well-behaved
// client sends: bytes one at a time, bodies cut short, requests back to back in one write.
class RawConnection
{
public:
    RawConnection(int port, const char* from = "127.0.0.1") : m_Socket(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        m_Connected = bind(m_Socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                      connect(m_Socket, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    }
    ~RawConnection() { close(m_Socket); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return m_Connected; }
    int Socket() const { return m_Socket; }
    bool Send(const std::string& bytes) { return send(m_Socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    void CloseWrite() { shutdown(m_Socket, SHUT_WR); }

    // What the server sends until it closes the connection or `within` passes; `closed` tells which.
    std::string Receive(std::chrono::milliseconds within, bool* closed = nullptr)
    {
        std::string bytes;
        const auto until = std::chrono::steady_clock::now() + within;
        bool ended = false;
        while (!ended)
        {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd entry{m_Socket, POLLIN, 0};
            if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[65536];
            ssize_t got = recv(m_Socket, buffer, sizeof buffer, 0);
            if (got <= 0)
                ended = true;
            else
                bytes.append(buffer, static_cast<size_t>(got));
        }
        if (closed)
            *closed = ended;
        return bytes;
    }

private:
    int m_Socket;
    bool m_Connected = false;
};

// A form post as bytes on the wire, with the session cookie when one is given.
inline std::string RawPost(const std::string& path, const std::string& form, const std::string& cookie = "",
                           size_t declaredLength = std::string::npos)
{
    std::string head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    if (!cookie.empty())
        head += std::string("Cookie: ") + server::kSessionCookie + "=" + cookie + "\r\n";
    head += "Content-Length: " + std::to_string(declaredLength == std::string::npos ? form.size() : declaredLength) + "\r\n\r\n";
    return head + form;
}

// The form field the game posts, percent-escaped.
inline std::string JsonForm(const nlohmann::json& body)
{
    std::string form = "json=";
    for (unsigned char c : body.dump())
    {
        static const char digits[] = "0123456789ABCDEF";
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            form.push_back(static_cast<char>(c));
        else
        {
            form.push_back('%');
            form.push_back(digits[c >> 4]);
            form.push_back(digits[c & 15]);
        }
    }
    return form;
}

// A server in this process on a free loopback port, over its own SQLite file or PostgreSQL
// database.
class LoopbackServer
{
public:
    explicit LoopbackServer(server::ServerOptions options = DancingOptions())
        : LoopbackServer(StoreKind::kSqlite, std::move(options))
    {
    }
    explicit LoopbackServer(StoreKind kind, server::ServerOptions options = DancingOptions()) : m_Folder("server")
    {
        std::string error;
        if (kind == StoreKind::kPostgres)
        {
            m_Database = std::make_unique<PostgresDatabase>();
            error = m_Database->Error();
            if (m_Database->Ready())
                m_Store = std::make_unique<server::PostgresStore>(m_Database->Conninfo());
        }
        else
            m_Store = std::make_unique<server::SqliteStore>(m_Folder / "game.db");
        m_Opened = m_Store && m_Store->Open(error);
        if (m_Opened)
        {
            m_Server = std::make_unique<server::GameServer>(*m_Store, std::move(options));
            m_Bound = m_Server->Bind("127.0.0.1", 0, error);
        }
        m_Error = error;
        if (m_Bound)
            m_Thread = std::thread([this] { m_Server->Run(); });
        // The listening socket exists once Bind returns, so clients may connect at once.
    }
    ~LoopbackServer()
    {
        if (m_Server)
            m_Server->Stop();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    bool Ready() const { return m_Bound; }
    const std::string& Error() const { return m_Error; }
    int Port() const { return m_Server ? m_Server->Port() : -1; }
    server::Store& Store() { return *m_Store; }
    // The PostgreSQL database under the store, or null over SQLite.
    const PostgresDatabase* Database() const { return m_Database.get(); }

    // Everything the store holds as it lies in the database: the SQLite file and its journal, or
    // PostgreSQL's own text of every table, for searches of what is kept in clear.
    std::string StoredBytes() const
    {
        if (!m_Database)
            return ReadAll(m_Folder / "game.db") + ReadAll(m_Folder / "game.db-wal");
        std::string bytes;
        PGconn* connection = PQconnectdb(m_Database->Conninfo().c_str());
        PGresult* result = PQexec(connection, "SELECT database_to_xml(true, false, '')");
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            bytes = PQgetvalue(result, 0, 0);
        PQclear(result);
        PQfinish(connection);
        return bytes;
    }

private:
    static std::string ReadAll(const std::string& path)
    {
        std::string bytes;
        FILE* in = std::fopen(path.c_str(), "rb");
        char buffer[65536];
        size_t n;
        while (in && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.append(buffer, n);
        if (in)
            std::fclose(in);
        return bytes;
    }

    TempFolder m_Folder;
    std::unique_ptr<PostgresDatabase> m_Database;
    std::unique_ptr<server::Store> m_Store;
    std::unique_ptr<server::GameServer> m_Server;
    bool m_Opened = false;
    bool m_Bound = false;
    std::string m_Error;
    std::thread m_Thread;
};

// That many judged steps of the best grade, ids 0 up, as a step-results post lists them.
inline nlohmann::json PerfectSteps(int count)
{
    nlohmann::json entries = nlohmann::json::array();
    for (int id = 0; id < count; ++id)
        entries.push_back({{"id", id}, {"count", 4}});
    return entries;
}

// A client logged in as a new guest with a character of its own.
struct Dancer
{
    Dancer(int port, const std::string& guid, const std::string& name) : client(port)
    {
        HttpAnswer login = client.Post("/login", nlohmann::json{{"value", 1}, {"text", ""}, {"secondText", ""},
                                                               {"thirdText", guid}});
        nlohmann::json reply = login.Json();
        if (reply.is_object() && reply.contains("sessionNumber"))
            sessionNumber = reply["sessionNumber"].get<int>();
        HttpAnswer created = client.Post("/create-character", nlohmann::json{{"value", 0}, {"text", name},
                                                                             {"sessionNumber", sessionNumber}});
        nlohmann::json profiles = created.Json();
        if (profiles.is_object() && profiles.contains("profiles") && !profiles["profiles"].empty())
            id = profiles["profiles"][0]["playerId"].get<int64_t>();
    }

    // A post of the dancer's own: its id in the body, the answer's JSON.
    nlohmann::json Ask(const char* path, nlohmann::json body)
    {
        body["id"] = id;
        return client.Post(path, body).Json();
    }

    GameClient client;
    int sessionNumber = 0;
    int64_t id = 0;
};

// The signature of the dancer's character, as its character list shows it.
inline std::string Signature(Dancer& dancer)
{
    nlohmann::json list = dancer.client.Post("/get-character-list", nlohmann::json{{"sessionNumber", dancer.sessionNumber}}).Json();
    return list.is_object() && !list["profiles"].empty() ? list["profiles"][0]["text2"].get<std::string>() : "?";
}
