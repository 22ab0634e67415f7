#pragma once
// Where the shell and the engine meet: the life-cycle entries the application controller calls,
// and the hooks through which the engine creates its graphics device on the shell's context and
// presents a frame. Main thread only; the order of the steps is the program's start-up, frame
// and shut-down order.

#include <string>

class GfxDevice;
class Host;

// The shell's own upward entries (one line of ConnectModules): the folders, screenshots, screen
// manager, preferences, script messages and display link; the device services under the touch
// table and sensors; the crash-report and older settings classes' internal calls.
void ConnectShell();
// Of those, the web requests alone, over the host's URL loader: a test host without the rest of the
// shell downloads with them.
void ConnectShellRequests();
// And the web camera's capture slots, over the host's cameras.
void ConnectShellCameras();

// The host of the run; set by the player before the application launches.
void SetShellHost(Host* host);
Host& GetShellHost();
// False in a test's own wiring without a host.
bool HasShellHost();

// Binds player preferences to the host's user defaults, installs the host's virtual clock as the
// engine's real-time clock, starts the script runtime, the engine without graphics, the graphics
// device and the engine's graphics. Returns only on success: each failing stage prints its line
// ("   mono intialization failed" and the like) and ends the process with status 1.
void InitEngine(const std::string& dataPath, const std::string& appPath);
// Loads the first level and waits for it.
void StartEngine();
// One engine frame unless the engine is paused, then the headless wait below. A script's quit
// request runs the shut-down and ends the process with status 0 (1 when the preferences could not
// be saved).
void PlayerLoopStep();
// Headless: returns once the web transfers and the loads they started are over (at most 5 s of
// real time, then logged), so that every run sees them at the same frame and a scenario can time
// its touches to what follows them. Nothing in a window.
void WaitForBackgroundWork();
// Headless: returns once the Game Center worker has answered every request made so far (at most
// 5 s of real time at a time, then logged), so that every run delivers its answers at the same
// frames. Nothing in a window.
void WaitForGameCenterAnswers();
// The frame's input poll ahead of PlayerLoopStep, unless the engine is paused: motion sensors,
// then touches with the mouse emulation and the joysticks.
void UpdateSensorsForFrame();
// The player loop's first step: tells the screen manager whether the mouse is on the screen.
void UpdateCursorInsideWindow();
// Pauses (true) or resumes the engine, then writes the player preferences; false, reported, when
// they could not be written.
bool PauseEngine(bool pause);
// The engine's shut-down at application termination; the process goes on. False when the
// preferences could not be written on the way.
bool ShutdownEngine();

// The engine's device creation: the main display's context current, its size given to the screen
// manager, and a new OpenGL ES 2.0 device; null when there is no ES 2.0 context.
GfxDevice* CreateRenderingDevice();
// After the device exists: the main display's framebuffer bound, cleared and its viewport set.
void OnGfxDeviceCreated();
// The body of the device's present: shows the main display unless presentation is suppressed or the
// application is inactive.
void PresentMainDisplay();

// Ends the process at once with the abort signal, so that the crash reporter writes a report of
// the state (the unhandled-exception binding calls it on the main thread).
[[noreturn]] void ForceCrash();

// Set when any part of the run failed to write what it was asked to (preferences, screenshots),
// so that the process does not end with success.
bool HasRunFailed();
void ReportRunFailure();
