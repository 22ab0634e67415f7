#pragma once
// File helpers for the host's small inputs and its folders.

#include <string>

// Named apart from the engine core's path helpers, whose MakeAbsolutePath takes a relative path
// from the engine's base (data) folder instead: a program may link both.
namespace HostFiles
{
// False, with the reason in `error` (naming the path), when the file cannot be read.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// A relative path is taken from the process's working folder; trailing slashes are dropped.
std::string MakeAbsoluteFromWorkingFolder(const std::string& path);

// Makes the folder and any missing parents. False, with the reason in `error`, when one cannot
// be made or a part of the path is not a folder.
bool CreateFolders(const std::string& path, std::string& error);

// Replaces the file with `text` so that a reader sees the old file or the whole new one: a
// temporary file beside it, flushed, then renamed over it. `mode` is the new file's permissions.
// False, with the reason in `error`, when any step fails; the old file is then left as it was.
bool WriteFileAtomically(const std::string& path, const std::string& text, int mode, std::string& error);
}
