/*
 * Turns a managed class into a table of methods that can be reached by slot number or message ID.
 * BuildScriptCache classifies the class, gathers its instance methods by name and hands them to a
 * CacheBuilder, which checks signatures, logs those that do not fit and leaves their entries null.
 * The table holds the fixed engine slots first and one entry per registered message after them, so
 * it has to be sized before it is filled. RPC methods are not stored apart but reported through a
 * callback shared by all builds.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/row-indexes.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingTypeQueries.h"
#include "Runtime/Objects/MessageRegistry.h"

namespace
{
// Null until a callback is installed; caches built before that report no RPC methods and are not
// visited again later.
RPCRegistrationCallback s_RPCRegistrationCallback = nullptr;

enum SlotRule
{
    kNoParameters,                  // no parameters, no coroutine
    kNoParametersCoroutineSkipped,  // a coroutine form leaves the slot empty without a message
    // Stores the method whether or not it returns the IEnumerator class.
    kNoParametersCoroutineKept,
    // Compares the parameters with the lists in CheckedSlot; the return type is not looked at.
    kCheckedParameters,
};

struct SlotDefinition
{
    const char* name;
    SlotRule rule;
};

// The position in this table is the slot number, so entries must stay in the order of the slot
// constants; the assertion below compares only the count. Start and Main are listed twice on
// purpose: a Start that returns IEnumerator leaves slot 4 null and fills slot 10, while a plain
// Start fills both.
const SlotDefinition kSlots[] = {
    {"Update", kNoParameters},
    {"LateUpdate", kNoParameters},
    {"FixedUpdate", kNoParameters},
    {"Awake", kNoParameters},
    {"Start", kNoParametersCoroutineSkipped},
    {"Main", kNoParametersCoroutineSkipped},
    {"OnRenderObject", kNoParameters},
    {"OnEnable", kNoParameters},
    {"OnDisable", kNoParameters},
    {"OnDisableINTERNAL", kNoParameters},
    {"Start", kNoParametersCoroutineKept},
    {"Main", kNoParametersCoroutineKept},
    {"OnRenderImage", kCheckedParameters},
    {"OnDrawGizmos", kNoParameters},
    {"OnGUI", kNoParameters},
    {"OnValidate", kNoParameters},
    {"OnSerializeNetworkView", kCheckedParameters},
    {"OnNetworkInstantiate", kCheckedParameters},
    {"OnDestroy", kNoParameters},
    {"OnAudioFilterRead", kCheckedParameters},
};
static_assert(sizeof(kSlots) / sizeof(kSlots[0]) == kScriptMethodSlotCount, "one definition per slot");

// An expected parameter class of the common table, with the name shown when it is missing.
struct ExpectedParameter
{
    // A pointer to member, resolved against the common table at the time of a check, so the
    // constants below need no loaded assembly.
    MonoClass* CommonScriptingClasses::*entry;
    const char* fallbackName;
};

constexpr ExpectedParameter kRenderTexture = {&CommonScriptingClasses::renderTexture, "RenderTexture"};
constexpr ExpectedParameter kBitStream = {&CommonScriptingClasses::bitStream, "BitStream"};
constexpr ExpectedParameter kNetworkMessageInfo = {&CommonScriptingClasses::networkMessageInfo,
                                                   "NetworkMessageInfo"};
constexpr ExpectedParameter kFloatArray = {&CommonScriptingClasses::floatSingleArray, "Single[]"};
constexpr ExpectedParameter kInt32 = {&CommonScriptingClasses::int32, "Int32"};

class CacheBuilder
{
public:
    // An ID of 0 is logged when there is no script asset or no manager.
    CacheBuilder(MonoScriptCache& cache, MonoScript* script, CommonScriptingClasses& common)
        : m_Cache(cache), m_Common(common), m_ScriptInstanceID(script ? script->GetInstanceID() : 0)
    {
        MonoManager* manager = GetMonoManagerPtr();
        m_ManagerInstanceID = manager ? manager->GetInstanceID() : 0;
    }

    void FillEngineSlots();
    void FillMessageSlots(const MessageRegistry& registry);
    void RegisterRPCs(RPCRegistrationCallback callback);

private:
    void LogScriptError(const std::string& text);
    ScriptingMethod* Candidate(const char* name) const;
    // Slots whose method takes no parameters.
    ScriptingMethod* UncheckedSlot(int slot, ScriptingMethod* method);
    ScriptingMethod* CheckedSlot(int slot, ScriptingMethod* method);
    bool CheckMethodParameters(ScriptingMethod* method, const ExpectedParameter* expected, int count);
    bool AcceptsMessageParameter(const MessageRecord& message, MonoType* parameterType, std::string& typeText);
    MonoClass* ExpectedClass(const ExpectedParameter& expected) const { return m_Common.*expected.entry; }

    MonoScriptCache& m_Cache;
    CommonScriptingClasses& m_Common;
    int m_ScriptInstanceID;
    int m_ManagerInstanceID;
};

// Attached to the script asset; the manager's instance ID lets them be withdrawn on reload.
void CacheBuilder::LogScriptError(const std::string& text)
{
    LogMessage(text.c_str(), 0, "Runtime/Mono/MonoScriptCache", __LINE__, kLogModeScriptingError, m_ScriptInstanceID,
               m_ManagerInstanceID);
}

ScriptingMethod* CacheBuilder::Candidate(const char* name) const
{
    auto found = m_Cache.methodsByName.find(name);
    return found == m_Cache.methodsByName.end() ? nullptr : found->second;
}

// The parameters can only be walked through Mono's iterator, so index 1 takes two steps: parameter
// 0, then parameter 1. The index must be below the parameter count, or the walk ends in null.
MonoType* ParameterType(ScriptingMethod* method, int index)
{
    void* iterator = nullptr;
    MonoType* type = nullptr;
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    for (int i = 0; i <= index; ++i)
        type = mono_signature_get_params(signature, &iterator);
    return type;
}

void CacheBuilder::FillEngineSlots()
{
    for (int slot = 0; slot < kScriptMethodSlotCount; ++slot)
    {
        // A slot whose name the class does not have keeps the null it was given when the table was
        // sized.
        if (ScriptingMethod* method = Candidate(kSlots[slot].name))
            m_Cache.methods[slot] =
                kSlots[slot].rule == kCheckedParameters ? CheckedSlot(slot, method) : UncheckedSlot(slot, method);
    }
}

ScriptingMethod* CacheBuilder::UncheckedSlot(int slot, ScriptingMethod* method)
{
    const SlotDefinition& definition = kSlots[slot];
    const std::string prefix = std::string("Script error (") + m_Cache.className + "): " + definition.name;
    // Tested before the return type, so a coroutine with parameters is reported for its
    // parameters.
    if (method->GetParameterCount() > 0)
    {
        LogScriptError(prefix + "() can not take parameters.");
        return nullptr;
    }
    // Only a return type of exactly IEnumerator counts as a coroutine. If that class was not
    // found, no method counts as one.
    const bool coroutine = m_Common.iEnumerator && method->GetReturnClass() == m_Common.iEnumerator;
    // The later table entry of the same name keeps the coroutine, so it is not lost by leaving
    // this slot empty.
    if (coroutine && definition.rule == kNoParametersCoroutineSkipped)
        return nullptr;
    if (coroutine && definition.rule == kNoParameters)
    {
        LogScriptError(prefix + "() can not be a coroutine.");
        return nullptr;
    }
    return method;
}

ScriptingMethod* CacheBuilder::CheckedSlot(int slot, ScriptingMethod* method)
{
    static const ExpectedParameter kRenderImage[] = {kRenderTexture, kRenderTexture};
    static const ExpectedParameter kSerializeNetworkView[] = {kBitStream, kNetworkMessageInfo};
    static const ExpectedParameter kNetworkInstantiate[] = {kNetworkMessageInfo};
    static const ExpectedParameter kAudioFilterRead[] = {kFloatArray, kInt32};
    // Stays false for a slot without a case below, so a new kCheckedParameters entry in the table
    // needs its own case or its slot is never filled.
    bool accepted = false;
    switch (slot)
    {
        case kRenderImageSlot:
            accepted = CheckMethodParameters(method, kRenderImage, 2);
            break;
        case kSerializeNetworkViewSlot:
            // The second parameter is optional. A method with one parameter is checked against
            // BitStream alone; any other count is checked against 2, so 0 or 3 parameters fail
            // with the "exactly 2" message.
            accepted = CheckMethodParameters(method, kSerializeNetworkView, method->GetParameterCount() == 1 ? 1 : 2);
            break;
        case kNetworkInstantiateSlot:
            accepted = CheckMethodParameters(method, kNetworkInstantiate, 1);
            break;
        case kAudioFilterReadSlot:
            accepted = CheckMethodParameters(method, kAudioFilterRead, 2);
            break;
    }
    return accepted ? method : nullptr;
}

bool CacheBuilder::CheckMethodParameters(ScriptingMethod* method, const ExpectedParameter* expected, int count)
{
    // Comparing the count first keeps every index passed to ParameterType within the signature.
    if (method->GetParameterCount() != count)
    {
        LogScriptError(FormatString("Script error (%s): %s.\n", m_Cache.className, method->GetName()) +
                       "The function must have exactly " + std::to_string(count) + " parameters.\n" +
                       "The function will be ignored.");
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        MonoClass* declared = mono_class_from_mono_type(ParameterType(method, i));
        // The subclass test below asks whether the expected class derives from the declared one. A
        // method may therefore declare a base class, or an interface the expected class
        // implements, but not a more derived class.
        MonoClass* wanted = ExpectedClass(expected[i]);
        // A class missing from the loaded assemblies accepts only System.Object.
        const bool acceptable = declared == m_Common.systemObject ||
                                (wanted && (wanted == declared || mono_class_is_subclass_of(wanted, declared, true)));
        if (acceptable)
            continue;
        // The message lists the whole expected signature, not just the parameter that failed, and
        // the return after it limits a method to one such error.
        std::string names;
        for (int j = 0; j < count; ++j)
        {
            MonoClass* klass = ExpectedClass(expected[j]);
            names += (j ? " and " : "") + std::string(klass ? mono_class_get_name(klass) : expected[j].fallbackName);
        }
        LogScriptError(FormatString("Script error(%s): %s.\n", m_Cache.className, method->GetName()) +
                       "The function parameters have to be of type: " + names + ".\n" + "The function will be ignored.");
        return false;
    }
    return true;
}

// Decides whether a method's single parameter can receive what the message carries. On refusal
// typeText holds the type name for the error; later tests overwrite what earlier ones put there,
// and its content has no meaning when the result is true.
bool CacheBuilder::AcceptsMessageParameter(const MessageRecord& message, MonoType* parameterType,
                                           std::string& typeText)
{
    MonoClass* declared = mono_class_from_mono_type(parameterType);
    const int typeCode = mono_type_get_type(parameterType);
    const int kind = message.parameterClassID;
    bool checkValueKinds = kind == -1;
    if (message.scriptParameterClassName)
    {
        // A failed lookup or a different class does not refuse the method yet; the tests that
        // follow can still accept it.
        MonoImage* engine = GetMonoManagerPtr() ? GetMonoManagerPtr()->GetEngineImage() : nullptr;
        MonoClass* named = engine ? mono_class_from_name(engine, "OrvunEngine", message.scriptParameterClassName) : nullptr;
        if (named && named == declared)
            return true;
        typeText = message.scriptParameterClassName;
    }
    if (!checkValueKinds)
    {
        if (declared == m_Common.systemObject)
            return true;
        if (kind == kMessageCollision2DParameter || kind == kMessageCollisionParameter)
        {
            MonoClass* collision = kind == kMessageCollision2DParameter ? m_Common.collision2D : m_Common.collision;
            if (collision && declared == collision)
                return true;
            typeText = kind == kMessageCollision2DParameter ? "Collision2D" : "Collision";
        }
        else
        {
            // The script may declare the passed class or any base of it.
            const int declaredClassID = ClassIDFromScriptingClass(declared);
            // A class without a class ID gives -1 and is kept out of the hierarchy test.
            if (declaredClassID != -1 && ClassRegistry::IsDerivedFrom(kind, declaredClassID))
                return true;
            typeText = ClassRegistry::ClassIdToName(kind);
            // For this kind the declared type is not examined, so whatever the script declares is
            // accepted.
            if (kind == kMessageManagedObjectParameter)
                return true;
            if (typeCode == MONO_TYPE_BOOLEAN && kind == kMessageBoolParameter)
                return true;
        }
    }
    // Numbers are matched exactly, without conversion: a float message with an int parameter
    // reaches the I4 test, where the kind is not the int kind, and is refused.
    if (typeCode == MONO_TYPE_R4)
        return kind == kMessageFloatParameter;
    if (typeCode == MONO_TYPE_I4)
        return kind == kMessageIntParameter;
    return false;
}

void CacheBuilder::FillMessageSlots(const MessageRegistry& registry)
{
    for (int messageID = 0; messageID < registry.GetMessageCount(); ++messageID)
    {
        const MessageRecord& message = registry.GetMessageRecord(messageID);
        // Messages not meant for scripts keep a null entry even if the class has a method of that
        // name.
        if (!(message.options & kMessageSendToScripts))
            continue;
        ScriptingMethod* method = Candidate(message.name);
        if (!method)
            continue;
        const std::string prefix = std::string("Script error: ") + message.name + "\n";
        const std::string suffix = "The message will be ignored.";
        const int parameters = method->GetParameterCount();
        // Message 3 lands at entry 23, after the 20 engine slots. The reference stays valid
        // because the table is not resized while it is being filled.
        ScriptingMethod*& slot = m_Cache.methods[kScriptMethodSlotCount + messageID];
        std::string typeText;
        // The order of the tests matters. A method without parameters is taken for any message,
        // even one that carries a value, and the parameter type is read only once exactly one
        // parameter is certain.
        if (parameters >= 2)
            LogScriptError(prefix + "The message must have 0 or 1 parameters.\n" + suffix);
        else if (parameters == 0)
            slot = method;
        else if (message.parameterClassID == kMessageNoParameter)
            LogScriptError(prefix + "The message may not have any parameters.\n" + suffix);
        else if (AcceptsMessageParameter(message, ParameterType(method, 0), typeText))
            slot = method;
        else
            LogScriptError(prefix + "This message parameter has to be of type: " + typeText + "\n" + suffix);
    }
}

void CacheBuilder::RegisterRPCs(RPCRegistrationCallback callback)
{
    if (!callback || !m_Common.rpc)
        return;
    // Goes through every collected method, not only those in slots. The name passed on points into
    // this cache's map, so a callback that keeps it beyond the cache's life has to copy it.
    for (const auto& entry : m_Cache.methodsByName)
    {
        if (entry.second->HasAttribute(m_Common.rpc))
            callback(entry.first.c_str());
    }
}

// Generic definitions own rows of the generic parameter table; instances are generic types.
int Classify(MonoClass* klass, const CommonScriptingClasses& common)
{
    // Interfaces carry the abstract bit too, so they are reported as abstract.
    if (ClassIsAbstract(klass))
        return kScriptTypeAbstract;
    // Tested ahead of the base classes, so a generic class derived from MonoBehaviour is still
    // reported as generic.
    if (IsGenericClass(klass))
        return kScriptTypeGeneric;
    // A common class that was not found switches its own test off, and the class then falls
    // through towards kScriptTypeNotDerived.
    if (common.monoBehaviour && (klass == common.monoBehaviour || mono_class_is_subclass_of(klass, common.monoBehaviour, true)))
        return kScriptTypeMonoBehaviour;
    if (common.scriptableObject &&
        (klass == common.scriptableObject || mono_class_is_subclass_of(klass, common.scriptableObject, true)))
        return kScriptTypeScriptableObject;
    return kScriptTypeNotDerived;
}
}  // namespace

void MonoScriptCache::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder. The
    // acquire-release order makes the other holders' writes visible before the deletion. A caller
    // must not use the cache after giving up its reference.
    if (referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVUN_DELETE(kMemScriptManager, this);
}

// Failure is told through scriptType rather than a null result: a missing class, a missing manager
// or an unusable type returns early with the method table unfilled. Callers have to look at the
// type before they index methods.
MonoScriptCache* BuildScriptCache(MonoClass* klass, MonoScript* script)
{
    MonoScriptCache* cache = ORVUN_NEW(kMemScriptManager, MonoScriptCache);
    cache->klass = klass;
    MonoManager* manager = GetMonoManagerPtr();
    if (!klass || !manager)
    {
        cache->scriptType = kScriptTypeClassNotFound;
        return cache;
    }
    cache->className = mono_class_get_name(klass);
    cache->scriptType = Classify(klass, manager->GetCommonClasses());
    if (!IsUsableScriptType(cache->scriptType))
        return cache;

    std::vector<ScriptingMethod*> methods;
    manager->GetScriptingMethodRegistry().AllMethods(klass, methods, kScriptingMethodInstanceOnly);
    // emplace keeps the first method of each name, so with two overloads of Update only the one
    // AllMethods lists first is checked and stored. The order of that list decides which one wins.
    for (ScriptingMethod* method : methods)
        cache->methodsByName.emplace(method->GetName(), method);

    const MessageRegistry* registry = GetMessageRegistry();
    // Sized once, with every entry null: 35 messages give 20 + 35 = 55 entries, and no message
    // registry gives 20. A message registered after this point has no entry in this cache.
    cache->methods.assign(kScriptMethodSlotCount + (registry ? registry->GetMessageCount() : 0), nullptr);
    CacheBuilder builder(*cache, script, manager->GetCommonClasses());
    builder.FillEngineSlots();
    if (registry)
        builder.FillMessageSlots(*registry);
    builder.RegisterRPCs(s_RPCRegistrationCallback);
    // A method can sit in two slots, as a plain Start does, so PrepareThunk has to tolerate
    // repeated calls. Methods found by name only get no thunk here.
    for (ScriptingMethod* method : cache->methods)
        if (method)
            method->PrepareThunk();
    return cache;
}

// Writes the text for a script type that cannot be used; an empty result means there is nothing to
// warn about.
void GetScriptTypeWarning(std::string& out, int scriptType, const std::string& className)
{
    const char* format = nullptr;
    switch (scriptType)
    {
        case kScriptTypeMissing:
            out = "The referenced script on this Behaviour is missing!";
            return;
        case kScriptTypeGeneric:
            format = "The class in script file named '%s' is generic. Generic MonoBehaviours are not supported!";
            break;
        case kScriptTypeInterface:
            format = "The class in script file named '%s' is an interface. The script can't be an interface!";
            break;
        case kScriptTypeAbstract:
            format = "The class in script file named '%s' is abstract. The script class can't be abstract!";
            break;
        case kScriptTypeClassNotFound:
            format = "The class defined in script file named '%s' does not match the file name!";
            break;
        case kScriptTypeNotDerived:
            format = "The class defined in the script file named '%s' is not derived from MonoBehaviour or "
                     "ScriptableObject!";
            break;
        case kScriptTypeNotInitialized:
            format = "The class in script file named '%s' is not yet initialized!";
            break;
        // Clearing removes any text the caller's string still held.
        default:
            out.clear();
            return;
    }
    // Each case that reaches this point has set a format with exactly one %s for the class name.
    out = FormatString(format, className.c_str());
}

void SetRPCRegistrationCallback(RPCRegistrationCallback callback)
{
    // Replaces the earlier callback; null stops the reporting for builds that follow.
    s_RPCRegistrationCallback = callback;
}
