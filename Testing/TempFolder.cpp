/*
 * Makes a uniquely named folder and ties its life to an object in the process that made it. The
 * path doubles as the state: it is set once the folder exists and emptied once removal has
 * succeeded, after which Remove and the destructor have nothing left to do. File system errors
 * come back as false, except in the constructor, which ends the process.
 */
#include "Testing/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& purpose) : m_Owner(getpid())
{
    std::string pattern = SystemTemporaryFolder() + "/orvun-" + purpose + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in NUL.
    if (!mkdtemp(buffer.data()))
    {
        std::fprintf(stderr, "TempFolder: could not make %s: %s\n", pattern.c_str(), std::strerror(errno));
        std::abort();
    }
    m_Path = buffer.data();
}

TempFolder::~TempFolder()
{
    if (getpid() == m_Owner)
        Remove();
}

bool TempFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const fs::path path = *this / relative;
    std::error_code error;
    // The error is not looked at: without the parent folder the file cannot open, and the result
    // below is false.
    fs::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    // Flushing first brings out a write error that would otherwise stay hidden in the stream's
    // buffer.
    return static_cast<bool>(file.flush());
}

bool TempFolder::MakeFolder(const std::string& relative) const
{
    std::error_code error;
    fs::create_directories(*this / relative, error);
    // Asking for the folder itself makes one that already existed count as success.
    return IsFolder(*this / relative);
}

bool TempFolder::Remove()
{
    if (m_Path.empty())
        return true;
    std::error_code error;
    fs::remove_all(m_Path, error);
    if (error)
    {
        // A test that took write access away from a folder below (to make a write fail) may not
        // have given it back before it failed: give it back, then remove again.
        fs::permissions(m_Path, fs::perms::owner_all, fs::perm_options::add, error);
        // A folder is opened up before the increment steps into it, so locked folders inside
        // locked folders are reached too.
        for (fs::recursive_directory_iterator it(m_Path, error), end; !error && it != end; it.increment(error))
        {
            if (it->is_directory(error))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
        // Errors of the walk do not count; only the second removal decides the result.
        error.clear();
        fs::remove_all(m_Path, error);
    }
    if (error)
    {
        std::fprintf(stderr, "TempFolder: could not remove %s: %s\n", m_Path.c_str(), error.message().c_str());
        return false;
    }
    m_Path.clear();
    return true;
}

bool TempFolder::IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string TempFolder::SystemTemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}
