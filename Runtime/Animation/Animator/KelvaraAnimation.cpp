/*
 * Serves skinned meshes from an animator's skeleton: MapBonesToSkeleton turns bone name hashes
 * into skeleton node indices, which the matrix call and the skin job later use to pick nodes from
 * a global pose. Both build their matrices through NodeMatrix, so a bone that was not found is
 * treated alike in each. The one module object holds no data of its own and is registered and
 * removed by the two functions at the end.
 */
#include "Runtime/Animation/Animator/KelvaraAnimation.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/SceneValues.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Null while no module is registered; owned by the two functions at the end.
KelvaraAnimation* s_Module = nullptr;

// The interface's pose is the runtime's global skeleton pose, passed through untouched.
const kelvara::SkeletonPose* RuntimePose(const SkeletonPose* pose)
{
    return reinterpret_cast<const kelvara::SkeletonPose*>(pose);
}

// An index beyond the pose, such as the 0xFFFF of an unmapped bone, gives a matrix with no
// translation and unit scale instead of reading past the array.
Matrix4x4f NodeMatrix(const kelvara::SkeletonPose& pose, uint16_t node)
{
    Matrix4x4f matrix;
    if (node >= pose.m_Count)
        return matrix.SetTRS(Vector3f(0, 0, 0), Quaternionf(), Vector3f(1, 1, 1));
    const kelvara::xform& x = pose.m_X.Get()[node];
    const Float4 q = kelvara::Load(x.q);
    // A zero rotation would give NaN matrices; it stands for no rotation.
    const float length = kelvara::Dot(q, q);
    const Float4 n = length > 0 ? kelvara::Normalize(q) : Float4{0, 0, 0, 1};
    return matrix.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(n[0], n[1], n[2], n[3]),
                         Vector3f(x.s.x, x.s.y, x.s.z));
}

// Works in two passes over the same output array: first the node matrices, then the product with
// the root inverse and bind poses written over them. The pose must be non-null and stay alive
// until the job ends.
int32_t SkinMatricesJob(void* user)
{
    SkinMatrixJobInput& input = *static_cast<SkinMatrixJobInput*>(user);
    const kelvara::SkeletonPose& pose = *RuntimePose(input.skeletonPose);
    for (int32_t i = 0; i < input.boneCount; ++i)
        input.output[i] = NodeMatrix(pose, input.skeletonIndices[i]);
    MultiplyMatrixArrayWithBase(input.rootInverse, input.output, input.bindPoses, input.output, input.boneCount);
    return 0;
}

}  // namespace

const SkeletonPose* KelvaraAnimation::SkeletonPoseOf(Orvun::Component& animator)
{
    return reinterpret_cast<const SkeletonPose*>(static_cast<Animator&>(animator).GetGlobalSkeletonPose());
}

bool KelvaraAnimation::GetSkeletonNodeWorldMatrices(Orvun::Component& component, const uint16_t* skeletonIndices,
                                                    int count, Matrix4x4f* outMatrices)
{
    Animator& animator = static_cast<Animator&>(component);
    if (const kelvara::SkeletonPose* pose = animator.GetGlobalSkeletonPose())
    {
        for (int i = 0; i < count; ++i)
            outMatrices[i] = NodeMatrix(*pose, skeletonIndices[i]);
        return true;
    }
    // No evaluated pose yet: the constant the animator is bound to comes first, and the avatar's
    // own one is used only when that is missing or has no skeleton.
    const kelvara::AvatarConstant* constant = animator.GetBoundAvatarConstant();
    if (!constant || constant->m_AvatarSkeleton.IsNull())
    {
        const Avatar* avatar = animator.GetAvatar();
        constant = avatar ? avatar->GetAvatarConstant() : nullptr;
    }
    Orvun::GameObject* gameObject = animator.GetGameObject();
    const kelvara::SkeletonPose* rest = constant ? kelvara::RestPose(*constant) : nullptr;
    if (!constant || constant->m_AvatarSkeleton.IsNull() || !rest || !gameObject)
        return false;
    const kelvara::Skeleton& skeleton = *constant->m_AvatarSkeleton.Get();
    kelvara::memory::KelvaraAllocator allocator(kMemAnimation);
    kelvara::SkeletonPose* pose = kelvara::CreateSkeletonPose(skeleton, allocator);
    if (!pose)
        return false;
    // The rest pose belongs to the avatar's constant, so the work is done on a copy; the root is
    // about to be overwritten.
    kelvara::SkeletonPoseCopy(*rest, *pose);
    if (pose->m_Count > 0)
    {
        // Placing the root in the world before the global pass carries the animator's position,
        // rotation and scale down to its descendants.
        const Transform& transform = *gameObject->GetTransform();
        kelvara::xform& root = pose->m_X.Get()[0];
        root.t = ToFloat4(transform.GetPosition(), 0);
        root.q = ToFloat4(transform.GetRotation());
        root.s = ToFloat4(transform.GetWorldScaleLossy(), 1);
    }
    kelvara::SkeletonPoseComputeGlobal(skeleton, *pose, *pose);
    for (int i = 0; i < count; ++i)
        outMatrices[i] = NodeMatrix(*pose, skeletonIndices[i]);
    // The pose is temporary and must be freed with the allocator that made it; no return lies
    // between its creation and here.
    kelvara::DestroySkeletonPose(pose, allocator);
    return true;
}

SkinMatrixJobFunction KelvaraAnimation::GetSkinMatrixJob()
{
    return &SkinMatricesJob;
}

bool KelvaraAnimation::MapBonesToSkeleton(Orvun::Component& component, const uint32_t* boneNameHashes, int count,
                                          uint16_t* outSkeletonIndices)
{
    Animator& animator = static_cast<Animator&>(component);
    // Refused before anything is written, so on this answer and the next the output indices keep
    // their old contents.
    if (animator.GetHasTransformHierarchy())
        return false;
    const kelvara::AvatarConstant* constant = animator.GetBoundAvatarConstant();
    if (!constant)
        return false;
    if (count == 0)
        return true;
    bool all = true;
    // The loop goes on after a miss, so the output is filled even when the answer is false. A
    // constant without a skeleton makes each bone a miss.
    for (int i = 0; i < count; ++i)
    {
        const int32_t node = constant->m_AvatarSkeleton.IsNull()
                                 ? -1
                                 : kelvara::FindSkeletonNodeIndex(*constant->m_AvatarSkeleton.Get(), boneNameHashes[i]);
        // A miss is written as the largest index, which no pose reaches.
        outSkeletonIndices[i] = node >= 0 ? uint16_t(node) : uint16_t(0xFFFF);
        all = all && node >= 0;
    }
    if (all)
        return true;
    // Reported once for the whole call, however many bones missed.
    const Avatar* avatar = animator.GetAvatar();
    ErrorStringObject(FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the "
                                   "Avatar is generated in optimized mode, or if the Avatar is valid for the attached "
                                   "SkinnedMeshRenderer.",
                                   avatar ? avatar->GetName() : ""),
                      avatar ? avatar->GetInstanceID() : 0);
    return false;
}

void InitializeKelvaraAnimation()
{
    // A repeated call replaces the module instead of leaking the earlier one.
    CleanupKelvaraAnimation();
    s_Module = new KelvaraAnimation();
    SetAnimationInterface(s_Module);
}

void CleanupKelvaraAnimation()
{
    // Unregistered before deletion so the interface is not left pointing at freed memory; an
    // interface someone else registered is kept. Calling this without a module is harmless.
    if (GetAnimationInterface() == s_Module)
        SetAnimationInterface(nullptr);
    delete s_Module;
    s_Module = nullptr;
}
