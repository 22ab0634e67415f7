#pragma once
// A unit of work that scripts can wait for. Reference counted: the maker holds one reference and
// whoever keeps the operation (the loading queue, a managed AsyncOperation) holds another.

#include <atomic>

class Object;

class AsyncOperation
{
public:
    typedef void (*CoroutineCallback)(Object* owner, void* userData);
    typedef void (*CoroutineCleanup)(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    void Retain();
    // The last release deletes the operation.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // A coroutine that yields this operation waits on it; owner may be null (no owner).
    void SetCoroutineCallback(CoroutineCallback callback, Object* owner, void* userData, CoroutineCleanup cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Resumes the waiting coroutine when its owner still exists; the clean-up runs either way.
    void InvokeCoroutine();
    // Forgets the waiting coroutine without resuming it.
    void CleanCoroutine();

protected:
    virtual ~AsyncOperation() = default;

private:
    std::atomic<int> m_RefCount{1};
    CoroutineCallback m_CoroutineCallback = nullptr;
    CoroutineCleanup m_CoroutineCleanup = nullptr;
    void* m_CoroutineUserData = nullptr;
    int m_CoroutineOwner = 0;
};
