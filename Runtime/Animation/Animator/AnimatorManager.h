#pragma once
// The enabled animators with a controller, in two lists: those that animate physics run in each
// fixed step around the physics step, the others after the scripts' Update. Each run is two passes:
// the state machines with root motion, then the write-back of the visible ones. The heavy work of
// each animator runs as one job per step on the job scheduler; scripts, messages and change
// notifications run on the main thread between the job groups. A pass holds its animators with
// their instance IDs and looks them up again once any animator has been unbound or destroyed, so
// scripts may destroy, disable or deactivate animators from any message the pass sends. One
// instance while the Animator class is registered. Main thread.

#include <cstddef>
#include <vector>

class Animator;

class AnimatorManager
{
public:
    AnimatorManager() = default;
    virtual ~AnimatorManager();
    AnimatorManager(const AnimatorManager&) = delete;
    AnimatorManager& operator=(const AnimatorManager&) = delete;

    virtual void FixedUpdateFirstPass();
    virtual void FixedUpdateSecondPass();
    virtual void UpdateFirstPass();
    virtual void UpdateSecondPass();

    // Only an enabled animator of an active game object with a controller is listed.
    void AddAnimator(Animator& animator);
    void RemoveAnimator(Animator& animator);
    // The given animators, outside the lists.
    void UpdateAnimators(Animator* const* animators, size_t count, float deltaTime, bool stateMachinePass,
                         bool writeBackPass);

    // How far the game clock moved in this frame, which the frame's passes step by: 0 in a frame
    // that does not move it (the first after start-up or a level load), whatever the frame's delta
    // time says, so that animator time keeps to Time.time.
    float FrameStep();

    const std::vector<Animator*>& GetNormalList() const { return m_Normal; }
    const std::vector<Animator*>& GetPhysicsList() const { return m_Physics; }

private:
    void RunList(const std::vector<Animator*>& list, float deltaTime, bool stateMachinePass, bool writeBackPass);

    std::vector<Animator*> m_Normal;
    std::vector<Animator*> m_Physics;
    // The frame and game time the frame step was taken at.
    int m_ClockFrame = 0;
    double m_ClockTime = 0;
    float m_FrameStep = 0;
};

// Null before the Animator class starts and after it ends.
AnimatorManager* GetAnimatorManager();
void InitializeAnimatorManager();
void CleanupAnimatorManager();
// The player loop's four entries; nothing without a manager.
void AnimatorFixedUpdateFirstPass();
void AnimatorFixedUpdateSecondPass();
void AnimatorUpdateFirstPass();
void AnimatorUpdateSecondPass();
