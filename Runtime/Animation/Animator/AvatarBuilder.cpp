/*
 * Builds an avatar's constant from a live transform hierarchy and a human description. BuildAvatar
 * first has GenerateTransformList check the description and flatten the hierarchy into a list;
 * that list's order then numbers the avatar skeleton's nodes, poses and bone maps. Depending on
 * the mode, a Human or a root-motion chain is derived from the skeleton. The records are made in a
 * temporary allocator and handed to the avatar, which takes a copy. Faults travel as text, with an
 * empty string meaning success, and the build steps rely on those checks having passed.
 */
#include "Runtime/Animation/Animator/AvatarBuilder.h"

#include <algorithm>
#include <map>

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/HumanTrait.h"
#include "Runtime/Animation/Evaluation/Avatar/AvatarRecords.h"
#include "Runtime/Animation/Evaluation/Human/HumanSetup.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Holds a typical humanoid's records in one block.
constexpr uint32_t kBuildBlockSize = 30720;
constexpr float kDegreesToRadians = 0.0174532924f;
constexpr int kNoBone = -1;

using PathTable = std::map<uint32_t, std::string>;

// Gives the first row with this human name. The pointer leads into the description, so it must not
// outlive it.
const HumanBone* FindHumanBone(const HumanDescription& description, const std::string& humanName)
{
    for (const HumanBone& bone : description.human)
        if (bone.humanName == humanName)
            return &bone;
    return nullptr;
}

// Names need not be unique in a hierarchy; the first entry in list order wins.
// BuildRootMotionSkeleton turns the returned pointer into an index, so it has to point into the
// list itself.
const NamedTransform* FindNamed(const std::vector<NamedTransform>& list, const std::string& name)
{
    for (const NamedTransform& entry : list)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Compares transforms by identity, so equal names cannot confuse parents. A null transform, or one
// that the filter left out, gives -1.
int FindEntry(const std::vector<NamedTransform>& list, const Transform* transform)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].transform == transform)
            return int(i);
    return -1;
}

// The transform a bone of the extended space is given through the description, or null.
const NamedTransform* BoneTransform(const std::vector<NamedTransform>& list, const HumanDescription& description,
                                    int bone)
{
    // The bone number picks a human name, the description turns that into a transform name, and
    // the list turns that into an entry. Either lookup may fail.
    const HumanBone* human = FindHumanBone(description, HumanTrait::BoneNames()[bone]);
    return human ? FindNamed(list, human->boneName) : nullptr;
}

// A transform without a game object gets an empty name rather than a null access.
std::string TransformName(const Transform& transform)
{
    return transform.GetGameObject() ? transform.GetGameObject()->GetName() : "";
}

kelvara::float4 Vector(const Vector3f& v, float w) { return {v.x, v.y, v.z, w}; }
kelvara::float4 Rotation(const Quaternionf& q) { return {q.x, q.y, q.z, q.w}; }

kelvara::xform LocalX(const Transform& transform)
{
    kelvara::xform x;
    // The fourth lane is 0 for a translation and 1 for a scale; BoneX fills it the same way, so
    // poses from both sources mix.
    x.t = Vector(transform.GetLocalPosition(), 0);
    x.q = Rotation(transform.GetLocalRotation());
    x.s = Vector(transform.GetLocalScale(), 1);
    return x;
}

kelvara::xform BoneX(const SkeletonBone& bone)
{
    kelvara::xform x;
    x.t = Vector(bone.position, 0);
    x.q = Rotation(bone.rotation);
    x.s = Vector(bone.scale, 1);
    return x;
}

// Hashes only the transform's own name: "Hips/Spine" gives the CRC of "Spine". The empty path gets
// 0 without hashing.
uint32_t LastComponentID(const std::string& path)
{
    if (path.empty())
        return 0;
    const size_t slash = path.rfind('/');
    return kelvara::CRC32(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
}

// The records shared by both modes: the avatar skeleton over the list and its poses.
struct AvatarSkeleton
{
    kelvara::Skeleton* skeleton = nullptr;
    kelvara::SkeletonPose* pose = nullptr;
    kelvara::SkeletonPose* globalPose = nullptr;
    kelvara::SkeletonPose* defaultPose = nullptr;
    uint32_t* nameIDs = nullptr;
};

// Fills one node per list entry, so node i is list[i] throughout the build. The local pose starts
// from the live or default transforms and is then overwritten by the description's skeleton, while
// defaultPose keeps the live transforms whatever the description says. The pointers in the result
// belong to the allocator.
AvatarSkeleton MakeAvatarSkeleton(const std::vector<NamedTransform>& list, const HumanDescription& description,
                                  int flags, PathTable& paths, kelvara::memory::Allocator& allocator)
{
    const uint32_t n = uint32_t(list.size());
    AvatarSkeleton made;
    made.skeleton = kelvara::CreateSkeleton(n, 0, allocator);
    made.pose = kelvara::CreateSkeletonPose(*made.skeleton, allocator);
    made.globalPose = kelvara::CreateSkeletonPose(*made.skeleton, allocator);
    made.defaultPose = kelvara::CreateSkeletonPose(*made.skeleton, allocator);
    made.nameIDs = kelvara::memory::NewRecordArray<uint32_t>(n, allocator);
    kelvara::Node* nodes = made.skeleton->m_Node.Get();
    uint32_t* ids = made.skeleton->m_ID.Get();
    kelvara::xform* pose = made.pose->m_X.Get();
    for (uint32_t i = 0; i < n; ++i)
    {
        // A transform whose direct parent is not in the list becomes a root with parent -1; it is
        // not attached to a more distant ancestor.
        nodes[i].m_ParentId = FindEntry(list, list[i].transform->GetParent());
        nodes[i].m_AxesId = -1;
        // The ID is the CRC of the whole path, so equal names under different parents still get
        // different paths to hash. The path goes into the table under the same ID, which lets the
        // avatar find it later.
        ids[i] = kelvara::CRC32(list[i].path.c_str());
        paths.emplace(ids[i], list[i].path);
        made.nameIDs[i] = LastComponentID(list[i].path);
        pose[i] = (flags & AvatarBuilder::kUseCurrentPose) ? LocalX(*list[i].transform) : kelvara::xform();
        made.defaultPose->m_X.Get()[i] = LocalX(*list[i].transform);
    }
    const std::vector<SkeletonBone>& bones = description.skeleton;
    // The first description bone is treated as the root and is applied only if the names agree.
    if (!bones.empty() && n > 0 && list[0].name == bones[0].name)
        pose[0] = BoneX(bones[0]);
    // Both loops start at 1, so the root's pose cannot be overwritten by a child that shares its
    // name. Each description bone sets the first matching entry, and bones without a match are
    // ignored.
    for (size_t b = 1; b < bones.size(); ++b)
        for (uint32_t i = 1; i < n; ++i)
            if (list[i].name == bones[b].name)
            {
                pose[i] = BoneX(bones[b]);
                break;
            }
    // Has to follow the overrides, because global transforms are composed from the final locals.
    kelvara::SkeletonPoseComputeGlobal(*made.skeleton, *made.pose, *made.globalPose);
    return made;
}

// Per avatar node: the body bone, left and right finger bone it plays, or -1.
struct BoneMaps
{
    // All three are indexed by list entry and hold bone numbers local to their group, so a finger
    // counts from 0 within its hand.
    std::vector<int> body, left, right;
    int leftMatches = 0, rightMatches = 0;

    bool CarriesBone(size_t node) const { return body[node] != kNoBone || left[node] != kNoBone || right[node] != kNoBone; }
};

// Writes b, not firstBone + b, into the map: the bone at kRightHandBoneStart + 1 is stored as 1.
// Bones without a row in the description are skipped. The result counts the entries written, and
// BuildHuman uses it to decide whether a hand exists.
int MapBones(std::vector<int>& map, const std::vector<NamedTransform>& list, const HumanDescription& description,
             int firstBone, int count)
{
    int matched = 0;
    for (int b = 0; b < count; ++b)
    {
        const HumanBone* human = FindHumanBone(description, HumanTrait::BoneNames()[firstBone + b]);
        if (!human)
            continue;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == human->boneName)
            {
                map[i] = b;
                ++matched;
            }
    }
    return matched;
}

BoneMaps MakeBoneMaps(const std::vector<NamedTransform>& list, const HumanDescription& description)
{
    BoneMaps maps;
    maps.body.assign(list.size(), kNoBone);
    maps.left.assign(list.size(), kNoBone);
    maps.right.assign(list.size(), kNoBone);
    MapBones(maps.body, list, description, 0, HumanTrait::kBodyBoneCount);
    maps.leftMatches = MapBones(maps.left, list, description, HumanTrait::kLeftHandBoneStart, HumanTrait::kHandBoneCount);
    maps.rightMatches =
        MapBones(maps.right, list, description, HumanTrait::kRightHandBoneStart, HumanTrait::kHandBoneCount);
    return maps;
}

// The human skeleton: a root standing for the Hips' parent, then every avatar node from the Hips
// down that plays a bone or leads to one, in avatar order.
kelvara::Skeleton* MakeHumanSkeleton(const kelvara::Skeleton& avatar, const BoneMaps& maps,
                                     kelvara::memory::Allocator& allocator)
{
    // Needs a mapped Hips, since its node is used as an index below; the checks in
    // GenerateTransformList come first for that reason.
    const kelvara::Node* nodes = avatar.m_Node.Get();
    const uint32_t* ids = avatar.m_ID.Get();
    int32_t hips = -1;
    for (size_t i = 0; i < maps.body.size(); ++i)
        if (maps.body[i] == kelvara::kHips)
            hips = int32_t(i);
    std::vector<bool> marked(maps.body.size(), false);
    uint32_t boneNodes = 0;
    for (size_t i = 0; i < maps.body.size(); ++i)
    {
        if (!maps.CarriesBone(i))
            continue;
        ++boneNodes;
        // Marks the bone and everything between it and the Hips, so no link of the chain is lost.
        // For Hips, Spine, Extra, Chest, where Extra plays no bone, Extra is marked because it
        // leads to Chest. Stopping at the Hips keeps the nodes above it out.
        for (int32_t k = int32_t(i); k != -1; k = nodes[k].m_ParentId)
        {
            marked[k] = true;
            if (k == hips)
                break;
        }
    }
    // One more than the marked nodes, for the root in slot 0. Four marked nodes of which three
    // play bones give five nodes and three axes.
    const uint32_t count = uint32_t(std::count(marked.begin(), marked.end(), true)) + 1;
    kelvara::Skeleton* human = kelvara::CreateSkeleton(count, boneNodes, allocator);
    kelvara::Node* humanNodes = human->m_Node.Get();
    uint32_t* humanIDs = human->m_ID.Get();
    const int32_t hipsParent = nodes[hips].m_ParentId;
    // Node 0 takes the ID of the Hips' parent, so the lookup by ID below finds it as the Hips'
    // parent without a special case.
    humanIDs[0] = hipsParent == -1 ? 0 : ids[hipsParent];
    // Maps a human node back to its avatar node; slot 0 keeps -1 because the root is added by
    // hand, which is why the loops over human nodes start at 1.
    std::vector<int32_t> source(count, -1);
    for (uint32_t i = 0, next = 1; i < marked.size(); ++i)
        if (marked[i])
        {
            source[next] = int32_t(i);
            humanIDs[next++] = ids[i];
        }
    int32_t nextAxes = 0;
    for (uint32_t j = 1; j < count; ++j)
    {
        const int32_t parent = nodes[source[j]].m_ParentId;
        // Avatar parent numbers do not fit the smaller skeleton, so the parent is found again
        // through its ID. The IDs must all be filled in before this loop.
        humanNodes[j].m_ParentId = parent == -1 ? 0 : kelvara::FindSkeletonNodeIndex(*human, ids[parent]);
        // Axes are numbered in node order and given only to nodes that play a bone. boneNodes
        // counted the same nodes, so the numbers stay within the axes array.
        humanNodes[j].m_AxesId = maps.CarriesBone(size_t(source[j])) ? nextAxes++ : -1;
    }
    return human;
}

// Replaces the limits of one bone with those of the description, turned from degrees to radians:
// 45 becomes about 0.785. A bone that is not marked as modified, has no node or has no axes keeps
// the limits it has.
void ApplyLimit(kelvara::Skeleton& skeleton, int32_t node, const HumanBone* bone)
{
    if (!bone || node == -1 || !bone->modified || skeleton.m_Node.Get()[node].m_AxesId < 0)
        return;
    kelvara::Limit& limit = skeleton.m_AxesArray.Get()[skeleton.m_Node.Get()[node].m_AxesId].m_Limit;
    limit.m_Min = Vector(bone->limitMin * kDegreesToRadians, 0);
    limit.m_Max = Vector(bone->limitMax * kDegreesToRadians, 0);
}

void ApplyHumanLimit(kelvara::Human& human, const HumanDescription& description)
{
    kelvara::Skeleton& skeleton = *human.m_Skeleton.Get();
    const std::vector<std::string>& names = HumanTrait::BoneNames();
    for (int b = 0; b < HumanTrait::kBodyBoneCount; ++b)
        ApplyLimit(skeleton, human.m_HumanBoneIndex[b], FindHumanBone(description, names[b]));
    // The hands hold their own index arrays, counted from 0, so each finger's name is found at the
    // hand's start plus f. A missing hand ends its loop at once.
    for (bool left : {true, false})
    {
        const kelvara::Hand* hand = (left ? human.m_LeftHand : human.m_RightHand).Get();
        const int start = left ? HumanTrait::kLeftHandBoneStart : HumanTrait::kRightHandBoneStart;
        for (int f = 0; hand && f < HumanTrait::kHandBoneCount; ++f)
            ApplyLimit(skeleton, hand->m_HandBoneIndex[f], FindHumanBone(description, names[start + f]));
    }
}

// Makes the human skeleton, fills the index from bones to nodes, copies the description's
// parameters, and then sets up masses, axes and colliders from a T-pose in the root's space. Every
// bone in the maps is also a node of the human skeleton, because both come from the same BoneMaps.
kelvara::Human* BuildHuman(const std::vector<NamedTransform>& list, const HumanDescription& description,
                           const AvatarSkeleton& avatar, kelvara::memory::Allocator& allocator)
{
    const BoneMaps maps = MakeBoneMaps(list, description);
    kelvara::Skeleton* skeleton = MakeHumanSkeleton(*avatar.skeleton, maps, allocator);
    kelvara::SkeletonPose* pose = kelvara::CreateSkeletonPose(*skeleton, allocator);
    kelvara::SkeletonPose* globalPose = kelvara::CreateSkeletonPose(*skeleton, allocator);
    kelvara::Human* human = kelvara::CreateHuman(skeleton, pose, 0, skeleton->m_AxesCount, allocator);
    // A hand record is made only if at least one of its fingers was matched. The loop below writes
    // through m_LeftHand and m_RightHand without a test, which holds because a mapped finger means
    // a count above zero.
    for (bool left : {true, false})
        if ((left ? maps.leftMatches : maps.rightMatches) > 0)
        {
            (left ? human->m_LeftHand : human->m_RightHand).Set(kelvara::memory::NewRecord<kelvara::Hand>(allocator));
            (left ? human->m_HasLeftHand : human->m_HasRightHand) = true;
        }
    const uint32_t* ids = avatar.skeleton->m_ID.Get();
    for (size_t i = 0; i < list.size(); ++i)
    {
        // Avatar and human skeletons number their nodes differently, so the ID links them. The
        // result is used only for entries that play a bone.
        const int32_t node = kelvara::FindSkeletonNodeIndex(*skeleton, ids[i]);
        if (maps.body[i] != kNoBone)
            human->m_HumanBoneIndex[maps.body[i]] = node;
        if (maps.left[i] != kNoBone)
            human->m_LeftHand.Get()->m_HandBoneIndex[maps.left[i]] = node;
        if (maps.right[i] != kNoBone)
            human->m_RightHand.Get()->m_HandBoneIndex[maps.right[i]] = node;
    }
    human->m_ArmTwist = description.armTwist;
    human->m_ForeArmTwist = description.foreArmTwist;
    human->m_UpperLegTwist = description.upperLegTwist;
    human->m_LegTwist = description.legTwist;
    human->m_ArmStretch = description.armStretch;
    human->m_LegStretch = description.legStretch;
    human->m_FeetSpacing = description.feetSpacing;
    // Picks each human node's global transform out of the avatar's pose by ID.
    kelvara::SkeletonPoseCopyByID(*avatar.skeleton, *avatar.globalPose, *skeleton, *globalPose);
    // The T-pose in the root's space: where the root stood when the avatar was built is that
    // instance's place in the level, which neither the human nor the clips posed on it may carry.
    const kelvara::xform root = avatar.globalPose->m_X.Get()[0];
    // With an unrotated, unscaled root at (10, 0, 0) and Hips at (10, 1, 0), the Hips end up at
    // (0, 1, 0). Node 0 is left out here and set to the default transform afterwards.
    for (uint32_t i = 1; i < skeleton->m_Count; ++i)
        globalPose->m_X.Get()[i] = kelvara::InverseCompose(root, globalPose->m_X.Get()[i]);
    globalPose->m_X.Get()[0] = kelvara::xform();
    kelvara::HumanAdjustMass(*human);
    kelvara::HumanSetupAxes(*human, *globalPose);
    kelvara::HumanSetupColliders(*human, *globalPose);
    kelvara::HumanSetupFingerAxes(*human, *globalPose);
    // Comes after the axes are set up, so the description's limits are the ones that remain.
    ApplyHumanLimit(*human, description);
    return human;
}

// A chain of the root-motion node and its ancestors from the root, each the next one's parent,
// with the avatar pose of those nodes (the chain keeps their parents, so their locals hold).
kelvara::Skeleton* BuildRootMotionSkeleton(const std::vector<NamedTransform>& list, const AvatarSkeleton& avatar,
                                           const std::string& name, int32_t& index, kelvara::xform& x,
                                           kelvara::SkeletonPose*& pose, kelvara::memory::Allocator& allocator)
{
    const NamedTransform* found = FindNamed(list, name);
    // The offset within the list is also the avatar node number. With -1 there is no chain: the
    // function returns null and leaves x and pose as the caller set them.
    index = found ? int32_t(found - list.data()) : -1;
    if (index == -1)
        return nullptr;
    x = avatar.globalPose->m_X.Get()[index];
    std::vector<bool> marked(list.size(), false);
    // Follows parents up to the root, marking the path the chain will consist of.
    for (int32_t k = index; k != -1; k = avatar.skeleton->m_Node.Get()[k].m_ParentId)
        marked[k] = true;
    const uint32_t count = uint32_t(std::count(marked.begin(), marked.end(), true));
    kelvara::Skeleton* chain = kelvara::CreateSkeleton(count, 0, allocator);
    pose = kelvara::CreateSkeletonPose(*chain, allocator);
    for (uint32_t i = 0, next = 0; i < marked.size(); ++i)
        if (marked[i])
        {
            pose->m_X.Get()[next] = avatar.pose->m_X.Get()[i];
            chain->m_ID.Get()[next] = avatar.skeleton->m_ID.Get()[i];
            // A node's parent precedes it in the list, so the marked nodes come out from the root
            // down. Avatar nodes 0, 4 and 7 become 0, 1 and 2 with parents -1, 0 and 1.
            chain->m_Node.Get()[next].m_ParentId = int32_t(next) - 1;
            chain->m_Node.Get()[next++].m_AxesId = -1;
        }
    return chain;
}
}  // namespace

// Walks the hierarchy depth first with an explicit stack, listing a parent before its children.
// Code that numbers nodes by list position relies on that order. The root's own path is empty, so
// paths read "Hips" and "Hips/Spine" and do not depend on the root's name.
void AvatarBuilder::CollectTransforms(std::vector<NamedTransform>& list, Transform& root,
                                      const std::vector<std::string>* filter)
{
    struct Visit
    {
        Transform* transform;
        std::string path;
    };
    std::vector<Visit> stack{{&root, std::string()}};
    while (!stack.empty())
    {
        // Moved out before the pop, since the pushes below may reallocate the stack.
        Visit visit = std::move(stack.back());
        stack.pop_back();
        const std::string name = TransformName(*visit.transform);
        // The filter decides only what is listed. The children of an unlisted transform are still
        // visited, and its name stays in their paths.
        if (!filter || std::find(filter->begin(), filter->end(), name) != filter->end())
            list.push_back({name, visit.path, visit.transform});
        // Pushed from last to first, so that child 0 is popped first and siblings keep their
        // order.
        for (int c = visit.transform->GetChildrenCount() - 1; c >= 0; --c)
        {
            Transform* child = visit.transform->GetChild(c);
            if (!child)
                continue;
            const std::string childName = TransformName(*child);
            stack.push_back({child, visit.path.empty() ? childName : visit.path + "/" + childName});
        }
    }
}

// Checks the description alone, without any transform, and returns the first fault or an empty
// string. Missing required bones are reported before duplicates.
std::string AvatarBuilder::CheckHumanDescription(const HumanDescription& description)
{
    const std::vector<std::string>& names = HumanTrait::BoneNames();
    for (int b = 0; b < HumanTrait::kBodyBoneCount; ++b)
        if (HumanTrait::RequiredBone(b) && !FindHumanBone(description, names[b]))
            return FormatString("Required human bone '%s' not found", names[b].c_str());
    const std::vector<HumanBone>& bones = description.human;
    // Compares each pair of rows once. A row without a transform name is not compared with the
    // rows after it. If "Head" is given twice, the message names both transforms.
    for (size_t i = 0; i < bones.size(); ++i)
        for (size_t j = i + 1; !bones[i].boneName.empty() && j < bones.size(); ++j)
            if (bones[j].humanName == bones[i].humanName)
                return FormatString("Found duplicate human bone '%s' with transform '%s' and '%s'",
                                    bones[i].humanName.c_str(), bones[j].boneName.c_str(), bones[i].boneName.c_str());
    // The reverse case: one transform may not play two human bones, since a node's map entry holds
    // a single bone number.
    for (size_t i = 0; i < bones.size(); ++i)
        for (size_t j = i + 1; !bones[i].boneName.empty() && j < bones.size(); ++j)
            if (bones[j].boneName == bones[i].boneName)
                return FormatString("Found duplicate transform '%s' for human bone '%s' and '%s'",
                                    bones[i].boneName.c_str(), bones[j].humanName.c_str(), bones[i].humanName.c_str());
    return "";
}

// Checks the description against the listed transforms, after any filtering. Required bones must
// be in the list, the Hips need a listed parent, and each mapped bone must lie below its nearest
// required ancestor.
std::string AvatarBuilder::CheckHumanHierarchy(const std::vector<NamedTransform>& list,
                                               const HumanDescription& description)
{
    const std::vector<std::string>& names = HumanTrait::BoneNames();
    for (int b = 0; b < HumanTrait::kBodyBoneCount; ++b)
    {
        if (!HumanTrait::RequiredBone(b))
            continue;
        const HumanBone* human = FindHumanBone(description, names[b]);
        if (!human)
            return FormatString("Required human bone '%s' not found", names[b].c_str());
        if (!FindNamed(list, human->boneName))
            return FormatString("Transform '%s' for human bone '%s' not found", human->boneName.c_str(),
                                human->humanName.c_str());
    }
    // Used without a null test, so the Hips must be among the bones the loop above has found.
    const NamedTransform* hips = BoneTransform(list, description, kelvara::kHips);
    const Transform* parent = hips->transform->GetParent();
    if (!parent)
        return FormatString("Hips bone '%s' must have a parent", hips->name.c_str());
    // The human skeleton's root stands for this parent, so a filter that drops it would leave the
    // root without a node to stand for.
    if (!FindNamed(list, TransformName(*parent)))
        return FormatString("Hips bone parent '%s' must be included in the HumanDescription Skeleton",
                            TransformName(*parent).c_str());
    for (int b = 0; b < HumanTrait::kBoneCount; ++b)
    {
        const NamedTransform* bone = BoneTransform(list, description, b);
        if (!bone)
            continue;
        int required = HumanTrait::GetParentBone(b);
        // Optional ancestors may be unmapped, so the climb goes on to a required one: if the
        // parent is optional and the grandparent required, the grandparent is tested.
        while (required != -1 && !HumanTrait::RequiredBone(required))
            required = HumanTrait::GetParentBone(required);
        if (required == -1)
            continue;
        const NamedTransform* ancestor = BoneTransform(list, description, required);
        // The ancestor is not tested for null because required bones were found in the list
        // earlier. Other transforms may lie between the two.
        if (!bone->transform->IsChildOf(*ancestor->transform))
            return FormatString("Transform '%s' is not an ancestor of '%s'", ancestor->name.c_str(), bone->name.c_str());
    }
    return "";
}

// Checks go from cheap to specific: the description by itself, then the key transform among all
// transforms, then the hierarchy of the final list. The list is usable only if the returned string
// is empty.
std::string AvatarBuilder::GenerateTransformList(std::vector<NamedTransform>& list, Transform& root,
                                                 const HumanDescription& description, int mode, int flags)
{
    if (mode == kHuman)
    {
        const std::string fault = CheckHumanDescription(description);
        if (!fault.empty())
            return fault;
    }
    std::vector<NamedTransform> all;
    CollectTransforms(all, root, nullptr);
    if (mode == kHuman)
    {
        // CheckHumanDescription has to find the Hips first, since the row is used without a null
        // test.
        const HumanBone* hips = FindHumanBone(description, "Hips");
        if (!FindNamed(all, hips->boneName))
            return FormatString("Transform '%s' for human bone '%s' not found", hips->boneName.c_str(), "Hips");
    }
    else if (!description.rootMotionBoneName.empty() && !FindNamed(all, description.rootMotionBoneName))
        return FormatString("Cannot find root motion transform '%s'", description.rootMotionBoneName.c_str());
    // Walks the hierarchy again rather than thinning out the first list. The searches above saw
    // every transform, so a bone that exists but is filtered out is reported by
    // CheckHumanHierarchy instead.
    if (flags & kFilterBySkeletonNames)
    {
        std::vector<std::string> filter;
        for (const SkeletonBone& bone : description.skeleton)
            filter.push_back(bone.name);
        CollectTransforms(list, root, &filter);
    }
    else
        list = std::move(all);
    return mode == kHuman ? CheckHumanHierarchy(list, description) : "";
}

// Leaves the avatar untouched when a check fails and puts the reason in message; on success
// message is empty.
void AvatarBuilder::BuildAvatar(std::string& message, Avatar& avatar, Orvun::GameObject& gameObject,
                                const HumanDescription& description, int mode, int flags)
{
    message.clear();
    Transform* root = gameObject.GetTransform();
    std::vector<NamedTransform> list;
    const std::string fault =
        root ? GenerateTransformList(list, *root, description, mode, flags) : std::string("The game object has no transform");
    if (!fault.empty())
    {
        message = FormatString("AvatarBuilder '%s': %s", gameObject.GetName(), fault.c_str());
        return;
    }
    // Owns the records made below until the function returns. SetAvatarConstant copies the
    // constant into the avatar's allocator, so nothing in the avatar points back here.
    kelvara::memory::ChainedAllocator allocator(kBuildBlockSize);
    PathTable paths;
    const AvatarSkeleton skeleton = MakeAvatarSkeleton(list, description, flags, paths, allocator);
    kelvara::Human* human = mode == kHuman ? BuildHuman(list, description, skeleton, allocator) : nullptr;
    // These values stand in human mode and whenever no root-motion transform is found; an index of
    // -1 makes HasRootMotionBone answer false.
    int32_t rootMotionIndex = -1;
    kelvara::xform rootMotionX;
    kelvara::SkeletonPose* rootMotionPose = nullptr;
    kelvara::Skeleton* rootMotion =
        mode == kHuman ? nullptr
                       : BuildRootMotionSkeleton(list, skeleton, description.rootMotionBoneName, rootMotionIndex,
                                                 rootMotionX, rootMotionPose, allocator);
    kelvara::AvatarConstant* constant =
        kelvara::CreateAvatarConstant(skeleton.skeleton, skeleton.pose, skeleton.defaultPose, human, rootMotion,
                                      rootMotionIndex, rootMotionX, allocator);
    // These parts are not arguments of CreateAvatarConstant and must be set before the copy. There
    // is one name ID per list entry, so the count is the list's size.
    constant->m_SkeletonNameIDCount = uint32_t(list.size());
    constant->m_SkeletonNameIDArray.Set(skeleton.nameIDs);
    constant->m_RootMotionSkeletonPose.Set(rootMotionPose);
    avatar.SetAvatarConstant(*constant, paths);
}
