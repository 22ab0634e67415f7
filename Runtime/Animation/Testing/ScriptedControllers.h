#pragma once
// Animator clips and controllers made in code for the tests of the animator's script side, native
// and managed alike: a clip running its values straight from 0 s to 1 s, and "Moves", three
// layers of named states with a parameter of each kind.

#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator/ControllerBindingSet.h"

class AnimationClip;
class AnimatorController;

// Values from start to stop over 1 s; a root speed other than 0 moves the root along x. The events
// are added before the muscle clip is laid out (adding one later drops it).
AnimationClip* NewStraightAnimatorClip(const char* name, const std::vector<float>& start,
                                       const std::vector<float>& stop, float rootSpeed = 0,
                                       const std::vector<AnimationEvent>& events = {});

// Layer "Base": "Idle" (slot 0, path "Base.Idle"), which bool "Go" leads over 0.5 to "Walk"
// (slot 1, "Base.Walk"); layer "Upper": "Wave" (slot 2); layer "Lower": "Deep" (slot 3).
// Parameters "Blend" (float), "Count" (int), "Go" (bool), "Jump" (trigger). Every layer weighs 1.
// The base layer's states loop when asked to.
AnimatorController* NewMovesController(const AnimationClipVector& clips, bool baseLoops = true);
