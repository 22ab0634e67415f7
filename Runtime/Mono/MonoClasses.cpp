#include "Runtime/Mono/MonoClasses.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/CoreClasses.h"

void AnnounceMonoClasses()
{
    SetCoreClassCallbacks(TextAsset::kClassID, {&TextAsset::RegisterClass});
    SetCoreClassCallbacks(MonoScript::kClassID, {&MonoScript::RegisterClass});
    SetCoreClassCallbacks(MonoManager::kClassID, {&MonoManager::RegisterClass});
    SetCoreClassCallbacks(MonoBehaviour::kClassID, {&MonoBehaviour::RegisterClass, &MonoBehaviour::InitializeClass,
                                                    nullptr, &MonoBehaviour::CleanupClass});
}
