#pragma once
// A library folder of its own for the bundle cache, for tests, fuzz targets and benchmarks: the
// platform's library entry points at a temporary folder while the object lives, and the caching
// manager made meanwhile goes with it.

#include <string>

#include "Testing/TempFolder.h"

class TemporaryLibrary
{
public:
    TemporaryLibrary();
    ~TemporaryLibrary();
    TemporaryLibrary(const TemporaryLibrary&) = delete;
    TemporaryLibrary& operator=(const TemporaryLibrary&) = delete;

    // Points the platform's library entry here again, after a shell's connection replaced it; the
    // caching manager is made anew on its next use.
    void Use();

    const std::string& Path() const { return m_Folder.Path(); }
    // The cache root below it ("OrvunCache") and a cache's folder there.
    std::string Root() const { return m_Folder / "OrvunCache"; }
    std::string CacheFolder(const std::string& name = "Shared") const { return Root() + "/" + name; }

private:
    TempFolder m_Folder{"library"};
};
