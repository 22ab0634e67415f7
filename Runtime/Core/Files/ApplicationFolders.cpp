/*
 * Turns the folder callbacks of one shared slot table into path strings. Nothing is cached: each
 * getter asks its callback again, so an entry filled later takes effect at the next call. The
 * documents, caches and library getters also create their folder, while the data getters only
 * build text.
 */
#include "Runtime/Core/Files/ApplicationFolders.h"

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"

namespace
{
PlatformFolders s_PlatformFolders;

std::string ExistingFolder(std::string (*platformFolder)())
{
    const std::string folder = QueryService(platformFolder, std::string());
    if (folder.empty() || !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}
}  // namespace

PlatformFolders& GetPlatformFolders()
{
    return s_PlatformFolders;
}

std::string GetDataPath()
{
    const std::string content = QueryService(s_PlatformFolders.contentFolder, std::string());
    if (!content.empty())
        return content;
    // A bundle path "/app" gives "/app/Data"; an empty one gives the relative "Data", which is
    // later taken against the base folder.
    return JoinPath(QueryService(s_PlatformFolders.bundlePath, std::string()), "Data");
}

std::string GetStreamingAssetsPath()
{
    return JoinPath(GetDataPath(), "Raw");
}

std::string GetPersistentDataPath()
{
    return ExistingFolder(s_PlatformFolders.documentsDirectory);
}

std::string GetTemporaryCachePath()
{
    return ExistingFolder(s_PlatformFolders.cachesDirectory);
}

std::string GetLibraryPath()
{
    return ExistingFolder(s_PlatformFolders.libraryDirectory);
}

ORVUN_LIST_SLOTS(PlatformFolders, &GetPlatformFolders(), ORVUN_PLATFORM_FOLDERS_SLOTS)
