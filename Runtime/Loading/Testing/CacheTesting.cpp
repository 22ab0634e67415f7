/*
 * Redirects the platform's library folder to a temporary one and drops the caching manager at each
 * change, so none keeps using the previous folder.
 */
#include "Runtime/Loading/Testing/CacheTesting.h"

#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Loading/CachingManager.h"

namespace
{
// Shared by all instances: the latest Use() decides the folder.
std::string s_Library;
}

TemporaryLibrary::TemporaryLibrary()
{
    Use();
}

void TemporaryLibrary::Use()
{
    DestroyCachingManager();
    s_Library = m_Folder.Path();
    GetPlatformFolders().libraryDirectory = [] { return s_Library; };
}

TemporaryLibrary::~TemporaryLibrary()
{
    DestroyCachingManager();
    GetPlatformFolders().libraryDirectory = nullptr;
    s_Library.clear();
}
