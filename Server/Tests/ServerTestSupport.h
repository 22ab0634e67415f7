#pragma once
// A real server on loopback over a fresh SQLite file, and a real HTTP client (libcurl, as the
// engine's web requests use) that keeps the session cookie the way the game's transfers do.

#include "Server/Service/GameServer.h"
#include "Server/Store/SqliteStore.h"
#include "Testing/TempFolder.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <thread>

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
    explicit GameClient(int port) : m_Base("http://127.0.0.1:" + std::to_string(port)), m_Curl(curl_easy_init())
    {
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

// A server in this process on a free loopback port, over its own SQLite file.
class LoopbackServer
{
public:
    explicit LoopbackServer(server::ServerOptions options = {})
        : m_Folder("server"), m_Store(std::make_unique<server::SqliteStore>(m_Folder / "game.db"))
    {
        std::string error;
        m_Opened = m_Store->Open(error);
        m_Server = std::make_unique<server::GameServer>(*m_Store, std::move(options));
        m_Bound = m_Opened && m_Server->Bind("127.0.0.1", 0, error);
        m_Error = error;
        if (m_Bound)
            m_Thread = std::thread([this] { m_Server->Run(); });
        // The listening socket exists once Bind returns, so clients may connect at once.
    }
    ~LoopbackServer()
    {
        m_Server->Stop();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    bool Ready() const { return m_Bound; }
    const std::string& Error() const { return m_Error; }
    int Port() const { return m_Server->Port(); }
    server::Store& Store() { return *m_Store; }
    const TempFolder& Folder() const { return m_Folder; }

private:
    TempFolder m_Folder;
    std::unique_ptr<server::SqliteStore> m_Store;
    std::unique_ptr<server::GameServer> m_Server;
    bool m_Opened = false;
    bool m_Bound = false;
    std::string m_Error;
    std::thread m_Thread;
};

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

    GameClient client;
    int sessionNumber = 0;
    int64_t id = 0;
};
