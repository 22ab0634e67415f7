// The managed test runner's program for the animation classes: the player's and the
// animation module's bindings (the module's own connection, as the player makes it) over a time
// manager that moves 1/60 s a frame, with natives that step the animation manager and report
// what scripts cannot see.

#include <iterator>
#include <string>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/reflection.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Bindings/AnimationBindings.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"
#include "Runtime/Animation/Testing/ScriptedControllers.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/Testing/FrameClockedManagers.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Frames of the player: the time moves on by 1/60 s, then the animation manager's pass runs.
void AnimationNatives_RunFrames(int count)
{
    // A count of zero or less runs no frame.
    for (int i = 0; i < count; ++i)
    {
        // The clock has to move before the pass, so that the animation manager works with the new
        // frame's time; swapped, the first pass would still see the time of the frame before.
        GetTimeManager().Update();
        UpdateAnimationManager();
    }
}

// The internal calls the type declares that the runtime cannot resolve, as "Class::Member".
MonoArray* AnimationNatives_UnresolvedInternalCalls(MonoReflectionType* type)
{
    // Walks the methods of the type's own class. Methods inherited from a base class are not
    // visited, so a test has to ask for the base type separately.
    std::vector<std::string> missing;
    MonoClass* klass = mono_class_from_mono_type(mono_reflection_type_get_type(type));
    // Mono keeps its place in this pointer: it has to start as null, and the walk ends when
    // mono_class_get_methods returns null.
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        // The internal-call bit is among the implementation flags, which mono writes through the
        // second argument; the return value holds the ordinary method attributes and is not needed
        // here.
        uint32_t implementation = 0;
        mono_method_get_flags(method, &implementation);
        if ((implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) && !mono_lookup_internal_call(method))
            missing.push_back(std::string(mono_class_get_name(klass)) + "::" + mono_method_get_name(method));
    }
    return StringVectorToManagedArray(missing);
}

// The pointer is dereferenced at once, so a caller must pass a managed Animation whose native
// component still exists.
Animation& AnimationOf(MonoObject* animation) { return *ManagedObjectToNative<Animation>(animation); }

// Copies the layer numbers into a managed int array, so the script holds a snapshot that later
// changes to the component do not reach.
MonoArray* AnimationNatives_SyncedLayers(MonoObject* animation)
{
    const std::vector<int>& layers = AnimationOf(animation).GetSyncedLayers();
    MonoArray* result = NewManagedArray(mono_get_int32_class(), layers.size());
    for (size_t i = 0; i < layers.size(); ++i)
        GetManagedArrayStart<int>(result)[i] = layers[i];
    return result;
}

// Gives a reference to a state the component holds, to be read at once and not kept. The index is
// used as it comes: the test has to pass one from 0 up to the number of states less one.
const AnimationState& StateAt(MonoObject* animation, int index)
{
    Animation& component = AnimationOf(animation);
    // Building comes before GetStates, so the index counts in the list as it stands after any
    // pending build.
    component.BuildAnimationStates();
    return *component.GetStates()[index];
}

// Goes through StateAt, so asking for the cursor also builds the component's states.
int AnimationNatives_EventCursorState(MonoObject* animation, int index)
{
    return StateAt(animation, index).GetEventCursorState();
}

// The networking's view: enabled, weight and time of the first count states (count records).
MonoArray* AnimationNatives_GetNetworkStates(MonoObject* animation, int count)
{
    // A negative count makes an empty vector but is still handed to the provider as it is. The
    // records start as disabled with weight and time -1, so one the provider leaves alone shows up
    // in the script as 0, -1, -1.
    std::vector<NetworkAnimationState> records(count > 0 ? count : 0, NetworkAnimationState{false, -1.0f, -1.0f});
    GetAnimationStateNetworkProvider()->GetNetworkAnimationState(AnimationOf(animation), records.data(), count);
    // Three floats a record in one flat array: with count 2 the result has 6 elements, and the
    // second record fills 3 to 5.
    MonoArray* result = NewManagedArray(mono_get_single_class(), records.size() * 3);
    for (size_t i = 0; i < records.size(); ++i)
    {
        // The flag travels as 1 or 0 so that one float array can carry the whole record.
        GetManagedArrayStart<float>(result)[3 * i] = records[i].enabled ? 1.0f : 0.0f;
        GetManagedArrayStart<float>(result)[3 * i + 1] = records[i].weight;
        GetManagedArrayStart<float>(result)[3 * i + 2] = records[i].time;
    }
    return result;
}

int AnimationNatives_NetworkStateCount(MonoObject* animation)
{
    return GetAnimationStateNetworkProvider()->GetNetworkAnimationStateCount(AnimationOf(animation));
}

// Records of (enabled, weight, time) triples applied as a peer's would be.
void AnimationNatives_SetNetworkStates(MonoObject* animation, MonoArray* triples)
{
    // The division drops an unfinished triple at the end: 7 floats make 2 records, and the last
    // float is ignored.
    const size_t count = GetManagedArrayLength(triples) / 3;
    const float* values = GetManagedArrayStart<float>(triples);
    std::vector<NetworkAnimationState> records(count);
    // Any value other than 0 enables the state, the reverse of the 1 or 0 that GetNetworkStates
    // writes, so its result can be passed back unchanged.
    for (size_t i = 0; i < count; ++i)
        records[i] = {values[3 * i] != 0.0f, values[3 * i + 1], values[3 * i + 2]};
    GetAnimationStateNetworkProvider()->SetNetworkAnimationState(AnimationOf(animation), records.data(),
                                                                 static_cast<int>(count));
}

// Lists the names in the four binding tables of the module. The host's own natives in kHostNatives
// are not among them, so a test can compare the list with what the engine's scripts declare.
MonoArray* AnimationNatives_RegisteredNames()
{
    return BindingTableNames(
        {GetAnimationClipBindings(), GetAnimationComponentBindings(), GetAvatarBindings(), GetAnimatorBindings()});
}

// --- The animator's ---

// Frames of the player: the time moves on by 1/60 s, then the animators' two passes run.
void AnimatorNatives_RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Time moves once a frame, ahead of both passes, so the two passes of a frame share the
        // same time step.
        GetTimeManager().Update();
        // The first pass has to run before the second. An entry without a callback is skipped, and
        // the table is read anew each frame, so a callback registered between frames is picked up.
        for (int entry : {kAnimatorFrameFirstPass, kAnimatorFrameSecondPass})
            if (PlayerLoopCallback callback = GetPlayerLoopCallbacks()[entry])
                callback();
    }
}

// The clip has a single value that runs from 0 to 1 over its second, which makes the value at time
// t equal to t.
MonoObject* AnimatorNatives_NewAnimatorClip(MonoString* name)
{
    return NativeObjectToManaged(NewStraightAnimatorClip(ConvertManagedString(name).c_str(), {0}, {1}));
}

MonoObject* AnimatorNatives_NewAnimatorClipWithEvent(MonoString* name, float time, MonoString* function)
{
    // The event is complete before the clip is made, because the clip maker takes its events as an
    // argument and adds them ahead of the muscle clip. The 0 before the event list is the root
    // speed, written out only to reach that last parameter.
    AnimationEvent event;
    event.time = time;
    event.functionName = ConvertManagedString(function);
    return NativeObjectToManaged(NewStraightAnimatorClip(ConvertManagedString(name).c_str(), {0}, {1}, 0, {event}));
}

MonoObject* AnimatorNatives_NewMovesController(MonoArray* clips, bool baseLoops)
{
    AnimationClipVector references;
    // One reference is pushed for every array element, so a clip's index in the script's array is
    // its slot in the controller: 0 plays in "Idle", 1 in "Walk", 2 in "Wave" and 3 in "Deep".
    for (size_t i = 0; i < GetManagedArrayLength(clips); ++i)
        references.push_back(PPtr<AnimationClip>(
            ManagedObjectToNativeOrNull<AnimationClip>(GetManagedObjectArrayElement(clips, i))));
    return NativeObjectToManaged(NewMovesController(references, baseLoops));
}

// The layer's pending go-to-state request: "state time duration transitionTime", or "none".
MonoString* AnimatorNatives_GotoRequest(MonoObject* animator, int layer)
{
    // Reads the evaluation records directly: whether a request is pending is marked in the layer's
    // state machine memory, while its values sit in the input record. Both are indexed by the
    // layer, which has to exist in the controller.
    const kelvara::AnimatorRecords& records = ManagedObjectToNative<Animator>(animator)->GetEvaluationSet().records;
    // An animator without avatar memory has no state machine memory to look into, and the answer
    // is then "none", as it is for a layer with nothing pending.
    const kelvara::ControllerMemory* memory =
        records.avatarMemory ? records.avatarMemory->m_ControllerMemory.Get() : nullptr;
    if (!memory || !memory->m_StateMachineMemory.Get()[layer]->m_ActiveGotoState)
        return StdStringToManaged("none");
    const kelvara::GotoStateInfo& request = records.input->m_GotoStateInfos[layer];
    // The state's ID is printed as signed, the way a script's int hash reads: 0x80000000 comes out
    // as -2147483648. %g drops trailing zeros, so a duration of 0.5 reads "0.5" and a time of 1
    // reads "1".
    return StdStringToManaged(FormatString("%d %g %g %g", int32_t(request.stateID), request.normalizedTime,
                                           request.transitionDuration, request.transitionTime));
}

// (clamp, body, head, eyes) of the pose the IK step solves.
Vector4f AnimatorNatives_LookAtWeights(MonoObject* animator)
{
    return ManagedObjectToNative<Animator>(animator)->GetLookAtWeights();
}

// The unboxed sizes of the records the animator's bindings copy as bytes.
MonoArray* AnimatorNatives_RecordSizes()
{
    // The AnimationInfo class, already known to the scripting manager, leads to the image in which
    // the four names are looked up.
    MonoImage* image = mono_class_get_image(GetScriptingManager().GetCommonClasses().animationInfo);
    // The sizes come in the order of the names below, and the managed test has to read them in
    // that order.
    MonoArray* sizes = NewManagedArray(mono_get_int32_class(), 4);
    const char* const names[] = {"AnimatorStateInfo", "AnimatorTransitionInfo", "AnimationInfo",
                                 "MatchTargetWeightMask"};
    for (int i = 0; i < 4; ++i)
    {
        MonoClass* klass = mono_class_from_name(image, "OrvunEngine", names[i]);
        // mono_class_value_size leaves out the object header, so the number can be compared with
        // the native record's sizeof. A class that is not found gives -1, which no real size can
        // equal.
        GetManagedArrayStart<int>(sizes)[i] = klass ? mono_class_value_size(klass, nullptr) : -1;
    }
    return sizes;
}

// Mono finds an internal call by this text at run time, namespace, class and method, so an entry
// and its extern declaration in the managed tests have to be renamed together. Parameters and
// return type have to agree as well.
const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.AnimatorNatives::RunFrames", BindingFunction(AnimatorNatives_RunFrames)},
    {"OrvunEngineTests.AnimatorNatives::NewAnimatorClipWithEvent", BindingFunction(AnimatorNatives_NewAnimatorClipWithEvent)},
    {"OrvunEngineTests.AnimatorNatives::NewAnimatorClip", BindingFunction(AnimatorNatives_NewAnimatorClip)},
    {"OrvunEngineTests.AnimatorNatives::NewMovesController", BindingFunction(AnimatorNatives_NewMovesController)},
    {"OrvunEngineTests.AnimatorNatives::GotoRequest", BindingFunction(AnimatorNatives_GotoRequest)},
    {"OrvunEngineTests.AnimatorNatives::LookAtWeights", BindingFunction(AnimatorNatives_LookAtWeights)},
    {"OrvunEngineTests.AnimatorNatives::RecordSizes", BindingFunction(AnimatorNatives_RecordSizes)},
    {"OrvunEngineTests.AnimationNatives::RegisteredNames", BindingFunction(AnimationNatives_RegisteredNames)},
    {"OrvunEngineTests.AnimationNatives::NetworkStateCount", BindingFunction(AnimationNatives_NetworkStateCount)},
    {"OrvunEngineTests.AnimationNatives::SetNetworkStates", BindingFunction(AnimationNatives_SetNetworkStates)},
    {"OrvunEngineTests.AnimationNatives::RunFrames", BindingFunction(AnimationNatives_RunFrames)},
    {"OrvunEngineTests.AnimationNatives::UnresolvedInternalCalls",
     BindingFunction(AnimationNatives_UnresolvedInternalCalls)},
    {"OrvunEngineTests.AnimationNatives::SyncedLayers", BindingFunction(AnimationNatives_SyncedLayers)},
    {"OrvunEngineTests.AnimationNatives::EventCursorState", BindingFunction(AnimationNatives_EventCursorState)},
    {"OrvunEngineTests.AnimationNatives::GetNetworkStates", BindingFunction(AnimationNatives_GetNetworkStates)},
};

// Connects the player's bindings first, then the animation module's, and adds the host's own
// natives last.
void AddBindings()
{
    ConnectPlayer();
    ConnectAnimation();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
}

void StartManagers()
{
    StartFrameClockedManagers();
}
}  // namespace

// Only hands three callbacks to the runner, which calls them when its start-up reaches that point;
// nothing of the engine is set up here. The runner's result becomes the exit code of the process.
int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    return RunManagedTests(argc, argv, host);
}
