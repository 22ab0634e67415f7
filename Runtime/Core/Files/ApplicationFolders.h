#pragma once
// The application's well-known folders (data, streaming assets, persistent data, temporary
// cache), built from the platform's folders. The application shell fills the platform's entries
// at start-up; an empty entry stands for a platform that gives no such folder.

#include <string>

#include "Runtime/Core/Utilities/SlotTable.h"

#define ORVUN_PLATFORM_FOLDERS_SLOTS(SLOT)                                                        \
    /* The application bundle's folder. */                                                        \
    SLOT(Shell, std::string (*)(), bundlePath)                                                    \
    /* The folder that stands for the bundle's "Data" when the content was built elsewhere; an */ \
    /* empty entry or answer means the bundle's own. */                                           \
    SLOT(Shell, std::string (*)(), contentFolder)                                                 \
    /* The documents and caches folders; the empty text when the platform gives none. */          \
    SLOT(Shell, std::string (*)(), documentsDirectory)                                            \
    SLOT(Shell, std::string (*)(), cachesDirectory)                                               \
    /* The library folder, which holds the bundle cache. */                                       \
    SLOT(Shell, std::string (*)(), libraryDirectory)

struct PlatformFolders
{
    ORVUN_PLATFORM_FOLDERS_SLOTS(ORVUN_DECLARE_SLOT)
};

PlatformFolders& GetPlatformFolders();

// The bundle folder + "/Data" (or the content folder standing for it).
std::string GetDataPath();
// The data folder + "/Raw".
std::string GetStreamingAssetsPath();
// The documents folder, created when missing; empty when the platform gives none or it cannot be
// created.
std::string GetPersistentDataPath();
// The same for the caches folder.
std::string GetTemporaryCachePath();
// The same for the library folder.
std::string GetLibraryPath();
