/*
 * Picks the sandbox's home folder from the environment and creates its subfolders on demand, each
 * request going through Ensure.
 */
#include "Kits/Host/Sandbox.h"

#include <cstdlib>

#include "Kits/Host/HostFiles.h"

Sandbox::Sandbox(const std::string& home) : m_Home(HostFiles::MakeAbsoluteFromWorkingFolder(home))
{
}

bool Sandbox::GetDefaultHome(const std::string& bundleIdentifier, std::string& home, std::string& error)
{
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base-directory rules say.
    const char* dataHome = getenv("XDG_DATA_HOME");
    // An unset, empty or relative value fails this test and falls through to HOME.
    if (dataHome && dataHome[0] == '/')
    {
        home = HostFiles::MakeAbsoluteFromWorkingFolder(dataHome) + "/" + bundleIdentifier;
        return true;
    }
    const char* userHome = getenv("HOME");
    if (userHome && userHome[0] == '/')
    {
        home = HostFiles::MakeAbsoluteFromWorkingFolder(userHome) + "/.local/share/" + bundleIdentifier;
        return true;
    }
    error = "no sandbox folder: neither XDG_DATA_HOME nor HOME names an absolute folder; pass --home DIR";
    return false;
}

// The relative part must begin with a slash, since it is appended directly to the home. The
// creation step runs on every call, so a folder deleted meanwhile is asked for again.
std::string Sandbox::Ensure(const char* relative)
{
    const std::string path = m_Home + relative;
    if (!HostFiles::CreateFolders(path, m_LastError))
        return std::string();
    return path;
}
