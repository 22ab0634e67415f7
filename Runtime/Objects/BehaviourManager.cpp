#include "Runtime/Objects/BehaviourManager.h"

#include "Runtime/Objects/Behaviour.h"

namespace
{
BaseBehaviourManager* s_BehaviourManager = nullptr;
BaseBehaviourManager* s_FixedBehaviourManager = nullptr;
BaseBehaviourManager* s_LateBehaviourManager = nullptr;
BaseBehaviourManager* s_UpdateManager = nullptr;
BehaviourCallBatch* s_CallBatch = nullptr;

template <class Manager>
void Create(BaseBehaviourManager*& manager)
{
    if (!manager)
        manager = ORVUN_NEW(kMemManager, Manager);
}

void Destroy(BaseBehaviourManager*& manager)
{
    ORVUN_DELETE(kMemManager, manager);
    manager = nullptr;
}
}  // namespace

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Buckets)
    {
        ORVUN_DELETE(kMemManager, entry.second.settled);
        ORVUN_DELETE(kMemManager, entry.second.unsettled);
        ORVUN_DELETE(kMemManager, entry.second.pending);
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    auto found = m_Buckets.find(executionOrder);
    if (found == m_Buckets.end())
    {
        Bucket bucket{ORVUN_NEW(kMemManager, List<Behaviour>), ORVUN_NEW(kMemManager, List<Behaviour>),
                      ORVUN_NEW(kMemManager, List<Behaviour>)};
        found = m_Buckets.emplace(executionOrder, bucket).first;
    }
    // A member unlinked since joins like a new one; one still listed moves.
    if (node.IsInList())
        m_Reordered = true;
    found->second.pending->PushBack(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.RemoveFromList();
    m_Reordered = true;
}

void BaseBehaviourManager::MergePending(bool repeat)
{
    for (auto& entry : m_Buckets)
    {
        Bucket& bucket = entry.second;
        if (!repeat)
            bucket.settled->SpliceToEnd(*bucket.unsettled);
        (repeat ? bucket.unsettled : bucket.settled)->SpliceToEnd(*bucket.pending);
    }
}

void SetBehaviourCallBatch(BehaviourCallBatch* batch)
{
    s_CallBatch = batch;
}

void BaseBehaviourManager::UpdateMembers(void (Behaviour::*operation)(), BehaviourPhase phase)
{
    BehaviourCallBatch* batch = phase == kBehaviourPhaseCount ? nullptr : s_CallBatch;
    // A walk without this batch settles nothing of its.
    const bool repeat = batch && batch->BeginWalk(*this, phase, !m_Reordered && batch == m_LastBatch);
    m_Reordered = false;
    m_LastBatch = batch;
    MergePending(repeat);
    // Buckets made during the walk start with empty lists, so nothing in them runs now.
    for (auto& entry : m_Buckets)
    {
        Bucket& bucket = entry.second;
        if (repeat)
            batch->RepeatBucket(entry.first);
        List<Behaviour> walk;
        walk.SpliceToEnd(repeat ? *bucket.unsettled : *bucket.settled);
        List<Behaviour>* back = bucket.settled;
        // Each member goes back to its list before it is called: one that unregisters simply
        // leaves it, one still waiting on the walk is skipped when it is unlinked.
        while (BehaviourListNode* node = walk.First())
        {
            Behaviour& member = *node->GetOwner();
            if (batch && batch->Defer(member, phase))
            {
                back->PushBack(*node);
                continue;
            }
            // The deferred calls may unlink or free what is left of the walk: look at it again.
            if (batch && batch->HasDeferred())
            {
                batch->Flush();
                continue;
            }
            if (batch)
                back = bucket.unsettled;
            back->PushBack(*node);
            (member.*operation)();
        }
        if (batch)
            batch->EndBucket(entry.first);
    }
    if (batch)
        batch->EndWalk();
}

void BaseBehaviourManager::UpdateMembers(void (Behaviour::*operation)())
{
    // No phase of the batch's.
    UpdateMembers(operation, kBehaviourPhaseCount);
}

void BehaviourManager::Update()
{
    UpdateMembers(&Behaviour::Update, kBehaviourUpdatePhase);
}

void FixedBehaviourManager::Update()
{
    UpdateMembers(&Behaviour::FixedUpdate, kBehaviourFixedUpdatePhase);
}

void LateBehaviourManager::Update()
{
    UpdateMembers(&Behaviour::LateUpdate, kBehaviourLatePhase);
}

void UpdateManager::Update()
{
    UpdateMembers(&Behaviour::Update);
}

BaseBehaviourManager* GetBehaviourManager()
{
    return s_BehaviourManager;
}

BaseBehaviourManager* GetFixedBehaviourManager()
{
    return s_FixedBehaviourManager;
}

BaseBehaviourManager* GetLateBehaviourManager()
{
    return s_LateBehaviourManager;
}

BaseBehaviourManager* GetUpdateManager()
{
    return s_UpdateManager;
}

void CreateBehaviourManagers()
{
    Create<BehaviourManager>(s_BehaviourManager);
    Create<FixedBehaviourManager>(s_FixedBehaviourManager);
    Create<LateBehaviourManager>(s_LateBehaviourManager);
    Create<UpdateManager>(s_UpdateManager);
}

void DestroyBehaviourManagers()
{
    Destroy(s_BehaviourManager);
    Destroy(s_FixedBehaviourManager);
    Destroy(s_LateBehaviourManager);
    Destroy(s_UpdateManager);
}
