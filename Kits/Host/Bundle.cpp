/*
 * Turns a folder on disk into a bundle that is either wholly usable or left as it was. Open checks
 * the folder, the property list, the identifier, the kinds of the shell's keys and the data folder
 * in that order, stops at the first failure with a reason, and fills the members after the last
 * check. Resource lookups then start from the stored path and ask the file system again at each
 * call.
 */
#include "Kits/Host/Bundle.h"

#include <sys/stat.h>

#include <iterator>

#include "Kits/Host/HostFiles.h"

namespace
{
struct ShellKey
{
    const char* key;
    PropertyList::Kind kind;
    const char* expected;
};

// Checked by Open for kind alone: an absent key passes, a present one of another kind refuses the
// bundle.
const ShellKey kShellKeys[] = {
    {"UISupportedInterfaceOrientations", PropertyList::Kind::kStringList, "a list of strings"},
    {"UIStatusBarHidden", PropertyList::Kind::kBoolean, "true or false"},
    {"UIStatusBarStyle", PropertyList::Kind::kString, "a string"},
    {"Orvun_LoadingActivityIndicatorStyle", PropertyList::Kind::kInteger, "a whole number"},
};

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}

bool Bundle::IsValidIdentifier(const std::string& identifier)
{
    // The identifier serves as a folder name, so refusing a leading dot also rules out "." and
    // "..".
    if (identifier.empty() || identifier[0] == '.')
        return false;
    for (char c : identifier)
    {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '-' || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

std::string Bundle::PathForResource(const std::string& name, const std::string& type) const
{
    // Before a successful Open the path is empty, and the lookup would otherwise begin at the file
    // system's root.
    if (m_Path.empty() || name.empty() || name.find('/') != std::string::npos)
        return std::string();
    const std::string path = m_Path + "/" + name + "." + type;
    struct stat info;
    // A folder of that name does not count as a resource.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? path : std::string();
}

bool Bundle::Open(const std::string& folder, const std::string& dataFolder, std::string& error)
{
    const std::string path = HostFiles::MakeAbsoluteFromWorkingFolder(folder);
    if (!IsFolder(path))
    {
        error = "the bundle folder " + path + " does not exist";
        return false;
    }
    const std::string infoPath = path + "/" + kInfoFileName;
    std::string text;
    if (!HostFiles::ReadTextFile(infoPath, text, error))
        return false;
    PropertyList info;
    if (!info.Parse(text, error))
    {
        error = infoPath + " " + error;
        return false;
    }
    const std::string* identifier = info.GetString(kIdentifierKey);
    if (!identifier || !IsValidIdentifier(*identifier))
    {
        error = infoPath + ": \"" + kIdentifierKey +
                "\" must be a string of letters, digits, '.', '-' and '_' that does not start with '.'";
        return false;
    }
    for (const ShellKey& key : kShellKeys)
    {
        if (info.Has(key.key) && info.GetKind(key.key) != key.kind)
        {
            error = infoPath + ": \"" + key.key + "\" must be " + key.expected;
            return false;
        }
    }
    const std::string dataPath = dataFolder.empty() ? path + "/Data" : HostFiles::MakeAbsoluteFromWorkingFolder(dataFolder);
    if (!IsFolder(dataPath))
    {
        error = dataFolder.empty() ? "the bundle " + path + " has no Data folder"
                                   : "the data folder " + dataPath + " does not exist";
        return false;
    }
    m_Path = path;
    m_DataPath = dataPath;
    // Copied before the list is moved, because `identifier` was obtained from `info`.
    m_Identifier = *identifier;
    m_Info = std::move(info);
    return true;
}
