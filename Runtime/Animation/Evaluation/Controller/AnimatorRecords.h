#pragma once
// One animator's evaluation records, bound in the order the animator binds them (avatar side,
// then controller side) and released in the order it unbinds them.

#include "Runtime/Animation/Evaluation/Avatar/AvatarMemory.h"
#include "Runtime/Animation/Evaluation/Avatar/AvatarRecords.h"
#include "Runtime/Animation/Evaluation/Controller/AnimationSet.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerMemory.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerWorkspace.h"

namespace kelvara
{
struct AnimatorRecords
{
    explicit AnimatorRecords(memory::Allocator& allocator) : allocator(allocator) {}
    ~AnimatorRecords() { Release(); }
    AnimatorRecords(const AnimatorRecords&) = delete;
    AnimatorRecords& operator=(const AnimatorRecords&) = delete;

    // Both sides; false at the first create that fails, what was made stays held until Release.
    bool Bind(const AvatarConstant& avatar, const ControllerConstant& controller, const AnimationSet& set,
              const ValueArrayConstant* values, bool hasTransformHierarchy = false, bool boundCurvesOnly = false);
    // The memory, input, workspace and output.
    bool BindAvatar(const AvatarConstant& avatar, bool hasTransformHierarchy);
    // The controller memory, set memory, controller workspace, output values and goto array, with
    // the controller's defaults; after BindAvatar.
    bool BindController(const AvatarConstant& avatar, const ControllerConstant& controller, const AnimationSet& set,
                        const ValueArrayConstant* values, bool boundCurvesOnly);
    void Release();

    memory::Allocator& allocator;
    AvatarMemory* avatarMemory = nullptr;
    AvatarInput* input = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    ControllerMemory* controllerMemory = nullptr;
    AnimationSetMemory* setMemory = nullptr;
};
}  // namespace kelvara
