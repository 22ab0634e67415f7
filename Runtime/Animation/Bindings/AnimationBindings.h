#pragma once
// The internal calls of the managed legacy animation classes, registered by the module's
// connection before the runtime starts: events, clips and curves, Animation and its states,
// avatars, the avatar builder and the human trait, then the Animator and its override controller.

#include "Runtime/Mono/ScriptingRuntime.h"

void RegisterAnimationBindings();
// The parts of the list, each registered by its own file: AnimationEvent's, AnimationClip's and
// AnimationCurve's runs; then Animation's, AnimationState's and GameObject's.
BindingTable GetAnimationClipBindings();
BindingTable GetAnimationComponentBindings();
BindingTable GetAvatarBindings();
BindingTable GetAnimatorBindings();
