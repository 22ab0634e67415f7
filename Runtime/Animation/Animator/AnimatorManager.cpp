#include "Runtime/Animation/Animator/AnimatorManager.h"

#include <algorithm>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
AnimatorManager* s_Manager = nullptr;

typedef std::vector<int> AnimatorIDs;
typedef int32_t (*AnimatorJob)(void* animator);

// The animators of the pass that still live and are still bound.
std::vector<Animator*> Live(const AnimatorIDs& ids)
{
    std::vector<Animator*> live;
    live.reserve(ids.size());
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        Animator* animator = object && object->GetClassID() == ClassID::Animator ? static_cast<Animator*>(object) : nullptr;
        const kelvara::AnimatorRecords* records = animator ? &animator->GetEvaluationSet().records : nullptr;
        if (records && records->avatarMemory && records->controllerMemory)
            live.push_back(animator);
    }
    return live;
}

// One job per animator; the main thread helps until all have run.
void RunJobGroup(const AnimatorIDs& ids, AnimatorJob job)
{
    const std::vector<Animator*> animators = Live(ids);
    if (animators.empty())
        return;
    JobScheduler* scheduler = GetJobScheduler();
    const int group = scheduler ? scheduler->BeginGroup(int(animators.size())) : -1;
    if (group < 0)
    {
        for (Animator* animator : animators)
            job(animator);
        return;
    }
    for (Animator* animator : animators)
        scheduler->SubmitJob(group, job, animator, nullptr);
    scheduler->WaitForGroup(group);
}

void StateMachinePass(const AnimatorIDs& candidates, float deltaTime)
{
    AnimatorIDs ids;
    for (int id : candidates)
        for (Animator* animator : Live({id}))
            if (animator->PrepareFrame(deltaTime))
                ids.push_back(id);
    RunJobGroup(ids, &Animator::EvaluateStateMachinesJob);
    for (int id : ids)
    {
        for (Animator* animator : Live({id}))
            animator->FireAnimationEvents();
        for (Animator* animator : Live({id}))
            animator->ApplyRootMotion();
    }
}

void WriteBackPass(const AnimatorIDs& candidates, float deltaTime)
{
    AnimatorIDs ids;
    AnimatorIDs human;
    uint32_t layers = 0;
    for (Animator* animator : Live(candidates))
    {
        if (!animator->IsVisible())
            continue;
        ids.push_back(animator->GetInstanceID());
        layers = std::max(layers, animator->BoundLayerCount());
        const bool isHuman = animator->IsBoundHuman();
        if (isHuman)
            human.push_back(animator->GetInstanceID());
        animator->SetIKAndWriteBackPending(isHuman, true);
    }
    RunJobGroup(human, &Animator::RetargetJob);
    RunJobGroup(human, &Animator::IKJob);
    RunJobGroup(human, &Animator::WriteJob);
    for (uint32_t layer = 0; layer < layers; ++layer)
    {
        for (int id : human)
            for (Animator* animator : Live({id}))
            {
                const bool ik = layer < animator->BoundLayerCount() && animator->LayerHasIKPass(layer);
                if (ik)
                    animator->SendOnAnimatorIK(int(layer));
                // The script may have unbound it.
                for (Animator* still : Live({id}))
                    still->SetIKAndWriteBackPending(ik, ik);
            }
        RunJobGroup(human, &Animator::IKJob);
        RunJobGroup(human, &Animator::WriteJob);
    }
    RunJobGroup(ids, &Animator::WriteJob);
    for (int id : ids)
        for (Animator* animator : Live({id}))
            animator->WriteBackOnMainThread(deltaTime);
}

float FrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetDeltaTime() : 0.0f;
}

float FixedDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetFixedDeltaTime() : 0.0f;
}
}  // namespace

AnimatorManager::~AnimatorManager()
{
    // The animators survive, unlisted.
    for (Animator* animator : m_Normal)
        animator->m_NormalListIndex = -1;
    for (Animator* animator : m_Physics)
        animator->m_PhysicsListIndex = -1;
}

void AnimatorManager::AddAnimator(Animator& animator)
{
    Orvun::GameObject* gameObject = animator.GetGameObject();
    if (!animator.GetEnabled() || !gameObject || !gameObject->IsActive() || !animator.GetRuntimeAnimatorController())
        return;
    if (animator.GetAnimatePhysics())
    {
        if (animator.m_PhysicsListIndex != -1)
            return;
        animator.m_PhysicsListIndex = int(m_Physics.size());
        m_Physics.push_back(&animator);
    }
    else
    {
        if (animator.m_NormalListIndex != -1)
            return;
        animator.m_NormalListIndex = int(m_Normal.size());
        m_Normal.push_back(&animator);
    }
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    if (int& index = animator.m_NormalListIndex; index != -1)
    {
        m_Normal[index] = m_Normal.back();
        m_Normal[index]->m_NormalListIndex = index;
        m_Normal.pop_back();
        index = -1;
    }
    if (int& index = animator.m_PhysicsListIndex; index != -1)
    {
        m_Physics[index] = m_Physics.back();
        m_Physics[index]->m_PhysicsListIndex = index;
        m_Physics.pop_back();
        index = -1;
    }
}

void AnimatorManager::RunList(const std::vector<Animator*>& list, float deltaTime, bool stateMachinePass,
                              bool writeBackPass)
{
    // Binding may call back into scripts' objects; the IDs are taken before.
    AnimatorIDs ids;
    ids.reserve(list.size());
    for (Animator* animator : list)
        ids.push_back(animator->GetInstanceID());
    AnimatorIDs initialized;
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object && static_cast<Animator*>(object)->IsInitialized())
            initialized.push_back(id);
    }
    if (stateMachinePass)
        StateMachinePass(initialized, deltaTime);
    if (writeBackPass)
        WriteBackPass(initialized, deltaTime);
}

void AnimatorManager::UpdateAnimators(Animator* const* animators, size_t count, float deltaTime,
                                      bool stateMachinePass, bool writeBackPass)
{
    RunList(std::vector<Animator*>(animators, animators + count), deltaTime, stateMachinePass, writeBackPass);
}

void AnimatorManager::FixedUpdateFirstPass()
{
    const float deltaTime = FixedDeltaTime();
    if (!m_Physics.empty() && deltaTime != 0)
        RunList(m_Physics, deltaTime, true, false);
}

void AnimatorManager::FixedUpdateSecondPass()
{
    const float deltaTime = FixedDeltaTime();
    if (!m_Physics.empty() && deltaTime != 0)
        RunList(m_Physics, deltaTime, false, true);
}

void AnimatorManager::UpdateFirstPass()
{
    const float deltaTime = FrameDeltaTime();
    if (!m_Normal.empty() && deltaTime != 0)
        RunList(m_Normal, deltaTime, true, false);
}

void AnimatorManager::UpdateSecondPass()
{
    const float deltaTime = FrameDeltaTime();
    if (!m_Normal.empty() && deltaTime != 0)
        RunList(m_Normal, deltaTime, false, true);
}

AnimatorManager* GetAnimatorManager()
{
    return s_Manager;
}

void InitializeAnimatorManager()
{
    delete s_Manager;
    s_Manager = new AnimatorManager();
}

void CleanupAnimatorManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}

void AnimatorFixedUpdateFirstPass()
{
    if (s_Manager)
        s_Manager->FixedUpdateFirstPass();
}

void AnimatorFixedUpdateSecondPass()
{
    if (s_Manager)
        s_Manager->FixedUpdateSecondPass();
}

void AnimatorUpdateFirstPass()
{
    if (s_Manager)
        s_Manager->UpdateFirstPass();
}

void AnimatorUpdateSecondPass()
{
    if (s_Manager)
        s_Manager->UpdateSecondPass();
}
