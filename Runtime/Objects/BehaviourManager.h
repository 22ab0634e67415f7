#pragma once
// The per-phase lists of behaviours the player loop updates. Members sit in buckets ordered by
// execution order; registering goes to a bucket's pending list, which joins the active list only at
// the start of the next walk, and unregistering unlinks at once, so any registration or
// unregistration during a walk is safe.

#include <map>

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/ListNode.h"

class Behaviour;

typedef ListNode<Behaviour> BehaviourListNode;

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
    void UpdateMembers(void (Behaviour::*operation)());

private:
    struct Bucket
    {
        List<Behaviour>* active;
        List<Behaviour>* pending;
    };

    // The only place where pending members become active.
    void MergePending();

    std::map<int, Bucket, std::less<int>, STLAllocator<std::pair<const int, Bucket>, kMemManager>> m_Buckets;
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
