/*
 * Binds a native script component to a managed object of its script's class and drives that
 * object's life cycle. A new script reference passes through SetScript and RebuildMonoInstance to
 * CreateMonoInstance, which fills the wrapper, the script cache and m_Methods; a null m_Methods
 * means there is no usable instance to call. RegisterWithManager links the behaviour into the
 * frame lists and runs Awake and OnEnable, and UnregisterFromManager takes it out again and runs
 * OnDisable. Start runs once, for whichever caller reaches CallStart first. A script call can
 * delete the component, so methods save the instance ID beforehand and look it up afterwards
 * before touching members again.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoBehaviourRules.h"
#include "Runtime/Mono/UnusedAssetsScan.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptCallBatch.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingTypeQueries.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
constexpr int kStartDelay = -10;
constexpr int kStartModes = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;

// Bits of the supported-message mask and the registered messages that set them.
struct MessageMaskBit
{
    uint32_t bit;
    // Unused places are null and are skipped when the mask is built.
    const char* messages[3];
};
const MessageMaskBit kMessageMaskBits[] = {
    {1, {"OnCollisionStay", nullptr, nullptr}},
    {2, {"OnCollisionEnter", "OnCollisionExit", nullptr}},
    {16, {"OnWillRenderObject", nullptr, nullptr}},
    {64, {"OnAnimatorMove", nullptr, nullptr}},
    {128, {"OnAnimatorIK", nullptr, nullptr}},
    {256, {"OnCollisionEnter2D", "OnCollisionExit2D", "OnCollisionStay2D"}},
};

// Besides running Start, this function's address is the key by which UnregisterFromManager cancels
// the pending call, so both places must pass the same one.
void CallStartCallback(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStart();
}

DelayedCallManager* FindDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetGameManagerIfExists(kDelayedCallManagerSlot));
}

void HandleNotifyMessageOfScript(Object* receiver, int messageID, MessageData& data)
{
    static_cast<MonoBehaviour*>(receiver)->HandleNotifyMessage(messageID, data);
}

bool CanHandleNotifyMessageOfScript(Object* receiver, int messageID, MessageData&)
{
    return static_cast<MonoBehaviour*>(receiver)->CanHandleNotifyMessage(messageID);
}

// Objects that are not scripts, and scripts whose asset is not available, sort as order 0.
int ScriptExecutionOrderOf(Object& object)
{
    MonoBehaviour* behaviour = CheckedObjectCast<MonoBehaviour>(&object);
    MonoScript* script = behaviour ? behaviour->GetScriptAsset() : nullptr;
    return script ? script->GetExecutionOrder() : 0;
}

// Script objects have no game object and so no active owner. Their OnEnable therefore comes from
// OnLoaded, and their OnDisable from PrepareForUnload or OnOwnerDestroying.
bool IsScriptObjectType(int scriptType)
{
    return scriptType == kScriptTypeScriptableObject || scriptType == kScriptTypeScriptableObject + 1;
}
}  // namespace

MonoBehaviour::MonoBehaviour(MemoryLabel label)
    : Super(label), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this),
      m_RenderObjectNode(this)
{
}

MonoBehaviour::~MonoBehaviour()
{
    // Other threads resolving instance IDs must never see a half-detached wrapper.
    LockInstanceIdMap();
    // Releasing the instance also gives back the batch entries, so UnlinkAllNodes below finds none
    // left to forget.
    ReleaseMonoInstance();
    UnlockInstanceIdMap();
    StopAllCoroutines();
    DeleteHookObjects();
    UnlinkAllNodes();
    // Records still held by a pending wait or a managed handle are deleted by their last holder.
    while (ListNode<Coroutine>* node = m_ActiveCoroutines.First())
    {
        // A record that outlives the behaviour must not keep a pointer to it. Unlinking the node
        // also moves the loop on, since it takes the first one each time.
        node->GetOwner()->behaviour = nullptr;
        node->RemoveFromList();
    }
}

template <class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The reference is transferred through a copy so that m_Script still holds the old value when
    // SetScript compares the two. Writing straight into m_Script would make them equal, and the
    // managed instance would not be rebuilt.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kMetaFlagHidden);
    transfer.Align();
    // Reading hands the script over (a new one rebuilds the managed instance) before the script's
    // fields are read into that instance.
    if (transfer.IsReading() || script != m_Script)
        SetScript(script);
}

template <class TransferFunction>
void MonoBehaviour::TransferWithScriptFields(TransferFunction& transfer)
{
    // Replacing the script of a registered component runs the old script's OnDisable, which may
    // destroy this component. Only registered components (main thread) can get there.
    const bool registered = IsRegistered();
    // Taken before the transfer, because afterwards this object may be gone and its members must
    // not be read until the lookup has succeeded.
    const int instanceID = GetInstanceID();
    Transfer(transfer);
    if (registered && !Object::IDToPointer(instanceID))
        return;
    // Read only after the fixed fields, since those may have replaced the instance. Without an
    // instance the stored form ends with the fixed fields.
    MonoObject* instance = GetInstance();
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!instance || !manager || !GetClass())
        return;
    TransferScriptFields(MakeScriptFieldContext(instance, GetClass(), manager->GetCommonClasses(), 0), transfer);
}

void MonoBehaviour::SerializeWrite(BinaryWriteTransfer& transfer)
{
    TransferWithScriptFields(transfer);
}

void MonoBehaviour::SerializeRead(BinaryReadTransfer& transfer)
{
    TransferWithScriptFields(transfer);
}

void MonoBehaviour::RemapReferences(PPtrRemapTransfer& transfer)
{
    TransferWithScriptFields(transfer);
}

void MonoBehaviour::BuildTypeTree(TypeTreeTransfer& transfer)
{
    transfer.BeginNode("Base", GetTypeString(), this, kNoMetaFlags);
    TransferWithScriptFields(transfer);
    transfer.EndNode();
}

void MonoBehaviour::InitializeClass()
{
    // Programs that only read files (the dump tool) start no message registry and send no messages.
    if (GetMessageRegistry())
        RegisterAllMessagesHandler(kClassID, &HandleNotifyMessageOfScript, &CanHandleNotifyMessageOfScript);
    SetScriptExecutionOrderFunction(&ScriptExecutionOrderOf);
    InstallScriptComponentRules();
    InstallUnusedAssetsScriptHooks();
    RegisterMonoBehaviourPropertyBinding();
    SetBehaviourCallBatch(&GetScriptCallBatch());
    RegisterFieldNameConversion("GUISkin", "customStyles", "m_CustomStyles");
}

void MonoBehaviour::CleanupClass()
{
    SetBehaviourCallBatch(nullptr);
    SetScriptExecutionOrderFunction(nullptr);
    RemoveScriptComponentRules();
    RemoveUnusedAssetsScriptHooks();
    UnregisterMonoBehaviourPropertyBinding();
}

// The managed instance

bool MonoBehaviour::IsInstanceAlive() const
{
    MonoObject* wrapper = GetManagedWrapper();
    return m_Methods && wrapper && GetManagedCachedPtr(wrapper) == this;
}

// Static and keyed by ID so that it can be asked about a behaviour whose memory is already freed.
// It is also false for a behaviour that survived but lost its instance.
bool MonoBehaviour::IsAliveAfterCall(int instanceID)
{
    MonoBehaviour* behaviour = CheckedObjectCast<MonoBehaviour>(Object::IDToPointer(instanceID));
    return behaviour && behaviour->IsInstanceAlive();
}

MonoScript* MonoBehaviour::GetScriptAsset() const
{
    return m_Script.GetThreadSafe();
}

void MonoBehaviour::ReleaseBatchEntries()
{
    // The nodes must stand in BehaviourPhase order, because the loop index is used as the phase.
    const BehaviourListNode* nodes[kBehaviourPhaseCount] = {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode};
    for (int phase = 0; phase < kBehaviourPhaseCount; ++phase)
    {
        int& entry = m_BatchEntries[phase];
        if (entry >= 0)
            GetScriptCallBatch().Release(entry, static_cast<BehaviourPhase>(phase), nodes[phase]->IsInList());
        // Also clears kNotBatchable: the refusal belonged to the old method, and the next script's
        // method may be accepted.
        entry = kNoBatchEntry;
    }
}

// Can be called repeatedly and without an instance. The batch entries go first, while the nodes
// still tell whether each phase is linked.
void MonoBehaviour::ReleaseMonoInstance()
{
    ReleaseBatchEntries();
    if (MonoObject* wrapper = GetManagedWrapper())
    {
        // The managed object may still be referenced from scripts, so both its ID and its native
        // pointer are cleared before this side lets go of it.
        SetManagedInstanceID(wrapper, 0);
        SetManagedCachedPtr(wrapper, nullptr);
        SetManagedWrapper(nullptr);
    }
    // m_Methods points into the script cache's array, so it is cleared before the reference that
    // keeps the cache is given up.
    m_Methods = nullptr;
    if (m_ScriptCache)
        m_ScriptCache->Release();
    m_ScriptCache = nullptr;
}

// Starts from a clean state and sets m_Methods last, so each early return leaves a behaviour
// without an instance. With an unusable script type the cache stays held, which lets GetScriptType
// still report the type.
void MonoBehaviour::CreateMonoInstance(MonoObject* instance)
{
    ReleaseMonoInstance();
    MonoScript* script = GetScriptAsset();
    int scriptType = kScriptTypeMissing;
    if (script)
    {
        m_ScriptCache = script->GetScriptCache();
        if (m_ScriptCache)
            m_ScriptCache->Retain();
        scriptType = script->GetScriptType();
    }
    if (IsWorldPlaying() && !IsUsableScriptType(scriptType))
    {
        std::string name = script ? script->GetName() : "";
        if (name.empty() && m_ScriptCache && m_ScriptCache->className)
            name = m_ScriptCache->className;
        std::string warning;
        GetScriptTypeWarning(warning, scriptType, name);
        // The warning's text blames the file name; a newcomer's real fault is an out-of-date bundle.
        if (scriptType == kScriptTypeClassNotFound && script)
            warning += FormatString("\nThe assembly '%s' has no class '%s': rebuild the bundle with orvun-content "
                                    "against the assembly the scripts were compiled into.",
                                    script->GetAssemblyName().c_str(), script->GetFullClassName().c_str());
        WarningStringObject(warning, GetInstanceID());
    }
    if (!IsUsableScriptType(scriptType))
        return;

    if (instance)
    {
        // A supplied instance is only bound; its constructor is not run here.
        AttachManagedWrapper(instance, this);
    }
    else
    {
        MonoObject* created = mono_object_new(mono_domain_get(), m_ScriptCache->klass);
        if (!created)
        {
            if (IsWorldPlaying())
                WarningStringObject(FormatString("The script behaviour '%s' could not be instantiated!",
                                                 script->GetScriptClassName().c_str()),
                                    GetInstanceID());
            return;
        }
        // Attached before the constructor runs, so that constructor code can already reach the
        // native object. An exception from the constructor is logged and the instance is kept.
        AttachManagedWrapper(created, this);
        MonoObject* exception = nullptr;
        InvokeDefaultConstructor(created, &exception);
        if (exception)
            LogManagedException(exception, GetInstanceID(), "");
    }
    m_Methods = m_ScriptCache->methods.data();
}

// Unregistering comes first because it needs the old method table to find OnDisable and the
// pending Start. Registering again afterwards uses the new script's methods and execution order.
void MonoBehaviour::RebuildMonoInstance(MonoObject* instance)
{
    const int instanceID = GetInstanceID();
    if (IsRegistered())
    {
        // The old script's OnDisable may destroy its game object, and this component with it.
        UnregisterFromManager();
        if (!Object::IDToPointer(instanceID))
            return;
    }
    CreateMonoInstance(instance);
    if (IsRegistered())
        RegisterWithManager();
}

// The instance argument counts only when the reference changes; with the same script the current
// binding stays as it is.
void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, MonoObject* instance)
{
    if (script != m_Script)
    {
        m_Script = script;
        RebuildMonoInstance(instance);
        return;
    }
    // Instance ID 0 is the null reference. A new behaviour starts with one, so reading a stored
    // null script ends up here and not in a rebuild.
    if (IsWorldPlaying() && script.GetInstanceID() == 0)
        WarningStringObject("The referenced script on this Behaviour is missing!", GetInstanceID());
}

// Searches by name in the script cache, for methods that have no fixed slot. Returns null without
// an instance, even when the cache is still held.
ScriptingMethod* MonoBehaviour::FindMethod(const char* name) const
{
    if (!m_Methods || !m_ScriptCache)
        return nullptr;
    auto found = m_ScriptCache->methodsByName.find(name);
    return found == m_ScriptCache->methodsByName.end() ? nullptr : found->second;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    MonoScript* script = GetScriptAsset();
    return script ? script->GetScriptClassName() : std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    MonoScript* script = GetScriptAsset();
    return script ? script->GetFullClassName() : std::string();
}

MonoArray* MonoBehaviour::GetRequiredComponents(MonoClass* klass)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager || !manager->GetCommonClasses().getRequiredComponents)
        return nullptr;
    ScriptingInvocation invocation(manager->GetCommonClasses().getRequiredComponents);
    invocation.Arguments().AddObject(SystemTypeOf(klass));
    return reinterpret_cast<MonoArray*>(invocation.Invoke());
}

// The native defaults come first so that the script's own Reset can override them, and loading
// then sees the final values.
void MonoBehaviour::SmartReset()
{
    ResetDefaults();
    Reset();
    OnLoaded(kLoadModeCreatedByCode);
}

// True means the object can go on being unloaded. With no instance or no script there is nothing
// to disable; otherwise a script object first gets its OnDisable, and the result is false when
// that call destroyed the object or its instance.
bool MonoBehaviour::PrepareForUnload()
{
    if (!m_Methods || m_Script.GetInstanceID() == 0)
        return true;
    if (IsScriptObjectType(GetScriptType()) && !CallDisableMethods())
        return false;
    return IsInstanceAlive();
}

// Life cycle

bool MonoBehaviour::IsOwnerActive() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActive();
}

int MonoBehaviour::GetExecutionOrder() const
{
    MonoScript* script = GetScriptAsset();
    return script ? script->GetExecutionOrder() : 0;
}

// Runs Awake for behaviours that are not both enabled and on an active owner; the others get it in
// RegisterWithManager. A disabled component on an active object gets Awake but no OnEnable. A
// script object has no owner, so callAwake is false, scriptObject is true, and it gets Awake
// followed by OnEnable.
void MonoBehaviour::OnLoaded(int mode)
{
    if (Orvun::GameObject* gameObject = GetGameObject())
        gameObject->RefreshSupportedMessages();
    if (m_Methods && !(GetEnabled() && IsOwnerActive()))
    {
        const int instanceID = GetInstanceID();
        // Both flags are worked out before CallAwake, which sets m_DidAwake. Testing it later
        // would make the OnEnable step for script objects unreachable.
        const bool callAwake = !m_DidAwake && IsOwnerActive();
        const bool scriptObject = !m_DidAwake && IsScriptObjectType(GetScriptType());
        if (callAwake || scriptObject)
        {
            CallAwake();
            if (!IsAliveAfterCall(instanceID))
                return;
        }
        if (scriptObject && GetMethod(kEnableSlot))
        {
            CallMethodNoArgs(GetMethod(kEnableSlot));
            if (!IsAliveAfterCall(instanceID))
                return;
        }
    }
    Super::OnLoaded(mode);
}

void MonoBehaviour::CallAwake()
{
    // Set before the call, so that a registration caused by Awake itself does not run Awake a
    // second time.
    m_DidAwake = true;
    const int instanceID = GetInstanceID();
    if (ScriptingMethod* awake = GetMethod(kAwakeSlot))
    {
        // When the call reports false the behaviour is switched off, provided it still exists.
        // RegisterWithManager then sees it disabled and skips OnEnable.
        if (!CallMethodNoArgs(awake) && IsAliveAfterCall(instanceID))
            SetEnabled(false);
    }
}

// Joins only the lists whose method the script's class has, then runs Awake if it has not run yet,
// then OnEnable. The image effect and the audio filter come last, for a behaviour that is still
// alive and enabled.
void MonoBehaviour::RegisterWithManager()
{
    if (!m_Methods)
        return;
    if (GetMethod(kCoroutineStartSlot) || GetMethod(kCoroutineMainSlot))
    {
        // Enabling again after Start has run queues another call, which does nothing because
        // CallStart checks m_DidStart.
        if (DelayedCallManager* manager = FindDelayedCallManager())
            manager->CallDelayed(&CallStartCallback, this, kStartDelay, nullptr, 0.0f, nullptr, kStartModes);
    }
    const int order = GetExecutionOrder();
    if (GetMethod(kUpdateSlot) && GetBehaviourManager())
        GetBehaviourManager()->AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kFixedUpdateSlot) && GetFixedBehaviourManager())
        GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kLateUpdateSlot) && GetLateBehaviourManager())
        GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, order);
    const ScriptComponentServices& services = GetScriptComponentServices();
    if (GetMethod(kRenderObjectSlot))
        if (List<MonoBehaviour>* list = QueryService(services.renderObjectScripts, nullptr))
            list->PushBack(m_RenderObjectNode);
    if (GetMethod(kGUISlot))
        if (List<MonoBehaviour>* list = QueryService(services.guiScripts, nullptr))
            list->PushBack(m_GUINode);

    const int instanceID = GetInstanceID();
    if (!m_DidAwake)
    {
        CallAwake();
        // Awake may have disabled the behaviour, and OnEnable must not run on a disabled one.
        if (!IsAliveAfterCall(instanceID) || !GetEnabled())
            return;
    }
    if (GetMethod(kEnableSlot) && IsOwnerActive())
        CallMethodNoArgs(GetMethod(kEnableSlot));
    // OnEnable can disable the behaviour too. Adding the filter regardless would leave a disabled
    // script attached to the camera.
    if (IsAliveAfterCall(instanceID) && GetEnabled())
    {
        AddImageEffect();
        SetAudioFilterBypass(false);
    }
}

void MonoBehaviour::UnlinkAllNodes()
{
    // Forget drops only what is queued for the batch, and m_BatchEntries keeps its numbers. A
    // behaviour that is enabled again can go on using entry 5, say, without a new Bind;
    // ReleaseBatchEntries is what gives the entry up.
    for (int entry : m_BatchEntries)
        if (entry >= 0)
            GetScriptCallBatch().Forget(entry);
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

// False means the native object is gone and the caller must return without touching members. If
// only the managed instance was lost the result is still true, so UnregisterFromManager tests
// IsInstanceAlive separately.
bool MonoBehaviour::CallDisableMethods()
{
    // OnDisable may destroy this script's game object, and this script with it.
    const int instanceID = GetInstanceID();
    if (GetMethod(kDisableSlot) && IsInstanceAlive())
    {
        CallMethodNoArgs(GetMethod(kDisableSlot));
        if (!Object::IDToPointer(instanceID))
            return false;
    }
    if (GetMethod(kDisableInternalSlot) && IsInstanceAlive())
    {
        CallMethodNoArgs(GetMethod(kDisableInternalSlot));
        if (!Object::IDToPointer(instanceID))
            return false;
    }
    return true;
}

// Leaves the lists before any script code runs, and does so even without an instance. The image
// effect is removed ahead of OnDisable because the component may not exist after that call.
void MonoBehaviour::UnregisterFromManager()
{
    UnlinkAllNodes();
    if (!m_Methods)
        return;
    RemoveImageEffect();
    // A behaviour that never had its Awake gets no OnDisable either.
    if (m_DidAwake && !CallDisableMethods())
        return;
    if (!IsInstanceAlive())
        return;
    if (GetMethod(kCoroutineStartSlot) || GetMethod(kCoroutineMainSlot))
    {
        // Withdraws a Start that has not run yet. m_DidStart stays false, so the next registration
        // queues it again.
        if (DelayedCallManager* manager = FindDelayedCallManager())
            manager->CancelCallDelayed(GetInstanceID(), &CallStartCallback, nullptr, nullptr);
    }
    SetAudioFilterBypass(true);
}

void MonoBehaviour::CallStart()
{
    if (m_DidStart)
        return;
    // Set before the calls, so that an update or render call made from inside Start does not start
    // the script again.
    m_DidStart = true;
    const int instanceID = GetInstanceID();
    if (ScriptingMethod* main = GetMethod(kCoroutineMainSlot))
        CallMethodAndStartCoroutine(main, nullptr);
    if (!IsAliveAfterCall(instanceID))
        return;
    if (ScriptingMethod* start = GetMethod(kCoroutineStartSlot))
        CallMethodAndStartCoroutine(start, nullptr);
}

// The usual path for the three frame methods. The first call runs Start before the method itself,
// which gives scripts their Start even when the delayed call has not come yet.
void MonoBehaviour::CallUpdateMethod(int slot)
{
    if (!m_Methods)
        return;
    if (!m_DidStart)
    {
        // Start may destroy the behaviour: only then is the instance-ID lookup needed.
        const int instanceID = GetInstanceID();
        CallStart();
        if (!IsAliveAfterCall(instanceID))
            return;
    }
    // Looked up only after Start, which may have deactivated the owner or dropped the instance;
    // either one cancels this frame's call.
    ScriptingMethod* method = GetMethod(slot);
    if (!method || !IsInstanceAlive() || !IsOwnerActive())
        return;
    CallMethodNoArgs(method);
}

// Before Start has run this returns false, so the first frame takes the usual path, where
// CallUpdateMethod runs Start. A later frame finds entry -1 and binds the method, getting perhaps
// 5; the frames after that just add entry 5 again.
bool MonoBehaviour::DeferUpdateMethod(BehaviourPhase phase, ScriptCallBatch& batch)
{
    // Indexed by phase, so the slots must keep the same order as BehaviourPhase.
    static const int kPhaseSlots[kBehaviourPhaseCount] = {kUpdateSlot, kFixedUpdateSlot, kLateUpdateSlot};
    int& entry = m_BatchEntries[phase];
    if (entry == kNotBatchable || !m_Methods || !m_DidStart)
        return false;
    ScriptingMethod* method = GetMethod(kPhaseSlots[phase]);
    if (!method || !IsInstanceAlive() || !IsOwnerActive())
        return false;
    if (entry == kNoBatchEntry)
    {
        entry = batch.Bind(GetInstance(), method, GetInstanceID(), phase);
        if (entry < 0)
        {
            // Remembers the refusal, so Bind is not tried again each frame. ReleaseBatchEntries
            // resets it when the instance changes.
            entry = kNotBatchable;
            return false;
        }
    }
    batch.Add(entry);
    return true;
}

void MonoBehaviour::Update()
{
    CallUpdateMethod(kUpdateSlot);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMethod(kFixedUpdateSlot);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMethod(kLateUpdateSlot);
}

// One matching method is enough to set a row's bit. A script with OnCollisionExit and
// OnAnimatorMove gives 2 | 64 = 66. Without an instance or a message registry the mask is 0.
uint32_t MonoBehaviour::GetSupportedMessageMask() const
{
    const MessageRegistry* registry = GetMessageRegistry();
    if (!m_Methods || !registry)
        return 0;
    uint32_t mask = 0;
    for (const MessageMaskBit& entry : kMessageMaskBits)
    {
        for (const char* name : entry.messages)
        {
            const int messageID = name ? registry->GetMessageID(name) : -1;
            // The method table holds the fixed life-cycle slots first and then one slot per
            // registered message, hence the offset. Names the registry does not know give a
            // negative ID and are skipped.
            if (messageID >= 0 && GetMethod(kScriptMethodSlotCount + messageID))
                mask |= entry.bit;
        }
    }
    return mask;
}

void MonoBehaviour::OnOwnerDestroying()
{
    if (m_IsDestroying)
    {
        ErrorString("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour");
        return;
    }
    // Set ahead of the script calls, so that a destroy request made from OnDisable or OnDestroy is
    // reported above and does not run them again.
    m_IsDestroying = true;
    // OnDestroy is paired with Awake: a script that never woke gets neither OnDisable nor
    // OnDestroy here.
    if (!m_Methods || !m_DidAwake)
        return;
    if (IsScriptObjectType(GetScriptType()) && !CallDisableMethods())
        return;
    if (GetMethod(kDestroySlot) && IsInstanceAlive())
        CallMethodNoArgs(GetMethod(kDestroySlot));
}

void MonoBehaviour::OnDeactivating(int mode)
{
    if (mode != 1)
        StopAllCoroutines();
    Super::OnDeactivating(mode);
}

// The script's Reset runs only outside play; while the world is playing this does nothing.
void MonoBehaviour::Reset()
{
    if (!m_Methods || IsWorldPlaying())
        return;
    CallMethodByName("Reset");
}

// A component answers with its game object's name, and m_Name serves only objects without one. The
// pointer belongs to the game object or to m_Name, so a caller should not keep it across a rename.
const char* MonoBehaviour::GetName() const
{
    if (Orvun::GameObject* gameObject = GetGameObject())
        return gameObject->GetName();
    return m_Name.c_str();
}

// Renaming a component renames its whole game object. For an object without one, null is stored as
// an empty name.
void MonoBehaviour::SetName(const char* name)
{
    if (Orvun::GameObject* gameObject = GetGameObject())
        gameObject->SetName(name);
    else
        m_Name = name ? name : "";
}
