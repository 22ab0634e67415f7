#pragma once
// The test programs' hands on the shell's keyboard (C# class OrvunEngineTests.KeyboardNatives):
// typing, Done and Cancel through the host's keyboard service as a scenario would, the main
// queue's next turn and what the keyboard shows.

#include <string>

class Host;

// Starts the host on a test folder (TestHostFolder.h) as the player's shell host, with its
// keyboard controller over a view of the size given in points; the stop undoes it.
void StartKeyboardTestHost(Host& host, const std::string& folder, float viewWidth, float viewHeight);
void StopKeyboardTestHost();

// Registers the natives over the host's keyboard; the host outlives the tests.
void AddKeyboardTestNatives(Host& host);
