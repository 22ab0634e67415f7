#pragma once
// The humanoid controller that determinism tests and the evaluation benchmark share: layer 0 a
// 1D tree of a walk and a run on the float parameter kSpeedParameter, layer 1 a synchronized layer
// over the whole body at weight 0.5 playing a third clip. Every clip keys all 134 muscle-clip
// curves (root motion forward, body root, four goals, body and finger muscles), loops, and
// animates one float value besides.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/AnimatorRun.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

namespace kelvara
{
class HumanoidScene
{
public:
    static constexpr uint32_t kSpeedParameter = 300;

    HumanoidScene();
    // Bound, its speed parameter at speed.
    std::unique_ptr<AnimatorRun> MakeAnimator(memory::Allocator& heap, float speed) const;

    HumanoidRig rig;
    memory::ChainedAllocator constants{64 * 1024};
    AvatarConstant* avatar = nullptr;
    ControllerConstant* controller = nullptr;
    std::vector<BoundClip> clips;
};

// A looping clip of one second keying every muscle-clip curve in slot order; seed varies it.
ClipMuscleConstant* BuildHumanoidMuscleClip(uint32_t seed, float forwardSpeed, memory::Allocator& allocator);
}  // namespace kelvara
