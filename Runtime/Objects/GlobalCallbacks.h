#pragma once
// Eight callback arrays through which engine modules are told about level loading and start-up
// milestones without the core naming them.

#include "Runtime/Objects/CallbackArray.h"

enum GlobalCallbackIndex
{
    kLevelWasLoadedCallbacks = 0,         // after a level was loaded and "OnLevelWasLoaded" sent
    kAnimationBindingCacheCallbacks = 1,  // never run in this engine
    kLevelObjectsDestroyedCallbacks = 2,  // after the previous level's objects and managers went
    kValidateGameManagersCallbacks = 4,   // at the start of ValidateGameManagerTable
    kEngineStartedCallbacks = 6,          // at the end of engine start-up with graphics
    kGlobalCallbackCount = 8
};

struct GlobalCallbacks
{
    CallbackArray arrays[kGlobalCallbackCount];

    CallbackArray& operator[](int index) { return arrays[index]; }
};

GlobalCallbacks& GetGlobalCallbacks();
