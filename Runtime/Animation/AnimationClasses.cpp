#include "Runtime/Animation/AnimationClasses.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/AnimatorOverrideController.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Bindings/AnimationBindings.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members. The clip classes are
// rows of the core list; the component is the module's own.
const ListedClass kClipClasses[] = {
    ListClass<AnimationClip>(),
    ListClass<Motion>(),
    ListClass<Avatar>(),
};
const ListedClass kModuleClasses[] = {
    ListClass<Animation>(),
    ListClass<RuntimeAnimatorController>(),
    ListClass<AnimatorController>(),
    ListClass<AnimatorOverrideController>(),
    ListClass<Animator>(),
};

void RegisterAnimationClasses()
{
    RegisterClassList(kModuleClasses);
}

void AddAnimationModule()
{
    AddModuleRegistration({&RegisterAnimationClasses, nullptr});
}
}  // namespace

void AnnounceAnimationClasses()
{
    AnnounceClassList(kClipClasses);
    SetModuleAnnouncer(kAnimationModule, &AddAnimationModule);
}

void ConnectAnimation()
{
    AnnounceAnimationClasses();
    // Both run the one pass; the time manager's fixed-step state picks the list.
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop[kLegacyAnimationRegistered] = &UpdateAnimationManager;
    loop[kLegacyAnimationUpdate] = &UpdateAnimationManager;
    loop[kAnimatorFixedFirstPass] = &AnimatorFixedUpdateFirstPass;
    loop[kAnimatorFixedSecondPass] = &AnimatorFixedUpdateSecondPass;
    loop[kAnimatorFrameFirstPass] = &AnimatorUpdateFirstPass;
    loop[kAnimatorFrameSecondPass] = &AnimatorUpdateSecondPass;
    RegisterAnimationBindings();
}
