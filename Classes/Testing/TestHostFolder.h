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
