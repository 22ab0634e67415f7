#pragma once
// Existence tests, directory creation, listing and deletion, and the lock test of the bundle cache.
// Every path is taken against the base folder when relative (Path.h).

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// False when a regular file is in the way; true when the directory exists already.
bool CreateDirectory(const std::string& path);
bool CreateDirectoryRecursive(const std::string& path);
// Deletes a file or a whole directory tree; symbolic links are removed, never followed.
bool DeleteFileOrDirectory(const std::string& path);
// Adds JoinPath(path, name) of every entry that is not ignored; path stays as passed in. False
// when the directory cannot be opened.
bool ListDirectory(const std::string& path, std::set<std::string>& out);
// Empty, hidden (leading "."), "cvs" in any case, ending with "~" or with ".tmp" in any case.
bool IsIgnoredFileName(const char* name, size_t length);
// Whether another holder has the file, or any file below the directory, locked. A file that
// exists but cannot be opened counts as locked.
bool IsPathLocked(const std::string& path);
// Whether the file system holding the path has at least the bytes free for an unprivileged writer.
bool HasFreeDiskSpace(const std::string& path, uint64_t bytes);
