/*
 * Helps tests run a game against a local server. It starts the server as a child process and
 * learns its address from the output, posts forms to it over a plain socket, and builds a bundle
 * whose first level starts a chosen script. A server that does not report in, a connection that
 * fails or a build that fails shows as an empty string, so callers have to check for one.
 */
#include "Classes/GameContentRunTests/GameRunSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "Classes/PlayerTests/PlayerRun.h"

#include <nlohmann/json.hpp>

namespace gamerun
{
GameServer::GameServer(const std::string& folder, const std::string& acceptedVersion)
{
    const std::string out = folder + "/server.out";
    m_Pid = fork();
    if (m_Pid == 0)
    {
        const std::string data = folder;
        // The forked child leaves with _exit, which skips the exit handlers and stdio buffers
        // copied from the test process.
        if (!freopen(out.c_str(), "w", stdout) || !freopen((folder + "/server.log").c_str(), "w", stderr))
            _exit(127);
        // Port 0 lets the system pick a free port, which is why the address has to be read back
        // from the server's output.
        if (acceptedVersion.empty())
            execl(ORVUN_SERVER_PROGRAM, ORVUN_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--data", data.c_str(),
                  "--content", ORVUN_SERVER_CONTENT, static_cast<char*>(nullptr));
        else
            execl(ORVUN_SERVER_PROGRAM, ORVUN_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--data", data.c_str(),
                  "--content", ORVUN_SERVER_CONTENT, "--accept-version", acceptedVersion.c_str(),
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string prefix = "orvun-server: listening on ";
    // Polls up to 200 times with 50 ms between tries, so about ten seconds at most. After that the
    // address stays empty.
    for (int i = 0; i < 200 && m_Address.empty(); ++i)
    {
        const std::string text = ReadTextFile(out);
        const size_t at = text.find(prefix);
        const size_t end = text.find('\n', at);
        // The newline is required too, since a line caught half written would give a cut-off
        // address.
        if (at != std::string::npos && end != std::string::npos)
            m_Address = text.substr(at + prefix.size(), end - at - prefix.size());
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void GameServer::Stop()
{
    // Covers a failed fork and a second Stop. It matters because kill with 0 or -1 signals a whole
    // group of processes instead of one child.
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGTERM);
    // Blocks until the server has exited and reaps it, so no zombie is left and its files are no
    // longer being written.
    waitpid(m_Pid, nullptr, 0);
    m_Pid = -1;
}

std::string Post(const std::string& address, const std::string& path, const std::string& json, const std::string& cookie)
{
    const std::string prefix = "http://127.0.0.1:";
    if (address.compare(0, prefix.size(), prefix) != 0)
        return {};
    // Conversion stops at the first character that is not a digit, so a trailing path does no
    // harm: 8080/ gives 8080.
    const int port = std::stoi(address.substr(prefix.size()));
    const int connection = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connection < 0 || connect(connection, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0)
        return {};
    std::string form = "json=";
    // Unsigned, because isalnum needs a non-negative value and a negative char would print as more
    // than two hex digits. The text {"a":1} becomes %7B%22a%22%3A1%7D.
    for (unsigned char c : json)
    {
        char escaped[4];
        snprintf(escaped, sizeof(escaped), "%%%02X", c);
        form += isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(escaped);
    }
    // Connection: close makes the server end the connection after its reply, and that end is what
    // stops the receive loop below.
    std::string request = "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(form.size()) + "\r\n" + (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") +
                          "\r\n" + form;
    for (size_t sent = 0; sent < request.size();)
    {
        // One send may take only part of the request, so the loop goes on from the bytes already
        // accepted.
        const ssize_t n = send(connection, request.data() + sent, request.size() - sent, 0);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    std::string reply;
    char buffer[4096];
    for (ssize_t n; (n = recv(connection, buffer, sizeof(buffer), 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(n));
    close(connection);
    return reply;
}

std::string HeaderValue(const std::string& reply, const std::string& name)
{
    // The leading line break keeps the name from matching inside another header. The match is
    // case-sensitive and the first one counts.
    const size_t at = reply.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    // The 4 covers the line break before the name and the colon and space after it. The value ends
    // at a semicolon, so Set-Cookie: sid=abc; Path=/ gives sid=abc, ready to pass to Post as its
    // cookie.
    const size_t begin = at + name.size() + 4;
    return reply.substr(begin, reply.find_first_of(";\r", begin) - begin);
}

std::string BuildStartBundle(const std::string& folder, const std::string& script)
{
    nlohmann::json game = nlohmann::json::parse(ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/Game.json"));
    nlohmann::json& first = game["levels"][0];
    first["scene"] = "Assets/Scenes/" + script + ".scene";
    // Replaces the level's own objects with a single one, whose script reference must match the id
    // of the MonoScript asset added below.
    first["objects"] = nlohmann::json::array({{{"name", script},
        {"components", {{{"class", "MonoBehaviour"},
                         {"fields", {{"m_Enabled", true}, {"m_Script", {{"ref", "guestStartScript"}}}}}}}}}});
    first["assets"].push_back({{"class", "MonoScript"}, {"id", "guestStartScript"},
        {"fields", {{"m_Name", script}, {"m_ClassName", script}, {"m_Namespace", "GameRunScripts"},
                    {"m_AssemblyName", "GameRunScripts.dll"}}}});
    // The assembly is registered twice: here as a file to put in the bundle, and below in the list
    // of names MonoManager holds.
    game["managed"].push_back({{"file", "GameRunScripts.dll"}, {"source", "GameRunScripts.dll"}});
    game["managers"]["MonoManager"]["m_AssemblyNames"].push_back("GameRunScripts.dll");
    const std::string description = folder + "/" + script + ".json";
    // The temporary stream closes at the end of this statement, so the description is fully
    // written before the command reads it.
    std::ofstream(description) << game.dump(2);
    const std::string bundle = folder + "/" + script + "Bundle";
    // The single quotes keep paths with spaces whole in the shell. The tool's output and errors
    // both go to content.txt, the place to look when the result is empty.
    const std::string command = std::string("'") + ORVUN_CONTENT + "' '" + description + "' '" + bundle + "/Data' --search '" +
                                ORVUN_MANAGED_DIR + "' --search '" + ORVUN_GAME_CONTENT + "' --search '" +
                                ORVUN_SAMPLE_CONTENT + "' --search '" + ORVUN_DEJAVU_FOLDER + "' > '" + folder +
                                "/content.txt' 2>&1";
    if (std::system(command.c_str()) != 0)
        return "";
    // Comes after the build because a file stream creates no folders: the bundle folder must exist
    // by now.
    std::ofstream(bundle + "/Info.json") << ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/Info.json");
    return bundle;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Advancing by one character counts overlapping matches too: "aa" occurs three times in
    // "aaaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
}  // namespace gamerun
