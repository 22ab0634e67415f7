/*
 * Launches player programs and the services program as child processes and judges them by their
 * text output and screenshots. A peer's sandbox is written first, then its program is started, and
 * at the end it is reaped. Between those steps the only view of it is its output file, which is
 * read afresh for each question, so waiting means polling. The peer's process field links the
 * steps: it is -1 before the start and again after the end.
 */
#include "Testing/PlayerRuns/Network/NetworkPeers.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "Testing/PlayerRuns/PlayerRun.h"

int FreeUdpPort()
{
    // The port is left 0, so bind lets the system pick one and getsockname reads it back. Closing
    // the socket gives the port up again, so the number is not reserved. A result of 0 means one
    // of the calls failed.
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(socket);
    return port;
}

std::pair<pid_t, int> RunNetworkService(const std::string& service)
{
    int output[2];
    if (pipe(output) != 0)
        return {-1, 0};
    const std::string option = "--" + service;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(output[1], 1);
        execl(ORVUN_NET_SERVICES_PROGRAM, ORVUN_NET_SERVICES_PROGRAM, option.c_str(), "0", nullptr);
        // Reached only when execl fails; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies before printing its port gives fscanf
    // an end of file instead of blocking it for ever.
    close(output[1]);
    FILE* lines = fdopen(output[0], "r");
    unsigned port = 0;
    const bool read = fscanf(lines, (service + " %u").c_str(), &port) == 1;
    fclose(lines);
    return {child, read ? int(port) : 0};
}

void StopNetworkService(pid_t service)
{
    // A failed start leaves -1 here, and kill with -1 would signal every process the user may
    // signal.
    if (service <= 0)
        return;
    kill(service, SIGTERM);
    waitpid(service, nullptr, 0);
}

std::string NetworkPeer::Output() const
{
    return ReadTextFile(outputPath);
}

std::string NetworkPeer::Log() const
{
    return LinesStartingWith(Output(), "net: ");
}

NetworkPeer MakeNetworkPeer(const std::string& folder, const std::string& name, const std::string& bundleIdentifier,
                            const std::string& role, const std::map<std::string, int>& numbers,
                            const std::map<std::string, std::string>& texts)
{
    NetworkPeer peer;
    peer.home = folder + "/" + name;
    peer.outputPath = folder + "/" + name + ".txt";
    // The stream below creates the file but not its folders.
    std::filesystem::create_directories(peer.home + "/Library/Preferences");
    std::ofstream preferences(peer.home + "/Library/Preferences/" + bundleIdentifier + ".json");
    preferences << "{\"role\": {\"type\": \"@\", \"value\": \"" << role << "\"}";
    for (const auto& [key, value] : numbers)
        preferences << ", \"" << key << "\": {\"type\": \"i\", \"value\": " << value << "}";
    for (const auto& [key, value] : texts)
        preferences << ", \"" << key << "\": {\"type\": \"@\", \"value\": \"" << value << "\"}";
    preferences << "}\n";
    return peer;
}

void StartNetworkPeer(NetworkPeer& peer, const std::string& bundle)
{
    peer.process = StartPlayerProgram({"--home", peer.home, "--frames", "100000000", bundle}, peer.outputPath);
}

bool HasLineStartingWith(const NetworkPeer& peer, const std::string& start)
{
    // The newline put before both texts lets the first line match and keeps matches to line
    // starts. It is a prefix test: "net: limit 2" is also found in "net: limit 20".
    return ("\n" + peer.Log()).find("\n" + start) != std::string::npos;
}

bool WaitForLine(const NetworkPeer& peer, const std::string& start)
{
    const auto until = std::chrono::steady_clock::now() + kNetworkStepTimeout;
    while (std::chrono::steady_clock::now() < until)
    {
        if (HasLineStartingWith(peer, start))
            return true;
        // Asked without reaping it, so that its exit status stays for the end of the run.
        siginfo_t ended{};
        // While the child runs, waitid succeeds and si_pid stays 0. Once it has ended, the log is
        // read once more, since the line may have come after the check above.
        if (peer.process <= 0 || waitid(P_PID, id_t(peer.process), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid != 0)
            return HasLineStartingWith(peer, start);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void EndNetworkPeer(NetworkPeer& peer)
{
    if (peer.process <= 0)
        return;
    // A peer already ended without this line fails the wait at once; being unreaped it still owns
    // its pid, so the signal cannot hit another process.
    if (!WaitForLine(peer, "net: quits"))
        kill(peer.process, SIGKILL);
    peer.status = WaitForPlayerProgram(peer.process);
    // Makes a second call return early rather than wait for a reaped pid.
    peer.process = -1;
}

int PlayerOf(const std::string& log)
{
    std::smatch match;
    // The newline in the pattern keeps a half-written number from being taken for the whole.
    return std::regex_search(log, match, std::regex("net: connected as (\\d+)\n")) ? std::stoi(match[1]) : -1;
}

std::vector<std::string> Matching(const std::string& log, const std::string& pattern)
{
    std::vector<std::string> found;
    // The pattern must cover a whole line, so callers add ".*" where text may surround it.
    const std::regex expression(pattern);
    for (const std::string& line : TextLines(log))
        if (std::regex_match(line, expression))
            found.push_back(line);
    return found;
}

std::pair<double, double> ProjectedOnGround(const RgbaImage& image, float x, float z)
{
    constexpr double kOrthographicSize = 5;
    // The size is half the view's height, so 10 units fill the image from top to bottom. In a 200
    // x 100 image, the point (1, 1) falls at (110, 40).
    const double aspect = double(image.width) / double(image.height);
    return {(0.5 + x / (2 * kOrthographicSize * aspect)) * image.width,
            (0.5 - z / (2 * kOrthographicSize)) * image.height};
}

ColourPatch PatchOf(const RgbaImage& image, const uint8_t (&colour)[3])
{
    ColourPatch patch;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            bool same = true;
            for (int channel = 0; channel < 3; ++channel)
                same = same && std::abs(int(p[channel]) - int(colour[channel])) < 50;
            if (!same)
                continue;
            // Pixel centres are summed, to agree with ProjectedOnGround: columns 10 to 19 average
            // 15.
            patch.x += x + 0.5;
            patch.y += y + 0.5;
            ++patch.count;
        }
    // Without a matching pixel the patch stays at 0, 0 with count 0, and nothing is divided by
    // zero.
    if (patch.count > 0)
    {
        patch.x /= patch.count;
        patch.y /= patch.count;
    }
    return patch;
}
