// What the game's player runs share: the real game server on loopback, form posts to it, and the
// game's bundle with a test bootstrap as its first scene.

#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace gamerun
{
// orvun-server on loopback at a port the system picks, over a fresh SQLite file in the folder; with
// a version given, the only version that may start. Its output and log are in the folder.
class GameServer
{
public:
    explicit GameServer(const std::string& folder, const std::string& acceptedVersion = "");
    ~GameServer() { Stop(); }

    void Stop();
    const std::string& Address() const { return m_Address; }

private:
    pid_t m_Pid = -1;
    std::string m_Address;
};

// One form post of the game's kind ("json" = the body) to the server, with a session cookie or
// none: the reply's headers and body as the server sent them.
std::string Post(const std::string& address, const std::string& path, const std::string& json, const std::string& cookie);

// The text of a header's first line of that name, up to its first ';'.
std::string HeaderValue(const std::string& reply, const std::string& name);

// The game's description with a first scene of the test's own, the script of that name
// (Classes/GameContentRunTests/GuestStart): GuestStart logs a fresh guest in through the request
// layer and goes on to the character creation scene; RobotMatchStart enters a robot match.
std::string BuildStartBundle(const std::string& folder, const std::string& script);

// How often a part occurs in a text.
size_t Count(const std::string& text, const std::string& part);
}  // namespace gamerun
