/*
 * Collects the script calls of a manager's walk as integer entries and runs them together through
 * one unmanaged thunk of a managed loop. BeginWalk opens a walk, its buckets pass through
 * RepeatBucket, Defer and EndBucket, and EndWalk closes it, while Flush hands Run the entries not
 * yet called. The record of a phase's last outermost walk stays in m_Walks, so that the next one
 * can repeat its settled calls. The generation and forgotten counters tell BeginWalk whether that
 * record still holds or needs filtering first.
 */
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
        // A null method clears the thunk as well, so once the scripting manager is gone BeginWalk
        // stops repeating and Run drops its entries.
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

// True when the last walk's settled calls can be repeated. The record's generation must equal the
// current one: if an outer walk recorded 4 and a walk inside it raised the counter to 5, the next
// walk of that phase does not repeat.
bool ScriptCallBatch::BeginWalk(const BaseBehaviourManager& manager, BehaviourPhase phase, bool mayRepeat)
{
    // A walk inside a walk (started by a call this one made) makes its own calls, and may move
    // members to where a repeat of the outer walk would not look for them.
    if (++m_WalkDepth > 1)
    {
        ++m_Generation;
        return false;
    }
    m_WalkPhase = phase;
    Walk& walk = m_Walks[phase];
    const bool repeat = mayRepeat && walk.manager == &manager && walk.generation == m_Generation &&
                        GetRunThunk(BatchMethod(&CommonScriptingClasses::scriptCallBatchRun));
    m_Repeated.clear();
    m_RepeatedSegments.clear();
    m_NextRepeatedSegment = 0;
    if (repeat)
    {
        // m_Repeated was just cleared, so the swap leaves the walk's own lists empty for the
        // record of this walk.
        m_Repeated.swap(walk.entries);
        m_RepeatedSegments.swap(walk.segments);
        if (walk.forgotten != m_Forgotten)
            KeepLiveSettledEntries();
    }
    // The entries released since are in no list now, so none can be called as what it is bound
    // to next.
    std::vector<int>& released = m_ReleasedEntries[phase];
    m_FreeEntries[phase].insert(m_FreeEntries[phase].end(), released.begin(), released.end());
    released.clear();
    walk.manager = &manager;
    walk.entries.clear();
    walk.segments.clear();
    walk.generation = m_Generation;
    walk.forgotten = m_Forgotten;
    m_FlushedEntries = 0;
    m_BucketBegin = 0;
    m_Settling = true;
    return repeat;
}

// Compacts the entries segment by segment. With entries 5, 6, 7 in a segment 0..3 and entry 6
// forgotten, 5 and 7 remain as segment 0..2 and the next segment starts at 2. A segment left empty
// disappears, and so do entries that lie in no segment.
void ScriptCallBatch::KeepLiveSettledEntries()
{
    // In place: what is kept never moves past what is read.
    size_t kept = 0;
    size_t keptSegments = 0;
    for (const Segment& segment : m_RepeatedSegments)
    {
        const size_t begin = kept;
        for (size_t i = segment.begin; i < segment.end; ++i)
            if (m_Live[m_Repeated[i]])
                m_Repeated[kept++] = m_Repeated[i];
        if (kept > begin)
            m_RepeatedSegments[keptSegments++] = Segment{segment.executionOrder, begin, kept};
    }
    m_Repeated.resize(kept);
    m_RepeatedSegments.resize(keptSegments);
}

// Buckets must come in ascending execution order, because segments of a lower order are passed
// over for good. The copied entries join this walk's own list, so EndBucket records them again for
// the next repeat.
void ScriptCallBatch::RepeatBucket(int executionOrder)
{
    if (m_WalkDepth != 1)
        return;
    while (m_NextRepeatedSegment < m_RepeatedSegments.size() &&
           m_RepeatedSegments[m_NextRepeatedSegment].executionOrder < executionOrder)
        ++m_NextRepeatedSegment;
    if (m_NextRepeatedSegment == m_RepeatedSegments.size() ||
        m_RepeatedSegments[m_NextRepeatedSegment].executionOrder != executionOrder)
        return;
    const Segment& segment = m_RepeatedSegments[m_NextRepeatedSegment++];
    std::vector<int>& entries = m_Walks[m_WalkPhase].entries;
    entries.insert(entries.end(), m_Repeated.begin() + segment.begin, m_Repeated.begin() + segment.end);
    Flush();
}

// Records only the settled part. If a bucket begins at 4, a member is refused when the list holds
// 6 entries and two more are deferred after it, the segment is 4..6 and the next bucket begins at
// 8.
void ScriptCallBatch::EndBucket(int executionOrder)
{
    if (m_WalkDepth != 1)
        return;
    Flush();
    Walk& walk = m_Walks[m_WalkPhase];
    const size_t end = m_Settling ? walk.entries.size() : m_SettledEnd;
    if (end > m_BucketBegin)
        walk.segments.push_back(Segment{executionOrder, m_BucketBegin, end});
    m_BucketBegin = walk.entries.size();
    m_Settling = true;
}

// Needed after every BeginWalk, also one that returned false, since the depth was raised there
// too.
void ScriptCallBatch::EndWalk()
{
    --m_WalkDepth;
}

bool ScriptCallBatch::Defer(Behaviour& member, BehaviourPhase phase)
{
    if (m_Running || m_WalkDepth != 1)
        return false;
    if (member.GetClassID() == MonoBehaviour::kClassID &&
        static_cast<MonoBehaviour&>(member).DeferUpdateMethod(phase, *this))
        return true;
    if (m_Settling)
    {
        // Only the first refusal in a bucket sets this end. A repeat runs the settled calls ahead
        // of the rest, so an entry added after the refused member would overtake it.
        m_SettledEnd = m_Walks[m_WalkPhase].entries.size();
        m_Settling = false;
    }
    return false;
}

int ScriptCallBatch::Bind(MonoObject* instance, ScriptingMethod* method, int instanceID, BehaviourPhase phase)
{
    // Only what the loop's parameterless action can call.
    ScriptingMethod* bind = BatchMethod(&CommonScriptingClasses::scriptCallBatchBind);
    if (!bind || !instance || !method->thunk.load(std::memory_order_acquire) ||
        method->thunkParameter != kThunkNoParameter || method->thunkResult != kThunkReturnsNothing ||
        !IsCurrentThreadAttachedToScripting())
        return -1;
    std::vector<int>& free = m_FreeEntries[phase];
    int entry;
    if (free.empty())
    {
        // The entry number indexes m_Live and m_InstanceIDs alike, so both grow together. It
        // starts as not live and stays so until Add.
        entry = static_cast<int>(m_Live.size());
        m_Live.push_back(0);
        m_InstanceIDs.push_back(0);
    }
    else
    {
        entry = free.back();
        free.pop_back();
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
        free.push_back(entry);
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
    // A changed count makes the phase's next repeating walk filter its entries; an unchanged one
    // spares it the pass.
    ++m_Forgotten;
}

void ScriptCallBatch::Release(int entry, BehaviourPhase phase, bool stillListed)
{
    Forget(entry);
    if (stillListed)
        ++m_Generation;
    // Without the runtime on this thread the slot keeps its call: the entry is never reused.
    ScriptingMethod* bind = BatchMethod(&CommonScriptingClasses::scriptCallBatchBind);
    if (!bind || !IsCurrentThreadAttachedToScripting())
        return;
    MonoClass* klass = mono_method_get_class(bind->monoMethod);
    // The managed class holds its bound calls in a static array indexed by entry. Clearing the
    // slot lets the collector free the instance, and the store goes through Mono's write barrier
    // because it changes a managed reference.
    MonoClassField* field = mono_class_get_field_from_name(klass, "s_Calls");
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
    MonoArray* calls = nullptr;
    if (field && vtable)
        mono_field_static_get_value(vtable, field, &calls);
    if (calls && static_cast<uintptr_t>(entry) < mono_array_length(calls))
        mono_gc_wbarrier_set_arrayref(calls, mono_array_addr_with_size(calls, sizeof(MonoObject*), entry), nullptr);
    // Parked here, not in the free list: the phase's last walk may still list this number until
    // BeginWalk has filtered it out.
    m_ReleasedEntries[phase].push_back(entry);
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
    // The entries stay in the list after their calls, as EndBucket still needs them for the
    // segment; only this index moves on.
    m_FlushedEntries = entries.size();
}

void ScriptCallBatch::Run(int* entries, int count)
{
    RunThunk run = GetRunThunk(BatchMethod(&CommonScriptingClasses::scriptCallBatchRun));
    if (!run)
    {
        // Entries are bound only while the loop exists, so this is a runtime gone mid-frame.
        ErrorString("The script calls of this frame were dropped because the script runtime is gone.");
        return;
    }
    // While this is set, Defer refuses and HasDeferred is false, so a walk or flush started by a
    // script cannot enter the loop again.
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
        // The loop leaves position at the entry that threw. If entry 2 of 5 throws, it is logged
        // and the next round starts at 3; if the last one throws, position reaches count and the
        // loop ends.
        LogManagedException(exception, GetInstanceID(entries[position]), "");
        ++position;
    }
    m_Running = false;
}

ScriptCallBatch& GetScriptCallBatch()
{
    static ScriptCallBatch s_Batch;
    return s_Batch;
}
