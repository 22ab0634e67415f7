#pragma once
// The application's well-known folders (data, streaming assets, persistent data, temporary
// cache), built from the platform's folders. The application shell fills the platform's entries
// at start-up; an empty entry stands for a platform that gives no such folder.

#include <string>

struct PlatformFolders
{
    // The application bundle's folder.
    std::string (*bundlePath)() = nullptr;
    // The folder that stands for the bundle's "Data" when the content was built elsewhere; an
    // empty entry or answer means the bundle's own.
    std::string (*contentFolder)() = nullptr;
    // The documents and caches folders; the empty text when the platform gives none.
    std::string (*documentsDirectory)() = nullptr;
    std::string (*cachesDirectory)() = nullptr;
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
