#include "Runtime/Loading/LoadingClasses.h"

#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Objects/CoreClasses.h"

void AnnounceLoadingClasses()
{
    SetCoreClassCallbacks(PreloadData::kClassID, {&PreloadData::RegisterClass});
    SetCoreClassCallbacks(ResourceManager::kClassID, {&ResourceManager::RegisterClass});
}
