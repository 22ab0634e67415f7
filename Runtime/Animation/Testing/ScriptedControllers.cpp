/*
 * Builds animator clips and a three-layer controller in memory, so that tests need no asset files.
 * The constants are laid out by the evaluation code's own builders inside callbacks, which receive
 * the allocator from the clip or the controller being filled. States refer to clips by slot
 * number, and layers, states and parameters are identified by the CRC32 of their names, so the
 * order of the lists and the spelling of the names have to stay in step.
 */
#include "Runtime/Animation/Testing/ScriptedControllers.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Objects/ClassRegistry.h"

using namespace kelvara;

AnimationClip* NewStraightAnimatorClip(const char* name, const std::vector<float>& start,
                                       const std::vector<float>& stop, float rootSpeed,
                                       const std::vector<AnimationEvent>& events)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName(name);
    clip->SetAnimationType(2);
    // Has to stay ahead of SetMuscleClip, or the loop would throw away the muscle clip just built.
    for (const AnimationEvent& event : events)
        clip->AddEvent(event);
    clip->SetMuscleClip(
        [&](memory::Allocator& allocator) { return BuildStraightMuscleClip(start, stop, rootSpeed, allocator); });
    return clip;
}

namespace
{
// The state's blend tree is a lone leaf, so the state plays exactly one clip. The clip argument is
// a slot in the controller's clip list, not an object.
StateDescription OneClipState(const char* name, uint32_t clip, memory::Allocator& allocator)
{
    StateDescription state;
    state.nameID = CRC32(name);
    state.trees.push_back(BuildBlendTree({LeafNode(clip)}, {}, allocator));
    return state;
}
}  // namespace

AnimatorController* NewMovesController(const AnimationClipVector& clips, bool baseLoops)
{
    AnimatorController* controller = static_cast<AnimatorController*>(
        CreateObjectFromClassId(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    // This order is also the order of the state machines given to BuildController, and the layer
    // loop further down relies on it when it takes layers[l] as the name of layer l.
    const char* const layers[] = {"Base", "Upper", "Lower"};
    // Leads from a hash back to its text. Only the layer names are entered; state and parameter
    // names are not.
    std::map<uint32_t, std::string> names;
    for (const char* layer : layers)
        names[CRC32(layer)] = layer;
    controller->SetController(
        [&](memory::Allocator& allocator) {
            StateMachineDescription base, upper, lower;
            StateDescription idle = OneClipState("Idle", 0, allocator);
            TransitionDescription go;
            // An index into base.states, where "Walk" is second; a state put in front of it would
            // change where "Go" leads.
            go.destination = 1;
            go.duration = 0.5f;
            go.conditions.push_back({ConditionIf, CRC32("Go"), 0, 0});
            // The transition has to be in place before base.states is filled, because the list
            // takes a copy of idle.
            idle.transitions.push_back(go);
            base.states = {idle, OneClipState("Walk", 1, allocator)};
            upper.states = {OneClipState("Wave", 2, allocator)};
            lower.states = {OneClipState("Deep", 3, allocator)};
            ControllerConstant* constant = BuildController(
                {BuildStateMachine(base, allocator), BuildStateMachine(upper, allocator),
                 BuildStateMachine(lower, allocator)},
                BuildParameters({{CRC32("Blend"), FloatValue},
                                 {CRC32("Count"), IntValue},
                                 {CRC32("Go"), BoolValue},
                                 {CRC32("Jump"), TriggerValue}},
                                allocator),
                allocator);
            StateMachineConstant& machine = *constant->m_StateMachineArray.data.Get()[0].Get();
            // One path for each state of the base layer, in the order of base.states. The loop
            // runs to the machine's state count, so another base state needs another path here.
            const char* const paths[] = {"Base.Idle", "Base.Walk"};
            for (uint32_t s = 0; s < machine.m_StateConstantArray.count; ++s)
            {
                StateConstant& state = *machine.m_StateConstantArray.data.Get()[s].Get();
                state.m_PathID = CRC32(paths[s]);
                state.m_Loop = baseLoops;
            }
            for (uint32_t l = 0; l < constant->m_LayerArray.count; ++l)
            {
                LayerConstant& layer = *constant->m_LayerArray.data.Get()[l].Get();
                // Full weight on the upper layers too, so that their clips show in the result
                // without a script raising the weight first.
                layer.m_DefaultWeight = 1;
                layer.m_Binding = CRC32(layers[l]);
            }
            return constant;
        },
        names, clips);
    return controller;
}
