#pragma once
// The behaviour managers' batch for scripts: a walk's started scripts whose method takes nothing
// and returns nothing are called from one managed loop (OrvunEngine.ScriptCallBatch) instead of
// one crossing each. Each script method is bound to its instance once, as an entry of one phase;
// a behaviour forgets its entries when it leaves its lists, so that the loop skips them, and
// releases them with its instance. A walk that repeats its buckets' settled calls first drops the
// entries forgotten since; a released entry is reused only after that, so no repeated call can
// reach the behaviour it was bound for next. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/BehaviourManager.h"

struct ScriptingMethod;

class ScriptCallBatch final : public BehaviourCallBatch
{
public:
    // Repeats only the same manager's last walk of the phase, and only while no entry was released
    // for a behaviour still in a list and no walk ran inside another.
    bool BeginWalk(const BaseBehaviourManager& manager, BehaviourPhase phase, bool mayRepeat) override;
    void RepeatBucket(int executionOrder) override;
    bool Defer(Behaviour& member, BehaviourPhase phase) override;
    // Never while the loop runs: a walk started by a script's call makes its own calls.
    bool HasDeferred() const override
    {
        return !m_Running && m_WalkDepth == 1 && m_Walks[m_WalkPhase].entries.size() > m_FlushedEntries;
    }
    void Flush() override;
    void EndBucket(int executionOrder) override;
    void EndWalk() override;

    // A new entry of the phase calling the method on the instance, or -1 when the method cannot be
    // batched.
    int Bind(MonoObject* instance, ScriptingMethod* method, int instanceID, BehaviourPhase phase);
    // Taken by the walk under way.
    void Add(int entry);
    // Skipped by the loop until it is added again.
    void Forget(int entry);
    // Drops the entry's hold on the instance; the entry may be reused. A behaviour still in the
    // phase's list would be offered by a walk but not by a repeat: the next walks walk everything.
    void Release(int entry, BehaviourPhase phase, bool stillListed);
    // The behaviour an entry was bound for, 0 for no entry.
    int GetInstanceID(int entry) const;

private:
    // A bucket's settled calls within a walk's entries.
    struct Segment
    {
        int executionOrder;
        size_t begin;
        size_t end;
    };

    struct Walk
    {
        const BaseBehaviourManager* manager = nullptr;
        std::vector<int> entries;
        std::vector<Segment> segments;
        uint64_t generation = 0;
        uint64_t forgotten = 0;
    };

    // Without the runtime's loop it calls nothing and says so.
    void Run(int* entries, int count);
    // Drops the entries forgotten since from what is repeated.
    void KeepLiveSettledEntries();

    Walk m_Walks[kBehaviourPhaseCount];
    // The walk under way: its phase, how many of its entries were called, where its bucket began
    // and, once the batch refused a member, where the bucket's settled calls end.
    BehaviourPhase m_WalkPhase = kBehaviourUpdatePhase;
    int m_WalkDepth = 0;
    size_t m_FlushedEntries = 0;
    size_t m_BucketBegin = 0;
    size_t m_SettledEnd = 0;
    bool m_Settling = true;
    // What a repeating walk repeats, bucket by bucket.
    std::vector<int> m_Repeated;
    std::vector<Segment> m_RepeatedSegments;
    size_t m_NextRepeatedSegment = 0;
    // Counts releases of listed behaviours' entries and walks inside walks.
    uint64_t m_Generation = 0;
    uint64_t m_Forgotten = 0;
    std::vector<uint8_t> m_Live;
    std::vector<int> m_InstanceIDs;
    // Per phase: entries released since its last walk began, and those free for reuse.
    std::vector<int> m_ReleasedEntries[kBehaviourPhaseCount];
    std::vector<int> m_FreeEntries[kBehaviourPhaseCount];
    bool m_Running = false;
};

ScriptCallBatch& GetScriptCallBatch();
