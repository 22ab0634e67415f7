#pragma once
// The core module's class list (the rows of ClassIDs.h): records the callbacks of its classes,
// then those of the optional engine modules. The class registry runs them later, in ascending
// class ID.

#include "Runtime/Objects/ClassRegistry.h"

// The callbacks of a class in the core list whose code lives in a module above the object model.
// That module hands them over before RegisterCoreClasses runs; a class nobody hands over is
// registered by name, base and abstract flag only, and creating it answers null.
struct CoreClassCallbacks
{
    ClassCallback registerClass = nullptr;
    ClassCallback initialize = nullptr;
    ClassCallback initializeAfterGraphics = nullptr;
    ClassCallback cleanup = nullptr;
};

// Given in member order, e.g. {&Class::RegisterClass, &Class::InitializeClass}. False, with an
// error, for a class ID that is not in the core list or a missing registration.
bool SetCoreClassCallbacks(int classID, const CoreClassCallbacks& callbacks);

void RegisterCoreClasses();
