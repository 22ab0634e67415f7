/*
 * Keeps callbacks in a queue sorted by due time and runs them in passes. CallDelayed inserts a
 * call, Update walks the queue from the front up to the current time, and Remove takes calls out
 * for both running and cancelling. Callbacks and clean-ups may change the queue during a pass,
 * which works because the walk continues from m_Next and Remove moves that iterator off a node
 * before erasing it. A clock must be set through SetClock first; without one, new calls are
 * dropped and passes do nothing.
 */
#include "Runtime/Objects/DelayedCallManager.h"

#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InstanceIdMap.h"

namespace
{
constexpr size_t kPoolChunkSize = 0x8000;

void DestroyDelayedObject(Object* object, void*)
{
    Orvun::DestroyObjectWithChecks(object);
}

// A null userData skips the clean-up, so a CleanupUserData function is not called with null from
// here.
void RunCleanup(const DelayedCall& call)
{
    if (call.cleanup && call.userData)
        call.cleanup(call.userData);
}
}  // namespace

template <class T>
T* DelayedCallNodeAllocator<T>::allocate(size_t count)
{
    // The pool's blocks hold exactly one T, so arrays go to the general heap. deallocate tells the
    // two apart by the same count, and both tests must stay alike.
    if (count != 1)
        return static_cast<T*>(AllocateWithLabel(count * sizeof(T), kMemPoolAlloc, alignof(T), "", __LINE__));
    if (!*m_Pool)
        *m_Pool = ORVUN_NEW(kMemPoolAlloc, FixedBlockPool, sizeof(T), kPoolChunkSize, kMemPoolAlloc);
    return static_cast<T*>((*m_Pool)->Allocate());
}

template <class T>
void DelayedCallNodeAllocator<T>::deallocate(T* block, size_t count)
{
    if (count != 1)
        FreeWithLabel(block, kMemPoolAlloc);
    else
        (*m_Pool)->Deallocate(block);
}

DelayedCallManager::DelayedCallManager(MemoryLabel label)
    : Super(label), m_Calls(TimeLess(), DelayedCallNodeAllocator<DelayedCall>(m_Pool)), m_Next(m_Calls.end())
{
}

DelayedCallManager::~DelayedCallManager()
{
    // m_Calls is destroyed after this body, so its nodes have to be back in the pool before the
    // pool is deleted.
    ClearAll();
    if (m_Pool)
        ORVUN_DELETE(kMemPoolAlloc, m_Pool);
}

bool DelayedCallManager::HasClock() const
{
    if (m_Clock)
        return true;
    ErrorString("DelayedCallManager has no time source; the call is ignored.");
    return false;
}

void DelayedCallManager::CallDelayed(DelayedCallback* callback, Object* object, float delay, void* userData,
                                     float repeatRate, CleanupUserData* cleanup, int mode)
{
    if (!HasClock())
    {
        // The caller has given userData away with the call, so it is cleaned up even though
        // nothing was queued.
        DelayedCall dropped{};
        dropped.userData = userData;
        dropped.cleanup = cleanup;
        RunCleanup(dropped);
        return;
    }
    DelayedCall call;
    // At time 10 a delay of 2 is stored as 12 and a delay of 0 as 9, which puts the call ahead of
    // those due right now.
    call.time = static_cast<float>(m_Clock->GetCurTime() + (delay == 0.0f ? -1.0 : static_cast<double>(delay)));
    // -1 lies below any frame count from 0 up, so such a call does not wait for a frame.
    call.frame = (mode & kWaitForNextFrame) ? m_Clock->GetFrameCount() + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.startedEarly = delay == 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectId = object ? object->GetInstanceID() : 0;
    call.mode = mode;
    // During a pass this equals the pass's own number, which makes Update leave a call queued by a
    // callback for a later pass.
    call.stamp = m_Pass;
    m_Calls.insert(call);
}

void DelayedCallManager::Remove(Container::iterator call, bool runCleanup)
{
    if (call == m_Next)
        ++m_Next;
    // Copied because erase destroys the node, and the clean-up runs after it so that it finds the
    // call already gone from the queue.
    const DelayedCall removed = *call;
    m_Calls.erase(call);
    if (runCleanup)
        RunCleanup(removed);
}

void DelayedCallManager::CancelCallDelayed(int objectId, DelayedCallback* callback, ShouldCancelCall* predicate,
                                           void* cancelData)
{
    // The clean-ups run after the walk, since one may cancel further calls.
    std::vector<DelayedCall> removed;
    for (Container::iterator i = m_Calls.begin(); i != m_Calls.end();)
    {
        Container::iterator current = i++;
        if (current->objectId == objectId && current->callback == callback &&
            (!predicate || predicate(current->userData, cancelData)))
        {
            removed.push_back(*current);
            Remove(current, false);
        }
    }
    for (const DelayedCall& call : removed)
        RunCleanup(call);
}

void DelayedCallManager::CancelCallDelayedPair(int objectId, DelayedCallback* first, DelayedCallback* second)
{
    CancelCallDelayed(objectId, first, nullptr, nullptr);
    CancelCallDelayed(objectId, second, nullptr, nullptr);
}

bool DelayedCallManager::HasDelayedCall(int objectId, DelayedCallback* callback, ShouldCancelCall* predicate,
                                        void* cancelData) const
{
    // A one-shot call that is running has already left the queue and is not found; a repeating one
    // is found through its next run.
    for (const DelayedCall& call : m_Calls)
    {
        if (call.objectId == objectId && call.callback == callback &&
            (!predicate || predicate(call.userData, cancelData)))
            return true;
    }
    return false;
}

void DelayedCallManager::Update(int mask)
{
    if (!HasClock())
        return;
    const float now = static_cast<float>(m_Clock->GetCurTime());
    const int frame = m_Clock->GetFrameCount();
    ++m_Pass;
    Container::iterator i = m_Calls.begin();
    while (i != m_Calls.end())
    {
        // The queue is sorted by time, so nothing behind the first call that is not yet due needs
        // a look.
        if (!(i->time <= now))
            break;
        m_Next = i;
        ++m_Next;
        // Calls skipped here stay queued. For example, mode 3 (fixed and dynamic) has no bit in
        // common with a startup pass's mask of 4.
        if ((i->mode & mask) == 0 || i->stamp == m_Pass || i->frame > frame)
        {
            i = m_Next;
            continue;
        }
        // Looked up by ID for each call, since the object may have been destroyed after queueing,
        // even by an earlier callback of this pass.
        Object* object = GetInstanceIdMap() ? GetInstanceIdMap()->Find(i->objectId) : nullptr;
        if (!object)
        {
            Remove(i, true);
            i = m_Next;
            continue;
        }
        DelayedCall call = *i;
        if (call.repeat)
        {
            // The next run counts from when the call really started: from one second early, a
            // zero-delay repeat would catch up a second's worth of runs at once.
            call.time += call.repeatRate + (call.startedEarly ? 1.0f : 0.0f);
            // Cleared so that the extra second is added once: queued at time 10 with delay 0 and
            // rate 2, the call stands at 9, then 12, then 14.
            call.startedEarly = false;
            if (call.mode & kWaitForNextFrame)
                call.frame = m_Clock->GetFrameCount() + 1;
            // The next run is queued before the callback so that the callback can cancel it. That
            // cancel runs the clean-up at once, so the callback must not use userData afterwards
            // if the clean-up frees it. The old node goes without a clean-up because the new one
            // carries the same userData.
            m_Calls.insert(call);
            Remove(i, false);
            call.callback(object, call.userData);
        }
        else
        {
            // Out of the queue before it runs, so a cancel from inside the callback cannot clean
            // up userData that is still in use; the clean-up follows afterwards.
            Remove(i, false);
            call.callback(object, call.userData);
            RunCleanup(call);
        }
        i = m_Next;
    }
    m_Next = m_Calls.end();
}

void DelayedCallManager::ClearAll()
{
    // Starts from the front again each time because a clean-up may cancel or queue calls; calls
    // queued that way are cleared as well.
    while (!m_Calls.empty())
        Remove(m_Calls.begin(), true);
    m_Next = m_Calls.end();
}

DelayedCallManager& GetDelayedCallManager()
{
    // Dereferences the slot directly, so the manager must be in the table before the first call.
    return *static_cast<DelayedCallManager*>(GetGameManager(kDelayedCallManagerSlot));
}

void DestroyObjectDelayed(Object* object, float delay)
{
    GetDelayedCallManager().CallDelayed(&DestroyDelayedObject, object, delay, nullptr, 0.0f, nullptr,
                                        kRunFixedFrameRate | kRunDynamicFrameRate);
}
