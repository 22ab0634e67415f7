/*
 * Compiles a clip's authored curves into the muscle clip the animation evaluation reads, together
 * with the matching list of bindings. The generic entry can also copy one transform's keys into
 * root motion lanes; the humanoid entry poses the avatar's human at each sampled frame and bakes
 * foot and hand goals from it. Both collect CurveGroups and pass them to CompileMuscleClip, which
 * puts streamed curves before constant ones and writes the result into the clip. A curve's place
 * in that order is shared by the encoded data, the start and stop values, the slot index array and
 * the bindings, so nothing may reorder the groups in between.
 */
#include "Tools/Content/MuscleClipContent.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Core/Math/CurveComponents.h"
#include "Runtime/Animation/Evaluation/Clips/ClipEncoding.h"
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Human/HumanIK.h"
#include "Runtime/Animation/Evaluation/Human/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/DescriptionValues.h"
#include "Tools/Content/LinearSlopes.h"

using nlohmann::json;

namespace
{
constexpr uint32_t kPositionAttribute = 1;
constexpr uint32_t kRotationAttribute = 2;
constexpr uint32_t kScaleAttribute = 3;

// One binding with the float curves it drives: four for a rotation, three for a position or scale,
// one for a property or slot. They move as a unit when groups are sorted, so the lanes of a
// binding stay next to each other.
struct CurveGroup
{
    GenericBinding binding;
    std::vector<AnimationCurve> curves;
    bool constant = false;
    // The muscle-clip curve slot of a humanoid clip's curve, else -1.
    int slot = -1;
};

// Lane i of a vector or quaternion curve as a float curve.
template <class T>
std::vector<AnimationCurve> Lanes(const AnimationCurveTpl<T>& source)
{
    // Each lane gets a key at every source key's time, with its own component of the value and of
    // both slopes. A rotation curve of 5 keys becomes four curves of 5 keys.
    std::vector<AnimationCurve> lanes(CurveComponents<T>::kCount);
    for (int k = 0; k < source.GetKeyCount(); ++k)
    {
        const KeyframeTpl<T>& key = source.GetKey(k);
        for (int i = 0; i < CurveComponents<T>::kCount; ++i)
        {
            Keyframe lane(key.time, CurveComponents<T>::At(key.value, i));
            lane.inSlope = CurveComponents<T>::At(key.inSlope, i);
            lane.outSlope = CurveComponents<T>::At(key.outSlope, i);
            lanes[i].AddKey(lane);
        }
    }
    return lanes;
}

GenericBinding TransformBinding(const std::string& path, uint32_t attribute)
{
    GenericBinding binding;
    // The binding stores only a hash of the path, so the text cannot be read back from it.
    binding.path = kelvara::CRC32(path.c_str());
    binding.attribute = attribute;
    binding.classID = ClassID::Transform;
    return binding;
}

// A property a custom binding of its class serves takes that binding's type and value.
GenericBinding PropertyBinding(const FloatCurve& curve)
{
    return GetAnimationBindingCache().GenerateGenericBinding(curve.path, curve.classID, curve.attribute,
                                                             curve.script.Get(), false);
}

bool HoldsOneValue(const AnimationCurve& curve)
{
    // The comparison is exact, so the smallest change makes a curve streamed. A single key counts
    // as one value. A curve without keys does not, which keeps it out of the constant branch of
    // CompileMuscleClip, where key 0 is read.
    for (int k = 1; k < curve.GetKeyCount(); ++k)
        if (curve.GetKey(k).value != curve.GetKey(0).value)
            return false;
    return curve.GetKeyCount() > 0;
}

void ApplySettings(kelvara::ClipMuscleConstant& muscle, const json& settings, const std::string& path)
{
    if (!settings.is_object())
        FailAt(path, "must be an object");
    // Each row ties a setting's name to the member it writes. The lookup and the list of known
    // names in the error both come from these two tables, so a new boolean or float setting needs
    // only a row.
    const std::pair<const char*, bool kelvara::ClipMuscleConstant::*> flags[] = {
        {"loopTime", &kelvara::ClipMuscleConstant::m_LoopTime},
        {"loopBlend", &kelvara::ClipMuscleConstant::m_LoopBlend},
        {"loopBlendOrientation", &kelvara::ClipMuscleConstant::m_LoopBlendOrientation},
        {"loopBlendPositionY", &kelvara::ClipMuscleConstant::m_LoopBlendPositionY},
        {"loopBlendPositionXZ", &kelvara::ClipMuscleConstant::m_LoopBlendPositionXZ},
        {"keepOriginalOrientation", &kelvara::ClipMuscleConstant::m_KeepOriginalOrientation},
        {"keepOriginalPositionY", &kelvara::ClipMuscleConstant::m_KeepOriginalPositionY},
        {"keepOriginalPositionXZ", &kelvara::ClipMuscleConstant::m_KeepOriginalPositionXZ},
        {"heightFromFeet", &kelvara::ClipMuscleConstant::m_HeightFromFeet},
        {"mirror", &kelvara::ClipMuscleConstant::m_Mirror},
    };
    const std::pair<const char*, float kelvara::ClipMuscleConstant::*> numbers[] = {
        {"level", &kelvara::ClipMuscleConstant::m_Level},
        {"orientationOffsetY", &kelvara::ClipMuscleConstant::m_OrientationOffsetY},
        {"cycleOffset", &kelvara::ClipMuscleConstant::m_CycleOffset},
    };
    // Walks the given settings and not the tables, so a setting that is left out keeps the value
    // the muscle constant already has, and a misspelt name is refused.
    for (auto it = settings.begin(); it != settings.end(); ++it)
    {
        const std::string at = path + "." + it.key();
        const auto flag = std::find_if(std::begin(flags), std::end(flags), [&](const auto& f) { return it.key() == f.first; });
        const auto number =
            std::find_if(std::begin(numbers), std::end(numbers), [&](const auto& n) { return it.key() == n.first; });
        if (flag != std::end(flags))
        {
            if (!it->is_boolean())
                FailAt(at, "must be true or false");
            muscle.*(flag->second) = it->get<bool>();
        }
        else if (number != std::end(numbers))
        {
            if (!it->is_number())
                FailAt(at, "must be a number");
            muscle.*(number->second) = it->get<float>();
        }
        else
        {
            // Flags are listed first, so only they need the test for an empty list; by the time
            // the numbers are added there is always a name before them.
            std::string known;
            for (const auto& f : flags)
                known += std::string(known.empty() ? "" : ", ") + "\"" + f.first + "\"";
            for (const auto& n : numbers)
                known += std::string(", \"") + n.first + "\"";
            FailAt(at, "is not a muscle clip setting; the settings are " + known);
        }
    }
}
}  // namespace

namespace
{
// Transforms, then properties; a humanoid clip's own curves are left to the caller.
std::vector<CurveGroup> GenericGroups(AnimationClip& clip, bool humanoid)
{
    std::vector<CurveGroup> groups;
    for (const QuaternionCurve& curve : clip.GetRotationCurves())
        groups.push_back({TransformBinding(curve.path, kRotationAttribute), Lanes(curve.curve)});
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        groups.push_back({TransformBinding(curve.path, kPositionAttribute), Lanes(curve.curve)});
    for (const Vector3Curve& curve : clip.GetScaleCurves())
        groups.push_back({TransformBinding(curve.path, kScaleAttribute), Lanes(curve.curve)});
    // For a generic clip every float curve becomes a property binding, even one named like a
    // muscle slot. For a humanoid clip the slot curves are skipped here, because
    // CompileHumanoidMuscleClip adds them itself and they would otherwise be bound twice.
    for (FloatCurve& curve : clip.GetFloatCurves())
        if (!humanoid || MuscleClipSlotOfCurve(curve) < 0)
            groups.push_back({PropertyBinding(curve), {curve.curve}});
    return groups;
}

// A curve of muscle-clip slot slot, bound to nothing the scene holds.
CurveGroup SlotGroup(int slot, AnimationCurve curve)
{
    GenericBinding binding;
    binding.classID = ClassID::Animator;
    binding.customType = kAnimatorSelfCustomType;
    binding.attribute = kelvara::CRC32(kelvara::GetMuscleClipCurveName(slot));
    CurveGroup group{binding, {curve}};
    // CompileMuscleClip uses this to enter the curve's final position in the index array.
    group.slot = slot;
    return group;
}

// fill completes the muscle clip once its curves and index array are in place.
void CompileMuscleClip(AnimationClip& clip, std::vector<CurveGroup> groups, const json* settings,
                       const std::string& path, const std::function<void(kelvara::ClipMuscleConstant&)>& fill)
{
    // A group is constant only if all its curves are. A position that moves along x alone is
    // streamed with all three lanes, since one binding cannot be split between the two kinds.
    for (CurveGroup& group : groups)
        group.constant = std::all_of(group.curves.begin(), group.curves.end(), HoldsOneValue);
    // Streamed curves come first, the constant ones after them.
    std::stable_partition(groups.begin(), groups.end(), [](const CurveGroup& group) { return !group.constant; });

    std::vector<AnimationCurve> streamed;
    std::vector<float> constants;
    // Pointers into the groups' own curves, gathered after the partition. From here on the groups
    // must not be resized or reordered.
    std::vector<AnimationCurve*> ordered;
    // Pairs of a slot and its curve's index in the final order. If a streamed rotation comes first
    // and a constant slot curve next, the rotation takes 0 to 3 and the slot is paired with 4.
    std::vector<std::pair<int, int32_t>> slots;
    for (CurveGroup& group : groups)
        for (AnimationCurve& curve : group.curves)
        {
            if (group.slot >= 0)
                slots.push_back({group.slot, int32_t(ordered.size())});
            if (group.constant)
                constants.push_back(curve.GetKey(0).value);
            else
                streamed.push_back(curve);
            ordered.push_back(&curve);
        }
    const std::pair<float, float> range = clip.GetRange();
    // Checked before the clip changes.
    kelvara::ClipMuscleConstant checked;
    // A trial run on a scratch constant: a bad setting fails here, before SetMuscleClip is
    // reached. The same settings are applied to the real constant further down.
    if (settings)
        ApplySettings(checked, *settings, path);
    // The builder borrows this function's locals by reference, so it can only run while this call
    // lasts. What the muscle clip points to comes from the allocator passed in, not from those
    // locals.
    clip.SetMuscleClip([&](kelvara::memory::Allocator& allocator) {
        kelvara::ClipMuscleConstant* muscle = kelvara::CreateClipMuscleConstant(allocator);
        if (!muscle)
            return muscle;
        kelvara::ClipParts parts;
        if (!streamed.empty())
            parts.streamedWords = kelvara::EncodeStreamedCurves(streamed);
        parts.streamedCurveCount = uint32_t(streamed.size());
        parts.constants = constants;
        muscle->m_Clip.Set(kelvara::BuildClip(parts, allocator));
        // One start and stop value per curve, in the final order, constant curves included. A
        // curve running from 1 to 4 over the clip gets {1, 4}. If the allocation fails, the loop
        // is skipped and the count below stays 0, so count and data agree.
        kelvara::ValueDelta* deltas = kelvara::memory::NewRecordArray<kelvara::ValueDelta>(ordered.size(), allocator);
        for (size_t c = 0; deltas && c < ordered.size(); ++c)
            deltas[c] = {ordered[c]->Evaluate(range.first), ordered[c]->Evaluate(range.second)};
        muscle->m_ValueArrayDelta.count = deltas ? uint32_t(ordered.size()) : 0;
        muscle->m_ValueArrayDelta.data.Set(deltas);
        muscle->m_StartTime = range.first;
        muscle->m_StopTime = range.second;
        // Only slots that have a curve are written; the others keep what CreateClipMuscleConstant
        // put there.
        for (const auto& [slot, curve] : slots)
            muscle->m_IndexArray[slot] = curve;
        // Runs after the curves, range and index array are set, and before the settings, which
        // therefore have the last word on a field both write.
        if (fill)
            fill(*muscle);
        if (settings)
            ApplySettings(*muscle, *settings, path);
        return muscle;
    });
    // One binding per group and not per curve, in the partitioned order: a reader walks the curves
    // by giving each binding as many as its kind has. The old list is cleared, since its order
    // belongs to the previous curves.
    AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    bindings.genericBindings.clear();
    for (const CurveGroup& group : groups)
        bindings.genericBindings.push_back(group.binding);
}

// Three lanes of translation, then four of rotation with w last. XformLanes writes this order, and
// the defaults and the root motion lanes depend on it.
constexpr int kXformLanes = 7;

// The posed human: skeleton poses to place its bones in.
class HumanPoser
{
public:
    // Keeps a reference to the human, which must outlive the poser. The two skeleton poses are
    // allocated once and overwritten by each call to Pose.
    explicit HumanPoser(const kelvara::Human& human)
        : m_Human(human),
          m_Local(kelvara::CreateSkeletonPose(*human.m_Skeleton.Get(), m_Allocator)),
          m_Global(kelvara::CreateSkeletonPose(*human.m_Skeleton.Get(), m_Allocator))
    {
        // An identity mapping: slot k is read from slotValues[k], so Pose can take a plain array
        // with one value per slot.
        for (int k = 0; k < kelvara::kMuscleClipCurveCount; ++k)
            m_Slots.m_IndexArray[k] = k;
    }

    // The pose of one value per muscle-clip slot, its goals where the retargeting puts the feet and
    // hands, relative to the body root at unit scale (the feet at their soles).
    kelvara::HumanPose Pose(const float* slotValues)
    {
        kelvara::HumanPose pose;
        kelvara::HumanPoseFromCurveValues(m_Slots, slotValues, pose);
        kelvara::HumanPose working;
        // The retargeted result goes to working and the skeleton poses, while pose keeps the
        // values as they were read. The goals are measured from these skeleton poses.
        kelvara::RetargetTo(m_Human, pose, nullptr, kelvara::xform(), working, *m_Local, *m_Global);
        // Node 0 takes the retargeted body root as its local transform, and the global pose is
        // then computed again so that the bones read below are placed under that root.
        m_Local->m_X.Get()[0] = working.m_RootX;
        kelvara::SkeletonPoseComputeGlobal(*m_Human.m_Skeleton.Get(), *m_Local, *m_Global);
        const float scale = m_Human.m_Scale;
        for (int g = 0; g < kelvara::kHumanGoalCount; ++g)
        {
            // The first bone of the goal's chain. A negative index means the human has no such
            // bone, and the goal then keeps the default transform.
            const int32_t end = m_Human.m_HumanBoneIndex[kelvara::GetHumanGoalChain(g)[0]];
            kelvara::xform goal;
            if (end >= 0)
            {
                const kelvara::xform& bone = m_Global->m_X.Get()[end];
                goal.q = kelvara::HumanGetAxesRotation(m_Human, end, bone.q);
                Float4 t = kelvara::Load(bone.t);
                if (g == kelvara::kLeftFootGoal || g == kelvara::kRightFootGoal)
                {
                    // Moves the goal from the foot bone to the sole, by the foot height along the
                    // goal's own x axis. This needs goal.q, so the rotation is set first.
                    const float height = kelvara::HumanGetFootHeight(m_Human, g == kelvara::kLeftFootGoal);
                    t = t + kelvara::Rotate(kelvara::Load(goal.q), Float4{height, 0, 0, 0});
                }
                // Dividing by the human's scale brings the skeleton's position to unit scale: at
                // scale 0.5 a bone at height 1 gives a goal at height 2. The body root in pose is
                // at unit scale too, so the subtraction of the root below needs this done first.
                kelvara::Store(goal.t, t * Splat(1 / scale));
            }
            pose.m_GoalArray[g].m_X = kelvara::InverseCompose(pose.m_RootX, goal);
        }
        return pose;
    }

private:
    const kelvara::Human& m_Human;
    // Declared before the two poses because members are initialised in this order and both poses
    // are allocated from it.
    kelvara::memory::ChainedAllocator m_Allocator{64 * 1024};
    kelvara::SkeletonPose* m_Local;
    kelvara::SkeletonPose* m_Global;
    // Only its index array is used, as the slot mapping for HumanPoseFromCurveValues.
    kelvara::ClipMuscleConstant m_Slots;
};

void XformLanes(const kelvara::xform& x, float* lanes)
{
    const float values[kXformLanes] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
    std::copy(values, values + kXformLanes, lanes);
}

// Keys through the values at times, each segment a straight line.
AnimationCurve LinearCurve(const std::vector<float>& times, const std::vector<float>& values)
{
    // The two lists run in parallel, so values needs at least as many entries as times. With a
    // single time the curve has one key and is later stored as a constant.
    std::vector<Keyframe> frames;
    for (size_t k = 0; k < times.size(); ++k)
        frames.emplace_back(times[k], values[k]);
    SetLinearSlopes(frames);
    AnimationCurve curve;
    for (const Keyframe& key : frames)
        curve.AddKey(key);
    return curve;
}
}  // namespace

int MuscleClipSlotOfCurve(const FloatCurve& curve)
{
    // Only Animator curves on the object itself can be slots; a curve with a path below it is an
    // ordinary property, whatever its name.
    if (curve.classID != ClassID::Animator || !curve.path.empty())
        return -1;
    for (int slot = 0; slot < kelvara::kMuscleClipCurveCount; ++slot)
        if (curve.attribute == kelvara::GetMuscleClipCurveName(slot))
            return slot;
    return -1;
}

bool IsFilledMuscleClipSlot(int slot)
{
    // True for the slots below the body root and for the goals, whose keyed curves a humanoid
    // compile does not copy into the muscle clip. The body root lanes between them and the muscles
    // after them are false: their keyed curves are copied as they are.
    return slot >= 0 && (slot < kelvara::kRootCurveSlot ||
                         (slot >= kelvara::kGoalCurveSlot && slot < kelvara::kBodyMuscleCurveSlot));
}

void CompileGenericMuscleClip(AnimationClip& clip, const json* settings, const std::string& path)
{
    std::vector<CurveGroup> groups = GenericGroups(clip, false);
    // Settings that are no object are let through here, so that ApplySettings reports them.
    const json* node = settings && settings->is_object() ? FindKey(*settings, "rootMotion") : nullptr;
    if (!node)
        return CompileMuscleClip(clip, std::move(groups), settings, path, nullptr);
    // The node's own curves stay bound: the animator keeps the node where the clip puts it in the
    // world while the object takes the motion.
    const std::string at = path + ".rootMotion";
    if (!node->is_string() || node->get<std::string>().empty())
        FailAt(at, "must be the path of the transform whose motion moves the object");
    const std::string name = node->get<std::string>();
    const Vector3Curve* position = nullptr;
    const QuaternionCurve* rotation = nullptr;
    // If several curves share the path, the last one is taken. One of position and rotation is
    // enough; the clip must key at least one of them.
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        position = curve.path == name ? &curve : position;
    for (const QuaternionCurve& curve : clip.GetRotationCurves())
        rotation = curve.path == name ? &curve : rotation;
    if (!position && !rotation)
        FailAt(at, "names '" + name + "', whose position and rotation the clip does not key");
    const std::pair<float, float> range = clip.GetRange();
    // The motion lanes: the node's position, then its rotation; an unkeyed one stays at rest.
    std::vector<AnimationCurve> lanes =
        position ? Lanes(position->curve) : std::vector<AnimationCurve>(3, LinearCurve({range.first}, {0}));
    // The lone keys spell the identity rotation 0, 0, 0, 1. All zeros would leave nothing to
    // normalize when the start and stop are computed.
    const std::vector<AnimationCurve> turn =
        rotation ? Lanes(rotation->curve) : std::vector<AnimationCurve>{LinearCurve({range.first}, {0}),
                                                                         LinearCurve({range.first}, {0}),
                                                                         LinearCurve({range.first}, {0}),
                                                                         LinearCurve({range.first}, {1})};
    lanes.insert(lanes.end(), turn.begin(), turn.end());
    // Each lane is a group of its own, so lanes are streamed or constant one by one: a walk
    // straight along z streams the z lane while x can be a single constant.
    for (int lane = 0; lane < kXformLanes; ++lane)
        groups.push_back(SlotGroup(kelvara::kMotionCurveSlot + lane, lanes[lane]));
    // The key is taken out of a copy, because ApplySettings refuses names that are not in its
    // tables.
    json muscleSettings = *settings;
    muscleSettings.erase("rootMotion");
    CompileMuscleClip(clip, std::move(groups), &muscleSettings, path, [&](kelvara::ClipMuscleConstant& muscle) {
        auto at = [&](float time) {
            kelvara::xform x;
            float values[kXformLanes];
            for (int lane = 0; lane < kXformLanes; ++lane)
                values[lane] = lanes[lane].Evaluate(time);
            x.t = {values[0], values[1], values[2], 0};
            // The four rotation lanes are interpolated separately, which does not preserve unit
            // length, so the quaternion is normalized after sampling.
            kelvara::Store(x.q, kelvara::Normalize(Float4{values[3], values[4], values[5], values[6]}));
            return x;
        };
        // The motion transform at both ends of the clip's range, read from the same lanes that
        // were added as curves.
        muscle.m_MotionStartX = at(range.first);
        muscle.m_MotionStopX = at(range.second);
    });
}

void CompileHumanoidMuscleClip(AnimationClip& clip, const Avatar& avatar, const json* settings,
                               const std::string& path)
{
    // Refused up front, since a humanoid's motion start and stop are filled from its body root
    // below.
    if (settings && settings->is_object() && FindKey(*settings, "rootMotion"))
        FailAt(path + ".rootMotion", "belongs to a generic clip: a humanoid's root motion is its body root's");
    // The avatar must have a human; it is dereferenced directly and the poser keeps a reference to
    // it.
    const kelvara::Human& human = *avatar.GetAvatarConstant()->m_Human.Get();
    // Unkeyed body root lanes hold the T-pose's body root, unkeyed muscles 0.
    float defaults[kelvara::kMuscleClipCurveCount] = {};
    // Sets w, the last of each seven lanes, to 1 so that unkeyed rotations start as the identity.
    // The body root's lanes are then overwritten with the rest transform.
    for (int slot = kelvara::kMotionCurveSlot; slot < kelvara::kBodyMuscleCurveSlot; slot += kXformLanes)
        defaults[slot + kXformLanes - 1] = 1;
    kelvara::xform rest = human.m_RootX;
    // Slot values are at unit scale while the human's root is at its own scale, so the translation
    // is divided: with scale 2, a root height of 2 becomes 1.
    kelvara::Store(rest.t, kelvara::Load(rest.t) * Splat(1 / human.m_Scale));
    XformLanes(rest, defaults + kelvara::kRootCurveSlot);
    // Points into the clip's own float curves; null means unkeyed. If two curves name the same
    // slot, the later one is used.
    AnimationCurve* keyed[kelvara::kMuscleClipCurveCount] = {};
    for (FloatCurve& curve : clip.GetFloatCurves())
        if (const int slot = MuscleClipSlotOfCurve(curve); slot >= 0)
            keyed[slot] = &curve.curve;

    // The pose at every frame of the clip's range and at its end.
    const std::pair<float, float> range = clip.GetRange();
    const float rate = clip.GetSampleRate() > 0 ? clip.GetSampleRate() : 60;
    std::vector<float> times;
    // Times are computed from the frame number and not summed up, so rounding does not build up. A
    // range of 0 to 1 at 30 frames per second gives frames 0 to 29 here, and the end time below
    // makes 31.
    for (int frame = 0; range.first + frame / rate < range.second; ++frame)
        times.push_back(range.first + frame / rate);
    // The end is added even if it falls between frames. It also gives a clip of zero length one
    // time, so poses is never empty when its first and last are read.
    times.push_back(range.second);
    HumanPoser poser(human);
    std::vector<kelvara::HumanPose> poses;
    for (float time : times)
    {
        float values[kelvara::kMuscleClipCurveCount];
        for (int slot = 0; slot < kelvara::kMuscleClipCurveCount; ++slot)
            values[slot] = keyed[slot] ? keyed[slot]->Evaluate(time) : defaults[slot];
        poses.push_back(poser.Pose(values));
    }

    std::vector<CurveGroup> groups;
    auto addSlot = [&](int slot, AnimationCurve curve) { groups.push_back(SlotGroup(slot, curve)); };
    // The body root lanes are written whether keyed or not; an unkeyed one becomes a single key
    // with its default.
    for (int slot = kelvara::kRootCurveSlot; slot < kelvara::kGoalCurveSlot; ++slot)
        addSlot(slot, keyed[slot] ? *keyed[slot] : LinearCurve({range.first}, {defaults[slot]}));
    for (int g = 0; g < kelvara::kHumanGoalCount; ++g)
    {
        std::vector<float> lanes[kXformLanes];
        // Starting from the identity puts the first key on the side where w is not negative. After
        // that each key is compared with the one before it, as already flipped.
        kelvara::float4 previous{0, 0, 0, 1};
        for (const kelvara::HumanPose& pose : poses)
        {
            kelvara::xform goal = pose.m_GoalArray[g].m_X;
            // Neighbouring keys on one side of the quaternion sphere, so that keys blend the short way.
            if (kelvara::Dot(kelvara::Load(goal.q), kelvara::Load(previous)) < 0)
                kelvara::Store(goal.q, -kelvara::Load(goal.q));
            previous = goal.q;
            float values[kXformLanes];
            XformLanes(goal, values);
            for (int lane = 0; lane < kXformLanes; ++lane)
                lanes[lane].push_back(values[lane]);
        }
        // Goals lie one after another, seven slots each: lane 4 of goal 2 is slot kGoalCurveSlot +
        // 18. The keys sit at the sampled frames, so the goals follow the body only as finely as
        // the sample rate.
        for (int lane = 0; lane < kXformLanes; ++lane)
            addSlot(kelvara::kGoalCurveSlot + kXformLanes * g + lane, LinearCurve(times, lanes[lane]));
    }
    // Unkeyed muscles get no curve at all. They were posed as 0 above, so the baked goals already
    // account for them.
    for (int slot = kelvara::kBodyMuscleCurveSlot; slot < kelvara::kMuscleClipCurveCount; ++slot)
        if (keyed[slot])
            addSlot(slot, *keyed[slot]);
    for (CurveGroup& group : GenericGroups(clip, true))
        groups.push_back(group);

    // References into poses, which must stay unchanged until the fill below has run.
    const kelvara::HumanPose& first = poses.front();
    const kelvara::HumanPose& last = poses.back();
    CompileMuscleClip(clip, std::move(groups), settings, path, [&](kelvara::ClipMuscleConstant& muscle) {
        // The humanoid has no separate motion node, so the body root of the first and last pose
        // serves as motion start and stop. The foot transforms are the baked goals, relative to
        // that root.
        muscle.m_StartX = first.m_RootX;
        muscle.m_LeftFootStartX = first.m_GoalArray[kelvara::kLeftFootGoal].m_X;
        muscle.m_RightFootStartX = first.m_GoalArray[kelvara::kRightFootGoal].m_X;
        muscle.m_MotionStartX = first.m_RootX;
        muscle.m_MotionStopX = last.m_RootX;
        // From the stop pose to the start pose.
        kelvara::HumanPoseSub(muscle.m_DeltaPose, first, last);
    });
}
