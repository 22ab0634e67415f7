#pragma once
// What the object model needs of the script runtime to bind objects to their managed wrappers.
// The scripting module sets the one instance at start-up.

#include <cstdint>

class Object;
typedef struct _MonoObject MonoObject;

class IScriptingBridge
{
public:
    virtual ~IScriptingBridge() = default;

    // A pinned strong handle, so the wrapper's address stays valid while it is held.
    virtual uint32_t CreatePinnedGCHandle(MonoObject* wrapper) = 0;
    virtual void FreeGCHandle(uint32_t handle) = 0;
    // Stores the wrapper's cached native pointer (null when the native object goes away).
    virtual void SetManagedCachedPtr(MonoObject* wrapper, Object* native) = 0;
};

IScriptingBridge* GetScriptingBridge();
void SetScriptingBridge(IScriptingBridge* bridge);
