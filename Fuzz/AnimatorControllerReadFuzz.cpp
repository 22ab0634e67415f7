// Feeds bytes to the stored-form readers of the animator controller and the override controller,
// loads what they accept and builds its binding set over fixture clips (a streamed, dense and
// constant muscle clip with transform, float, parameter and object-reference bindings, a clip
// without muscle clip, a deleted clip); an override controller over the read controller, or the read
// override controller itself, is edited and builds its set again; whatever was read writes and reads
// back. Two animators over a generic avatar with root motion, one keeping its hierarchy and one
// optimized, then play whatever was read for 10 frames of both passes. Whatever the bytes, a read
// must give a controller that is safe to load, bind and play (an error at worst). Half the inputs damage a valid stored controller or override controller, so the run
// reaches the blob, the table of strings and the clip lists without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target AnimatorControllerReadFuzz
//   mkdir -p build/fuzz/corpus-animator-controller
//   build/fuzz/Fuzz/AnimatorControllerReadFuzz build/fuzz/corpus-animator-controller -max_total_time=600

#include <cstdint>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/AvatarBuilder.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorOverrideController.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"

namespace
{
using namespace kelvara;

std::vector<UInt8> s_Valid[2];  // controller, override controller
AnimatorController* s_Base = nullptr;
AnimationClipVector s_Clips;
Animator* s_Animators[2] = {};

template <class T>
T* New(const char* name)
{
    T* object = static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->SetName(name);
    return object;
}

GenericBinding Binding(uint16_t classID, uint32_t path, uint32_t attribute, uint8_t customType = 0)
{
    GenericBinding binding;
    binding.classID = classID;
    binding.path = path;
    binding.attribute = attribute;
    binding.customType = customType;
    return binding;
}

AnimationClip* FixtureClip(const char* name, const std::vector<GenericBinding>& bindings, uint32_t animated,
                           const std::vector<float>& constants)
{
    AnimationClip* clip = New<AnimationClip>(name);
    clip->SetAnimationType(2);
    clip->SetMuscleClip([&](memory::Allocator& allocator) {
        ClipMuscleConstant* muscle = CreateClipMuscleConstant(allocator);
        ClipParts parts;
        AnimationCurve curve;
        curve.AddKey(Keyframe(0, 0));
        curve.AddKey(Keyframe(1, 1));
        parts.streamedWords = EncodeStreamedCurves({curve});
        parts.streamedCurveCount = 1;
        parts.frameCount = 2;
        parts.denseCurveCount = animated - 1;
        parts.sampleRate = 30;
        parts.samples.assign(2 * (animated - 1), 0.25f);
        parts.constants = constants;
        muscle->m_Clip.Set(BuildClip(parts, allocator));
        return muscle;
    });
    for (const GenericBinding& binding : bindings)
        clip->GetBindingConstant().genericBindings.push_back(binding);
    return clip;
}

// Two layers over one machine of three states (a clip, a 1D tree of two clips, a clip), the second
// layer masked to one path.
ControllerConstant* ValidConstant(memory::Allocator& allocator)
{
    const uint32_t speed = 0x5EED;
    StateMachineDescription machine;
    machine.motionSetCount = 2;
    for (uint32_t s = 0; s < 3; ++s)
    {
        StateDescription state;
        state.nameID = 100 + s;
        for (uint32_t m = 0; m < 2; ++m)
        {
            if (s == 1)
            {
                BlendNodeDescription root;
                root.eventID = speed;
                root.children = {1, 2};
                root.thresholds = {0, 1};
                state.trees.push_back(BuildBlendTree({root, LeafNode(1), LeafNode(2)}, {speed}, allocator));
            }
            else
                state.trees.push_back(BuildBlendTree({LeafNode(10 * s + m)}, {}, allocator));
        }
        state.transitions.push_back({(s + 1) % 3, {{ConditionGreater, speed, 0.5f, 0}}, 0.25f, 0, false});
        machine.states.push_back(state);
    }
    ControllerConstant* constant = BuildController({BuildStateMachine(machine, allocator)},
                                                   BuildParameters({{speed, FloatValue}}, allocator), allocator);
    SkeletonMask* mask = memory::NewRecord<SkeletonMask>(allocator);
    SkeletonMaskElement* elements = memory::NewRecordArray<SkeletonMaskElement>(2, allocator);
    elements[0] = {7, 1.0f};
    elements[1] = {9, 0.0f};
    mask->m_Data.count = 2;
    mask->m_Data.data.Set(elements);
    constant->m_LayerArray.data.Get()[1]->m_SkeletonMask.Set(mask);
    return constant;
}

void MakeFixtures()
{
    GenericBinding sprite = Binding(ClassID::SpriteRenderer, 7, 77, 23);
    sprite.isPPtrCurve = 1;
    AnimationClip* walk = FixtureClip("Walk", {Binding(ClassID::Transform, 7, 1), Binding(ClassID::Transform, 9, 2),
                                               Binding(ClassID::Animator, 0, 0x5EED), sprite},
                                      9, {0, 1, 0});
    walk->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(walk));
    AnimationClip* run = FixtureClip("Run", {Binding(ClassID::Animator, 0, 5, 8), Binding(ClassID::Light, 0, 3),
                                             Binding(ClassID::Transform, 7, 1)},
                                     2, {0, 2, 0});
    AnimationClip* plain = New<AnimationClip>("Plain");
    AnimationClip* gone = FixtureClip("Gone", {Binding(ClassID::Transform, 9, 3)}, 3, {});
    s_Clips = {walk, run, plain, gone, walk, run, walk};
    s_Base = New<AnimatorController>("Base");
    s_Base->SetController(&ValidConstant, {{100, "Idle"}, {101, "Move"}, {102, "Rest"}}, s_Clips);
    DestroyObjectLocked(gone);

    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*s_Base, bytes, 0);
    s_Valid[0].assign(bytes.begin(), bytes.end());
    AnimatorOverrideController* over = New<AnimatorOverrideController>("Over");
    over->SetController(s_Base);
    over->SetClipByName("Walk", run);
    over->SetClipByName("Run", nullptr);
    bytes.clear();
    WriteObjectToMemory(*over, bytes, 0);
    s_Valid[1].assign(bytes.begin(), bytes.end());
    DestroyObjectLocked(over);
}

// Edits an override controller as scripts do and builds its set after each.
void Exercise(AnimatorOverrideController& over)
{
    over.GetBindingSet();
    over.SetClipByName("Run", s_Clips[0]);
    over.GetClipByName("Walk", true);
    over.GetClipByName("Run", false);
    over.GetBindingSet();
    over.SetController(nullptr);
    over.GetBindingSet();
    over.SetController(s_Base);
    over.GetBindingSet();
    over.StringFromID(101);
}

// A dancer with hips, whose avatar takes root motion from them.
void MakeDancers()
{
    for (int i = 0; i < 2; ++i)
    {
        Orvun::GameObject* dancer = Orvun::CreateGameObject("Dancer", "Transform", "Animator", nullptr);
        Orvun::GameObject* hips = Orvun::CreateGameObject("Hips", "Transform", nullptr);
        hips->GetTransform()->SetParent(dancer->GetTransform());
        Avatar* avatar = New<Avatar>("Rig");
        HumanDescription description;
        description.rootMotionBoneName = "Hips";
        std::string message;
        AvatarBuilder::BuildAvatar(message, *avatar, *dancer, description, AvatarBuilder::kGeneric, 0);
        Animator* animator = dancer->QueryComponent<Animator>();
        animator->SetHasTransformHierarchy(i == 0);
        animator->SetAvatar(avatar);
        s_Animators[i] = animator;
    }
}

void Play(RuntimeAnimatorController& controller)
{
    for (Animator* animator : s_Animators)
    {
        animator->SetRuntimeAnimatorController(&controller);
        for (int frame = 0; frame < 10; ++frame)
            GetAnimatorManager()->UpdateAnimators(&animator, 1, 1.0f / 30, true, true);
        animator->SetRuntimeAnimatorController(nullptr);
    }
}

void WriteAndReadBack(Object& object)
{
    dynamic_array<UInt8> again(kMemSerialization);
    WriteObjectToMemory(object, again, 0);
    Object* copy = CreateObjectFromClassId(object.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    ReadObjectFromMemory(*copy, again, 0);
    copy->CheckConsistency();
    copy->OnLoaded(0);
    DestroyObjectLocked(copy);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    ConnectAnimation();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    MakeFixtures();
    MakeDancers();
    return 0;
}

// data[0]: bit 0 damages a valid stored object (else the bytes are read as they are), bit 1 picks
// the override controller; data[1] and data[2] the first damaged byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const bool asOverride = data[0] & 2;
    const std::vector<UInt8> input = (data[0] & 1) ? XorInto(s_Valid[asOverride], size_t(data[1]) << 8 | data[2],
                                                             data + 3, size - 3)
                                                   : std::vector<UInt8>(data + 3, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    if (asOverride)
    {
        AnimatorOverrideController* over = New<AnimatorOverrideController>("Read");
        ReadObjectFromMemory(*over, bytes, 0);
        over->CheckConsistency();
        over->OnLoaded(0);
        over->GetAnimationClips();
        over->GetOriginalClips();
        Exercise(*over);
        Play(*over);
        WriteAndReadBack(*over);
        DestroyObjectLocked(over);
        return 0;
    }
    AnimatorController* controller = New<AnimatorController>("Read");
    ReadObjectFromMemory(*controller, bytes, 0);
    controller->CheckConsistency();
    controller->OnLoaded(0);
    controller->GetBindingSet();
    Play(*controller);
    AnimatorOverrideController* over = New<AnimatorOverrideController>("Over");
    over->SetController(controller);
    Exercise(*over);
    WriteAndReadBack(*controller);
    DestroyObjectLocked(over);
    DestroyObjectLocked(controller);
    return 0;
}
