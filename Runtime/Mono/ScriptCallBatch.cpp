#include "Runtime/Mono/ScriptCallBatch.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingThreads.h"

namespace
{
typedef void (*RunThunk)(int32_t* entries, int32_t count, uint8_t* live, int32_t* position, MonoObject** exception);

// The thunk of the current runtime's loop; remade when the method changes (a reload).
RunThunk GetRunThunk(ScriptingMethod* run)
{
    static MonoMethod* s_Method = nullptr;
    static RunThunk s_Thunk = nullptr;
    MonoMethod* method = run ? run->monoMethod : nullptr;
    if (method != s_Method)
    {
        s_Thunk = method ? reinterpret_cast<RunThunk>(mono_method_get_unmanaged_thunk(method)) : nullptr;
        s_Method = method;
    }
    return s_Thunk;
}

ScriptingMethod* BatchMethod(ScriptingMethod* CommonScriptingClasses::*method)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager ? manager->GetCommonClasses().*method : nullptr;
}
}  // namespace

bool ScriptCallBatch::Replay(BehaviourPhase phase)
{
    Walk& walk = m_Walks[phase];
    return !m_Running && walk.replayable && walk.generation == m_Generation &&
           Run(walk.entries.data(), static_cast<int>(walk.entries.size()));
}

void ScriptCallBatch::BeginWalk(BehaviourPhase phase)
{
    if (m_Running)
        return;
    m_WalkPhase = phase;
    m_FlushedEntries = 0;
    Walk& walk = m_Walks[phase];
    walk.entries.clear();
    walk.generation = m_Generation;
    walk.tookAll = true;
    walk.replayable = false;
}

void ScriptCallBatch::EndWalk(BehaviourPhase phase)
{
    if (m_Running)
        return;
    Walk& walk = m_Walks[phase];
    walk.replayable = walk.tookAll && walk.generation == m_Generation && !walk.entries.empty();
}

bool ScriptCallBatch::Defer(Behaviour& member, BehaviourPhase phase)
{
    if (m_Running)
        return false;
    if (member.GetClassID() == MonoBehaviour::kClassID &&
        static_cast<MonoBehaviour&>(member).DeferUpdateMethod(phase, *this))
        return true;
    m_Walks[phase].tookAll = false;
    return false;
}

int ScriptCallBatch::Bind(MonoObject* instance, ScriptingMethod* method, int instanceID)
{
    // Only what the loop's parameterless action can call.
    ScriptingMethod* bind = BatchMethod(&CommonScriptingClasses::scriptCallBatchBind);
    if (!bind || !instance || !method->thunk.load(std::memory_order_acquire) ||
        method->thunkParameter != kThunkNoParameter || method->thunkResult != kThunkReturnsNothing ||
        !IsCurrentThreadAttachedToScripting())
        return -1;
    int entry;
    if (m_FreeEntries.empty())
    {
        entry = static_cast<int>(m_Live.size());
        m_Live.push_back(0);
        m_InstanceIDs.push_back(0);
    }
    else
    {
        entry = m_FreeEntries.back();
        m_FreeEntries.pop_back();
    }
    ScriptingInvocation invocation(bind);
    invocation.Arguments().AddInt(entry);
    invocation.Arguments().AddObject(instance);
    invocation.Arguments().AddObject(reinterpret_cast<MonoObject*>(
        mono_method_get_object(mono_domain_get(), method->monoMethod, nullptr)));
    invocation.logInstanceID = instanceID;
    MonoObject* exception = nullptr;
    if (!invocation.InvokeReturningBool(&exception))
    {
        m_FreeEntries.push_back(entry);
        return -1;
    }
    m_InstanceIDs[entry] = instanceID;
    return entry;
}

void ScriptCallBatch::Add(int entry)
{
    m_Live[entry] = 1;
    m_Walks[m_WalkPhase].entries.push_back(entry);
}

void ScriptCallBatch::Forget(int entry)
{
    m_Live[entry] = 0;
    ++m_Generation;
}

void ScriptCallBatch::Release(int entry)
{
    Forget(entry);
    // Without the runtime on this thread the slot keeps its call: the entry is never reused.
    ScriptingMethod* bind = BatchMethod(&CommonScriptingClasses::scriptCallBatchBind);
    if (!bind || !IsCurrentThreadAttachedToScripting())
        return;
    MonoClass* klass = mono_method_get_class(bind->monoMethod);
    MonoClassField* field = mono_class_get_field_from_name(klass, "s_Calls");
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
    MonoArray* calls = nullptr;
    if (field && vtable)
        mono_field_static_get_value(vtable, field, &calls);
    if (calls && static_cast<uintptr_t>(entry) < mono_array_length(calls))
        mono_gc_wbarrier_set_arrayref(calls, mono_array_addr_with_size(calls, sizeof(MonoObject*), entry), nullptr);
    m_FreeEntries.push_back(entry);
}

int ScriptCallBatch::GetInstanceID(int entry) const
{
    return entry >= 0 && static_cast<size_t>(entry) < m_InstanceIDs.size() ? m_InstanceIDs[entry] : 0;
}

void ScriptCallBatch::Flush()
{
    if (!HasDeferred())
        return;
    std::vector<int>& entries = m_Walks[m_WalkPhase].entries;
    Run(entries.data() + m_FlushedEntries, static_cast<int>(entries.size() - m_FlushedEntries));
    m_FlushedEntries = entries.size();
}

bool ScriptCallBatch::Run(int* entries, int count)
{
    RunThunk run = GetRunThunk(BatchMethod(&CommonScriptingClasses::scriptCallBatchRun));
    if (!run)
    {
        // Entries are bound only while the loop exists, so this is a runtime gone mid-frame.
        ErrorString("The script calls of this frame were dropped because the script runtime is gone.");
        return false;
    }
    m_Running = true;
    int32_t position = 0;
    while (position < count)
    {
        // A script's exception leaves the loop as it leaves a single call: it is logged here,
        // with the script's instance, and the loop goes on after it.
        MonoObject* exception = nullptr;
        run(entries, count, m_Live.data(), &position, &exception);
        if (!exception)
            break;
        LogManagedException(exception, GetInstanceID(entries[position]), "");
        ++position;
    }
    m_Running = false;
    return true;
}

ScriptCallBatch& GetScriptCallBatch()
{
    static ScriptCallBatch s_Batch;
    return s_Batch;
}
