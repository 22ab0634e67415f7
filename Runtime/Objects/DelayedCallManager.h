#pragma once
// Calls that are to run later on the main thread: script invocations, coroutine resumptions, the
// first Start of scripts, delayed destruction. The player loop runs the manager several times a
// frame with different mode masks; a call runs in the first matching pass once its time and frame
// have come. Callbacks may queue and cancel any calls, the running one's successor included.

#include <cstddef>
#include <set>

#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/Objects/GlobalGameManager.h"

// Passes a call may run in, and the next-frame rule.
enum DelayedCallMode
{
    kRunFixedFrameRate = 1,
    kRunDynamicFrameRate = 2,
    kRunStartupFrame = 4,
    kWaitForNextFrame = 8,
    kEndOfFrame = 32,
};

typedef void DelayedCallback(Object* object, void* userData);
typedef void CleanupUserData(void* userData);
typedef bool ShouldCancelCall(void* userData, void* cancelData);

// What the manager reads the current time and frame from; the time manager provides it.
class DelayedCallClock
{
public:
    virtual ~DelayedCallClock() = default;
    virtual double GetCurTime() const = 0;
    virtual int GetFrameCount() const = 0;
};

struct DelayedCall
{
    float time;
    int frame;
    float repeatRate;
    bool repeat;
    // Queued with a delay of 0, so its time is one second before it really started.
    bool startedEarly;
    void* userData;
    DelayedCallback* callback;
    CleanupUserData* cleanup;
    int objectId;
    int mode;
    int stamp;
};

// Nodes of the queue come from the manager's fixed-block pool, one node a block.
template <class T>
class DelayedCallNodeAllocator
{
public:
    typedef T value_type;

    explicit DelayedCallNodeAllocator(FixedBlockPool*& pool) : m_Pool(&pool) {}
    template <class U>
    DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>& other) : m_Pool(other.m_Pool)
    {
    }

    T* allocate(size_t count);
    void deallocate(T* block, size_t count);

    template <class U>
    bool operator==(const DelayedCallNodeAllocator<U>& other) const
    {
        return m_Pool == other.m_Pool;
    }
    template <class U>
    bool operator!=(const DelayedCallNodeAllocator<U>& other) const
    {
        return m_Pool != other.m_Pool;
    }

    // Created on the first allocation, sized for the node.
    FixedBlockPool** m_Pool;
};

class DelayedCallManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::DelayedCallManager;
    static const char* GetTypeString() { return "DelayedCallManager"; }

    explicit DelayedCallManager(MemoryLabel label);
    ~DelayedCallManager() override;

    int GetClassID() const override { return kClassID; }

    void SetClock(const DelayedCallClock* clock) { m_Clock = clock; }
    const DelayedCallClock* GetClock() const { return m_Clock; }

    // Due at the current time plus delay (a delay of 0 counts as -1); a repeat rate other than 0
    // repeats. cleanup, when given, receives userData once the call leaves the queue for good.
    void CallDelayed(DelayedCallback* callback, Object* object, float delay, void* userData, float repeatRate,
                     CleanupUserData* cleanup, int mode);
    // Every call of the object and callback that the predicate (when given) accepts.
    void CancelCallDelayed(int objectId, DelayedCallback* callback, ShouldCancelCall* predicate, void* cancelData);
    void CancelCallDelayedPair(int objectId, DelayedCallback* first, DelayedCallback* second);
    bool HasDelayedCall(int objectId, DelayedCallback* callback, ShouldCancelCall* predicate, void* cancelData) const;
    // One pass with the pass's mode mask.
    virtual void Update(int mask);
    // Runs every clean-up and empties the queue.
    void ClearAll();
    size_t GetQueuedCallCount() const { return m_Calls.size(); }


private:
    struct TimeLess
    {
        bool operator()(const DelayedCall& a, const DelayedCall& b) const { return a.time < b.time; }
    };
    typedef std::multiset<DelayedCall, TimeLess, DelayedCallNodeAllocator<DelayedCall>> Container;

    // Moves the pass's next position on when it points at the call.
    void Remove(Container::iterator call, bool runCleanup);
    bool HasClock() const;

    FixedBlockPool* m_Pool = nullptr;
    Container m_Calls;
    Container::iterator m_Next;
    int m_Pass = 0;
    const DelayedCallClock* m_Clock = nullptr;
};

DelayedCallManager& GetDelayedCallManager();
// Destroys the object with the immediate checks once the delay has passed.
void DestroyObjectDelayed(Object* object, float delay);
