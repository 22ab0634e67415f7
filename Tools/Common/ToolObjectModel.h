#pragma once
// The object model the content tools run on: the classes of the object model and of every engine
// module, from the modules' own class lists (Classes/Modules/EngineModules.h), their class set-up,
// the tag tables and a persistent manager over path names. No scripting runtime, graphics or player
// loop.

#include <string>

// Extra class registrations (a tool's own, the scripting module's) run before the registry's
// passes; null for none.
void StartToolObjectModel(void (*registerToolClasses)());
// Deletes every live object, the persistent manager and the class registry.
void StopToolObjectModel();
// Deletes every live object only, as between files read one after another.
void DestroyAllToolObjects();

// A tool program's whole run: the main thread and allocators, a console without the engine's
// progress lines and without the engine's file and line after each error, player preferences that
// keep nothing, the object model above around the body, whose result is returned.
int RunToolProgram(void (*registerToolClasses)(), int (*body)(void* context), void* context);

// A path given on a tool's command line, made absolute from the working folder: the engine's own
// relative paths are taken from its base folder, which a tool may move. An empty path names no
// folder and stays empty.
std::string AbsoluteFromWorkingFolder(const std::string& path);
