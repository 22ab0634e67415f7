/*
 * Builds the small controllers, clips and binding sets that the tests inspect. A test gets clips
 * from Clip and a constant from Controller and passes both to Build, which keeps the result in
 * m_Set; Slot and ValueIDs read that member, so they are valid only after Build and until the set
 * is destroyed. Separately, NewUser creates a ControllerUser and links it into a controller's user
 * list, and the handler registered for its class notes the message it hears.
 */
#include "ControllerFixture.h"

#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"

using namespace kelvara;

namespace
{
template <const char* kName>
void Record(Object* receiver, int, MessageData&)
{
    // The cast holds because this handler is registered only under ControllerUser's class ID.
    ControllerUser& user = *static_cast<ControllerUser*>(receiver);
    if (user.m_OnMessage)
        user.m_OnMessage();
    user.m_Messages.push_back(kName);
}

// A string literal cannot be a template argument, so the name needs an array of its own.
constexpr char kModifyController[] = "OnDidModifyAnimatorController";
}  // namespace

GenericBinding TransformBinding(uint32_t path, uint32_t attribute)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = ClassID::Transform;
    return binding;
}

// A position takes three consecutive curves of a clip and a rotation four, which is how the tests
// arrive at their curve numbers.
GenericBinding Position(uint32_t path)
{
    return TransformBinding(path, 1);
}

GenericBinding Rotation(uint32_t path)
{
    return TransformBinding(path, 2);
}

GenericBinding Property(uint16_t classID, uint32_t attribute, uint32_t path, uint8_t customType)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = classID;
    binding.customType = customType;
    return binding;
}

void ControllerUser::RegisterClass()
{
    RegisterObjectClass<ControllerUser, NamedObject>(GetTypeString());
}

void ControllerUser::RegisterHandlers()
{
    RegisterMessageCallback(kClassID, kOnDidModifyAnimatorControllerMessage, &Record<kModifyController>,
                            kMessageNoParameter);
}

void ControllerTest::RegisterTestClasses()
{
    ClassRegistry::RegisterClassCallbacks(ControllerUser::kClassID, &ControllerUser::RegisterClass,
                                          &ControllerUser::RegisterHandlers, nullptr, nullptr);
}

void ControllerTest::TearDown()
{
    DestroyControllerBindingSet(m_Set, m_SetAllocator);
    AnimationClipTest::TearDown();
}

ControllerConstant* ControllerTest::Controller(uint32_t states, uint32_t motionSets, memory::Allocator* allocator)
{
    memory::Allocator& target = allocator ? *allocator : m_Constants;
    StateMachineDescription machine;
    machine.motionSetCount = motionSets;
    for (uint32_t s = 0; s < states; ++s)
    {
        StateDescription state;
        state.nameID = 100 + s;
        // Leaf numbers are 10 * s + m, so state 2 in motion set 1 gets 21. They stay distinct up
        // to ten motion sets.
        for (uint32_t m = 0; m < motionSets; ++m)
            state.trees.push_back(BuildBlendTree({LeafNode(10 * s + m)}, {}, target));
        machine.states.push_back(state);
    }
    return BuildController({BuildStateMachine(machine, target)}, BuildParameters({{kSpeed, FloatValue}}, target),
                           target);
}

AnimationClip* ControllerTest::Clip(const std::vector<GenericBinding>& bindings, uint32_t animated,
                                    const std::vector<float>& constants, const char* name)
{
    AnimationClip* clip = NewClip();
    clip->SetName(name);
    clip->SetAnimationType(2);
    clip->SetMuscleClip([&](memory::Allocator& allocator) {
        ClipMuscleConstant* muscle = CreateClipMuscleConstant(allocator);
        ClipParts parts;
        parts.frameCount = 1;
        parts.denseCurveCount = animated;
        parts.sampleRate = 30;
        // With one frame there is one sample per curve, so the sample count equals the curve
        // count; a second frame would need twice as many.
        parts.samples.assign(animated, 0.5f);
        parts.constants = constants;
        muscle->m_Clip.Set(BuildClip(parts, allocator));
        return muscle;
    });
    // Bindings are not checked against the curves here, so a test can list more than the clip
    // holds.
    for (const GenericBinding& binding : bindings)
        clip->GetBindingConstant().genericBindings.push_back(binding);
    return clip;
}

// A second Build replaces m_Set without destroying the old set, so a test that builds again
// destroys that one first.
const ControllerBindingSet& ControllerTest::Build(const ControllerConstant* constant, const AnimationClipVector& clips)
{
    m_Set = CreateControllerBindingSet(constant, clips, m_SetAllocator);
    EXPECT_NE(nullptr, m_Set);
    return *m_Set;
}

const AnimationSet::Clip& ControllerTest::Slot(uint32_t layer, uint32_t slot) const
{
    return m_Set->m_AnimationSet->m_ClipConstant[layer][slot];
}

std::vector<uint32_t> ControllerTest::ValueIDs(uint32_t type) const
{
    std::vector<uint32_t> ids;
    const ValueArrayConstant& values = *m_Set->m_AnimationSet->m_ValuesConstant;
    // Array order is kept, so a position in the result is also the value's index among those of
    // its type.
    for (uint32_t v = 0; v < values.m_ValueArray.count; ++v)
        if (values.m_ValueArray.data.Get()[v].m_Type == type)
            ids.push_back(values.m_ValueArray.data.Get()[v].m_ID);
    return ids;
}

ControllerUser* ControllerTest::NewUser(RuntimeAnimatorController& controller)
{
    ControllerUser* user = static_cast<ControllerUser*>(
        CreateObjectFromClassId(ControllerUser::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    controller.AddUser(user->m_Users);
    return user;
}
