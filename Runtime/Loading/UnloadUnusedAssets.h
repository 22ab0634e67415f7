#pragma once
// Frees every object nothing uses any more: a snapshot of the live objects, the roots among them
// (scene components, don't-save objects, asset bundles), everything reachable from those, from
// the manager table and, with the managed scan, from the scripts' reachable objects; the rest is
// deleted. Main thread only.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Utilities/SlotTable.h"

class AsyncOperation;
class Object;

// What the collection asks of the script runtime, which lives above it.
#define ORVUN_UNUSED_ASSETS_SCRIPT_HOOKS_SLOTS(SLOT)                                                        \
    /* A scan of the scripts' live objects that hands each reached engine object's ID to mark. */        \
    SLOT(Mono, void* (*)(size_t expectedCount, void (*mark)(int instanceID, void* user), void* user),    \
         beginManagedScan)                                                                                \
    SLOT(Mono, void (*)(void* scan), scanManagedStatics)                                                  \
    /* From a script component's managed instance and its running coroutines' enumerators. */           \
    SLOT(Mono, void (*)(void* scan, Object& script), scanScript)                                          \
    SLOT(Mono, void (*)(void* scan), endManagedScan)                                                      \
    /* Lets a script about to be deleted disable itself. */                                              \
    SLOT(Mono, void (*)(Object& script), prepareScriptForUnload)

struct UnusedAssetsScriptHooks
{
    ORVUN_UNUSED_ASSETS_SCRIPT_HOOKS_SLOTS(ORVUN_DECLARE_SLOT)
};

UnusedAssetsScriptHooks& GetUnusedAssetsScriptHooks();

struct UnloadUnusedAssetsResult
{
    int unloaded = 0;
    int loadedNow = 0;
};

UnloadUnusedAssetsResult UnloadUnusedAssets(bool includeManagedScan);

// Queues the collection on the loading queue; it runs in the main-thread step the queue reaches
// it in. The caller owns one reference.
AsyncOperation* QueueUnloadUnusedAssets();

// The level loads' collection and the collection's operation.
void ConnectUnusedAssets();
