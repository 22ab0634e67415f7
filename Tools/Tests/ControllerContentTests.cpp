// Controllers written by the file writer: orvun-dump shows the stored controller and override
// controller, and the player's loader links the override controller to its base and its pairs. A
// described controller is laid out with its names, clip slots, defaults, masks and synchronized
// layers; its faults name their JSON paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorOverrideController.h"
#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseMask.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Tools/Dump/SerializedFileDump.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

// The description pins the path ids, so the test can ask for objects by number: 2 and 3 are the
// clips, 4 the base controller and 5 the override. The dump and the loads find all of them in
// sharedassets0.assets.
TEST_F(ContentTest, AnOverrideControllerIsWrittenDumpedAndLoadedOverItsBase)
{
    json description = MinimalDescription();
    // A "ref" gives the "id" of another asset in this list, not its path id. The override's one
    // pair replaces "walk" with "run", and "walk" is also the only clip the base lists.
    description["levels"][0]["assets"] = json::array(
        {json{{"class", "AnimationClip"}, {"id", "walk"}, {"pathID", 2}, {"fields", {{"m_Name", "Walk"}}}},
         json{{"class", "AnimationClip"}, {"id", "run"}, {"pathID", 3}, {"fields", {{"m_Name", "Run"}}}},
         json{{"class", "AnimatorController"}, {"id", "base"}, {"pathID", 4},
              {"fields", {{"m_Name", "Base"}, {"m_AnimationClips", json::array({{{"ref", "walk"}}})}}}},
         json{{"class", "AnimatorOverrideController"}, {"id", "over"}, {"pathID", 5},
              {"fields",
               {{"m_Name", "Over"},
                {"m_Controller", {{"ref", "base"}}},
                {"m_Clips", json::array({{{"m_OriginalClip", {{"ref", "walk"}}}, {"m_OverrideClip", {{"ref", "run"}}}}})}}}}});
    // The capture lives to the end of the test, so the check for an empty log below covers the
    // build, the dump and the first load together.
    LogCapture log;
    ASSERT_TRUE(Build(description)) << log.AllText();
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
    // The searched text runs across the line break, so it matches only a name that stands directly
    // under the header of its own object.
    EXPECT_NE(std::string::npos, text.find(": AnimatorController\n  m_Name (string) = \"Base\"\n")) << text;
    EXPECT_NE(std::string::npos, text.find("m_Controller (ControllerConstant)")) << text;
    EXPECT_NE(std::string::npos, text.find(": AnimatorOverrideController\n  m_Name (string) = \"Over\"\n")) << text;
    EXPECT_NE(std::string::npos, text.find("m_OverrideClip (PPtr<AnimationClip>)")) << text;
    // The objects in memory are dropped first, so that the checks below see what is read back from
    // the written file.
    UnloadAllObjects();
    AnimatorOverrideController* over = CheckedObjectCast<AnimatorOverrideController>(Load("sharedassets0.assets", 5));
    ASSERT_NE(nullptr, over);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    AnimatorController* base = CheckedObjectCast<AnimatorController>(Load("sharedassets0.assets", 4));
    ASSERT_NE(nullptr, base);
    // Comparing pointers shows that the link leads to the very object that path id 4 gives, not to
    // another controller of the same name.
    EXPECT_EQ(base, over->GetController());
    ASSERT_EQ(1u, over->GetAnimationClips().size());
    // The two lists are read at the same index: GetAnimationClips gives the replacement of a pair
    // and GetOriginalClips the clip it stands in for.
    EXPECT_EQ(std::string("Run"), over->GetAnimationClips()[0]->GetName());
    EXPECT_EQ(std::string("Walk"), over->GetOriginalClips()[0]->GetName());
}

TEST_F(ContentTest, AnAnimatorIsWrittenWithItsSixFieldsAndLoadsThemBack)
{
    json description = MinimalDescription();
    // A name is all this controller needs, as the test follows only the reference from the
    // animator to it.
    description["levels"][0]["assets"] = json::array(
        {json{{"class", "AnimatorController"}, {"id", "moves"}, {"pathID", 4}, {"fields", {{"m_Name", "Moves"}}}}});
    // The component gives five of its six fields. m_Avatar is left out on purpose: the dump must
    // still show it, and it must load as null.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Dancer", "components": [
            {"class": "Animator", "pathID": 40,
             "fields": {"m_Controller": {"ref": "moves"}, "m_CullingMode": 1, "m_ApplyRootMotion": false,
                        "m_AnimatePhysics": true, "m_HasTransformHierarchy": false}}]}
    ])");
    LogCapture log;
    ASSERT_TRUE(Build(description)) << log.AllText();
    std::string text;
    ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("mainData"), text));
    EXPECT_NE(std::string::npos, text.find("m_Avatar (PPtr<Avatar>)")) << text;
    EXPECT_NE(std::string::npos, text.find("m_HasTransformHierarchy (bool) = false")) << text;
    UnloadAllObjects();
    Animator* animator = CheckedObjectCast<Animator>(Load("mainData", 40));
    ASSERT_NE(nullptr, animator);
    EXPECT_EQ(nullptr, animator->GetAvatar());
    ASSERT_NE(nullptr, animator->GetRuntimeAnimatorController());
    EXPECT_STREQ("Moves", animator->GetRuntimeAnimatorController()->GetName());
    EXPECT_EQ(1, animator->GetCullingMode());
    // The true m_AnimatePhysics lies between two false flags, so reading it in the place of either
    // neighbour would fail a check here.
    EXPECT_FALSE(animator->GetApplyRootMotion());
    EXPECT_TRUE(animator->GetAnimatePhysics());
    EXPECT_FALSE(animator->GetHasTransformHierarchy());
}

namespace
{
// A clip with one linear curve that moves "Arm" along x from 0 to reach within a second: a reach
// of 3 ends at (3, 0, 0). The clips made here all drive the same property of the same path, so
// together they bind a single position value, which the synchronized layer's test counts on.
json GenericClip(const char* id, int pathID, const char* name, float reach)
{
    json clip = json::parse(R"({"animationType": "generic", "curves": [
        {"path": "Arm", "class": "Transform", "property": "localPosition", "tangents": "linear",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}]})");
    // Index 1 is the key at time 1 and index 0 its x. The first key stays at the origin.
    clip["curves"][0]["keys"][1]["value"][0] = reach;
    return json{{"class", "AnimationClip"}, {"id", id}, {"pathID", pathID}, {"fields", {{"m_Name", name}}}, {"clip", clip}};
}

// "Idle" goes at exit time to "Walk", a 1D tree of "WalkSlow" and "WalkFast" by "Speed".
json Moves()
{
    // The order in this text matters, since tests reach into it by index. Idle is state 0 and Walk
    // state 1. Clip slots follow the states and then the children of a tree, which gives idle slot
    // 0, slow slot 1 and fast slot 2. The fault table also points at layers, states, transitions,
    // conditions and children by position.
    return json::parse(R"({
        "parameters": [{"name": "Speed", "type": "float", "default": 0.5}, {"name": "Jump", "type": "trigger"},
                       {"name": "Steps", "type": "int", "default": 3}],
        "layers": [{"name": "Base", "states": [
            {"name": "Idle", "clip": {"ref": "idle"}, "tag": "Rest",
             "transitions": [{"to": "Walk", "duration": 0.25, "conditions": [{"mode": "exitTime", "exitTime": 0.9}]}]},
            {"name": "Walk", "speed": 2,
             "tree": {"type": "1d", "parameter": "Speed", "children": [
                 {"clip": {"ref": "slow"}, "threshold": 0}, {"clip": {"ref": "fast"}, "threshold": 1}]}}],
            "anyStateTransitions": [{"to": "Idle", "conditions": [{"mode": "if", "parameter": "Jump"},
                                                                  {"mode": "equals", "parameter": "Steps", "threshold": 4}]}]}]
    })");
}

// Wraps a controller with the three clips whose ids it refers to. The controller must stay the
// fourth asset, because the expected fault paths start with assets[3], and must keep path id 4,
// under which it is loaded back.
json MovesDescription(const json& controller)
{
    json description = MinimalDescription();
    // The fast clip has path id 6 because 4 belongs to the controller. Path ids need not follow
    // the order of the list.
    description["levels"][0]["assets"] =
        json::array({GenericClip("idle", 2, "Idle", 0), GenericClip("slow", 3, "WalkSlow", 1),
                     GenericClip("fast", 6, "WalkFast", 3),
                     json{{"class", "AnimatorController"}, {"id", "moves"}, {"pathID", 4},
                          {"fields", {{"m_Name", "Moves"}}}, {"controller", controller}}});
    return description;
}

// Moves with an "Upper" layer that follows Base's state machine, playing the fast walk alone in
// Walk and nothing in Idle, masked to the arm.
json SyncedMoves()
{
    json controller = Moves();
    // The layer is appended, so it becomes layers[1] and Base keeps index 0. It lists motions by
    // state name in place of states. "Arm" gives no weight and is expected to load with 1, while
    // "Leg" is listed with 0.
    controller["layers"].push_back(json::parse(R"({
        "name": "Upper", "syncedLayer": "Base", "syncedLayerAffectsTiming": true, "weight": 0.5,
        "skeletonMask": [{"path": "Arm"}, {"path": "Leg", "weight": 0}],
        "motions": {"Walk": {"clip": {"ref": "fast"}}}})"));
    return controller;
}
}  // namespace

class ControllerContentTest : public ContentTest
{
protected:
    // The Moves assets around the controller, built without a word logged and the controller
    // loaded back; null when either fails. text gets the assets' dump.
    AnimatorController* BuildAndLoad(const json& controller, std::string& text)
    {
        // This capture ends with the helper, so a message logged later in the calling test is not
        // checked here.
        LogCapture log;
        const bool built = Build(MovesDescription(controller));
        // The fatal ASSERT macros return without a value and can't be used in a function that
        // returns a pointer. A failure is therefore recorded with EXPECT and handed on as null,
        // and callers must stop on null themselves.
        EXPECT_TRUE(built) << log.AllText();
        // A failed dump adds no failure of its own here; the caller's check for null reports it.
        if (!built || !DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text))
            return nullptr;
        UnloadAllObjects();
        AnimatorController* loaded = CheckedObjectCast<AnimatorController>(Load("sharedassets0.assets", 4));
        EXPECT_TRUE(log.Entries().empty()) << log.AllText();
        return loaded;
    }
};

TEST_F(ControllerContentTest, ADescribedControllerIsLaidOutAndLoadsWithItsNamesClipsAndDefaults)
{
    std::string text;
    AnimatorController* loaded = BuildAndLoad(Moves(), text);
    ASSERT_NE(nullptr, loaded);
    EXPECT_NE(std::string::npos, text.find("m_StateConstantArray")) << text;
    ASSERT_NE(nullptr, loaded->GetBindingSet());
    // There is one entry for each slot, in slot order: Idle's clip, then the two children of
    // Walk's tree in the order of their thresholds.
    const AnimationClipVector clips = loaded->GetAnimationClips();
    ASSERT_EQ(3u, clips.size());
    EXPECT_STREQ("Idle", clips[0]->GetName());
    EXPECT_STREQ("WalkSlow", clips[1]->GetName());
    EXPECT_STREQ("WalkFast", clips[2]->GetName());
    // The constant keeps hashes in place of strings, so each hash must lead back to its text. The
    // list mixes parameters, a layer, short state names, a full path and a tag, as each of these
    // kinds is looked up by hash.
    for (const char* name : {"Speed", "Jump", "Base", "Idle", "Walk", "Base.Walk", "Rest"})
        EXPECT_EQ(name, loaded->StringFromID(kelvara::CRC32(name))) << name;

    const kelvara::ControllerConstant& constant = *loaded->GetControllerConstant();
    ASSERT_EQ(1u, constant.m_LayerArray.count);
    // Where an array holds pointers, reaching an element takes two Gets, one for the array and one
    // for the element. Arrays of plain values, such as the thresholds further down, take only the
    // first.
    const kelvara::LayerConstant& layer = *constant.m_LayerArray.data.Get()[0].Get();
    // Moves gives the layer no weight, so 1 is what the writer fills in.
    EXPECT_EQ(1.0f, layer.m_DefaultWeight);
    EXPECT_EQ(kelvara::CRC32("Base"), layer.m_Binding);
    // Without a body mask the layer owns the whole body.
    EXPECT_EQ(0xFFFFFFFFu, layer.m_BodyMask.word0);
    // The low 27 bits are set here, which makes 59 bits with the 32 of word0. Comparing the whole
    // word also fails if a higher bit is set.
    EXPECT_EQ(0x07FFFFFFu, layer.m_BodyMask.word1);
    const kelvara::StateMachineConstant& machine = *constant.m_StateMachineArray.data.Get()[0].Get();
    ASSERT_EQ(2u, machine.m_StateConstantArray.count);
    // Moves names no default state, and the first one, Idle, is taken.
    EXPECT_EQ(0u, machine.m_DefaultState);
    const kelvara::StateConstant& idle = *machine.m_StateConstantArray.data.Get()[0].Get();
    const kelvara::StateConstant& walk = *machine.m_StateConstantArray.data.Get()[1].Get();
    EXPECT_EQ(kelvara::CRC32("Idle"), idle.m_NameID);
    // m_NameID hashes the short name, while m_PathID hashes the name with its layer in front.
    EXPECT_EQ(kelvara::CRC32("Base.Walk"), walk.m_PathID);
    EXPECT_EQ(kelvara::CRC32("Rest"), idle.m_TagID);
    EXPECT_EQ(2.0f, walk.m_Speed);
    ASSERT_EQ(1u, idle.m_TransitionConstantArray.count);
    const kelvara::TransitionConstant& toWalk = *idle.m_TransitionConstantArray.data.Get()[0].Get();
    // The "to" of a transition is stored as an index into the machine's states: "Walk" becomes 1.
    EXPECT_EQ(1u, toWalk.m_DestinationState);
    EXPECT_EQ(0.25f, toWalk.m_TransitionDuration);
    ASSERT_EQ(1u, toWalk.m_ConditionConstantArray.count);
    EXPECT_EQ(uint32_t(kelvara::ConditionExitTime), toWalk.m_ConditionConstantArray.data.Get()[0].Get()->m_ConditionMode);
    // 0.9 has no exact binary form, hence the tolerance. Values such as 0.25, 0.5 and 2 are exact
    // and are compared directly.
    EXPECT_NEAR(0.9f, toWalk.m_ConditionConstantArray.data.Get()[0].Get()->m_ExitTime, 1e-6f);
    ASSERT_EQ(1u, machine.m_AnyStateTransitionConstantArray.count);
    EXPECT_EQ(2u, machine.m_AnyStateTransitionConstantArray.data.Get()[0].Get()->m_ConditionConstantArray.count);

    const kelvara::BlendTreeConstant& tree = *walk.m_BlendTreeConstantArray.data.Get()[0].Get();
    // The root comes first and its children follow: node 1 plays the slow walk and node 2 the fast
    // one.
    ASSERT_EQ(3u, tree.m_NodeArray.count);
    const kelvara::BlendTreeNodeConstant& root = *tree.m_NodeArray.data.Get()[0].Get();
    EXPECT_EQ(kelvara::CRC32("Speed"), root.m_BlendEventID);
    ASSERT_EQ(2u, root.m_Blend1dData.Get()->m_ChildThresholdArray.count);
    EXPECT_EQ(1.0f, root.m_Blend1dData.Get()->m_ChildThresholdArray.data.Get()[1]);
    // m_ClipID is a clip slot, not a path id: the fast walk has path id 6 but slot 2.
    EXPECT_EQ(2u, tree.m_NodeArray.data.Get()[2].Get()->m_ClipID);

    const kelvara::ValueArrayConstant& values = *constant.m_Values.Get();
    // A default is found in two steps. The hash gives the parameter's index in m_ValueArray, and
    // the m_Index stored there gives its place among the defaults of its own type, floats for
    // Speed and integers for Steps.
    const int32_t speed = kelvara::FindValueIndex(&values, kelvara::CRC32("Speed"));
    const int32_t steps = kelvara::FindValueIndex(&values, kelvara::CRC32("Steps"));
    // A negative index means that the hash was not found, so the test has to stop before it is
    // used as a subscript.
    ASSERT_GE(speed, 0);
    ASSERT_GE(steps, 0);
    EXPECT_EQ(0.5f, constant.m_DefaultValues.Get()->m_FloatValues.Get()[values.m_ValueArray.data.Get()[speed].m_Index]);
    EXPECT_EQ(3, constant.m_DefaultValues.Get()->m_IntValues.Get()[values.m_ValueArray.data.Get()[steps].m_Index]);
}

TEST_F(ContentTest, ControllerFaultsAreReportedAtTheirPaths)
{
    struct Case
    {
        const char* name;
        // A JSON pointer from the root of the controller to the place where value is put.
        const char* pointer;
        json value;
        // The expected text after the common prefix held in layers, so it starts with the index of
        // the layer. It may stop early, since only the start of the logged message is compared.
        const char* message;
    };
    const std::string layers = "levels[0].assets[3].controller.layers";
    // Each case spoils SyncedMoves in one place: layer 0 is Base with its states and layer 1 is
    // Upper, which follows it. Most pointers replace a value, such as the threshold 1 that becomes
    // 0, equal to its neighbour's. Others add a member that doesn't belong, such as motions on
    // layer 0 or states on layer 1. "unknown clip" expects no more than the path. In "followed
    // layer later" the layer names itself, which is not an earlier layer either.
    const Case cases[] = {
        {"unknown state", "/layers/0/states/0/transitions/0/to", "Run",
         "[0].states[0].transitions[0].to: names no state of the layer ('Run')"},
        {"unknown parameter", "/layers/0/states/1/tree/parameter", "Pace",
         "[0].states[1].tree.parameter: names no parameter of the controller ('Pace')"},
        {"unknown clip", "/layers/0/states/0/clip", {{"ref", "missing"}}, "[0].states[0].clip"},
        {"condition on a float", "/layers/0/anyStateTransitions/0/conditions/0/parameter", "Speed",
         "[0].anyStateTransitions[0].conditions[0].mode: does not fit the type of the parameter 'Speed'"},
        {"equals on a trigger", "/layers/0/anyStateTransitions/0/conditions/1/parameter", "Jump",
         "[0].anyStateTransitions[0].conditions[1].mode: does not fit the type of the parameter 'Jump'"},
        {"equal thresholds", "/layers/0/states/1/tree/children/1/threshold", 0,
         "[0].states[1].tree.children[1].threshold: must be above the earlier child's threshold"},
        {"falling thresholds", "/layers/0/states/1/tree/children/1/threshold", -1,
         "[0].states[1].tree.children[1].threshold: must be above the earlier child's threshold"},
        {"two children at one point", "/layers/0/states/1/tree",
         json::parse(R"({"type": "freeformCartesian2d", "parameter": "Speed", "parameterY": "Speed", "children": [
             {"clip": {"ref": "slow"}, "position": [1, 0]}, {"clip": {"ref": "fast"}, "position": [1, 0]}]})"),
         "[0].states[1].tree.children[1].position: is the position of an earlier child"},
        {"repeated state", "/layers/0/states/1/name", "Idle", "[0].states[1].name: names the state 'Idle' a second time"},
        {"unknown body part", "/layers/0/bodyMask", json::array({"Root", "LeftEye"}),
         "[0].bodyMask[1]: must be \"Root\" or the name of a body bone from \"Hips\" to \"RightToes\""},
        {"motions of a layer with states", "/layers/0/motions", json::object(),
         "[0].motions: belongs to a layer that gives its \"syncedLayer\""},
        {"unknown followed layer", "/layers/1/syncedLayer", "Legs",
         "[1].syncedLayer: must name an earlier layer with states of its own ('Legs' is none)"},
        {"followed layer later", "/layers/1/syncedLayer", "Upper",
         "[1].syncedLayer: must name an earlier layer with states of its own ('Upper' is none)"},
        {"unknown followed state", "/layers/1/motions/Run", json::parse(R"({"clip": {"ref": "idle"}})"),
         "[1].motions.Run: names no state of the layer 'Base'"},
        {"clip and tree", "/layers/1/motions/Walk/tree",
         json::parse(R"({"type": "1d", "parameter": "Speed", "children": []})"),
         "[1].motions.Walk: plays either a \"clip\" or a \"tree\""},
        {"states of a synchronized layer", "/layers/1/states", json::array(),
         "[1].states: belongs to a layer with states of its own, not to a synchronized one"},
        {"mask element without a path", "/layers/1/skeletonMask/0", json::parse(R"({"weight": 1})"),
         "[1].skeletonMask[0].path: must be the path of a transform below the animator"},
        {"repeated layer name", "/layers/1/name", "Base", "[1].name: names the layer 'Base' a second time"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new controller for each case keeps one fault from carrying over into the next.
        json controller = SyncedMoves();
        // Indexing with a pointer overwrites a value that exists and creates a member that
        // doesn't, so the same line serves both kinds of case: /layers/1/motions/Run is added
        // beside Walk.
        controller[json::json_pointer(c.pointer)] = c.value;
        LogCapture log;
        EXPECT_FALSE(Build(MovesDescription(controller)));
        // One fault must give exactly one message, without others following from it. The check is
        // fatal because the next line reads the first message.
        ASSERT_EQ(1u, log.Messages().size());
        // A position of 0 means that the message begins with this text; a match further in would
        // not count.
        EXPECT_EQ(0u, log.Messages()[0].find("Invalid content description at " + layers + c.message)) << log.AllText();
    }
}

// A layer's body mask owns the root, each named bone's muscles, the goal at a foot or hand and a
// hand's fingers.
TEST_F(ControllerContentTest, ALayersBodyMaskOwnsTheNamedPartsOnly)
{
    json controller = Moves();
    // The names cover the different outcomes: an upper arm brings muscles only, a foot adds its
    // goal, and a hand adds its goal and its fingers.
    controller["layers"][0]["bodyMask"] = {"Root", "LeftUpperArm", "LeftHand", "RightFoot"};
    std::string text;
    AnimatorController* loaded = BuildAndLoad(controller, text);
    ASSERT_NE(nullptr, loaded);
    const kelvara::HumanPoseMask& mask =
        loaded->GetControllerConstant()->m_LayerArray.data.Get()[0].Get()->m_BodyMask;
    // The bits are gathered in rising order, which is why the expected list is sorted before the
    // two are compared.
    std::vector<int> owned;
    for (int bit = 0; bit < kelvara::HumanPoseMask::kBitCount; ++bit)
        if (mask.Test(bit))
            owned.push_back(bit);
    std::vector<int> expected = {kelvara::kRootBit};
    for (int bone : {kelvara::kRightFoot, kelvara::kLeftUpperArm, kelvara::kLeftHand})
        for (int axis = 0; axis < 3; ++axis)
            if (kelvara::MuscleFromHumanBone(bone, axis) >= 0)
                expected.push_back(kelvara::kMuscleBit + kelvara::MuscleFromHumanBone(bone, axis));
    expected.push_back(kelvara::kGoalBit + kelvara::kRightFootGoal);
    expected.push_back(kelvara::kGoalBit + kelvara::kLeftHandGoal);
    expected.push_back(kelvara::kLeftFingersBit);
    std::sort(expected.begin(), expected.end());
    // Comparing the full lists catches a bit that is set without being named as well as one that
    // is missing.
    EXPECT_EQ(expected, owned);
    // Owning the right foot alone is not enough for the mask to count as having legs.
    EXPECT_FALSE(kelvara::MaskHasLegs(mask));
}

TEST_F(ControllerContentTest, AClipUsedByTwoStatesHasASlotForEachAndEveryStatePlaysItsOwnClip)
{
    json controller = Moves();
    // "Again" sits before "Walk", so a shared slot would shift Walk's clips onto the wrong slots.
    controller["layers"][0]["states"].insert(controller["layers"][0]["states"].begin() + 1,
                                             json::parse(R"({"name": "Again", "clip": {"ref": "idle"}})"));
    std::string text;
    AnimatorController* loaded = BuildAndLoad(controller, text);
    ASSERT_NE(nullptr, loaded);
    ASSERT_NE(nullptr, loaded->GetBindingSet());
    const kelvara::AnimationSet& set = *loaded->GetBindingSet()->m_AnimationSet;
    ASSERT_EQ(1u, set.m_LayerCount);
    // Slots are counted for each use of a clip, not for each clip: Idle 1, Again 1 and Walk 2 make
    // 4, though only three clips exist.
    ASSERT_EQ(4u, set.m_ClipPerLayer[0]);
    const AnimationClipVector clips = loaded->GetAnimationClips();
    ASSERT_EQ(4u, clips.size());
    const char* expected[] = {"Idle", "Idle", "WalkSlow", "WalkFast"};
    for (uint32_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_NE(nullptr, clips[k].Get());
        EXPECT_STREQ(expected[k], clips[k]->GetName());
        // Both slots of the repeated clip must have a clip constant bound, not just the first.
        EXPECT_NE(nullptr, set.m_ClipConstant[0][k].m_Clip);
    }
    // Each state's leaves name their own slots, in order.
    const kelvara::StateMachineConstant& machine = *loaded->GetControllerConstant()->m_StateMachineArray.data.Get()[0].Get();
    // The count runs on across the states: Idle's leaf expects 0, Again's 1 and Walk's two leaves
    // 2 and 3.
    uint32_t slot = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantArray.count; ++s)
    {
        const kelvara::BlendTreeConstant& tree =
            *machine.m_StateConstantArray.data.Get()[s].Get()->m_BlendTreeConstantArray.data.Get()[0].Get();
        for (uint32_t n = 0; n < tree.m_NodeArray.count; ++n)
        {
            const kelvara::BlendTreeNodeConstant& node = *tree.m_NodeArray.data.Get()[n].Get();
            // Inner nodes such as the root of Walk's tree play no clip and use up no slot.
            if (kelvara::IsBlendTreeLeaf(node))
            {
                // The macro evaluates its arguments once, so slot moves on by one for each leaf
                // even when the comparison fails.
                EXPECT_EQ(slot++, node.m_ClipID) << "state " << s << " node " << n;
            }
        }
    }
    // Without this total, a machine that lacked some leaves would pass the loop unnoticed.
    EXPECT_EQ(4u, slot);
}

TEST_F(ControllerContentTest, ASynchronizedLayerPlaysTheFollowedMachineWithItsOwnMotionsAndSkeletonMask)
{
    std::string text;
    AnimatorController* loaded = BuildAndLoad(SyncedMoves(), text);
    ASSERT_NE(nullptr, loaded);
    EXPECT_NE(std::string::npos, text.find("m_SkeletonMask")) << text;

    const kelvara::ControllerConstant& constant = *loaded->GetControllerConstant();
    ASSERT_EQ(2u, constant.m_LayerArray.count);
    ASSERT_EQ(1u, constant.m_StateMachineArray.count) << "the synchronized layer has no machine of its own";
    const kelvara::LayerConstant& base = *constant.m_LayerArray.data.Get()[0].Get();
    const kelvara::LayerConstant& upper = *constant.m_LayerArray.data.Get()[1].Get();
    EXPECT_EQ(0u, base.m_StateMachineMotionSetIndex);
    // Both layers point at machine 0 and differ in the motion set they play from it: 0 for Base
    // and 1 for Upper.
    EXPECT_EQ(0u, upper.m_StateMachineIndex);
    EXPECT_EQ(1u, upper.m_StateMachineMotionSetIndex);
    EXPECT_TRUE(upper.m_SyncedLayerAffectsTiming);
    EXPECT_FALSE(base.m_SyncedLayerAffectsTiming);
    EXPECT_EQ(0.5f, upper.m_DefaultWeight);
    // A read gives a layer without a mask an empty one, which masks nothing.
    EXPECT_TRUE(base.m_SkeletonMask.IsNull() || base.m_SkeletonMask->m_Data.count == 0);
    ASSERT_FALSE(upper.m_SkeletonMask.IsNull());
    const kelvara::SkeletonMask& mask = *upper.m_SkeletonMask.Get();
    // The path with weight 0 is stored too; it is not dropped from the mask.
    ASSERT_EQ(2u, mask.m_Data.count);
    EXPECT_EQ(kelvara::CRC32("Arm"), mask.m_Data.data.Get()[0].m_PathHash);
    EXPECT_EQ(1.0f, mask.m_Data.data.Get()[0].m_Weight);
    EXPECT_EQ(kelvara::CRC32("Leg"), mask.m_Data.data.Get()[1].m_PathHash);
    EXPECT_EQ(0.0f, mask.m_Data.data.Get()[1].m_Weight);

    const kelvara::StateMachineConstant& machine = *constant.m_StateMachineArray.data.Get()[0].Get();
    EXPECT_EQ(2u, machine.m_MotionSetCount);
    const kelvara::StateConstant& idle = *machine.m_StateConstantArray.data.Get()[0].Get();
    const kelvara::StateConstant& walk = *machine.m_StateConstantArray.data.Get()[1].Get();
    // The array has one entry for each motion set, holding the index of the state's blend tree for
    // that set, or -1 for none. Idle has a tree for Base and -1 for Upper.
    ASSERT_EQ(2u, idle.m_BlendTreeConstantIndexArray.count);
    EXPECT_GE(idle.m_BlendTreeConstantIndexArray.data.Get()[0], 0);
    EXPECT_EQ(-1, idle.m_BlendTreeConstantIndexArray.data.Get()[1]) << "Upper plays nothing in Idle";
    ASSERT_EQ(2u, walk.m_BlendTreeConstantIndexArray.count);
    EXPECT_GE(walk.m_BlendTreeConstantIndexArray.data.Get()[1], 0);
    // Leaf information is kept by motion set as well. Set 1 has a single clip in Walk, where
    // Base's tree has two.
    EXPECT_EQ(1u, walk.m_LeafInfoArray.Get()[1].m_IDArray.count);

    // The synchronized layer's slots follow Base's, and its mask keeps the arm it lists.
    const AnimationClipVector clips = loaded->GetAnimationClips();
    // The controller's list joins the layers' slots, Base's 0 to 2 and then Upper's. Upper's only
    // slot is thus 3 in this list but 0 within its layer in the animation set below.
    ASSERT_EQ(4u, clips.size());
    EXPECT_STREQ("WalkFast", clips[3]->GetName());
    ASSERT_NE(nullptr, loaded->GetBindingSet());
    const kelvara::AnimationSet& set = *loaded->GetBindingSet()->m_AnimationSet;
    ASSERT_EQ(2u, set.m_LayerCount);
    EXPECT_EQ(3u, set.m_ClipPerLayer[0]);
    ASSERT_EQ(1u, set.m_ClipPerLayer[1]);
    ASSERT_NE(nullptr, set.m_ClipConstant[1][0].m_Clip);
    // The two slots are separate but share one clip constant, since both play the same clip. The
    // next check makes sure that the constants are not simply all equal.
    EXPECT_EQ(set.m_ClipConstant[0][2].m_Clip, set.m_ClipConstant[1][0].m_Clip) << "Upper's slot plays the fast walk";
    EXPECT_NE(set.m_ClipConstant[0][0].m_Clip, set.m_ClipConstant[1][0].m_Clip);
    const kelvara::ValueArrayMask& upperValues = *set.m_LayerValuesMask[1];
    // The clips move nothing but Arm's position, so there is one value to mask, and it stays on
    // because Arm is listed with weight 1.
    ASSERT_EQ(1u, upperValues.m_PositionCount);
    EXPECT_TRUE(upperValues.m_PositionValues.Get()[0]);
}

// A controller whose constant the loader refuses as damaged (its bytes still read as fields) fails
// the dump, as the player's loader keeps nothing of it: the first byte of the constant whose flip
// the loader refuses so.
TEST_F(ControllerContentTest, ADumpOfAControllerTheLoaderRefusesAsDamagedFails)
{
    std::string text;
    // This call writes the sound file that the loop below damages; the loaded controller itself is
    // not used.
    ASSERT_NE(nullptr, BuildAndLoad(Moves(), text));
    const std::string path = DataPath("sharedassets0.assets");
    SerializedFile* file = Open("sharedassets0.assets");
    ASSERT_NE(nullptr, file);
    // Both stay 0 if no object has path id 4, and the check that begin lies below end then stops
    // the test.
    size_t begin = 0, end = 0;
    for (const ObjectEntry& entry : file->GetObjects())
        if (entry.pathID == 4)
        {
            // An object's byteStart counts from the start of the data section. With a data offset
            // of 4096, a start of 100 and a size of 50, the bytes are 4196 up to but not including
            // 4246.
            begin = size_t(file->GetHeader().dataOffset) + size_t(entry.byteStart);
            end = begin + size_t(entry.byteSize);
        }
    ASSERT_LT(begin, end);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_LE(end, bytes.size());
    bool found = false;
    for (size_t at = begin; at < end && !found; ++at)
    {
        std::vector<char> damaged = bytes;
        // Flipping the lowest bit always changes the byte: 0 becomes 1 and 5 becomes 4. As damaged
        // is copied anew each time, exactly one byte differs from the sound file.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        // The offset in the name gives each attempt a file of its own, so no dump meets a path
        // used by an earlier one.
        const std::string copy = DataPath("damaged" + std::to_string(at) + ".assets");
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before the dump opens it.
        std::ofstream(copy, std::ios::binary).write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
        LogCapture log;
        std::string dumped;
        const bool ok = DumpSerializedFile(Manager(), copy, dumped);
        // Many flips do something else: they change a harmless value or break the reading of the
        // fields. Only a flip that shows both the loader's refusal and the dumped constant is the
        // case wanted here.
        if (log.AllText().find("The animator controller 'Moves' is damaged and is not loaded") == std::string::npos ||
            dumped.find("m_Controller (ControllerConstant)") == std::string::npos)
            continue;
        found = true;
        // The dump must report failure even though it could print the constant's fields, and its
        // text must give the reason.
        EXPECT_FALSE(ok) << "byte " << at << ":\n" << dumped;
        EXPECT_NE(std::string::npos, dumped.find("error: the loader refused the controller's constant as damaged")) << dumped;
    }
    // If no flip fitted, the checks inside the loop would never run and the test would pass
    // without testing anything.
    EXPECT_TRUE(found) << "no flip of the controller's bytes made the loader refuse its constant";
}
