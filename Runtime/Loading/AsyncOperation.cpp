/*
 * Implements the shared lifetime of operations and the single coroutine slot each one has. A
 * non-null callback marks the slot as taken, and both resuming and forgetting end in
 * CleanCoroutine, which empties it.
 */
#include "Runtime/Loading/AsyncOperation.h"

#include "Runtime/Objects/Object.h"

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_acq_rel);
}

void AsyncOperation::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* owner, void* userData,
                                          CoroutineCleanup cleanup)
{
    m_CoroutineCallback = callback;
    m_CoroutineOwner = owner ? owner->GetInstanceID() : 0;
    m_CoroutineUserData = userData;
    m_CoroutineCleanup = cleanup;
}

void AsyncOperation::InvokeCoroutine()
{
    if (!m_CoroutineCallback)
        return;
    // The owner may have been destroyed while its coroutine waited: then it is not resumed.
    if (Object* owner = m_CoroutineOwner != 0 ? Object::IDToPointer(m_CoroutineOwner) : nullptr)
        m_CoroutineCallback(owner, m_CoroutineUserData);
    CleanCoroutine();
}

void AsyncOperation::CleanCoroutine()
{
    if (!m_CoroutineCallback)
        return;
    // Cleared before the clean-up runs, so that a nested call finds the slot empty and the user
    // data is not released twice.
    m_CoroutineCallback = nullptr;
    if (m_CoroutineCleanup)
        m_CoroutineCleanup(m_CoroutineUserData);
}
