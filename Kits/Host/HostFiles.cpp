/*
 * Wraps POSIX file calls so that a failure comes back as false with a readable reason. The three
 * functions that can fail write `error` only then, so a caller looks at it after a false result.
 * They share no state.
 */
#include "Kits/Host/HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace HostFiles
{
bool ReadTextFile(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot open " + path + ": " + strerror(errno);
        return false;
    }
    struct stat info;
    // Opening a folder for reading succeeds, so it is caught here to give a plainer reason than
    // the one read would give.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    {
        close(fd);
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        // A signal can interrupt read before any byte arrives; that is no failure, so the read is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            error = "cannot read " + path + ": " + strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

std::string MakeAbsoluteFromWorkingFolder(const std::string& path)
{
    std::string absolute = path;
    // With a working folder of /w, "a/b/" becomes "/w/a/b" and an empty path becomes "/w"; "/"
    // keeps its only slash.
    if (absolute.empty() || absolute[0] != '/')
    {
        char* current = getcwd(nullptr, 0);
        absolute = std::string(current ? current : "") + (absolute.empty() ? "" : "/" + absolute);
        free(current);
    }
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

bool CreateFolders(const std::string& path, std::string& error)
{
    // Each prefix ending before a '/' is a folder to make, then the whole path.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1))
    {
        const std::string part = path.substr(0, end);
        // Doubled slashes make no folder of their own: "/a//b" tries "/a", skips "/a/", then makes
        // the whole path. An empty path has no slash, so back() is not reached and mkdir reports
        // the error.
        if (end != std::string::npos && part.back() == '/')
            continue;
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        {
            error = "cannot make the folder " + part + ": " + strerror(errno);
            return false;
        }
        struct stat info;
        // EEXIST also comes back for a plain file, hence this check; stat follows links, so a link
        // to a folder passes.
        if (stat(part.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        {
            error = "cannot make the folder " + path + ": " + part + " is not a folder";
            return false;
        }
        if (end == std::string::npos)
            return true;
    }
}

bool WriteFileAtomically(const std::string& path, const std::string& text, int mode, std::string& error)
{
    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
    {
        error = "cannot write " + temporary + ": " + strerror(errno);
        return false;
    }
    size_t written = 0;
    // One write may take only part of the text, so the loop goes on from the bytes already
    // accepted.
    while (written < text.size())
    {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            error = "cannot write " + temporary + ": " + strerror(errno);
            close(fd);
            unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    const bool flushed = fsync(fd) == 0;
    // Saved because close may overwrite errno; if both calls fail, the flush's reason is reported.
    const int flushError = errno;
    if (close(fd) != 0 || !flushed)
    {
        error = "cannot flush " + temporary + ": " + strerror(flushed ? errno : flushError);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = "cannot replace " + path + ": " + strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
}
