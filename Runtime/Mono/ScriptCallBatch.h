#pragma once
// The behaviour managers' batch for scripts: a walk's started scripts whose method takes nothing
// and returns nothing are called from one managed loop (OrvunEngine.ScriptCallBatch) instead of
// one crossing each. Each script method is bound to its instance once, as an entry; a behaviour
// forgets its entries when it leaves its lists, so that the loop skips it, and releases them
// with its instance. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/BehaviourManager.h"

struct ScriptingMethod;

class ScriptCallBatch final : public BehaviourCallBatch
{
public:
    // A phase's last walk is replayed only while no entry was forgotten or released since it
    // began, so every entry it took is still live.
    bool Replay(BehaviourPhase phase) override;
    void BeginWalk(BehaviourPhase phase) override;
    void EndWalk(BehaviourPhase phase) override;
    bool Defer(Behaviour& member, BehaviourPhase phase) override;
    // Never while the loop runs: a walk started by a script's call makes its own calls.
    bool HasDeferred() const override
    {
        return !m_Running && m_Walks[m_WalkPhase].entries.size() > m_FlushedEntries;
    }
    void Flush() override;

    // A new entry calling the method on the instance, or -1 when the method cannot be batched.
    int Bind(MonoObject* instance, ScriptingMethod* method, int instanceID);
    // Taken by the walk under way.
    void Add(int entry);
    // Skipped by the loop until it is added again.
    void Forget(int entry);
    // Drops the entry's hold on the instance; the entry may be reused.
    void Release(int entry);
    // The behaviour an entry was bound for, 0 for no entry.
    int GetInstanceID(int entry) const;

private:
    struct Walk
    {
        std::vector<int> entries;
        uint64_t generation = 0;
        bool tookAll = false;
        bool replayable = false;
    };

    // False, having called nothing, without the runtime's loop.
    bool Run(int* entries, int count);

    Walk m_Walks[kBehaviourPhaseCount];
    // The walk under way, and how many of its entries were called.
    BehaviourPhase m_WalkPhase = kBehaviourUpdatePhase;
    size_t m_FlushedEntries = 0;
    // Counts forgotten and released entries.
    uint64_t m_Generation = 0;
    std::vector<uint8_t> m_Live;
    std::vector<int> m_InstanceIDs;
    std::vector<int> m_FreeEntries;
    bool m_Running = false;
};

ScriptCallBatch& GetScriptCallBatch();
