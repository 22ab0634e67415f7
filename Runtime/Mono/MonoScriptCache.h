#pragma once
// What a script asset knows about its managed class once it is loaded: whether the class can run
// as a component script or scriptable object (or why not), and the methods the engine calls on
// scripts, looked up once with their signatures checked. Shared, reference counted, by the
// script asset and every script component using it; it does not change after it is built.

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingTypes.h"

struct ScriptingMethod;
class MonoScript;

enum ScriptType
{
    kScriptTypeMonoBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeNotInitialized = -1,
    kScriptTypeNotDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeAbstract = -4,
    kScriptTypeInterface = -5,
    kScriptTypeGeneric = -6,
    kScriptTypeMissing = -7,
};

// The engine message slots of the method table; the registered messages follow, in registry order.
enum ScriptMethodSlot
{
    kUpdateSlot = 0,
    kLateUpdateSlot,
    kFixedUpdateSlot,
    kAwakeSlot,
    kStartSlot,
    kMainSlot,
    kRenderObjectSlot,
    kEnableSlot,
    kDisableSlot,
    kDisableInternalSlot,
    kCoroutineStartSlot,
    kCoroutineMainSlot,
    kRenderImageSlot,
    kDrawGizmosSlot,
    kGUISlot,
    kValidateSlot,
    kSerializeNetworkViewSlot,
    kNetworkInstantiateSlot,
    kDestroySlot,
    kAudioFilterReadSlot,
    kScriptMethodSlotCount
};

struct MonoScriptCache
{
    void Retain() { referenceCount.fetch_add(1, std::memory_order_acq_rel); }
    // Frees the cache with the last reference.
    void Release();

    std::atomic<int> referenceCount{1};
    MonoClass* klass = nullptr;
    // kScriptMethodSlotCount engine message slots, then one per registered message.
    std::vector<ScriptingMethod*> methods;
    // The instance methods of the class and its bases; the most derived declaration wins.
    std::map<std::string, ScriptingMethod*> methodsByName;
    int scriptType = kScriptTypeNotInitialized;
    const char* className = nullptr; // the runtime's own text
};

// Never null. The script supplies only the instance ID the script errors are attached to.
MonoScriptCache* BuildScriptCache(MonoClass* klass, MonoScript* script);

// The warning for an unusable script type, with the script's class name; empty for the others.
void GetScriptTypeWarning(std::string& out, int scriptType, const std::string& className);
inline bool IsUsableScriptType(int scriptType) { return static_cast<unsigned>(scriptType) < 3; }

// The networking module registers the methods that carry the RPC attribute through this.
typedef void (*RPCRegistrationCallback)(const char* methodName);
void SetRPCRegistrationCallback(RPCRegistrationCallback callback);
