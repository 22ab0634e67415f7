/*
 * Holds the single manager and the network provider for animation states, and runs the update pass
 * over the registered components. Each pass picks one list by the time manager's state and moves
 * it aside. Every component is put back before its own update runs, so updates may link and unlink
 * components freely.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
AnimationManager* s_Manager = nullptr;
AnimationStateNetworkProvider* s_NetworkProvider = nullptr;
}  // namespace

AnimationManager::~AnimationManager()
{
    // The components survive, unregistered.
    m_Lists[kAnimationUpdateList].Clear();
    m_Lists[kAnimationFixedUpdateList].Clear();
}

void AnimationManager::Append(int list, ListNode<Animation>& node)
{
    node.RemoveFromList();
    m_Lists[list].PushBack(node);
}

void AnimationManager::Update()
{
    // Without a time manager the frame list is updated with time 0.
    const TimeManager* timeManager = GetTimeManagerPtr();
    const double time = timeManager ? timeManager->GetCurTime() : 0.0;
    List<Animation>& chosen =
        m_Lists[timeManager && timeManager->IsUsingFixedTimeStep() ? kAnimationFixedUpdateList : kAnimationUpdateList];
    // Components unlinked during the pass (disabled, destroyed, moved) leave this list; those
    // linked during it go to the chosen list behind the cursor and wait for the next pass.
    List<Animation> pending;
    pending.SpliceToEnd(chosen);
    while (ListNode<Animation>* node = pending.First())
    {
        // Relinking before the update lets a component that disables or destroys itself leave the
        // chosen list normally. It also shortens pending at every step, so the loop ends.
        chosen.PushBack(*node);
        node->GetOwner()->UpdateAnimation(time);
    }
    pending.Clear();
}

AnimationManager* GetAnimationManager()
{
    return s_Manager;
}

void InitializeAnimationManager()
{
    delete s_Manager;
    s_Manager = new AnimationManager();
    // The provider is unregistered before it is deleted, so the registered pointer never refers to
    // a freed object.
    SetAnimationStateNetworkProvider(nullptr);
    delete s_NetworkProvider;
    s_NetworkProvider = new AnimationStateNetworkProvider();
    SetAnimationStateNetworkProvider(s_NetworkProvider);
}

void CleanupAnimationManager()
{
    delete s_Manager;
    s_Manager = nullptr;
    SetAnimationStateNetworkProvider(nullptr);
    delete s_NetworkProvider;
    s_NetworkProvider = nullptr;
}

void UpdateAnimationManager()
{
    if (s_Manager)
        s_Manager->Update();
}
