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
const char kRaw[] = "Raw";
// Far more than any description lists; a larger file is none of ours.
const off_t kMaxManifestSize = 16 << 20;

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\n\0", 3)) == std::string::npos;
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// One or more plain names joined by "/".
bool IsPlainPath(const std::string& path)
{
    size_t start = 0;
    for (size_t end; (end = path.find('/', start)) != std::string::npos; start = end + 1)
        if (!IsPlainName(path.substr(start, end - start)))
            return false;
    return IsPlainName(path.substr(start));
}

// Only names the tool writes: a name at the top (never the manifest or the folders it fills), one
// inside "Managed", or a path of plain names inside the streaming assets ("Raw"); nothing that
// could reach outside the folder.
bool IsEntry(const std::string& entry)
{
    const std::string managed = std::string(kManaged) + "/";
    const std::string raw = std::string(kRaw) + "/";
    if (StartsWith(entry, managed))
        return IsPlainName(entry.substr(managed.size()));
    if (StartsWith(entry, raw))
        return IsPlainPath(entry.substr(raw.size()));
    return IsPlainName(entry) && entry != BuildManifest::kFileName && entry != kManaged && entry != kRaw;
}

// The folders the entries lie in ("Raw", "Raw/Data"), each once.
std::set<std::string> FoldersOf(const std::vector<std::string>& entries)
{
    std::set<std::string> folders;
    for (const std::string& entry : entries)
        for (size_t slash = entry.find('/'); slash != std::string::npos; slash = entry.find('/', slash + 1))
            folders.insert(entry.substr(0, slash));
    return folders;
}

// Whether every folder on the entry's way is a real folder: a link in its place leads elsewhere.
bool LiesInRealFolders(const std::string& folder, const std::string& entry)
{
    struct stat status;
    for (size_t slash = entry.find('/'); slash != std::string::npos; slash = entry.find('/', slash + 1))
        if (lstat(JoinPath(folder, entry.substr(0, slash)).c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
    return true;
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

// The first thing below the folder ("" at the top, else "Raw/Data/") that is neither a listed
// regular file nor a folder the entries lie in; empty when there is none.
std::string FindUnlistedIn(const std::string& folder, const std::string& below, const std::set<std::string>& listed,
                           const std::set<std::string>& folders)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it(JoinPath(folder, below), error), end; !error && it != end; it.increment(error))
    {
        const std::string entry = below + it->path().filename().string();
        const fs::file_type type = it->symlink_status(error).type();
        if (type == fs::file_type::directory && folders.count(entry))
        {
            const std::string inner = FindUnlistedIn(folder, entry + "/", listed, folders);
            if (!inner.empty())
                return inner;
            continue;
        }
        if (type != fs::file_type::regular || (entry != BuildManifest::kFileName && !listed.count(entry)))
            return entry;
    }
    return error ? (below.empty() ? std::string(".") : below) : std::string();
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
    for (size_t slash = entry.find('/'); slash != std::string::npos; slash = entry.find('/', slash + 1))
    {
        const std::string inner = JoinPath(m_Folder, entry.substr(0, slash));
        if (mkdir(inner.c_str(), 0777) != 0 && errno != EEXIST)
        {
            ErrorString("Could not create the folder '" + inner + "' (" + strerror(errno) + ").");
            return std::string();
        }
    }
    if (!LiesInRealFolders(m_Folder, entry))
    {
        ErrorString("Could not write '" + entry + "' in '" + m_Folder + "': a folder on its way is no folder.");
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
    return FindUnlistedIn(folder, "", std::set<std::string>(entries.begin(), entries.end()), FoldersOf(entries));
}

bool BuildManifest::RemoveListed(const std::string& folder, const std::vector<std::string>& entries)
{
    // Only regular files: whatever else took a listed name is not the tool's. Nor is what lies
    // behind a link that took the place of a folder.
    for (const std::string& entry : entries)
        if (IsEntry(entry) && LiesInRealFolders(folder, entry) && IsRegular(JoinPath(folder, entry)))
            unlink(JoinPath(folder, entry).c_str());
    // Inner folders first; one still holding something stays.
    const std::set<std::string> folders = FoldersOf(entries);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        if (LiesInRealFolders(folder, *it + "/"))
            rmdir(JoinPath(folder, *it).c_str());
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
