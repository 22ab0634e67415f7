#include "Runtime/Loading/LoadingClasses.h"

#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Objects/CoreClasses.h"

void AnnounceLoadingClasses()
{
    CoreClassCallbacks callbacks;
    callbacks.registerClass = &PreloadData::RegisterClass;
    SetCoreClassCallbacks(PreloadData::kClassID, callbacks);
    callbacks.registerClass = &ResourceManager::RegisterClass;
    SetCoreClassCallbacks(ResourceManager::kClassID, callbacks);
}
