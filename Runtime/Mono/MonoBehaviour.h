#pragma once
// The native half of every script component and script object: binds the object to a managed
// instance of its script's class, keeps the class's method table, joins the behaviour managers so
// that the player loop calls the script each frame, and delivers the life-cycle methods. A script
// method may destroy its own object, so every step after a call checks that the instance is alive.
// Its stored form is the fixed fields (behaviour part, script, name) followed, while it has an
// instance, by the instance's script fields (ScriptFieldTransfer.h).

#include <string>

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/PPtr.h"

class MonoScript;
struct Coroutine;
struct ScriptingMethod;

class MonoBehaviour : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::MonoBehaviour;

    explicit MonoBehaviour(MemoryLabel label);
    ~MonoBehaviour() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void Reset() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool HasInstanceSpecificLayout() const override { return true; }
    uint32_t GetSupportedMessageMask() const override;
    void OnOwnerDestroying() override;
    void OnDeactivating(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    // True when the event was used.
    virtual bool DoGUI(int layoutMode, int skinMode);

    static void InitializeClass();
    static void CleanupClass();
    DECLARE_OBJECT_SERIALIZE(MonoBehaviour)

    // Rebuilds the managed side when the reference changes; instance, when given, is bound instead
    // of a new one.
    void SetScript(const PPtr<MonoScript>& script, MonoObject* instance = nullptr);
    PPtr<MonoScript> GetScript() const { return m_Script; }
    MonoScript* GetScriptAsset() const;
    MonoClass* GetClass() const { return m_ScriptCache ? m_ScriptCache->klass : nullptr; }
    int GetScriptType() const { return m_ScriptCache ? m_ScriptCache->scriptType : kScriptTypeMissing; }
    ScriptingMethod* FindMethod(const char* name) const;
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    // The managed System.Type[] of the class's declared required components, or null.
    static MonoArray* GetRequiredComponents(MonoClass* klass);
    MonoArray* GetRequiredComponents() const { return GetRequiredComponents(GetClass()); }
    bool PrepareForUnload();
    void SmartReset();

    // The instance exists and still points back at this object.
    bool IsInstanceAlive() const;
    // After a script call, which may have deleted the behaviour: whether the one with this ID lives.
    static bool IsAliveAfterCall(int instanceID);
    MonoObject* GetInstance() const { return m_Methods ? GetManagedWrapper() : nullptr; }
    ScriptingMethod* GetMethod(int slot) const { return m_Methods ? m_Methods[slot] : nullptr; }
    bool IsDestroying() const { return m_IsDestroying; }
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }

    // Calling script methods (engine messages, SendMessage, Invoke); in MonoBehaviourMessages.
    bool CallMethodNoArgs(ScriptingMethod* method);
    bool CallMethodByName(const char* name);
    // argument may be null (no argument).
    MonoObject* CallMethod(ScriptingMethod* method, MonoObject* argument, MonoObject** exception);
    Coroutine* CallMethodAndStartCoroutine(ScriptingMethod* method, MonoObject* argument);
    Coroutine* HandleCoroutineReturnValue(ScriptingMethod* method, MonoObject* returned);
    void HandleNotifyMessage(int messageIndex, struct MessageData& data);
    bool CanHandleNotifyMessage(int messageIndex) const;

    // Coroutines of this behaviour; in Coroutine.cpp.
    Coroutine* CreateCoroutine(MonoObject* enumerator, ScriptingMethod* method);
    void StopCoroutine(const char* methodName);
    void StopAllCoroutines();
    List<Coroutine>& GetActiveCoroutines() { return m_ActiveCoroutines; }

    // GUI, rendering and audio hooks; in MonoBehaviourHooks.
    void* GetObjectGUIState();
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    void CallOnRenderObject();
    void CallOnRenderImage(Object* source, Object* destination);
    void AddImageEffect();
    void RemoveImageEffect();
    void* GetAudioFilterDsp();
    void* GetExistingAudioFilterDsp() const;
    void SetAudioFilterBypass(bool bypass);

    // Hands the phase's call to the batch when it needs no more than the call itself (started,
    // alive, active, a parameterless method returning nothing); false to be called the usual way.
    bool DeferUpdateMethod(BehaviourPhase phase, class ScriptCallBatch& batch);

    // The first Start (and Main), once.
    void CallStart();
    // Unbinds the instance and drops the method table and script cache.
    void ReleaseMonoInstance();

    ListNode<MonoBehaviour>& GetGUINode() { return m_GUINode; }
    ListNode<MonoBehaviour>& GetRenderObjectNode() { return m_RenderObjectNode; }

private:
    // The fixed fields, then the managed instance's fields when there is an instance.
    template <class TransferFunction>
    void TransferWithScriptFields(TransferFunction& transfer);
    void CreateMonoInstance(MonoObject* instance);
    void RebuildMonoInstance(MonoObject* instance);
    void CallAwake();
    void CallUpdateMethod(int slot);
    // OnDisable then OnDisableINTERNAL, each when present and the instance still alive. False
    // when one of them destroyed this script.
    bool CallDisableMethods();
    void UnlinkAllNodes();
    void ReleaseBatchEntries();
    void DeleteHookObjects();
    bool IsOwnerActive() const;
    int GetExecutionOrder() const;

    PPtr<MonoScript> m_Script;
    std::string m_Name;
    MonoScriptCache* m_ScriptCache = nullptr;
    // The cache's method array while an instance exists.
    ScriptingMethod* const* m_Methods = nullptr;
    List<Coroutine> m_ActiveCoroutines;
    // Per phase, the call batch's entry for this instance's method: none yet, or none possible.
    enum { kNoBatchEntry = -1, kNotBatchable = -2 };
    int m_BatchEntries[kBehaviourPhaseCount] = {kNoBatchEntry, kNoBatchEntry, kNoBatchEntry};
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    ListNode<MonoBehaviour> m_GUINode;
    ListNode<MonoBehaviour> m_RenderObjectNode;
    void* m_GUIState = nullptr;
    void* m_AudioFilter = nullptr;
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_IsDestroying = false;
};
