#include "Runtime/Animation/Animator/AnimatorManager.h"

#include <algorithm>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Core/Jobs/JobBatches.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
AnimatorManager* s_Manager = nullptr;

// True when the animator has a main-thread step left after its job.
typedef bool (*AnimatorJob)(Animator& animator, float deltaTime);

// The animator of the ID while it lives with its records bound, else null.
Animator* Resolve(int id)
{
    Object* object = Object::IDToPointer(id);
    Animator* animator = object && object->GetClassID() == ClassID::Animator ? static_cast<Animator*>(object) : nullptr;
    const kelvara::AnimatorRecords* records = animator ? &animator->GetEvaluationSet().records : nullptr;
    return records && records->avatarMemory && records->controllerMemory ? animator : nullptr;
}

// The animators of a pass, looked up by ID when the pass collects them and again only once some
// animator has been unbound or destroyed since (a script that a main-thread step calls may do
// either to any of them), so the pass never reaches one that is gone.
class PassAnimators
{
public:
    void Add(Animator& animator)
    {
        m_IDs.push_back(animator.GetInstanceID());
        m_Animators.push_back(&animator);
    }
    size_t Size() const { return m_IDs.size(); }
    bool Empty() const { return m_IDs.empty(); }
    // Null for one that no longer lives bound.
    Animator* At(size_t i)
    {
        if (m_Generation != Animator::GetUnbindCount())
        {
            m_Generation = Animator::GetUnbindCount();
            for (size_t k = 0; k < m_IDs.size(); ++k)
                m_Animators[k] = m_Animators[k] ? Resolve(m_IDs[k]) : nullptr;
        }
        return m_Animators[i];
    }

    // The live animators in jobs of consecutive ones; the main thread helps until all have run.
    void RunJobGroup(AnimatorJob job, float deltaTime)
    {
        m_Live.clear();
        m_LiveIndices.clear();
        for (size_t i = 0; i < Size(); ++i)
            if (Animator* animator = At(i))
            {
                m_Live.push_back(animator);
                m_LiveIndices.push_back(i);
            }
        m_StepsLeft.assign(m_Live.size(), 0);
        m_Job = job;
        m_DeltaTime = deltaTime;
        JobBatches batches;
        batches.Submit(GetJobScheduler(), int(m_Live.size()), kMinAnimatorsPerJob, &RunAnimators, this);
        batches.Wait();
    }

    // After RunJobGroup, in pass order: the main-thread step (given the index) of each whose job
    // asked for one.
    template <class MainThreadStep>
    void RunStepsLeft(MainThreadStep step)
    {
        for (size_t k = 0; k < m_Live.size(); ++k)
            if (m_StepsLeft[k])
                step(m_LiveIndices[k]);
    }

private:
    // One animator's job takes well under a microsecond, and a job's dispatch (a worker's wake-up,
    // the animators' memory moving to its processor and back) some tens of them: measured, jobs of
    // fewer animators made the passes slower than running them all on the main thread.
    // Each job keeps its animators consecutive: handed out in short runs to whichever thread came
    // next, neighbouring characters' objects (which share cache lines) moved between processors,
    // and two threads ran slower than one (measured).
    static constexpr int kMinAnimatorsPerJob = 64;

    static void RunAnimators(void* data, int first, int count)
    {
        PassAnimators& pass = *static_cast<PassAnimators*>(data);
        for (int i = first; i < first + count; ++i)
            pass.m_StepsLeft[i] = pass.m_Job(*pass.m_Live[i], pass.m_DeltaTime);
    }

private:
    std::vector<int> m_IDs;
    std::vector<Animator*> m_Animators;
    std::vector<Animator*> m_Live;
    std::vector<size_t> m_LiveIndices;
    // One byte each, written by the jobs.
    std::vector<uint8_t> m_StepsLeft;
    AnimatorJob m_Job = nullptr;
    float m_DeltaTime = 0;
    uint32_t m_Generation = Animator::GetUnbindCount();
};

void StateMachinePass(PassAnimators& candidates, float deltaTime)
{
    PassAnimators prepared;
    for (size_t i = 0; i < candidates.Size(); ++i)
        if (Animator* animator = candidates.At(i); animator && animator->PrepareFrame(deltaTime))
            prepared.Add(*animator);
    prepared.RunJobGroup(
        [](Animator& animator, float) {
            Animator::EvaluateStateMachinesJob(&animator);
            return animator.SettleRootInJob();
        },
        deltaTime);
    prepared.RunStepsLeft([&prepared](size_t i) {
        if (Animator* animator = prepared.At(i))
            animator->FireAnimationEvents();
        if (Animator* animator = prepared.At(i))
            animator->ApplyRootMotion();
    });
}

void WriteBackPass(PassAnimators& candidates, float deltaTime)
{
    PassAnimators collected;
    PassAnimators human;
    uint32_t layers = 0;
    for (size_t i = 0; i < candidates.Size(); ++i)
    {
        Animator* animator = candidates.At(i);
        if (!animator || !animator->IsVisible())
            continue;
        collected.Add(*animator);
        layers = std::max(layers, animator->BoundLayerCount());
        if (animator->IsBoundHuman())
        {
            human.Add(*animator);
            animator->SetIKAndWriteBackPending(true, true);
        }
    }
    const AnimatorJob retarget = [](Animator& animator, float) { return Animator::RetargetJob(&animator) != 0; };
    const AnimatorJob ik = [](Animator& animator, float) { return Animator::IKJob(&animator) != 0; };
    const AnimatorJob write = [](Animator& animator, float) { return Animator::WriteJob(&animator) != 0; };
    human.RunJobGroup(retarget, deltaTime);
    human.RunJobGroup(ik, deltaTime);
    human.RunJobGroup(write, deltaTime);
    for (uint32_t layer = 0; layer < layers; ++layer)
    {
        for (size_t i = 0; i < human.Size(); ++i)
        {
            Animator* animator = human.At(i);
            if (!animator)
                continue;
            const bool pending = layer < animator->BoundLayerCount() && animator->LayerHasIKPass(layer);
            if (pending)
                animator->SendOnAnimatorIK(int(layer));
            // The script may have unbound it.
            if (Animator* still = human.At(i))
                still->SetIKAndWriteBackPending(pending, pending);
        }
        human.RunJobGroup(ik, deltaTime);
        human.RunJobGroup(write, deltaTime);
    }
    collected.RunJobGroup([](Animator& animator, float step) { return animator.WriteBackInJob(step); }, deltaTime);
    collected.RunStepsLeft([&collected, deltaTime](size_t i) {
        if (Animator* animator = collected.At(i))
            animator->FinishWriteBackOnMainThread(deltaTime);
    });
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
    // Binding may call back into scripts' objects, which may change the list or destroy an animator
    // of it; the list is taken before, and once an animator has been unbound the rest are looked up.
    const std::vector<Animator*> animators = list;
    std::vector<int> ids;
    ids.reserve(animators.size());
    for (Animator* animator : animators)
        ids.push_back(animator->GetInstanceID());
    const uint32_t unbinds = Animator::GetUnbindCount();
    PassAnimators initialized;
    for (size_t i = 0; i < animators.size(); ++i)
    {
        Object* object = Animator::GetUnbindCount() == unbinds ? animators[i] : Object::IDToPointer(ids[i]);
        if (object && static_cast<Animator*>(object)->IsInitialized())
            initialized.Add(*static_cast<Animator*>(object));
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

float AnimatorManager::FrameStep()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (!time)
        return 0.0f;
    const TimeHolder& clock = time->GetDynamicTime();
    const int frame = time->GetFrameCount();
    if (frame != m_ClockFrame || clock.curFrameTime != m_ClockTime)
    {
        // Read in the frame before, the clock's move since then is exact; a clock that went back
        // was reset. Unread for longer, the frame's delta is all there is to go by.
        if (clock.curFrameTime < m_ClockTime)
            m_FrameStep = 0.0f;
        else if (frame == m_ClockFrame + 1)
            m_FrameStep = float(clock.curFrameTime - m_ClockTime);
        else
            m_FrameStep = clock.deltaTime;
        m_ClockFrame = frame;
        m_ClockTime = clock.curFrameTime;
    }
    return m_FrameStep;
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
    const float deltaTime = FrameStep();
    if (!m_Normal.empty() && deltaTime != 0)
        RunList(m_Normal, deltaTime, true, false);
}

void AnimatorManager::UpdateSecondPass()
{
    const float deltaTime = FrameStep();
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
