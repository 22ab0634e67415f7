#include "Runtime/Animation/AnimationClasses.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Objects/CoreClasses.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kAnimationClasses[] = {
    ListClass<Motion>(),
    ListClass<AnimationClip>(),
};
}  // namespace

void AnnounceAnimationClasses()
{
    AnnounceClassList(kAnimationClasses);
}

void ConnectAnimation()
{
    AnnounceAnimationClasses();
}
