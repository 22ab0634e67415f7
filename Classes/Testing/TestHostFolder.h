#pragma once
// A host for the shell's test programs, on a bundle, sandbox and device description of a
// temporary folder: "Game.app" with its Info.json under the bundle identifier given, "home" and a
// device of the size given.

#include <string>

class Host;
class TempFolder;

void WriteTestHostFolder(const TempFolder& folder, const std::string& bundleIdentifier, int screenWidth,
                         int screenHeight);
// Logs what failed.
void StartTestHost(Host& host, const std::string& folder);
// One turn of the host's main queue, after a millisecond for the network, and what the player loop
// does with what came in: the script messages, the downloading web archives and the loading
// thread's finished work. The tests turn it where the player would between frames.
void RunTestHostTurn(Host& host);
