// Animation clips built from a plain description: curves go to the lists their property names,
// events keep their order, the player's loader reads back what the tool wrote, and faults are
// reported at their JSON path.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Evaluation/Clips/ClipSampling.h"
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Tools/Dump/SerializedFileDump.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

namespace
{
// The script comes first, so the clip is assets[1] in every expected error path. It is there for
// curves and events to refer to as "script". Load finds the clip by path ID 2 and the script by 3.
json ClipDescription(const json& clip)
{
    json description = MinimalDescription();
    description["levels"][0]["assets"] = json::array(
        {json{{"class", "MonoScript"}, {"id", "script"}, {"pathID", 3}},
         json{{"class", "AnimationClip"}, {"id", "dance"}, {"pathID", 2}, {"fields", {{"m_Name", "Dance"}}},
              {"clip", clip}}});
    return description;
}

// Covers the different kinds of curve: rotation, position, scale, a number and an object
// reference. The tests rely on several details: the reference curve is the last, at index 4; the
// scale has a single key; m_Enabled has the latest key, at 2; and the first two events share the
// time 0.5, so that their order can be checked.
const char* const kClip = R"({
    "sampleRate": 30, "wrapMode": 2,
    "curves": [
        {"path": "hips", "class": "Transform", "property": "localRotation",
         "keys": [{"time": 0, "value": [0, 0, 0, 1]}, {"time": 1, "value": [0, 1, 0, 0], "inSlope": [0, 0.5, 0, 0]}]},
        {"path": "hips", "class": "Transform", "property": "localPosition", "tangents": "linear", "postWrap": 2,
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0]}, {"time": 1.5, "value": [1, 2, 0]}]},
        {"path": "hips", "class": "Transform", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
        {"path": "", "class": "MeshRenderer", "property": "m_Enabled", "keys": [{"time": 0, "value": 1}, {"time": 2, "value": 0}]},
        {"path": "", "class": "MonoBehaviour", "script": {"ref": "script"}, "property": "m_Script", "keys": [{"time": 0, "value": {"ref": "script"}}]}
    ],
    "events": [{"time": 0.5, "functionName": "Clap", "data": "loud"}, {"time": 0.5, "functionName": "Step", "intParameter": 3},
               {"time": 1, "functionName": "Bow", "floatParameter": 0.25, "objectReferenceParameter": {"ref": "script"}}]
})";
}  // namespace

// Adds a bool parameter to the content fixture: whether the clip is stored compressed.
class ClipContentTest : public ContentTest, public testing::WithParamInterface<bool>
{
};

// Follows one description through the whole path: build, dump, load, then write, read and write
// again. Both storage forms must load to the same curves and events.
TEST_P(ClipContentTest, AClipIsBuiltFromItsDescriptionAndLoadsAsWritten)
{
    const bool compressed = GetParam();
    {
        json clip = json::parse(kClip);
        clip["compressed"] = compressed;
        LogCapture log;
        ASSERT_TRUE(Build(ClipDescription(clip))) << log.AllText();
        std::string text;
        ASSERT_TRUE(DumpSerializedFile(Manager(), DataPath("sharedassets0.assets"), text));
        EXPECT_NE(std::string::npos, text.find(": AnimationClip\n  m_Name (string) = \"Dance\"\n")) << text;
        EXPECT_NE(std::string::npos, text.find("functionName (string) = \"Clap\"")) << text;
        // Without this the checks could be looking at objects left from the build and not at what
        // Load reads from the file.
        UnloadAllObjects();
        AnimationClip* loaded = CheckedObjectCast<AnimationClip>(Load("sharedassets0.assets", 2));
        ASSERT_NE(nullptr, loaded);
        EXPECT_TRUE(log.Entries().empty()) << log.AllText();
        EXPECT_EQ(30.0f, loaded->GetSampleRate());
        EXPECT_EQ(2, loaded->GetWrapMode());
        EXPECT_EQ(compressed, loaded->GetCompressed());
        ASSERT_EQ(1u, loaded->GetRotationCurves().size());
        const AnimationCurveQuat& rotation = loaded->GetRotationCurves()[0].curve;
        ASSERT_EQ(2, rotation.GetKeyCount());
        // The tolerance is wide because the same check runs on the compressed rotation, which need
        // not return the exact value.
        EXPECT_NEAR(1.0f, rotation.GetKey(1).value.y, 0.01f);
        ASSERT_EQ(1u, loaded->GetPositionCurves().size());
        const AnimationCurveVec3& position = loaded->GetPositionCurves()[0].curve;
        ASSERT_EQ(3, position.GetKeyCount());
        // Linear tangents: each side's slope is its segment's.
        EXPECT_EQ(Vector3f(2, 0, 0), position.GetKey(0).outSlope);
        EXPECT_EQ(Vector3f(2, 0, 0), position.GetKey(1).inSlope);
        EXPECT_EQ(Vector3f(0, 2, 0), position.GetKey(1).outSlope);
        EXPECT_EQ(Vector3f(0, 2, 0), position.GetKey(2).outSlope);
        EXPECT_EQ(1u, loaded->GetScaleCurves().size());
        ASSERT_EQ(1u, loaded->GetFloatCurves().size());
        // A property that is not one of the transform's three goes to the list that fits its
        // value: the number keyed for m_Enabled to the float curves, the reference keyed for
        // m_Script to the object reference curves.
        EXPECT_EQ("m_Enabled", loaded->GetFloatCurves()[0].attribute);
        EXPECT_EQ(ClassID::MeshRenderer, loaded->GetFloatCurves()[0].classID);
        ASSERT_EQ(1u, loaded->GetPPtrCurves().size());
        Object* script = Load("sharedassets0.assets", 3);
        ASSERT_NE(nullptr, script);
        // Comparing instance IDs shows that the keyed value, the curve's script and the event's
        // parameter all lead to the one loaded script.
        EXPECT_EQ(script->GetInstanceID(), loaded->GetPPtrCurves()[0].curve[0].value.GetInstanceID());
        EXPECT_EQ(script->GetInstanceID(), loaded->GetPPtrCurves()[0].script.GetInstanceID());
        ASSERT_EQ(3u, loaded->GetEvents().size());
        // Clap and Step have the same time, so only the order of the description puts Clap first.
        EXPECT_EQ("Clap", loaded->GetEvents()[0].functionName);
        EXPECT_EQ("Step", loaded->GetEvents()[1].functionName);
        EXPECT_EQ(3, loaded->GetEvents()[1].intParameter);
        EXPECT_EQ(script->GetInstanceID(), loaded->GetEvents()[2].objectReferenceParameter.GetInstanceID());
        // The range reaches to the last key of the longest curve, m_Enabled at 2. The position
        // ends at 1.5 and the last event is at 1.
        EXPECT_EQ(std::make_pair(0.0f, 2.0f), loaded->GetRange());

        // What the loader made writes the same stored form again.
        dynamic_array<UInt8> first(kMemSerialization);
        WriteObjectToMemory(*loaded, first, 0);
        // The cast relies on the class ID passed to the call. The copy is a fresh object, so
        // whatever it writes below came from the bytes it read.
        AnimationClip* copy = static_cast<AnimationClip*>(
            CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ReadObjectFromMemory(*copy, first, 0);
        dynamic_array<UInt8> second(kMemSerialization);
        WriteObjectToMemory(*copy, second, 0);
        // Only the plain form has to come back byte for byte. For the compressed form the steps
        // still run, but their bytes are not compared.
        if (!compressed)
        {
            EXPECT_EQ(std::vector<UInt8>(first.begin(), first.end()), std::vector<UInt8>(second.begin(), second.end()));
        }
        // The copy was created by hand here and belongs to the test, which has to destroy it.
        DestroyObjectLocked(copy);
    }
}

// Bool() gives false and true, so the test runs once for each storage form.
INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, ClipContentTest, testing::Bool());

// An animator clip's compiled curves play what its keyframed curves give.
TEST_F(ContentTest, AGenericClipCompilesItsCurvesIntoAMuscleClipThatSamplesLikeThem)
{
    // The expected numbers here and below follow from the curves in kClip: a rotation of 4 floats,
    // a position of 3, a scale of 3 and one switch, 11 in all.
    json clip = json::parse(kClip);
    clip["animationType"] = "generic";
    clip["settings"] = {{"loopTime", true}, {"keepOriginalPositionY", false}, {"level", 0.25}, {"cycleOffset", 0.5}};
    // Takes out the object reference curve, which has no number to sample. Four curves remain.
    clip["curves"].erase(4);
    LogCapture log;
    ASSERT_TRUE(Build(ClipDescription(clip))) << log.AllText();
    UnloadAllObjects();
    AnimationClip* loaded = CheckedObjectCast<AnimationClip>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_TRUE(loaded->IsAnimatorMotion());
    const kelvara::ClipMuscleConstant* muscle = loaded->GetMuscleClip();
    ASSERT_NE(nullptr, muscle);
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_FALSE(muscle->m_KeepOriginalPositionY);
    EXPECT_EQ(0.25f, muscle->m_Level);
    EXPECT_EQ(0.5f, muscle->m_CycleOffset);
    EXPECT_EQ(0.0f, muscle->m_StartTime);
    // No start or stop time is given. The clip runs to the last key of its longest curve, the one
    // of m_Enabled.
    EXPECT_EQ(2.0f, muscle->m_StopTime);

    // Rotation, position, the renderer's switch streamed; the scale held, so constant and last.
    const kelvara::Clip& compiled = *muscle->m_Clip.Get();
    // 4 floats of rotation, 3 of position and 1 of m_Enabled are streamed. The 3 of the scale make
    // up the constant part.
    ASSERT_EQ(8u, compiled.m_StreamedClip.curveCount);
    ASSERT_EQ(3u, compiled.m_ConstantClip.data.count);
    const auto& bindings = loaded->GetBindingConstant().genericBindings;
    // There is one binding per curve, in compiled order, so the scale comes last although the
    // description lists it before m_Enabled. Transform properties are bound by small numbers
    // (position 1, rotation 2, scale 3), others by the CRC32 of their name.
    ASSERT_EQ(4u, bindings.size());
    const uint32_t hips = kelvara::CRC32("hips");
    EXPECT_EQ(hips, bindings[0].path);
    EXPECT_EQ(2u, bindings[0].attribute);
    EXPECT_EQ(1u, bindings[1].attribute);
    EXPECT_EQ(kelvara::CRC32("m_Enabled"), bindings[2].attribute);
    EXPECT_EQ(ClassID::MeshRenderer, bindings[2].classID);
    EXPECT_EQ(3u, bindings[3].attribute);
    EXPECT_EQ(1.0f, compiled.m_ConstantClip.data.data.Get()[1]);
    ASSERT_EQ(11u, muscle->m_ValueArrayDelta.count);
    // One entry per float, in compiled order. Index 7 follows the 4 of the rotation and the 3 of
    // the position, so it is m_Enabled, which goes from 1 to 0.
    EXPECT_EQ(1.0f, muscle->m_ValueArrayDelta.data.Get()[7].m_Start);
    EXPECT_EQ(0.0f, muscle->m_ValueArrayDelta.data.Get()[7].m_Stop);

    kelvara::memory::ChainedAllocator allocator(4096);
    // Both calls take the total of 8 streamed and 3 constant floats. The output holds the streamed
    // values first and the constant ones after them.
    kelvara::ClipMemory* memory = kelvara::CreateClipMemory(compiled, 11, allocator);
    kelvara::ClipOutput* output = kelvara::CreateClipOutput(11, allocator);
    AnimationCurveQuat rotation = loaded->GetRotationCurves()[0].curve;
    AnimationCurveVec3 position = loaded->GetPositionCurves()[0].curve;
    AnimationCurve enabled = loaded->GetFloatCurves()[0].curve;
    for (int k = 0; k < 100; ++k)
    {
        // Dividing by 99 makes the 100 samples include both ends: k = 0 gives 0 and k = 99 gives
        // 2.
        const float time = 2.0f * k / 99;
        kelvara::SampleClip(compiled, kelvara::ClipInput{time}, *memory, *output);
        const Quaternionf q = rotation.EvaluateClamp(time);
        const Vector3f p = position.EvaluateClamp(time);
        // Same order as the bindings. The rotation has its last key at 1 and the position at 1.5,
        // so later samples compare the compiled curves with the clamped end values.
        const float expected[] = {q.x, q.y, q.z, q.w, p.x, p.y, p.z, enabled.EvaluateClamp(time), 1, 1, 1};
        for (int c = 0; c < 11; ++c)
            EXPECT_NEAR(expected[c], output->m_Values[c], 1e-5f) << "curve " << c << " at " << time;
    }
}

// The clip's root-motion node gives its position and rotation to the motion curves, which the
// animator of a generic rig with that node moves the object by; the node's own curves stay bound.
TEST_F(ContentTest, AGenericClipsRootMotionNodeKeysItsMotionCurves)
{
    json clip = json::parse(kClip);
    clip["animationType"] = "generic";
    // The setting names the node by the path its curves use. In kClip "hips" has both the position
    // and the rotation curve that the motion is taken from.
    clip["settings"] = {{"loopTime", true}, {"rootMotion", "hips"}};
    clip["curves"].erase(4);
    LogCapture log;
    ASSERT_TRUE(Build(ClipDescription(clip))) << log.AllText();
    UnloadAllObjects();
    AnimationClip* loaded = CheckedObjectCast<AnimationClip>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    const kelvara::ClipMuscleConstant* muscle = loaded->GetMuscleClip();
    ASSERT_NE(nullptr, muscle);
    EXPECT_TRUE(muscle->m_LoopTime);
    const auto& bindings = loaded->GetBindingConstant().genericBindings;
    // The four curves keep their bindings, and the motion adds seven, one for each float of its
    // position and rotation. The check of bindings[1] shows that the node's own position is still
    // among them.
    ASSERT_EQ(11u, bindings.size());
    EXPECT_EQ(kelvara::CRC32("hips"), bindings[1].path);
    EXPECT_EQ(1u, bindings[1].attribute);

    AnimationCurveQuat rotation = loaded->GetRotationCurves()[0].curve;
    AnimationCurveVec3 position = loaded->GetPositionCurves()[0].curve;
    // The position's last key is at 1.5, so clamping at the clip's stop time of 2 gives that key's
    // value, (1, 2, 0). The motion's stop pose must match it.
    const Vector3f start = position.EvaluateClamp(0), stop = position.EvaluateClamp(2);
    EXPECT_NEAR(start.x, muscle->m_MotionStartX.t.x, 1e-6f);
    EXPECT_NEAR(stop.x, muscle->m_MotionStopX.t.x, 1e-6f);
    EXPECT_NEAR(stop.y, muscle->m_MotionStopX.t.y, 1e-6f);
    EXPECT_NEAR(rotation.EvaluateClamp(2).y, muscle->m_MotionStopX.q.y, 1e-5f);

    const kelvara::Clip& compiled = *muscle->m_Clip.Get();
    const uint32_t curves = kelvara::GetMuscleClipCurveCount(*muscle);
    kelvara::memory::ChainedAllocator allocator(4096);
    kelvara::ClipMemory* memory = kelvara::CreateClipMemory(compiled, curves, allocator);
    kelvara::ClipOutput* output = kelvara::CreateClipOutput(curves, allocator);
    // Both ends of the clip, a time where position and rotation are both between keys, and 1.2,
    // where the rotation is already past its last key but the position still moves.
    for (float time : {0.0f, 0.3f, 1.2f, 2.0f})
    {
        SCOPED_TRACE(time);
        kelvara::SampleClip(compiled, kelvara::ClipInput{time}, *memory, *output);
        const Quaternionf q = rotation.EvaluateClamp(time);
        const Vector3f p = position.EvaluateClamp(time);
        // The motion slots hold the position first and then the rotation, the reverse of the order
        // in which the node's own curves are compiled.
        const float expected[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        for (int lane = 0; lane < 7; ++lane)
        {
            const int32_t curve = muscle->m_IndexArray[kelvara::kMotionCurveSlot + lane];
            // This must be an ASSERT: with -1, which means no curve, the next line would read
            // before the output array.
            ASSERT_NE(-1, curve) << kelvara::GetMuscleClipCurveName(lane);
            EXPECT_NEAR(expected[lane], output->m_Values[curve], 1e-5f) << kelvara::GetMuscleClipCurveName(lane);
        }
    }
}

// Every case gives the clip one thing to be refused for, and Build has to fail with a message that
// leads to it. The paths count from zero, and the clip is assets[1] because ClipDescription puts
// the script before it.
TEST_F(ContentTest, ClipFaultsAreReportedAtTheirPath)
{
    struct Case
    {
        const char* name;
        // Null in the last case, whose mistake lies in the asset's "fields" and not in its "clip".
        const char* clip;
        // The part of the message after the common beginning. The test looks for it anywhere in
        // the log, so it may stop early, as the list of muscle clip settings does after its first
        // name.
        const char* message;
    };
    // Some cases draw a line between neighbouring rules. Two keys at one time are refused with a
    // different message than keys going backwards, while kClip shows that two events may share a
    // time. The keyed goal also names a script as its avatar, yet the curve is what must be
    // reported; the case before it has the same avatar without curves and expects the message
    // about the avatar.
    const Case cases[] = {
        {"keys out of order",
         R"({"curves": [{"class": "Transform", "property": "localScale", "keys": [{"time": 1, "value": [1, 1, 1]}, {"time": 0.5, "value": [1, 1, 1]}]}]})",
         "at levels[0].assets[1].clip.curves[0].keys[1].time: is before the time of the key before"},
        {"duplicate time",
         R"({"curves": [{"class": "MeshRenderer", "property": "m_Enabled", "keys": [{"time": 1, "value": 1}, {"time": 1, "value": 0}]}]})",
         "at levels[0].assets[1].clip.curves[0].keys[1].time: repeats the time of the key before"},
        {"wrong value width",
         R"({"curves": [{"class": "Transform", "property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 1]}]}]})",
         "at levels[0].assets[1].clip.curves[0].keys[0].value: must be 4 numbers"},
        {"unknown class",
         R"({"curves": [{"class": "Transfrom", "property": "localScale", "keys": []}]})",
         "at levels[0].assets[1].clip.curves[0].class: 'Transfrom' is not a class this program knows"},
        {"transform property on another class",
         R"({"curves": [{"class": "MeshRenderer", "property": "localScale", "keys": []}]})",
         "at levels[0].assets[1].clip.curves[0].class: 'localScale' is a property of a Transform, not of a MeshRenderer"},
        {"script curve without its script",
         R"({"curves": [{"class": "MonoBehaviour", "property": "speed", "keys": []}]})",
         "at levels[0].assets[1].clip.curves[0]: a MonoBehaviour curve names its \"script\""},
        {"script of another class's curve",
         R"({"curves": [{"class": "MeshRenderer", "script": {"ref": "script"}, "property": "m_Enabled", "keys": []}]})",
         "at levels[0].assets[1].clip.curves[0].script: belongs to a curve of a MonoBehaviour"},
        {"events out of order",
         R"({"events": [{"time": 1, "functionName": "A"}, {"time": 0, "functionName": "B"}]})",
         "at levels[0].assets[1].clip.events[1].time: is before the time of the event before"},
        {"unknown animation type", R"({"animationType": "robot"})",
         "at levels[0].assets[1].clip.animationType: must be \"legacy\", \"generic\" or \"humanoid\""},
        {"settings of a legacy clip", R"({"settings": {"loopTime": true}})",
         "at levels[0].assets[1].clip.settings: is given only with \"animationType\": \"generic\" or \"humanoid\""},
        {"humanoid without avatar", R"({"animationType": "humanoid"})",
         "at levels[0].assets[1].clip.avatar: must name the humanoid avatar the clip's muscles are posed on"},
        {"avatar of a generic clip", R"({"animationType": "generic", "avatar": {"ref": "script"}})",
         "at levels[0].assets[1].clip.avatar: is given only with \"animationType\": \"humanoid\""},
        {"humanoid clip on a script", R"({"animationType": "humanoid", "avatar": {"ref": "script"}})",
         "at levels[0].assets[1].clip.avatar: refers to a MonoScript where a Avatar is expected"},
        {"keyed goal", R"({"animationType": "humanoid", "avatar": {"ref": "script"}, "curves": [{"path": "", "class": "Animator",
           "property": "LeftFootT.x", "keys": [{"time": 0, "value": 1}]}]})",
         "at levels[0].assets[1].clip.curves[0].property: 'LeftFootT.x' is filled in from the avatar's pose and cannot be keyed"},
        {"unknown setting", R"({"animationType": "generic", "settings": {"loop": true}})",
         "at levels[0].assets[1].clip.settings.loop: is not a muscle clip setting; the settings are \"loopTime\""},
        {"setting of the wrong kind", R"({"animationType": "generic", "settings": {"level": true}})",
         "at levels[0].assets[1].clip.settings.level: must be a number"},
        {"motion curve of a generic clip", R"({"animationType": "generic", "curves": [{"path": "", "class": "Animator",
           "property": "MotionT.z", "keys": [{"time": 0, "value": 1}]}]})",
         "at levels[0].assets[1].clip.curves[0].property: 'MotionT.z' is a humanoid clip's curve; a generic clip's root "
         "motion is that of the transform its \"rootMotion\" setting names"},
        {"root-motion node the clip does not key", R"({"animationType": "generic", "settings": {"rootMotion": "arm"},
           "curves": [{"path": "hips", "class": "Transform", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})",
         "at levels[0].assets[1].clip.settings.rootMotion: names 'arm', whose position and rotation the clip does not key"},
        {"root-motion node that is no path", R"({"animationType": "generic", "settings": {"rootMotion": 3}})",
         "at levels[0].assets[1].clip.settings.rootMotion: must be the path of the transform whose motion moves the object"},
        {"stored curves given as fields", nullptr,
         "at levels[0].assets[1].fields.m_Events: is set by \"clip\" and cannot be given"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        json description = ClipDescription(c.clip ? json::parse(c.clip) : json::object());
        // Puts the stored event list directly among the fields. Even an empty array, next to an
        // empty "clip", must be refused, because "clip" is what sets that field.
        if (!c.clip)
            description["levels"][0]["assets"][1]["fields"]["m_Events"] = json::array();
        // Each case has its own capture, so a message logged for an earlier case cannot satisfy
        // this one.
        LogCapture log;
        EXPECT_FALSE(Build(description));
        EXPECT_TRUE(log.Contains(std::string("Invalid content description ") + c.message)) << log.AllText();
    }
}
