#include "Tools/Content/BuildManifest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/Log.h"

const char* const BuildManifest::kFileName = "orvun-content.manifest";

namespace
{
const char kHeader[] = "orvun-content manifest 1\n";
const char kManaged[] = "Managed";
// Far more than any description lists; a larger file is none of ours.
const off_t kMaxManifestSize = 16 << 20;

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\n\0", 3)) == std::string::npos;
}

// Only names the tool writes: a name at the top (never the manifest or the folder of assemblies)
// or one inside "Managed"; nothing that could reach outside the folder.
bool IsEntry(const std::string& entry)
{
    const std::string managed = std::string(kManaged) + "/";
    if (entry.compare(0, managed.size(), managed) == 0)
        return IsPlainName(entry.substr(managed.size()));
    return IsPlainName(entry) && entry != BuildManifest::kFileName && entry != kManaged;
}

bool WriteAll(int descriptor, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t written = write(descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

bool IsRegular(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
}  // namespace

BuildManifest::~BuildManifest()
{
    if (m_Descriptor >= 0)
        close(m_Descriptor);
}

bool BuildManifest::Start(const std::string& folder)
{
    m_Folder = folder;
    const std::string path = JoinPath(folder, kFileName);
    m_Descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    if (m_Descriptor < 0 || flock(m_Descriptor, LOCK_EX) != 0 || !WriteAll(m_Descriptor, kHeader))
    {
        ErrorString("Could not write '" + path + "' (" + strerror(errno) + ").");
        return false;
    }
    return true;
}

std::string BuildManifest::Claim(const std::string& entry)
{
    const std::string path = JoinPath(m_Folder, kFileName);
    if (m_Descriptor < 0 || !IsEntry(entry) || !WriteAll(m_Descriptor, entry + "\n"))
    {
        ErrorString("Could not list '" + entry + "' in '" + path + "'.");
        return std::string();
    }
    return JoinPath(m_Folder, entry);
}

bool BuildManifest::Parse(const std::string& text, std::vector<std::string>& entries, std::string& reason)
{
    entries.clear();
    const size_t headerSize = sizeof(kHeader) - 1;
    if (text.compare(0, headerSize, kHeader) != 0)
    {
        reason = "it does not start with the line \"" + std::string(kHeader, headerSize - 1) + "\"";
        return false;
    }
    size_t start = headerSize;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    {
        const std::string entry = text.substr(start, end - start);
        if (!IsEntry(entry))
        {
            reason = "line " + std::to_string(entries.size() + 2) + " names no file this tool writes";
            return false;
        }
        entries.push_back(entry);
    }
    return true;
}

bool BuildManifest::Read(const std::string& folder, std::vector<std::string>& entries, std::string& reason)
{
    const std::string path = JoinPath(folder, kFileName);
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
    {
        reason = "it has no '" + std::string(kFileName) + "' listing what an earlier build wrote";
        return false;
    }
    if (!S_ISREG(status.st_mode) || status.st_size > kMaxManifestSize)
    {
        reason = "its '" + std::string(kFileName) + "' is no list this tool wrote";
        return false;
    }
    std::string text;
    if (!ReadWholeFile(text, path))
    {
        reason = "its '" + std::string(kFileName) + "' could not be read";
        return false;
    }
    std::string damage;
    if (!Parse(text, entries, damage))
    {
        reason = "its '" + std::string(kFileName) + "' is damaged: " + damage;
        return false;
    }
    return true;
}

std::string BuildManifest::FindUnlisted(const std::string& folder, const std::vector<std::string>& entries)
{
    namespace fs = std::filesystem;
    const std::set<std::string> listed(entries.begin(), entries.end());
    const std::string managed = std::string(kManaged) + "/";
    bool listsManaged = false;
    for (const std::string& entry : entries)
        listsManaged = listsManaged || entry.compare(0, managed.size(), managed) == 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        const fs::file_type type = it->symlink_status(error).type();
        if (name == kManaged && listsManaged && type == fs::file_type::directory)
        {
            for (fs::directory_iterator inner(it->path(), error); !error && inner != end; inner.increment(error))
            {
                const std::string entry = managed + inner->path().filename().string();
                if (inner->symlink_status(error).type() != fs::file_type::regular || !listed.count(entry))
                    return entry;
            }
            if (error)
                return name;
            continue;
        }
        if (type != fs::file_type::regular || (name != kFileName && !listed.count(name)))
            return name;
    }
    return error ? std::string(".") : std::string();
}

bool BuildManifest::RemoveListed(const std::string& folder, const std::vector<std::string>& entries)
{
    // Only regular files: whatever else took a listed name is not the tool's. Nor is what lies
    // behind a link that took the place of the assemblies' folder.
    struct stat status;
    const bool hasManaged = lstat(JoinPath(folder, kManaged).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    const std::string managed = std::string(kManaged) + "/";
    for (const std::string& entry : entries)
        if (IsEntry(entry) && (hasManaged || entry.compare(0, managed.size(), managed) != 0) &&
            IsRegular(JoinPath(folder, entry)))
            unlink(JoinPath(folder, entry).c_str());
    rmdir(JoinPath(folder, kManaged).c_str());
    // The list stays with whatever else is left, which keeps the folder marked as the tool's.
    if (!FindUnlisted(folder, {}).empty())
        return false;
    if (IsRegular(JoinPath(folder, kFileName)))
        unlink(JoinPath(folder, kFileName).c_str());
    return rmdir(folder.c_str()) == 0;
}

bool BuildManifest::IsInUse(const std::string& folder)
{
    const std::string path = JoinPath(folder, kFileName);
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(descriptor);
    return locked;
}
