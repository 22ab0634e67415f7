/*
 * Brings up allocators, object system, class registry and manager table in one fixed sequence,
 * then installs a time manager for the benchmarks to step. Scene builders can call it each time
 * they run, since calls after the first return at once.
 */
#pragma once
// The object model with the animation module's classes and a fixed 60 Hz frame clock, started once
// per benchmark program.

#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"

inline void StartAnimationWorld()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    InternedNames::StaticInitialize();
    // The animation and player classes are announced before the registry initialises its classes,
    // and the initialise callbacks run only after the tables below exist.
    AnnounceAnimationClasses();
    AnnouncePlayerClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    // Created from its class ID, so this has to follow the class initialisation above.
    TimeManager* time = static_cast<TimeManager*>(CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kTimeManagerSlot, time);
    time->SetCaptureFramerate(60);
}
