/*
 * Builds scenes with animators for tests and drives the animator passes of the player loop by
 * hand. SetUp installs a time manager with a fixed step, tests then assemble clips into a
 * controller and attach it with AddAnimator, and Frame or FixedStep runs the registered callbacks.
 * Messages sent during those passes land in an AnimatorProbe, which counts or stores them and can
 * call back into the test. The time manager is shared through the game manager slot, so it has to
 * be in place before a pass runs and is taken out again in TearDown.
 */
#include "AnimatorFixture.h"

#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/KelvaraAnimation.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Animation/Testing/ScriptedControllers.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"

using namespace kelvara;

namespace
{
void RunEntry(int entry)
{
    // An entry without a callback is skipped, so running a pass that nothing has registered does
    // nothing.
    if (PlayerLoopCallback callback = GetPlayerLoopCallbacks()[entry])
        callback();
}
}  // namespace

uint32_t PathHash(const char* path)
{
    return CRC32(path);
}

void AnimatorProbe::RegisterClass()
{
    RegisterObjectClass<AnimatorProbe, Orvun::Component>(GetTypeString());
}

void AnimatorProbe::RegisterHandlers()
{
    RegisterMessageCallback(
        kClassID, kOnAnimatorMoveMessage,
        [](Object* receiver, int, MessageData&) {
            AnimatorProbe& probe = *static_cast<AnimatorProbe*>(receiver);
            // The count goes up before the hook runs, so a hook that reads it sees the current
            // message included. The hook is tested first because calling an empty std::function
            // throws.
            ++probe.m_Moves;
            if (probe.m_OnMove)
                probe.m_OnMove();
        },
        kMessageNoParameter);
    RegisterMessageCallback(
        kClassID, kOnAnimatorIKMessage,
        [](Object* receiver, int, MessageData& data) {
            AnimatorProbe& probe = *static_cast<AnimatorProbe*>(receiver);
            probe.m_IKLayers.push_back(data.GetInt());
            if (probe.m_OnIK)
                probe.m_OnIK(data.GetInt());
        },
        kMessageIntParameter);
    RegisterMessageCallback(
        kClassID, kOnAnimatorMoveBuiltinMessage,
        [](Object* receiver, int, MessageData& data) {
            AnimatorProbe& probe = *static_cast<AnimatorProbe*>(receiver);
            // The data is taken by reference so that the applied mark below reaches the sender.
            // The copy is stored before the mark is set, so m_Builtins holds the motion as it
            // arrived.
            RootMotionData& motion = *data.GetObject<RootMotionData>();
            probe.m_Builtins.push_back(motion);
            if (probe.m_TakesBuiltin)
                motion.applied = 1;
        },
        kMessageAnimatorMoveParameter);
}

template <class TransferFunction>
void FieldHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_A);
    TRANSFER(m_B);
}
IMPLEMENT_OBJECT_SERIALIZE(FieldHolder)

void FieldHolder::RegisterClass()
{
    RegisterObjectClass<FieldHolder, Orvun::Component>("FieldHolder");
}

void AnimatorTest::RegisterExtraClasses()
{
    AvatarBuilderTest::RegisterExtraClasses();
    // The frame clock of the passes.
    static const ListedClass kTimeClasses[] = {ListClass<TimeManager>()};
    AnnounceClassList(kTimeClasses);
    // The probe passes a second callback to register its message handlers; FieldHolder handles no
    // messages and passes null there.
    ClassRegistry::RegisterClassCallbacks(AnimatorProbe::kClassID, &AnimatorProbe::RegisterClass,
                                          &AnimatorProbe::RegisterHandlers, nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(FieldHolder::kClassID, &FieldHolder::RegisterClass, nullptr, nullptr,
                                          nullptr);
}

void AnimatorTest::SetUp()
{
    AvatarBuilderTest::SetUp();
    m_Time = static_cast<TimeManager*>(CreateGameManagerFromCode(TimeManager::kClassID));
    ASSERT_NE(nullptr, m_Time);
    SetGameManager(kTimeManagerSlot, m_Time);
    // Ten captured frames a second make each Update advance by 1 / 10 = 0.1 s whatever the real
    // time is. This is set before the updates below so that they already use the fixed step.
    m_Time->SetCaptureFramerate(10);
    m_Time->SetFixedDeltaTime(0.05f);
    m_Time->Update();
    m_Time->Update();
}

void AnimatorTest::TearDown()
{
    // The slot is emptied before the manager is destroyed, so that no lookup through it can return
    // a dangling pointer.
    SetGameManager(kTimeManagerSlot, nullptr);
    DestroyObjectLocked(m_Time);
    AvatarBuilderTest::TearDown();
    CleanupKelvaraAnimation();
    CleanupAnimatorManager();
}

AnimationClip* AnimatorTest::Clip(const ClipMotion& motion, const char* name)
{
    // The start and stop values go in separately from the bindings, so a clip may carry more
    // values than bindings, or values with no bindings at all.
    AnimationClip* clip = NewStraightAnimatorClip(name, motion.start, motion.stop, motion.rootSpeed);
    for (const GenericBinding& binding : motion.bindings)
        clip->GetBindingConstant().genericBindings.push_back(binding);
    return clip;
}

AnimatorController* AnimatorTest::Controller(const std::vector<AnimationClip*>& clips,
                                             const std::vector<uint32_t>& ikLayers)
{
    AnimatorController* controller = static_cast<AnimatorController*>(
        CreateObjectFromClassId(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    AnimationClipVector references;
    for (AnimationClip* clip : clips)
        references.push_back(PPtr<AnimationClip>(clip));
    const size_t layers = clips.size();
    // The builder captures locals by reference, so it must run before this method returns. All the
    // constants it makes come from the allocator it is handed.
    controller->SetController(
        [&](memory::Allocator& allocator) {
            std::vector<StateMachineConstant*> machines;
            for (size_t l = 0; l < layers; ++l)
            {
                StateMachineDescription machine;
                StateDescription state;
                // Two clips give states 100 and 101 on layers 0 and 1, with leaf values 0 and 10.
                state.nameID = 100 + uint32_t(l);
                state.trees.push_back(BuildBlendTree({LeafNode(10 * uint32_t(l))}, {}, allocator));
                machine.states.push_back(state);
                machines.push_back(BuildStateMachine(machine, allocator));
            }
            ControllerConstant* constant =
                BuildController(machines, BuildParameters({{kSpeed, FloatValue}}, allocator), allocator);
            for (uint32_t l = 0; l < constant->m_LayerArray.count; ++l)
            {
                LayerConstant& layer = *constant->m_LayerArray.data.Get()[l].Get();
                // A listed index beyond the last layer matches nothing and is ignored.
                layer.m_IKPass = std::find(ikLayers.begin(), ikLayers.end(), l) != ikLayers.end();
                // Every layer but the first lays its values over the others in full.
                layer.m_DefaultWeight = 1;
            }
            return constant;
        },
        {}, references);
    return controller;
}

Animator* AnimatorTest::AddAnimator(Orvun::GameObject& gameObject, AnimatorController* controller, Avatar* avatar)
{
    // Either pointer may be null. A null controller gives the tests an animator that stays
    // uninitialized.
    Animator* animator = static_cast<Animator*>(AddComponentOfClass(gameObject, Animator::kClassID));
    animator->SetAvatar(avatar);
    animator->SetRuntimeAnimatorController(controller);
    return animator;
}

Avatar* AnimatorTest::GenericAvatar(Orvun::GameObject& root, const char* rootMotionBone)
{
    Avatar* avatar = NewAvatar("Generic");
    HumanDescription description;
    description.rootMotionBoneName = rootMotionBone;
    std::string message;
    AvatarBuilder::BuildAvatar(message, *avatar, root, description, AvatarBuilder::kGeneric, 0);
    // A failed build comes back as text in the message. EXPECT is used since the fatal ASSERT
    // forms cannot appear in a function that returns a value.
    EXPECT_EQ("", message);
    return avatar;
}

void AnimatorTest::Frame()
{
    // The clock moves first, so both passes see the step of this frame and not of the last one.
    m_Time->Update();
    RunEntry(kAnimatorFrameFirstPass);
    RunEntry(kAnimatorFrameSecondPass);
}

void AnimatorTest::FixedStep()
{
    // Frame's clock is left alone here, so fixed steps can be run between frames without adding
    // 0.1 s.
    RunEntry(kAnimatorFixedFirstPass);
    RunEntry(kAnimatorFixedSecondPass);
}

AnimatorProbe* AnimatorTest::Probe(Orvun::GameObject& gameObject, uint32_t mask)
{
    AnimatorProbe* probe = static_cast<AnimatorProbe*>(AddComponentOfClass(gameObject, AnimatorProbe::kClassID));
    probe->m_Mask = mask;
    // The component was added while its mask was still 0, so the object has to collect the masks
    // again before messages reach the probe.
    gameObject.RefreshSupportedMessages();
    return probe;
}
