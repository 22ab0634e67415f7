#pragma once
// Text operations on "/"-separated paths (none touches the file system) and the process-wide base
// folder that relative paths are taken against.

#include <cstddef>
#include <string>
#include <vector>

std::string JoinPath(const std::string& a, const std::string& b);
// path when the extension is empty, else path + "." + extension.
std::string AppendPathExtension(const std::string& path, const std::string& extension);
// The text after the last "." unless a "/" follows that dot; else empty.
std::string GetPathExtension(const std::string& path);
// path cut before the last "." unless a "/" follows that dot.
std::string StripPathExtension(const std::string& path);
// The text before the last "/", empty when there is none.
std::string GetParentPath(const std::string& path);
// The text after the last "/", the whole text when there is none.
std::string GetFileNameFromPath(const std::string& path);
// The position of that last component within characters[0, count).
size_t FindLastPathComponent(const char* characters, size_t count);
// path begins with prefix, ignoring ASCII letter case, and prefix ends at a component boundary.
bool StartsWithPathNoCase(const std::string& path, const std::string& prefix);
// The pieces between separators; empty pieces are dropped.
void SplitByCharacter(std::vector<std::string>& out, const char* characters, size_t length, char separator);
// Paths already use "/" here.
std::string ConvertPathToPlatform(const std::string& path);

bool IsAbsolutePath(const std::string& path);
// An absolute path unchanged; any other joined to the base folder.
std::string MakeAbsolutePath(const std::string& path);

// Written only during engine start and shutdown.
void SetBaseFolder(const std::string& path);
void ClearBaseFolder();
const std::string& GetBaseFolder();
