#pragma once
// The per-phase lists of behaviours the player loop updates. Members sit in buckets ordered by
// execution order; registering goes to a bucket's pending list, which joins the active list only at
// the start of the next walk, and unregistering unlinks at once, so any registration or
// unregistration during a walk is safe.

#include <map>

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/ListNode.h"

class Behaviour;
class BaseBehaviourManager;

typedef ListNode<Behaviour> BehaviourListNode;

// The phases a walk calls its members for.
enum BehaviourPhase
{
    kBehaviourUpdatePhase = 0,
    kBehaviourFixedUpdatePhase,
    kBehaviourLatePhase,
    kBehaviourPhaseCount
};

// Lets a higher module make a run of a walk's calls together (the scripts' in one managed
// dispatch). The walk offers each member in turn; what the batch takes it calls in the same order
// before the walk calls anything else or moves to the next bucket. The batch skips a member that
// left its list or lost its instance after it was taken, just as the walk skips an unlinked one.
//
// The members a bucket's walk took in one run from its start are its settled members; from the
// first member the batch refuses on, members are unsettled. While no member was re-added or
// removed through the manager, the batch may repeat the settled members' calls without the walk,
// which then offers only the unsettled members and those that joined since, after them.
class BehaviourCallBatch
{
public:
    virtual ~BehaviourCallBatch() = default;
    // With mayRepeat, true when the walk's buckets begin with RepeatBucket.
    virtual bool BeginWalk(const BaseBehaviourManager& manager, BehaviourPhase phase, bool mayRepeat) = 0;
    // Makes the calls of the bucket's settled members, those still in their list.
    virtual void RepeatBucket(int executionOrder) = 0;
    // Takes the member's call for this phase, or answers false to have the walk call it now.
    virtual bool Defer(Behaviour& member, BehaviourPhase phase) = 0;
    virtual bool HasDeferred() const = 0;
    virtual void Flush() = 0;
    // Flushes; the bucket's settled members end here.
    virtual void EndBucket(int executionOrder) = 0;
    virtual void EndWalk() = 0;
};

// Null (the default) makes every walk call each member itself.
void SetBehaviourCallBatch(BehaviourCallBatch* batch);

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    // Nodes still registered are unlinked, so none points at a freed list.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One pass: calls the manager's operation on every active member, buckets by ascending
    // execution order, each bucket in the order its members became active.
    virtual void Update() = 0;

    // Appends the node to the pending list of the execution order's bucket, taking it out of any
    // list it was in.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    // Unlinks the node; a node in no list is left alone. Buckets are never removed.
    void RemoveBehaviour(BehaviourListNode& node);

protected:
    void UpdateMembers(void (Behaviour::*operation)(), BehaviourPhase phase);
    // The update manager's members are engine managers: the batch never sees them.
    void UpdateMembers(void (Behaviour::*operation)());

private:
    // Active members are the settled ones and, after them, the unsettled.
    struct Bucket
    {
        List<Behaviour>* settled;
        List<Behaviour>* unsettled;
        List<Behaviour>* pending;
    };

    // The only place where pending members become active: after the settled and unsettled ones,
    // or, for a walk that repeats the settled members' calls, after the unsettled.
    void MergePending(bool repeat);

    std::map<int, Bucket, std::less<int>, STLAllocator<std::pair<const int, Bucket>, kMemManager>> m_Buckets;
    // A member was re-added or removed through the manager since the last walk began, so the
    // order of the last walk's calls may no longer be that of the lists.
    bool m_Reordered = true;
    // The batch of the last walk, null for none.
    BehaviourCallBatch* m_LastBatch = nullptr;
};

// The Update pass of scripts.
class BehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Once per fixed step.
class FixedBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The LateUpdate pass of scripts.
class LateBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Run late in the frame, after the script messages queued by native code were dispatched.
class UpdateManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Null outside the Behaviour class's initialise and clean-up callbacks.
BaseBehaviourManager* GetBehaviourManager();
BaseBehaviourManager* GetFixedBehaviourManager();
BaseBehaviourManager* GetLateBehaviourManager();
BaseBehaviourManager* GetUpdateManager();

// In the order Update, fixed, late, update manager; destruction in the same order.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
