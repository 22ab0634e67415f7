/*
 * Creates, joins and frees the records one animator needs to evaluate a controller on an avatar.
 * The avatar side comes first, because the controller side stores its results in the avatar's
 * memory, input, workspace and output. Each create is tested as it is assigned, so binding stops
 * at the first null and leaves the earlier records for Release.
 */
#include "Runtime/Animation/Evaluation/Controller/AnimatorRecords.h"

namespace kelvara
{
bool AnimatorRecords::Bind(const AvatarConstant& avatar, const ControllerConstant& controller,
                           const AnimationSet& set, const ValueArrayConstant* values, bool hasTransformHierarchy,
                           bool boundCurvesOnly)
{
    return BindAvatar(avatar, hasTransformHierarchy) && BindController(avatar, controller, set, values, boundCurvesOnly);
}

bool AnimatorRecords::BindAvatar(const AvatarConstant& avatar, bool hasTransformHierarchy)
{
    return (avatarMemory = CreateAvatarMemory(&avatar, allocator)) && (input = CreateAvatarInput(&avatar, allocator)) &&
           (workspace = CreateAvatarWorkspace(avatar, allocator)) &&
           (output = CreateAvatarOutput(avatar, hasTransformHierarchy, allocator));
}

bool AnimatorRecords::BindController(const AvatarConstant& avatar, const ControllerConstant& controller,
                                     const AnimationSet& set, const ValueArrayConstant* values, bool boundCurvesOnly)
{
    if (!(controllerMemory = CreateControllerMemory(controller, avatar, set, values, allocator)))
        return false;
    avatarMemory->m_ControllerMemory.Set(controllerMemory);
    if (!(setMemory = CreateAnimationSetMemory(set, boundCurvesOnly, allocator)) ||
        !(workspace->m_ControllerWorkspace = CreateControllerWorkspace(controller, avatar, set, values, allocator)) ||
        !(output->m_DynamicValues = CreateValueArray(values, allocator)))
        return false;
    const uint32_t layers = controller.m_LayerArray.count;
    input->m_GotoStateInfos = memory::NewRecordArray<GotoStateInfo>(layers, allocator);
    // Null is a failure only when there are layers to hold.
    if (layers && !input->m_GotoStateInfos)
        return false;
    InitNodeDurations(controller, set, *controllerMemory);
    return true;
}

void AnimatorRecords::Release()
{
    DestroyAnimationSetMemory(setMemory, allocator);
    DestroyControllerMemory(controllerMemory, allocator);
    // The controller workspace hangs from the avatar workspace, so it goes while that record can
    // still be read; a failed bind may have left no workspace at all.
    if (workspace)
        DestroyControllerWorkspace(workspace->m_ControllerWorkspace, allocator);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarInput(input, allocator);
    memory::SafeDeallocate(avatarMemory, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    // Cleared so that the destructor's Release does not free the same records again after an
    // explicit call.
    avatarMemory = nullptr;
    input = nullptr;
    workspace = nullptr;
    output = nullptr;
    controllerMemory = nullptr;
    setMemory = nullptr;
}
}  // namespace kelvara
