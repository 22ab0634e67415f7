#pragma once
// Animators on scenes made in code, driven through the player loop's four entries with a time
// manager that steps 0.1 s a frame: controllers of one state per layer, clips that run their
// values straight from frame 0 (0 s) to frame 1 (1 s), and a probe that handles the animator's
// messages the way a script that defines them does.

#include <functional>
#include <vector>

#include "AvatarBuilderFixture.h"
#include "ControllerFixture.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Objects/RootMotionData.h"

class TimeManager;

class AnimatorProbe : public Orvun::Component
{
public:
    static constexpr int kClassID = 222;  // free in the engine's table
    static const char* GetTypeString() { return "AnimatorProbe"; }

    explicit AnimatorProbe(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    uint32_t GetSupportedMessageMask() const override { return m_Mask; }
    static void RegisterClass();
    static void RegisterHandlers();

    // 0x40: defines "OnAnimatorMove"; 0x80: defines "OnAnimatorIK".
    uint32_t m_Mask = 0;
    // Marks the built-in motion handled, as a rigid body does.
    bool m_TakesBuiltin = false;
    std::function<void()> m_OnMove;
    std::function<void(int)> m_OnIK;
    int m_Moves = 0;
    std::vector<int> m_IKLayers;
    std::vector<RootMotionData> m_Builtins;
};

// Two animatable float fields, and how often it was told they changed.
class FieldHolder : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = 223;  // free in the engine's table

    explicit FieldHolder(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int) override { ++m_Loads; }
    DECLARE_OBJECT_SERIALIZE(FieldHolder)
    static void RegisterClass();

    float m_A = 0;
    float m_B = 0;
    int m_Loads = 0;
};

// What a clip does: its bindings' values at 0 s and 1 s, and the root's motion along x per second.
struct ClipMotion
{
    std::vector<GenericBinding> bindings;
    std::vector<float> start;
    std::vector<float> stop;
    float rootSpeed = 0;
};

class AnimatorTest : public AvatarBuilderTest
{
protected:
    void RegisterExtraClasses() override;
    void SetUp() override;
    void TearDown() override;

    AnimationClip* Clip(const ClipMotion& motion, const char* name = "Move");
    // One state machine (one layer) per clip, each state playing its clip; IK on the layers listed.
    AnimatorController* Controller(const std::vector<AnimationClip*>& clips, const std::vector<uint32_t>& ikLayers = {});
    Animator* AddAnimator(Orvun::GameObject& gameObject, AnimatorController* controller, Avatar* avatar = nullptr);
    // A generic avatar of the object's hierarchy whose root motion follows the named transform.
    Avatar* GenericAvatar(Orvun::GameObject& root, const char* rootMotionBone);
    // One frame of the player loop's animator entries, 0.1 s later.
    void Frame();
    void FixedStep();
    static AnimatorProbe* Probe(Orvun::GameObject& gameObject, uint32_t mask);

    TimeManager* m_Time = nullptr;
    kelvara::memory::ChainedAllocator m_Constants{4096};
};

uint32_t PathHash(const char* path);
