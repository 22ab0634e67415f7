#pragma once
// The engine's life cycle as the shell drives it: process start, the engine start without and
// then with graphics, and process end. Main thread only.

#include <string>

// Once, before anything else; a second call does nothing.
void RuntimeInitialize();
// Registered with atexit and called by the shell after the player's clean-up; runs once.
void RuntimeCleanup();
bool IsRuntimeInitialized();

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool InitializeEngine();
// Names the two built-in resource files through the persistent manager's path remaps.
void SetupBuiltinResourcePaths(const std::string& applicationFolder);
// After the shell created the graphics device.
bool PlayerInitEngineGraphics();
// Runs its body once; later calls answer true at once.
bool InitializeEngineGraphics();

// Reads "mainData" as the first level and waits for it, integrating on the main thread.
void PlayerLoadFirstLevel();

enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};
// No frame runs unless the state is running.
void SetPlayerPause(int state);
int GetPlayerPause();

// The player settings' run-in-background flag; false before they are loaded. Turning it on
// resumes a paused player.
bool GetRunInBackground();
void SetRunInBackground(bool runInBackground);

// Sets the quit flag and tells every game object; the loading thread is stopped.
void NotifyPlayerQuit();
// The one shut-down, after a frame in which a script asked to quit or on termination.
void PlayerCleanup();
// Destroys every object (DestroyWorld), then the engine singletons; the scripting runtime and the
// persistent manager are left to PlayerCleanup.
void CleanupEngine();

// The engine version and build printed at start-up.
extern const char* const kEngineVersion;
extern const char* const kEngineBuild;
