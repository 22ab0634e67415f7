#pragma once
// Player programs on loopback for the network runs: each peer has its sandbox, whose player
// preferences hold its role and ports, and its output file; the services program runs beside them.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Kits/Host/Tests/ReadPng.h"

// How long a step of a run may take on a loaded machine before the test gives up on it.
constexpr auto kNetworkStepTimeout = std::chrono::minutes(4);

// A UDP port the system has just given out, for a server to listen on.
int FreeUdpPort();

// The services program running one service ("master", "facilitator", ...) on a port of its
// choosing: its pid and port (0 when it did not start).
std::pair<pid_t, int> RunNetworkService(const std::string& service);
void StopNetworkService(pid_t service);

// One peer: its sandbox, output and process.
struct NetworkPeer
{
    std::string home;
    std::string outputPath;
    int process = -1;
    int status = -1;

    std::string Output() const;
    // The lines its scripts logged through "net: ".
    std::string Log() const;
};

// A peer whose preferences (bundle identifier given) hold the role and the integer and text settings.
NetworkPeer MakeNetworkPeer(const std::string& folder, const std::string& name, const std::string& bundleIdentifier,
                            const std::string& role, const std::map<std::string, int>& numbers,
                            const std::map<std::string, std::string>& texts = {});
void StartNetworkPeer(NetworkPeer& peer, const std::string& bundle);

bool HasLineStartingWith(const NetworkPeer& peer, const std::string& start);
// Waits until the peer's log holds a line starting so (or its process has ended): whether it does.
bool WaitForLine(const NetworkPeer& peer, const std::string& start);
// Waits for the peer to say it quits and reaps it; a peer the run left stuck is killed first.
void EndNetworkPeer(NetworkPeer& peer);

// The player ID a client's log gives it ("net: connected as N"), -1 when none.
int PlayerOf(const std::string& log);

// The lines of the text matching the pattern, in order.
std::vector<std::string> Matching(const std::string& log, const std::string& pattern);

// The camera of the network games: above the origin, looking down with +z up the screen,
// orthographic size 5. Where a point of the ground falls in the screenshot, from the top left.
std::pair<double, double> ProjectedOnGround(const RgbaImage& image, float x, float z);

// The centre of the pixels of one colour (each channel within 50 of it) and their count.
struct ColourPatch
{
    double x = 0, y = 0;
    int count = 0;
};
ColourPatch PatchOf(const RgbaImage& image, const uint8_t (&colour)[3]);
