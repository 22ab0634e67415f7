/*
 * Answers questions about files and folders and changes them through POSIX calls. Public functions
 * resolve relative paths before each system call, while DeleteTree works on a path made absolute
 * once. Directory creation builds missing parents first, and deletion empties a folder before
 * removing it. The lock test walks folders with ListDirectory and probes each regular file with
 * flock.
 */
#include "Runtime/Core/Files/FileSystem.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
constexpr mode_t kDirectoryPermissions = 0755;

bool StatPath(const std::string& path, struct stat& info)
{
    // stat follows symbolic links, so a link to a folder counts as a folder in the tests built on
    // this.
    return stat(MakeAbsolutePath(path).c_str(), &info) == 0;
}

bool IsDotOrDotDot(const char* name)
{
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// path is absolute here.
bool DeleteTree(const std::string& path)
{
    struct stat info;
    // lstat looks at the link itself, so a link to a folder is unlinked below instead of having
    // its target emptied.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return unlink(path.c_str()) == 0;
    DIR* directory = opendir(path.c_str());
    if (!directory)
        return false;
    bool deleted = true;
    for (;;)
    {
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It is cleared in every round because the recursive calls may set it.
        errno = 0;
        const dirent* entry = readdir(directory);
        if (!entry)
        {
            deleted = errno == 0;
            break;
        }
        // Following "." would recurse without end, and ".." would delete the parent's content.
        if (!IsDotOrDotDot(entry->d_name) && !DeleteTree(JoinPath(path, entry->d_name)))
        {
            deleted = false;
            break;
        }
    }
    closedir(directory);
    // The first failure stops the walk, and what was already deleted stays deleted. rmdir accepts
    // only an empty folder.
    return deleted && rmdir(path.c_str()) == 0;
}

bool IsFileLocked(const std::string& path)
{
    File file;
    if (!file.Open(path, kFileModeRead, 0))
        return true;
    const int descriptor = fileno(file.GetHandle());
    // LOCK_NB makes a held lock fail at once instead of waiting for it. Success means this probe
    // now owns the lock, so it is given back below.
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN);
    file.Close();
    return locked;
}
}

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool CreateDirectory(const std::string& path)
{
    if (IsRegularFile(path))
        return false;
    if (IsDirectory(path))
        return true;
    return mkdir(MakeAbsolutePath(path).c_str(), kDirectoryPermissions) == 0;
}

bool CreateDirectoryRecursive(const std::string& path)
{
    if (IsDirectory(GetParentPath(path)))
    {
        if (IsDirectory(path))
            return true;
        if (IsRegularFile(path))
            return false;
        return CreateDirectory(path);
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    // With only "a" present, "a/b/c" first creates "a/b"; the second call then finds its parent
    // and creates "c". A path without a slash ends the recursion.
    return CreateDirectoryRecursive(path.substr(0, slash)) && CreateDirectoryRecursive(path);
}

bool DeleteFileOrDirectory(const std::string& path)
{
    return DeleteTree(MakeAbsolutePath(path));
}

bool ListDirectory(const std::string& path, std::set<std::string>& out)
{
    DIR* directory = opendir(MakeAbsolutePath(path).c_str());
    if (!directory)
        return false;
    while (const dirent* entry = readdir(directory))
        if (!IsIgnoredFileName(entry->d_name, strlen(entry->d_name)))
            out.insert(JoinPath(path, entry->d_name));
    closedir(directory);
    return true;
}

bool IsIgnoredFileName(const char* name, size_t length)
{
    if (length == 0 || name[0] == '.' || name[length - 1] == '~')
        return true;
    // The name is given by length and need not be terminated, so the compared part is copied into
    // a string first.
    if (length == 3 && CompareStringsNoCase(std::string(name, length).c_str(), "cvs") == 0)
        return true;
    return length >= 4 && CompareStringsNoCase(std::string(name + length - 4, 4).c_str(), ".tmp") == 0;
}

bool IsPathLocked(const std::string& path)
{
    if (IsDirectory(path))
    {
        std::set<std::string> entries;
        // Ignored names are left out of the listing, so they are not probed.
        ListDirectory(path, entries);
        for (const std::string& entry : entries)
            if (IsPathLocked(entry))
                return true;
        return false;
    }
    return IsRegularFile(path) && IsFileLocked(path);
}

bool HasFreeDiskSpace(const std::string& path, uint64_t bytes)
{
    struct statvfs info;
    if (statvfs(MakeAbsolutePath(path).c_str(), &info) != 0)
        return false;
    // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 are 4,096,000 bytes. Widening
    // before multiplying keeps large volumes from overflowing narrower types.
    return uint64_t(info.f_bavail) * uint64_t(info.f_frsize) >= bytes;
}
