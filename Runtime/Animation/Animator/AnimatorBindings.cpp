/*
 * Ties an avatar's skeleton and a controller's curves to the transforms and components below one
 * root, and writes evaluated values onto them. The create functions flatten the hierarchy into a
 * list of path hashes, match nodes and bindings against it, and subscribe to the targets so that a
 * destroyed one drops out of the bindings. The controller side also builds its own value layout
 * and default values, and the write functions later index the evaluated values by that layout.
 * Transform values go in through setters that send no change message, so a caller follows them
 * with the notifying function or, in a job, the marking one. The destroy functions end the
 * subscriptions, whose callbacks hold a pointer to the bindings.
 */
#include "Runtime/Animation/Animator/AnimatorBindings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Animator/AvatarRootSearch.h"
#include "Runtime/Animation/Animator/ControllerBindingSet.h"
#include "Runtime/Animation/Animator/SceneValues.h"
#include "Runtime/Animation/Evaluation/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/Avatar/AvatarSkeletonPasses.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"

namespace
{
// Constant transform values that differ by less than this are taken as the scene's own.
constexpr float kDefaultTolerance = 0.00001f;

// Null for an avatar without a skeleton, which is a valid case here: node look-ups then give -1
// and the creators make empty or all -1 tables.
const kelvara::Skeleton* SkeletonOf(const kelvara::AvatarConstant& avatar)
{
    return avatar.m_AvatarSkeleton.IsNull() ? nullptr : avatar.m_AvatarSkeleton.Get();
}

// -1 when there is no skeleton or no node with that path hash, so callers can test the sign alone.
int32_t NodeOf(const kelvara::AvatarConstant& avatar, uint32_t pathHash)
{
    const kelvara::Skeleton* skeleton = SkeletonOf(avatar);
    return skeleton ? kelvara::FindSkeletonNodeIndex(*skeleton, pathHash) : -1;
}

// Walks depth first, so a parent stands in the list before its children. The running CRC register
// is handed down unfinished and each child extends it by its own name, which avoids hashing the
// whole path again at each level; only the copy stored in the list is finished.
void Collect(Transform& transform, uint32_t pathRegister, const kelvara::AvatarConstant& avatar,
             std::vector<CollectedTransform>& out)
{
    const uint32_t hash = kelvara::CRC32Finish(pathRegister);
    out.push_back({hash, &transform, NodeOf(avatar, hash)});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        Orvun::GameObject* gameObject = child ? child->GetGameObject() : nullptr;
        // A child without a game object has no name to hash, so it is left out together with
        // everything below it.
        if (gameObject)
            Collect(*child, AppendPathHash(pathRegister, gameObject->GetName()), avatar, out);
    }
}

// A linear search in collection order. Siblings of the same name share a path hash, and the first
// one collected is the one a binding gets.
Transform* FindCollected(const std::vector<CollectedTransform>& transforms, uint32_t pathHash)
{
    for (const CollectedTransform& collected : transforms)
        if (collected.pathHash == pathHash)
            return collected.transform;
    return nullptr;
}

// The transform's current local value of the binding's kind, as the value array holds it.
kelvara::float4 SceneValue(const Transform& transform, int type)
{
    // The fourth lane is filler for the vectors, 0 for a position and 1 for a scale; a rotation
    // uses all four.
    switch (type)
    {
    case kBoundPosition: return ToFloat4(transform.GetLocalPosition(), 0);
    case kBoundRotation: return ToFloat4(transform.GetLocalRotation());
    default: return ToFloat4(transform.GetLocalScale(), 1);
    }
}

// The default pose's value of the node, for animators whose hierarchy is not kept.
kelvara::float4 PoseValue(const kelvara::AvatarConstant& avatar, int32_t node, int type)
{
    // Reads without checks: the caller makes sure that the pose exists and that the node is not
    // negative.
    const kelvara::xform& x = avatar.m_AvatarSkeletonPose.Get()->m_X.Get()[node];
    return type == kBoundPosition ? x.t : type == kBoundRotation ? x.q : x.s;
}

// Attribute 1 is position and 2 is rotation; whatever else comes is taken as scale.
int TypeOfAttribute(uint32_t attribute)
{
    return attribute == 1 ? kBoundPosition : attribute == 2 ? kBoundRotation : kBoundScale;
}

// How many floats a constant of this kind takes in the packed constant values, where vectors have
// no fourth lane.
int ComponentCount(int type)
{
    return type == kBoundRotation ? 4 : 3;
}

// Null for a type that is not one of the three transform parts. The index counts within the part,
// not across the whole array.
kelvara::float4* PartValue(kelvara::ValueArray& values, uint32_t type, uint32_t index)
{
    switch (type)
    {
    case kelvara::PositionValue: return values.m_PositionValues.Get() + index;
    case kelvara::QuaternionValue: return values.m_QuaternionValues.Get() + index;
    case kelvara::ScaleValue: return values.m_ScaleValues.Get() + index;
    default: return nullptr;
    }
}

kelvara::float4* PartValue(kelvara::ValueArray& values, const kelvara::ValueConstant& entry)
{
    return PartValue(values, entry.m_Type, entry.m_Index);
}

// The result is dereferenced at once, so the type must be position, quaternion or scale. The cast
// only serves to share the look-up; nothing is written through it.
const kelvara::float4& PartValue(const kelvara::ValueArray& values, uint32_t type, uint32_t index)
{
    return *PartValue(const_cast<kelvara::ValueArray&>(values), type, index);
}

// A destroyed target leaves every slot that names it.
void ForgetSkeletonTarget(void* user, Object* sender, int eventType)
{
    if (eventType != kWillDestroyEvent)
        return;
    // The user pointer is the bindings object itself, so it must outlive the subscription;
    // DestroySkeletonBindings unsubscribes before it deletes.
    AvatarTransformBindings& bindings = *static_cast<AvatarTransformBindings*>(user);
    // Node slots are cleared, not removed, because the position in this list is the skeleton node
    // index. Exposed entries carry their index with them and can be erased.
    std::replace(bindings.m_NodeTransforms.begin(), bindings.m_NodeTransforms.end(), static_cast<Transform*>(sender),
                 static_cast<Transform*>(nullptr));
    bindings.m_Exposed.erase(std::remove_if(bindings.m_Exposed.begin(), bindings.m_Exposed.end(),
                                            [&](const ExposedTransform& e) { return e.transform == sender; }),
                             bindings.m_Exposed.end());
}

void ForgetControllerTarget(void* user, Object* sender, int eventType)
{
    if (eventType != kWillDestroyEvent)
        return;
    // Entries are blanked in place: entry f of the floats belongs to float value f, and likewise
    // for the ints, so removing one would shift the later values onto the wrong targets. A default
    // BoundCurve counts as unbound and is skipped by the writers.
    AnimatorGenericBindings& bindings = *static_cast<AnimatorGenericBindings*>(user);
    for (BoundTransform& bound : bindings.m_Transforms)
        if (bound.transform == sender)
            bound.transform = nullptr;
    for (std::vector<BoundCurve>* curves : {&bindings.m_Floats, &bindings.m_Ints})
        for (BoundCurve& bound : *curves)
            if (bound.targetObject == sender)
                bound = BoundCurve();
}

void Subscribe(Object* target, Object::EventCallback* callback, void* user)
{
    // One object is often the target of several bindings, such as the position and rotation of one
    // transform, yet it needs the callback only once per bindings object.
    if (target && !target->HasEvent(callback, user))
        target->AddEvent(callback, user);
}

void Unsubscribe(Object* target, Object::EventCallback* callback, void* user)
{
    if (target)
        target->RemoveEvent(callback, user);
}

void SubscribeSkeleton(AvatarTransformBindings& bindings)
{
    for (Transform* transform : bindings.m_NodeTransforms)
        Subscribe(transform, &ForgetSkeletonTarget, &bindings);
    for (const ExposedTransform& exposed : bindings.m_Exposed)
        Subscribe(exposed.transform, &ForgetSkeletonTarget, &bindings);
}

void SendChanged(Transform& root, bool childrenOnly, int mask)
{
    if (mask == 0)
        return;
    // With childrenOnly the root itself hears nothing, and each direct child is notified in its
    // place.
    if (!childrenOnly)
    {
        root.NotifyTransformChanged(mask);
        return;
    }
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Transform* child = root.GetChild(i))
            child->NotifyTransformChanged(mask);
}

// The transform bindings kept: constant ones past the last that differs from the scene go, since
// writing them would change nothing.
uint32_t KeptTransformCount(const ControllerBindingSet& set, const std::vector<BoundTransform>& transforms,
                            const kelvara::AvatarConstant& avatar, bool hasTransformHierarchy)
{
    // Bindings below the animated count are kept whatever their value; only the constant ones
    // behind them can go. With 5 animated and 3 constant bindings, where only the second constant
    // (index 6) differs from the scene, kept becomes 7: index 5 stays although it is equal, since
    // the list can only be cut at its end, and index 7 goes.
    uint32_t kept = set.m_AnimatedTransformCount;
    const float* constant = set.m_ConstantValues;
    for (uint32_t t = set.m_AnimatedTransformCount; t < set.m_TransformBindingCount; ++t)
    {
        const int type = transforms[t].type;
        const int32_t node = NodeOf(avatar, set.m_TransformBindings[t].path);
        // A binding without a target, or without a pose value to compare with, cannot prolong the
        // list by itself. It still stays when a later one differs.
        bool known = hasTransformHierarchy ? transforms[t].transform != nullptr
                                           : node >= 0 && !avatar.m_AvatarSkeletonPose.IsNull();
        if (known)
        {
            const kelvara::float4 scene = hasTransformHierarchy ? SceneValue(*transforms[t].transform, type)
                                                                : PoseValue(avatar, node, type);
            // Lanes are compared one by one, so a rotation stored as -q counts as different from q
            // although both turn the same way; the binding is then merely kept.
            const float lanes[4] = {scene.x, scene.y, scene.z, scene.w};
            for (int c = 0; c < ComponentCount(type); ++c)
                if (std::fabs(lanes[c] - constant[c]) >= kDefaultTolerance)
                    kept = t + 1;
        }
        // The constants are packed one after another, so the pointer moves on even for a binding
        // that was not compared. After a position and a rotation it stands 3 + 4 = 7 floats
        // further.
        constant += ComponentCount(type);
    }
    return kept;
}

// Sets the values that hold where no clip writes. It needs the node value indices, so
// MakeNodeValueIndices must have run before it. The part and index of each transform value are
// also noted here, for ApplyTransformBindingValues to use without reading the layout again.
void FillDefaults(AnimatorGenericBindings& bindings, const kelvara::AvatarConstant& avatar, uint32_t valueStart)
{
    kelvara::AnimationSetBindings& setBindings = bindings.m_SetBindings;
    kelvara::ValueArray& defaults = *setBindings.m_DefaultValues;
    const kelvara::ValueConstant* entries = setBindings.m_ValuesConstant->m_ValueArray.data.Get();
    const kelvara::xform identity;
    for (size_t t = 0; t < bindings.m_Transforms.size(); ++t)
    {
        BoundTransform& bound = bindings.m_Transforms[t];
        bound.valueType = entries[valueStart + t].m_Type;
        bound.valueIndex = entries[valueStart + t].m_Index;
        kelvara::float4& value = *PartValue(defaults, entries[valueStart + t]);
        // Identity comes first, so a binding with no transform or node to read from still has a
        // usable value. Scene values replace it when the hierarchy is kept, the avatar's pose when
        // it is not.
        value = bound.type == kBoundPosition ? identity.t : bound.type == kBoundRotation ? identity.q : identity.s;
        if (bindings.m_HasTransformHierarchy && bound.transform)
            value = SceneValue(*bound.transform, bound.type);
    }
    if (!bindings.m_HasTransformHierarchy && SkeletonOf(avatar) && !avatar.m_AvatarSkeletonPose.IsNull())
        kelvara::SkeletonPoseToValues(*SkeletonOf(avatar), *avatar.m_AvatarSkeletonPose.Get(),
                                      setBindings.m_SkeletonNodeValueIndices, defaults);
    // The default of a curve is what its target holds at this moment, and 0 when nothing is bound.
    for (uint32_t f = 0; f < defaults.m_FloatCount && f < bindings.m_Floats.size(); ++f)
        defaults.m_FloatValues.Get()[f] =
            bindings.m_Floats[f].boundType != kUnboundCurve ? GetBoundCurveFloatValue(bindings.m_Floats[f]) : 0;
    for (uint32_t i = 0; i < defaults.m_IntCount && i < bindings.m_Ints.size(); ++i)
        defaults.m_IntValues.Get()[i] =
            bindings.m_Ints[i].boundType != kUnboundCurve ? GetBoundCurveIntValue(bindings.m_Ints[i]) : 0;
}

// Builds a table with three entries per node, for position, rotation and scale in that order, each
// holding the value's index within its part or -1 when no value drives it. The rotation of node 4,
// for instance, is at 3 * 4 + 1 = 13. False only when the allocation fails.
bool MakeNodeValueIndices(kelvara::AnimationSetBindings& setBindings, const kelvara::AvatarConstant& avatar,
                          kelvara::memory::Allocator& allocator)
{
    const kelvara::Skeleton* skeleton = SkeletonOf(avatar);
    const uint32_t nodes = skeleton ? skeleton->m_Count : 0;
    // One slot beyond the nodes keeps the array real for a skeleton-less avatar.
    int32_t* indices = kelvara::memory::NewRecordArray<int32_t>(3 * nodes + 1, allocator);
    if (!indices)
        return false;
    std::fill_n(indices, 3 * nodes + 1, -1);
    const kelvara::ValueArrayConstant& values = *setBindings.m_ValuesConstant;
    for (uint32_t v = 0; v < values.m_ValueArray.count; ++v)
    {
        const kelvara::ValueConstant& entry = values.m_ValueArray.data.Get()[v];
        const int lane = entry.m_Type == kelvara::PositionValue     ? 0
                         : entry.m_Type == kelvara::QuaternionValue ? 1
                         : entry.m_Type == kelvara::ScaleValue      ? 2
                                                                    : -1;
        // Only transform values are looked up by path; for floats and ints the lane is -1 and the
        // ID is not searched for among the nodes.
        const int32_t node = lane >= 0 ? NodeOf(avatar, entry.m_ID) : -1;
        if (node >= 0)
            indices[3 * node + lane] = int32_t(entry.m_Index);
    }
    setBindings.m_SkeletonNodeValueIndices = indices;
    return true;
}

// Flags the layers whose skeleton mask gives the root motion bone a weight above 0. A layer
// without a mask stays 0, and so do all layers when the avatar has no such bone. False only when
// the allocation fails.
bool MakeLayerRootMotion(kelvara::AnimationSetBindings& setBindings, const kelvara::ControllerConstant& controller,
                         const kelvara::AvatarConstant& avatar, kelvara::memory::Allocator& allocator)
{
    const uint32_t layers = controller.m_LayerArray.count;
    // The extra element keeps the allocation from being empty for a controller without layers.
    uint8_t* flags = kelvara::memory::NewRecordArray<uint8_t>(layers + 1, allocator);
    if (!flags)
        return false;
    std::fill_n(flags, layers + 1, uint8_t(0));
    const int32_t rootNode = avatar.m_RootMotionBoneIndex;
    const kelvara::Skeleton* skeleton = SkeletonOf(avatar);
    if (rootNode >= 0 && skeleton && uint32_t(rootNode) < skeleton->m_Count)
    {
        const uint32_t rootID = skeleton->m_ID.Get()[rootNode];
        for (uint32_t l = 0; l < layers; ++l)
        {
            const kelvara::SkeletonMask* mask = controller.m_LayerArray.data.Get()[l]->m_SkeletonMask.Get();
            for (uint32_t e = 0; mask && e < mask->m_Data.count; ++e)
                if (mask->m_Data.data.Get()[e].m_PathHash == rootID && mask->m_Data.data.Get()[e].m_Weight > 0)
                    flags[l] = 1;
        }
    }
    setBindings.m_LayerRootMotion = flags;
    return true;
}
}  // namespace

void CollectTransformPathHashes(Transform& root, const kelvara::AvatarConstant& avatar,
                                std::vector<CollectedTransform>& out)
{
    // The root starts from the empty register, so its own name is in no path and its hash is that
    // of the empty path. Renaming the root therefore breaks no binding, while renaming a transform
    // below it changes the hashes of its whole subtree.
    Collect(root, kelvara::kCRC32EmptyRegister, avatar, out);
}

// Binds only the human bones and the nodes above the first of them; other nodes keep a null slot.
// Without a skeleton the result is an empty object, not null.
AvatarTransformBindings* CreateAvatarSkeletonBindings(Transform& root, const kelvara::AvatarConstant& avatar)
{
    AvatarTransformBindings* bindings = new AvatarTransformBindings();
    const kelvara::Skeleton* skeleton = SkeletonOf(avatar);
    if (!skeleton)
        return bindings;
    std::vector<CollectedTransform> collected;
    CollectTransformPathHashes(root, avatar, collected);
    // Nodes the local pose may write. An avatar without human bones marks none, so no node gets a
    // transform here.
    std::vector<bool> marked(skeleton->m_Count, false);
    const int32_t* human = avatar.m_HumanSkeletonIndexArray.IsNull() ? nullptr : avatar.m_HumanSkeletonIndexArray.Get();
    for (uint32_t i = 0; human && i < avatar.m_HumanSkeletonIndexCount; ++i)
        if (human[i] >= 0 && uint32_t(human[i]) < skeleton->m_Count)
            marked[human[i]] = true;
    // The chain above the human's root keeps the hips where the model has them.
    if (human && avatar.m_HumanSkeletonIndexCount > 0 && human[0] >= 0)
        for (int32_t n = human[0]; n >= 0 && uint32_t(n) < skeleton->m_Count; n = skeleton->m_Node.Get()[n].m_ParentId)
            marked[n] = true;
    bindings->m_NodeTransforms.assign(skeleton->m_Count, nullptr);
    // Kept apart from the marks: a node counts as found when the scene has its transform, even if
    // that transform will not be written.
    std::vector<bool> found(skeleton->m_Count, false);
    for (const CollectedTransform& c : collected)
        if (c.skeletonIndex >= 0)
        {
            found[c.skeletonIndex] = true;
            if (!marked[c.skeletonIndex])
                continue;
            bindings->m_NodeTransforms[c.skeletonIndex] = c.transform;
            // No scale bit, because ApplySkeletonLocalPose writes only position and rotation.
            bindings->m_Mask = kPositionChanged | kRotationChanged;
        }
    // Counts the nodes the scene lacks and remembers the first. The count is tested before it is
    // raised, so with nodes 1 and 3 missing the first is 1 and the count ends at 2.
    for (uint32_t n = 0; n < skeleton->m_Count; ++n)
        if (!found[n] && bindings->m_UnboundNodeCount++ == 0)
            bindings->m_FirstUnboundNode = int32_t(n);
    SubscribeSkeleton(*bindings);
    return bindings;
}

// For a hierarchy that is not kept: collects the root's direct children that the global pose can
// place or whose skinned mesh names a root bone in the skeleton.
AvatarTransformBindings* CreateExposedTransformBindings(Transform& root, const kelvara::AvatarConstant& avatar)
{
    AvatarTransformBindings* bindings = new AvatarTransformBindings();
    std::vector<CollectedTransform> collected;
    CollectTransformPathHashes(root, avatar, collected);
    for (const CollectedTransform& c : collected)
    {
        if (c.transform->GetParent() != &root)
            continue;
        ExposedTransform exposed{c.transform, c.skeletonIndex, c.skeletonIndex};
        Orvun::GameObject* gameObject = c.transform->GetGameObject();
        SkinnedMeshRenderer* skin = gameObject ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
        Mesh* mesh = skin ? skin->GetMesh() : nullptr;
        // A mesh with a root bone name replaces the child's own node as mesh root. When the
        // skeleton has no such bone the index becomes -1 and the child is left out, even if it is
        // a node itself.
        if (mesh && mesh->GetRootBoneNameHash() != 0)
            exposed.meshRootSkeletonIndex = NodeOf(avatar, mesh->GetRootBoneNameHash());
        if (exposed.meshRootSkeletonIndex != -1)
            bindings->m_Exposed.push_back(exposed);
    }
    SubscribeSkeleton(*bindings);
    return bindings;
}

void DestroySkeletonBindings(AvatarTransformBindings* bindings)
{
    if (!bindings)
        return;
    // Must come before the delete, or a target destroyed later would call back with a dangling
    // pointer.
    for (Transform* transform : bindings->m_NodeTransforms)
        Unsubscribe(transform, &ForgetSkeletonTarget, bindings);
    for (const ExposedTransform& exposed : bindings->m_Exposed)
        Unsubscribe(exposed.transform, &ForgetSkeletonTarget, bindings);
    delete bindings;
}

// Resolves the targets, cuts needless constants, builds the value layout, fills the defaults and
// subscribes last, when nothing can fail any more. Null means either that the set has no values to
// bind or that an allocation failed. The arrays come from the allocator while the object itself is
// on the heap, so destruction needs the same allocator.
AnimatorGenericBindings* CreateControllerSceneBindings(const ControllerBindingSet& set,
                                                       const kelvara::ControllerConstant& controller, Transform& root,
                                                       const kelvara::AvatarConstant& avatar,
                                                       bool hasTransformHierarchy, kelvara::memory::Allocator& allocator)
{
    const kelvara::AnimationSet* animationSet = set.m_AnimationSet;
    if (!animationSet || !animationSet->m_ValuesConstant)
        return nullptr;
    AnimatorGenericBindings* bindings = new AnimatorGenericBindings();
    bindings->m_HasTransformHierarchy = hasTransformHierarchy;
    std::vector<CollectedTransform> collected;
    CollectTransformPathHashes(root, avatar, collected);

    std::vector<BoundTransform> transforms(set.m_TransformBindingCount);
    for (uint32_t t = 0; t < set.m_TransformBindingCount; ++t)
    {
        const TransformBinding& binding = set.m_TransformBindings[t];
        transforms[t].type = TypeOfAttribute(binding.attribute);
        // Without a kept hierarchy only paths that are also skeleton nodes are given a scene
        // transform.
        if (hasTransformHierarchy || NodeOf(avatar, binding.path) >= 0)
            transforms[t].transform = FindCollected(collected, binding.path);
    }
    AnimationBindingCache& cache = GetAnimationBindingCache();
    for (uint32_t f = 0; f < set.m_FloatBindingCount; ++f)
    {
        BoundCurve bound;
        // A missing target or a refused binding still takes its place in the list as an unbound
        // curve, so that entry f keeps matching float value f. The ints below follow the same
        // rule.
        if (Transform* target = FindCollected(collected, set.m_FloatBindings[f].path))
            if (cache.BindGeneric(set.m_FloatBindings[f], *target, bound) == kBindNothing)
                bound = BoundCurve();
        bindings->m_Floats.push_back(bound);
    }
    for (uint32_t i = 0; i < set.m_IntBindingCount; ++i)
    {
        BoundCurve bound;
        if (Transform* target = FindCollected(collected, set.m_IntBindings[i].path))
            if (cache.BindPPtrGeneric(set.m_IntBindings[i], *target, bound) == kBindNothing)
                bound = BoundCurve();
        bindings->m_Ints.push_back(bound);
    }

    const uint32_t kept = KeptTransformCount(set, transforms, avatar, hasTransformHierarchy);
    // True when no constant binding survived the cut, that is, when none that could be compared
    // differs from the scene or the default pose.
    bindings->m_ConstantsAtDefault = kept == set.m_AnimatedTransformCount;
    transforms.resize(kept);
    bindings->m_Transforms = transforms;
    for (const BoundTransform& bound : bindings->m_Transforms)
        if (bound.transform)
        {
            // A scale write also reports position and rotation, since scaling a parent moves what
            // hangs below it.
            bindings->m_TransformChangeMask |= bound.type == kBoundScale ? kScaleChanged | kPositionChanged | kRotationChanged
                                                                         : kPositionChanged | kRotationChanged;
            if (bound.transform == &root)
                bindings->m_WrittenRoot = &root;
        }

    kelvara::AnimationSetBindings& setBindings = bindings->m_SetBindings;
    // Values are laid out as floats, ints, then transforms. With 2 floats, 1 int and 4 kept
    // transforms, valueStart is 3, the copy has 7 entries and transform 2 is entry 5.
    const uint32_t valueStart = set.m_FloatBindingCount + set.m_IntBindingCount;
    // The copy ends after the last kept transform. How many are kept depends on this scene, so the
    // set's own layout cannot be used directly.
    setBindings.m_ValuesConstant = kelvara::CopyValueArrayConstant(animationSet->m_ValuesConstant, valueStart + kept,
                                                                   allocator);
    setBindings.m_DefaultValues =
        setBindings.m_ValuesConstant ? kelvara::CreateValueArray(setBindings.m_ValuesConstant, allocator) : nullptr;
    setBindings.m_AvatarConstant = &avatar;
    setBindings.m_ControllerConstant = &controller;
    setBindings.m_AnimationSet = animationSet;
    if (!setBindings.m_DefaultValues || !MakeNodeValueIndices(setBindings, avatar, allocator) ||
        !MakeLayerRootMotion(setBindings, controller, avatar, allocator))
    {
        // No later step may run on a half-built set, so everything made so far is released here,
        // through the same function as at normal unbinding.
        DestroyControllerSceneBindings(bindings, allocator);
        return nullptr;
    }
    FillDefaults(*bindings, avatar, valueStart);

    for (const BoundTransform& bound : bindings->m_Transforms)
        Subscribe(bound.transform, &ForgetControllerTarget, bindings);
    for (std::vector<BoundCurve>* curves : {&bindings->m_Floats, &bindings->m_Ints})
        for (const BoundCurve& bound : *curves)
            Subscribe(bound.targetObject, &ForgetControllerTarget, bindings);
    return bindings;
}

// Takes the allocator the bindings were created with. Subscriptions end first, while the target
// lists are still there to walk.
void DestroyControllerSceneBindings(AnimatorGenericBindings* bindings, kelvara::memory::Allocator& allocator)
{
    if (!bindings)
        return;
    for (const BoundTransform& bound : bindings->m_Transforms)
        Unsubscribe(bound.transform, &ForgetControllerTarget, bindings);
    for (std::vector<BoundCurve>* curves : {&bindings->m_Floats, &bindings->m_Ints})
        for (const BoundCurve& bound : *curves)
            Unsubscribe(bound.targetObject, &ForgetControllerTarget, bindings);
    kelvara::AnimationSetBindings& setBindings = bindings->m_SetBindings;
    kelvara::DestroyValueArray(setBindings.m_DefaultValues, allocator);
    kelvara::DestroyValueArrayConstant(setBindings.m_ValuesConstant, allocator);
    kelvara::memory::SafeDeallocate(setBindings.m_SkeletonNodeValueIndices, allocator);
    kelvara::memory::SafeDeallocate(setBindings.m_LayerRootMotion, allocator);
    delete bindings;
}

void WriteFloatBindingValues(const AnimatorGenericBindings& bindings, const kelvara::ValueArray& values)
{
    // The object whose fields are being written in place and that has not yet been told. For
    // fields on targets A, A, B, A, A is told when B begins, B when A returns, and A again after
    // the loop. A binding that is not written in place does not end a run.
    Object* lastDirect = nullptr;
    for (uint32_t f = 0; f < values.m_FloatCount && f < bindings.m_Floats.size(); ++f)
    {
        const BoundCurve& bound = bindings.m_Floats[f];
        if (bound.boundType == kUnboundCurve)
            continue;
        // An object written in place hears of it once per run of its fields.
        if (IsDirectMemoryBinding(bound) && bound.targetObject != lastDirect)
        {
            if (lastDirect)
                NotifyBoundTargetChanged(*lastDirect);
            lastDirect = bound.targetObject;
        }
        SetBoundCurveFloatValue(bound, values.m_FloatValues.Get()[f]);
    }
    // The last run has no following object to trigger its message.
    if (lastDirect)
        NotifyBoundTargetChanged(*lastDirect);
}

void WritePPtrBindingValues(const AnimatorGenericBindings& bindings, const kelvara::ValueArray& values)
{
    // Goes no further than the shorter of the two lists, and leaves the targets of unbound curves
    // alone.
    for (uint32_t i = 0; i < values.m_IntCount && i < bindings.m_Ints.size(); ++i)
        if (bindings.m_Ints[i].boundType != kUnboundCurve)
            SetBoundCurveIntValue(bindings.m_Ints[i], values.m_IntValues.Get()[i]);
}

void ApplyTransformBindingValues(const AnimatorGenericBindings& bindings, const kelvara::ValueArray& values,
                                 const Transform* excluded)
{
    for (const BoundTransform& bound : bindings.m_Transforms)
    {
        // The caller can keep one transform out of the write. A null one was never found or has
        // been destroyed since.
        if (!bound.transform || bound.transform == excluded)
            continue;
        const kelvara::float4& value = PartValue(values, bound.valueType, bound.valueIndex);
        switch (bound.type)
        {
        case kBoundPosition: bound.transform->SetLocalPositionWithoutNotify(ToVector3(value)); break;
        // A blended rotation need not have unit length, so it is normalised before it reaches the
        // transform.
        case kBoundRotation: bound.transform->SetLocalRotationWithoutNotify(NormalizedQuaternion(value)); break;
        default: bound.transform->SetLocalScaleWithoutNotify(ToVector3(value)); break;
        }
    }
}

void ApplySkeletonLocalPose(const AvatarTransformBindings& bindings, const kelvara::SkeletonPose& pose)
{
    const kelvara::xform* x = pose.m_X.Get();
    // Node 0, the skeleton's root, is not written here. Scales are left as the scene has them.
    for (size_t n = 1; n < bindings.m_NodeTransforms.size() && n < pose.m_Count; ++n)
        if (Transform* transform = bindings.m_NodeTransforms[n])
        {
            transform->SetLocalPositionWithoutNotify(ToVector3(x[n].t));
            transform->SetLocalRotationWithoutNotify(NormalizedQuaternion(x[n].q));
        }
}

void ApplySkeletonGlobalPose(const AvatarTransformBindings& bindings, const kelvara::SkeletonPose& pose)
{
    // Places each child by its own node, not by its mesh root. A child that was collected only for
    // its mesh has a node index of -1 and is passed over.
    for (const ExposedTransform& exposed : bindings.m_Exposed)
        if (exposed.skeletonIndex >= 0 && uint32_t(exposed.skeletonIndex) < pose.m_Count)
        {
            const kelvara::xform& x = pose.m_X.Get()[exposed.skeletonIndex];
            exposed.transform->SetPositionAndRotationWithoutNormalize(ToVector3(x.t), NormalizedQuaternion(x.q));
        }
}

// Sends at most two messages, the controller's bits and then those only the skeleton changed. When
// both wrote position and rotation, the second mask is 0 and nothing is sent twice.
void NotifyBindingTransformsChanged(Transform& root, const AnimatorGenericBindings* controller,
                                    const AvatarTransformBindings* skeleton, bool childrenOnly)
{
    const int sent = controller ? controller->m_TransformChangeMask : 0;
    SendChanged(root, childrenOnly, sent);
    if (skeleton)
        SendChanged(root, childrenOnly, skeleton->m_Mask & ~sent);
}

// The job's counterpart of NotifyBindingTransformsChanged, with the same split of the masks.
// Instead of calling listeners it gathers them for the caller to tell later.
bool MarkBindingTransformsChanged(Transform& root, const AnimatorGenericBindings* controller,
                                  const AvatarTransformBindings* skeleton, bool childrenOnly,
                                  std::vector<TransformChangeListener>& listeners)
{
    const int sent = controller ? controller->m_TransformChangeMask : 0;
    listeners.clear();
    // Both masks add to the same list. A false result stops at once, so the list may then be
    // incomplete and the caller has to notify in full instead. With nothing to report the result
    // is true and the list empty.
    for (int mask : {sent, skeleton ? skeleton->m_Mask & ~sent : 0})
        if (mask != 0 && !root.MarkSubtreeChangedFromJob(mask, childrenOnly, listeners))
            return false;
    return true;
}
