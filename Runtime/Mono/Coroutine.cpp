/*
 * Runs script iterators as coroutines, one MoveNext call per step. CreateCoroutine takes the first
 * step; after a step HandleYieldedValue turns the yielded value into a wait, which is a delayed
 * call, a callback from an operation or download, or a link to another coroutine, and the end of
 * that wait leads to the next step. Waits hold counted references to the record, and a count of
 * zero ends the coroutine. A managed handle is not counted: it sets a flag that keeps the ended
 * record in memory until the handle's release, which other threads queue under a mutex for the
 * main thread.
 */
#include "Runtime/Mono/Coroutine.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/WWW.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// Used for a yielded null, for values of unknown type and for timed waits alike; only the delay
// differs.
constexpr int kNextFrame = kRunDynamicFrameRate | kWaitForNextFrame;

// Finalisers hand their releases over here; the main thread runs them.
Mutex s_PendingMutex;
// Records whose coroutine has ended but whose script handle is not finalised yet; main thread.
std::unordered_set<Coroutine*> s_AwaitingFinaliser;
std::vector<Coroutine*> s_PendingReleases;

CommonScriptingClasses& Common()
{
    return GetScriptingManager().GetCommonClasses();
}

// A null parent gives false, so a class missing from the common classes never matches a yielded
// value. Interfaces are not considered.
bool IsClassOrSubclass(MonoClass* klass, MonoClass* parent)
{
    return parent && (klass == parent || mono_class_is_subclass_of(klass, parent, false));
}

// The address of the named instance field of the class, in the object.
void* FieldAddress(MonoObject* object, MonoClass* klass, const char* name)
{
    // For a reference type Mono's field offset counts from the start of the object, header
    // included, so it is added to the object's address directly.
    MonoClassField* field = klass ? mono_class_get_field_from_name(klass, name) : nullptr;
    return field ? reinterpret_cast<char*>(object) + mono_field_get_offset(field) : nullptr;
}

// The native pointer a managed engine handle keeps in its first field; null when it has none.
void* FirstFieldPointer(MonoObject* object, MonoClass* declaringClass)
{
    // Only fields declared by the given class itself are listed, not inherited ones, so callers
    // pass the engine class that declares the pointer rather than the object's own class, which
    // may be a script subclass. Static fields are skipped because they do not live in the object.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(declaringClass, &iterator))
    {
        if (!(mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC))
            return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + mono_field_get_offset(field));
    }
    return nullptr;
}

DelayedCallManager* FindDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetGameManagerIfExists(kDelayedCallManagerSlot));
}

// The wait holds one reference, released by the call's clean-up.
void QueueResumption(Coroutine& record, float delay, int mode)
{
    // Counted before the manager is looked up, so that the failure path can give the reference
    // back in the same way. Without a manager nothing resumes the coroutine, and it ends once its
    // caller's reference goes too.
    ++record.refCount;
    DelayedCallManager* manager = FindDelayedCallManager();
    if (!manager)
    {
        ErrorString("A coroutine cannot wait: there is no delayed call manager");
        ReleaseCoroutine(&record);
        return;
    }
    manager->CallDelayed(&ContinueCoroutine, record.behaviour, delay, &record, 0.0f, &ReleaseCoroutine, mode);
}

void DeleteRecord(Coroutine* record)
{
    ORVUN_DELETE(kMemMono, record);
}

void StepCoroutine(Coroutine& record);

void WaitForCoroutine(Coroutine& record, MonoObject* current)
{
    Coroutine* other = static_cast<Coroutine*>(FirstFieldPointer(current, Common().coroutine));
    // An ended record stays readable here because its handle still keeps it in memory. Waiting for
    // a finished coroutine costs no frame: the next step runs at once, nested in the current one.
    if (!other || other->done)
    {
        ContinueCoroutine(record.behaviour, &record);
        return;
    }
    // There is room for one waiter per coroutine. A second one gets no wait at all, so nothing
    // resumes it.
    if (other->continueWhenFinished)
    {
        LogMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait "
                   "for another coroutine!",
                   0, "", __LINE__, kModeEngineLog, record.behaviour ? record.behaviour->GetInstanceID() : 0, 0);
        return;
    }
    // This reference belongs to the link between the two records. The two pointers are set and
    // cleared together, and whoever breaks the link while the waiter is still counted must release
    // the waiter once.
    ++record.refCount;
    other->continueWhenFinished = &record;
    record.waitingFor = other;
}

// An operation resumes its waiter once: the record lets go of it before the step, which may wait
// on another operation or stop the coroutine, and must not find this finished wait.
void ContinueAfterOperation(Object* object, void* userData)
{
    Coroutine* record = static_cast<Coroutine*>(userData);
    if (AsyncOperation* operation = record->asyncOperation)
    {
        record->asyncOperation = nullptr;
        operation->Release();
    }
    ContinueCoroutine(object, userData);
}

void WaitForOperation(Coroutine& record, AsyncOperation& operation)
{
    // Unlike a finished coroutine, a finished operation still costs a frame.
    if (operation.IsDone())
    {
        QueueResumption(record, 0.0f, kNextFrame);
        return;
    }
    if (operation.HasCoroutineCallback())
    {
        ErrorString("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                    "operation can only be yielded once.");
        QueueResumption(record, 0.0f, kNextFrame);
        return;
    }
    // Two holds are taken: the callback counts the record, and the record retains the operation so
    // that ReleaseCoroutine can still unregister the callback through its pointer.
    ++record.refCount;
    operation.SetCoroutineCallback(&ContinueAfterOperation, record.behaviour, &record, &ReleaseCoroutine);
    record.asyncOperation = &operation;
    operation.Retain();
}

// The wait holds the coroutine and the download; a disposed request (no download) is not waited
// for, and the coroutine is not resumed.
void WaitForDownload(Coroutine& record, WWW* www)
{
    if (!www)
        return;
    ++record.refCount;
    WWW::CallWhenDone(www, &ContinueCoroutine, record.behaviour, &record, &ReleaseCoroutine);
}

// Needs a record that still has its behaviour; StepCoroutine checks this before the call.
void HandleYieldedValue(Coroutine& record)
{
    ScriptingInvocation invocation(record.current);
    invocation.object = record.GetEnumerator();
    invocation.logInstanceID = record.behaviour->GetInstanceID();
    MonoObject* exception = nullptr;
    MonoObject* current = invocation.Invoke(&exception);
    // No wait is set up after an exception, so the coroutine ends when its caller releases the
    // record.
    if (exception)
        return;
    if (!current)
    {
        QueueResumption(record, 0.0f, kNextFrame);
        return;
    }
    // The first matching class decides. An asynchronous operation whose native pointer is null
    // fails its test and ends in the last branch, where it waits one frame like a yielded string
    // or number. WaitForSeconds with 2.5 in its field queues a delay of 2.5.
    CommonScriptingClasses& common = Common();
    MonoClass* klass = mono_object_get_class(current);
    if (IsClassOrSubclass(klass, common.waitForSeconds))
    {
        const float* seconds = static_cast<const float*>(FieldAddress(current, common.waitForSeconds, "seconds"));
        QueueResumption(record, seconds ? *seconds : 0.0f, kNextFrame);
    }
    else if (IsClassOrSubclass(klass, common.waitForFixedUpdate))
        QueueResumption(record, 0.0f, kRunFixedFrameRate);
    else if (IsClassOrSubclass(klass, common.waitForEndOfFrame))
        QueueResumption(record, 0.0f, kEndOfFrame);
    else if (IsClassOrSubclass(klass, common.coroutine))
        WaitForCoroutine(record, current);
    else if (AsyncOperation* operation = IsClassOrSubclass(klass, common.asyncOperation)
                                             ? static_cast<AsyncOperation*>(FirstFieldPointer(current, common.asyncOperation))
                                             : nullptr)
        WaitForOperation(record, *operation);
    else if (common.www && IsClassOrSubclass(klass, common.www))
        WaitForDownload(record, static_cast<WWW*>(FirstFieldPointer(current, common.www)));
    else
        QueueResumption(record, 0.0f, kNextFrame);
}

void StepCoroutine(Coroutine& record)
{
    // The script may stop this very coroutine inside MoveNext, so the step holds a reference of
    // its own until the call is over.
    ++record.refCount;
    ScriptingInvocation invocation(record.moveNext);
    invocation.object = record.GetEnumerator();
    invocation.logInstanceID = record.behaviour ? record.behaviour->GetInstanceID() : 0;
    MonoObject* exception = nullptr;
    const bool hasMore = invocation.InvokeReturningBool(&exception);
    // The count is read before the release, since a count of 1 means that the step held the last
    // reference and the record may be deleted by the next line. In a first step the count is
    // normally 2: the creator's reference and this one.
    const int count = record.refCount;
    ReleaseCoroutine(&record);
    if (count == 1 || exception)
        return;
    if (!hasMore)
    {
        if (Coroutine* waiter = record.continueWhenFinished)
        {
            // The link is cleared before the waiter steps, because that step may yield another
            // coroutine and set waitingFor anew. The link's reference is released only afterwards,
            // so the waiter outlives its step.
            waiter->waitingFor = nullptr;
            record.continueWhenFinished = nullptr;
            if (waiter->behaviour)
                StepCoroutine(*waiter);
            ReleaseCoroutine(waiter);
        }
        return;
    }
    if (record.behaviour)
        HandleYieldedValue(record);
}

// Ends the coroutine for its behaviour: it is never stepped again.
void StopCoroutineRecord(Coroutine& record)
{
    // Leaving the list first is what lets the loop in StopAllCoroutines advance. With behaviour
    // null, a step that is still running sets up no new wait when it returns.
    record.listNode.RemoveFromList();
    record.behaviour = nullptr;
    if (Coroutine* other = record.waitingFor)
    {
        other->continueWhenFinished = nullptr;
        record.waitingFor = nullptr;
        // Last use of the record, as this may delete it. A delayed call or a download gets no
        // release here, because its reference belongs to its own clean-up. For an operation, the
        // callback's reference is dropped below, and ReleaseCoroutine unregisters the callback at
        // zero.
        ReleaseCoroutine(&record);
    }
    else if (record.asyncOperation)
        ReleaseCoroutine(&record);
}

// The user data is the record given to the delayed call, the name is the one given to
// StopCoroutine. Coroutines started from an enumerator have no method and never match.
bool HasMethodName(void* userData, void* name)
{
    const Coroutine* record = static_cast<const Coroutine*>(userData);
    return record->method && strcmp(record->method->GetName(), static_cast<const char*>(name)) == 0;
}

// A behaviour without a game object counts as inactive.
bool IsOwnerActive(MonoBehaviour& behaviour)
{
    Orvun::GameObject* gameObject = behaviour.GetGameObject();
    return gameObject && gameObject->IsActive();
}

void FinishManagedRelease(Coroutine* record)
{
    if (!record->referencedByManaged)
        return;
    // The coroutine is still running: only the flag is cleared, and ReleaseCoroutine deletes the
    // record when the count reaches zero. At zero it has already ended, and nothing but the handle
    // kept it.
    if (record->refCount != 0)
    {
        record->referencedByManaged = false;
        return;
    }
    if (record->listNode.IsInList())
    {
        ErrorString("coroutine->IsInList()");
        record->listNode.RemoveFromList();
    }
    s_AwaitingFinaliser.erase(record);
    DeleteRecord(record);
}
}  // namespace

MonoObject* Coroutine::GetEnumerator() const
{
    return enumeratorHandle ? mono_gchandle_get_target(enumeratorHandle) : nullptr;
}

Coroutine* MonoBehaviour::CreateCoroutine(MonoObject* enumerator, ScriptingMethod* method)
{
    ProcessPendingCoroutineReleases();
    ScriptingMethodRegistry& registry = GetScriptingManager().GetScriptingMethodRegistry();
    CommonScriptingClasses& common = Common();
    ScriptingMethod* moveNext =
        common.iEnumeratorMoveNext ? registry.GetVirtualMethod(common.iEnumeratorMoveNext, enumerator) : nullptr;
    ScriptingMethod* current =
        common.iEnumeratorGetCurrent ? registry.GetVirtualMethod(common.iEnumeratorGetCurrent, enumerator) : nullptr;
    if (!moveNext || !current)
    {
        const std::string text = method ? FormatString("Coroutine '%s' couldn't be started!", method->GetName())
                                        : std::string("Coroutine couldn't be started!");
        LogMessage(text.c_str(), 0, "", __LINE__, kModeEngineLog, GetInstanceID(), 0);
        return nullptr;
    }
    // Each step is a call of these two: once prepared, a thunk serves every coroutine of the class.
    moveNext->PrepareThunk();
    current->PrepareThunk();
    Coroutine* record = ORVUN_NEW(kMemMono, Coroutine);
    // The record is native and invisible to the garbage collector, so this strong, pinned handle
    // keeps the enumerator alive between steps until ReleaseCoroutine frees it.
    record->enumeratorHandle = mono_gchandle_new(enumerator, true);
    record->method = method;
    record->moveNext = moveNext;
    record->current = current;
    record->behaviour = this;
    // Listed before the first step, so that a script stopping its coroutines during that step
    // finds this one too.
    m_ActiveCoroutines.PushBack(record->listNode);
    StepCoroutine(*record);
    // Below 2 only the creator's reference is left: the first step set up no wait, and the release
    // deletes the record. An iterator that ends without yielding leaves 1 and gives null; one that
    // yields null leaves 2, the second held by the delayed call.
    const int count = record->refCount;
    ReleaseCoroutine(record);
    return count < 2 ? nullptr : record;
}

void MonoBehaviour::StopCoroutine(const char* methodName)
{
    if (DelayedCallManager* manager = FindDelayedCallManager())
        manager->CancelCallDelayed(GetInstanceID(), &ContinueCoroutine, &HasMethodName,
                                   const_cast<char*>(methodName));
    for (ListNode<Coroutine>* node = m_ActiveCoroutines.First(); node; node = m_ActiveCoroutines.Next(*node))
    {
        Coroutine* record = node->GetOwner();
        if (record->method && strcmp(record->method->GetName(), methodName) == 0)
        {
            // The list node lives inside the record, which may be deleted here, so the loop must
            // not go on from it.
            StopCoroutineRecord(*record);
            return;
        }
    }
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.IsEmpty())
        return;
    if (DelayedCallManager* manager = FindDelayedCallManager())
    {
        manager->CancelCallDelayed(GetInstanceID(), &ContinueCoroutine, nullptr, nullptr);
        manager->CancelCallDelayed(GetInstanceID(), &WWW::CheckDone, nullptr, nullptr);
    }
    // Starts again from the front each time, because one stop can end several records: if B waits
    // for A, stopping A may release B and take it off the list as well.
    while (ListNode<Coroutine>* node = m_ActiveCoroutines.First())
        StopCoroutineRecord(*node->GetOwner());
}

// The behaviour must be the one the wait was set up for. A stopped record has none, so a late call
// reports an error instead of stepping it.
void ContinueCoroutine(Object* object, void* userData)
{
    ProcessPendingCoroutineReleases();
    Coroutine* record = static_cast<Coroutine*>(userData);
    if (record->behaviour && record->behaviour == object)
        StepCoroutine(*record);
    else
        ErrorString("Coroutine continue failure");
}

void ReleaseCoroutine(void* userData)
{
    Coroutine* record = static_cast<Coroutine*>(userData);
    if (--record->refCount > 0)
        return;
    record->done = true;
    // A normal end has already resumed and unlinked the waiter in StepCoroutine. A waiter found
    // here waited for a coroutine that was stopped or threw, so it is released without being
    // stepped.
    if (Coroutine* waiter = record->continueWhenFinished)
    {
        record->continueWhenFinished = nullptr;
        waiter->waitingFor = nullptr;
        ReleaseCoroutine(waiter);
    }
    if (Coroutine* other = record->waitingFor)
    {
        other->continueWhenFinished = nullptr;
        record->waitingFor = nullptr;
    }
    record->listNode.RemoveFromList();
    // Unregistered so that the operation, which may outlive the record, does not call back with a
    // pointer to it.
    if (AsyncOperation* operation = record->asyncOperation)
    {
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
        record->asyncOperation = nullptr;
    }
    if (record->enumeratorHandle)
        mono_gchandle_free(record->enumeratorHandle);
    record->enumeratorHandle = 0;
    // With a handle still out, the memory must stay: the script can yield the handle later, and
    // WaitForCoroutine then reads done from it.
    if (!record->referencedByManaged)
        DeleteRecord(record);
    else
        s_AwaitingFinaliser.insert(record);
}

void ReleaseCoroutineFromManaged(Coroutine* record)
{
    if (!record)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        ProcessPendingCoroutineReleases();
        FinishManagedRelease(record);
        return;
    }
    // The finaliser thread must not touch a record the main thread is using.
    s_PendingMutex.Lock();
    s_PendingReleases.push_back(record);
    s_PendingMutex.Unlock();
}

void DeleteCoroutinesAwaitingFinalisers()
{
    // Draining the queue first takes its ended records out of the set, so none is deleted twice.
    // No remaining handle to a record deleted below may be released afterwards, since its pointer
    // is then dangling.
    ProcessPendingCoroutineReleases();
    for (Coroutine* record : s_AwaitingFinaliser)
        DeleteRecord(record);
    s_AwaitingFinaliser.clear();
}

void ProcessPendingCoroutineReleases()
{
    s_PendingMutex.Lock();
    std::vector<Coroutine*> pending;
    // The swap keeps the lock short: records are finished outside it, and a finaliser can queue
    // more meanwhile.
    pending.swap(s_PendingReleases);
    s_PendingMutex.Unlock();
    for (Coroutine* record : pending)
        FinishManagedRelease(record);
}

MonoObject* CoroutineToManaged(Coroutine* record)
{
    if (!record)
        return nullptr;
    MonoClass* klass = Common().coroutine;
    MonoObject* handle = klass ? mono_object_new(mono_domain_get(), klass) : nullptr;
    void* field = handle ? FieldAddress(handle, klass, "nativeCoroutine") : nullptr;
    // The flag is not set on this path, so the record is not kept for a handle that does not
    // exist.
    if (!field)
    {
        ErrorString("OrvunEngine.Coroutine lacks its field nativeCoroutine; the coroutine gets no handle");
        return nullptr;
    }
    // WaitForCoroutine reads the pointer back as the first instance field, so nativeCoroutine must
    // stay first in the managed class.
    record->referencedByManaged = true;
    *static_cast<Coroutine**>(field) = record;
    return handle;
}

MonoObject* StartCoroutineManaged(MonoBehaviour& behaviour, MonoObject* enumerator)
{
    if (!IsOwnerActive(behaviour))
    {
        ErrorStringObject(FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                       behaviour.GetName()),
                          behaviour.GetInstanceID());
        return nullptr;
    }
    // Without a method the coroutine cannot be stopped by name. The script gets null when the
    // first step already ended it.
    return CoroutineToManaged(behaviour.CreateCoroutine(enumerator, nullptr));
}

MonoObject* StartCoroutineManaged(MonoBehaviour& behaviour, const char* methodName, MonoObject* value)
{
    if (!IsOwnerActive(behaviour))
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is "
                                       "inactive!",
                                       methodName, behaviour.GetName()),
                          behaviour.GetInstanceID());
        return nullptr;
    }
    // Looked up by name on the behaviour; unlike the overload above, the coroutine starts from a
    // method, and the value is passed on to the call.
    ScriptingMethod* method = behaviour.FindMethod(methodName);
    if (!method)
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started!", methodName), behaviour.GetInstanceID());
        return nullptr;
    }
    return CoroutineToManaged(behaviour.CallMethodAndStartCoroutine(method, value));
}
