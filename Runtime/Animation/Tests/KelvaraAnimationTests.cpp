// What skinned meshes without bone transforms take from an animator through the animation module
// interface: their bones mapped onto the avatar skeleton and the skeleton's world matrices.

#include <gtest/gtest.h>

#include <cmath>

#include "AnimatorFixture.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/IAnimation.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"

using namespace kelvara;

// Sets up a two-node figure and reaches it through the animation interface, the way a renderer
// would.
class KelvaraAnimationTest : public AnimatorTest
{
protected:
    void RegisterExtraClasses() override
    {
        // The later tests create a Mesh and a SkinnedMeshRenderer by class id, so their classes
        // have to be announced along with the animator's.
        AnnounceRendererClasses();
        AnimatorTest::RegisterExtraClasses();
    }

    // "Body" with an "Arm" one up, optimized (no hierarchy kept) unless asked.
    Animator& Body(bool hierarchy = false)
    {
        Orvun::GameObject* body = NewGameObject("Body");
        Orvun::GameObject* arm = NewGameObject("Arm");
        // The arm is attached before the avatar is made from body, so that its path is part of the
        // avatar's skeleton.
        Parent(*arm, *body);
        arm->GetTransform()->SetLocalPosition(Vector3f(0, 1, 0));
        Animator& animator = *AddAnimator(*body, nullptr, GenericAvatar(*body, ""));
        animator.SetHasTransformHierarchy(hierarchy);
        // Unbinding after the switch leaves no binding made under the former setting, so the next
        // query starts from the new one.
        animator.Unbind();
        return animator;
    }

    IAnimation& Module() { return *GetAnimationInterface(); }
};

// A failed mapping still fills in the bones it knows. Callers must go by the return value, as the
// indices can be partly good.
TEST_F(KelvaraAnimationTest, EveryBoneIsMappedAndOneUnknownMakesTheMapFailNamingTheAvatar)
{
    Animator& animator = Body();
    const uint32_t hashes[] = {PathHash("Arm"), PathHash("Tail"), PathHash("")};
    // The starting value 7 lies outside the skeleton's two nodes, so an entry left unwritten fails
    // the checks below.
    uint16_t indices[3] = {7, 7, 7};
    EXPECT_FALSE(Module().MapBonesToSkeleton(animator, hashes, 3, indices));
    EXPECT_NE(indices[0], indices[2]);
    EXPECT_LT(indices[0], 2);
    EXPECT_LT(indices[2], 2);
    // 0xFFFF marks a bone that the skeleton lacks.
    EXPECT_EQ(0xFFFF, indices[1]);
    ASSERT_EQ(1u, m_Log.Entries().size());
    EXPECT_TRUE(m_Log.Contains("The input bones do not match the skeleton of the Avatar(Generic)")) << m_Log.AllText();

    m_Log.Clear();
    // Passes the last hash alone, which is known, so the call succeeds and logs nothing.
    EXPECT_TRUE(Module().MapBonesToSkeleton(animator, hashes + 2, 1, indices));
    EXPECT_TRUE(m_Log.Entries().empty());
}

// Here false means something else than an unknown bone: the call declines without a message and
// leaves the output untouched.
TEST_F(KelvaraAnimationTest, AnAnimatorThatKeepsItsHierarchyMapsNothing)
{
    Animator& animator = Body(true);
    const uint32_t hashes[] = {PathHash("Arm")};
    uint16_t index = 7;
    EXPECT_FALSE(Module().MapBonesToSkeleton(animator, hashes, 1, &index));
    EXPECT_EQ(7, index);
    EXPECT_TRUE(m_Log.Entries().empty());
}

// The world matrix combines the avatar's default pose with the animator's present position: the
// arm's (0, 1, 0) under an animator at (5, 0, 0) stands at (5, 1, 0).
TEST_F(KelvaraAnimationTest, BeforeAnyEvaluationTheDefaultPoseStandsAtTheAnimator)
{
    Animator& animator = Body();
    // Moved after the avatar was made, so the 5 can come only from the object's transform at the
    // time of the query.
    animator.GetGameObject()->GetTransform()->SetPosition(Vector3f(5, 0, 0));
    const uint32_t hashes[] = {PathHash("Arm")};
    uint16_t index = 0;
    ASSERT_TRUE(Module().MapBonesToSkeleton(animator, hashes, 1, &index));
    Matrix4x4f matrix;
    ASSERT_TRUE(Module().GetSkeletonNodeWorldMatrices(animator, &index, 1, &matrix));
    // Column 3 holds the translation, with x in row 0 and y in row 1.
    EXPECT_NEAR(5.0f, matrix.Get(0, 3), 1e-5f);
    EXPECT_NEAR(1.0f, matrix.Get(1, 3), 1e-5f);
}

// An animator without an avatar has no skeleton to read, so the query fails instead of giving
// matrices for index 0.
TEST_F(KelvaraAnimationTest, WithoutAnAvatarConstantThereAreNoMatrices)
{
    Orvun::GameObject* plain = NewGameObject("Plain");
    Animator& animator = *AddAnimator(*plain, nullptr);
    const uint16_t index = 0;
    Matrix4x4f matrix;
    EXPECT_FALSE(Module().GetSkeletonNodeWorldMatrices(animator, &index, 1, &matrix));
}

// Calls the skinning job directly on a pose made by hand. A quaternion of all zeros has no length
// to normalise by, and dividing by it would spread NaN through the matrix.
TEST_F(KelvaraAnimationTest, AZeroRotationInThePoseSkinsAsNoRotation)
{
    memory::ChainedAllocator allocator(1024);
    kelvara::SkeletonPose pose;
    // The scale is left as the array creates it, and the identity expected below depends on that
    // being one.
    xform* x = memory::NewRecordArray<xform>(1, allocator);
    x[0].t = float4{1, 2, 3, 0};
    x[0].q = float4{0, 0, 0, 0};
    pose.m_Count = 1;
    pose.m_X.Set(x);
    const uint16_t index = 0;
    Matrix4x4f bindPose;
    bindPose.SetIdentity();
    Matrix4x4f out;
    SkinMatrixJobInput input;
    // The interface names the pose by a global type and the evaluation code by one in kelvara.
    // Both names are qualified because the using directive would make the bare one ambiguous.
    input.skeletonPose = reinterpret_cast<const ::SkeletonPose*>(&pose);
    input.skeletonIndices = &index;
    // With the root inverse and the bind pose both identity, the output is the pose's own matrix.
    input.rootInverse.SetIdentity();
    input.boneCount = 1;
    input.bindPoses = &bindPose;
    input.output = &out;
    Module().GetSkinMatrixJob()(&input);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(row == column ? 1.0f : 0.0f, out.Get(row, column)) << row << ", " << column;
    // The translation survives although the rotation was empty.
    EXPECT_EQ(3.0f, out.Get(2, 3));
}

// Indices into a skeleton mean nothing once the animator lets go of it, so Unbind has to reach the
// renderer and clear both its indices and its animator.
TEST_F(KelvaraAnimationTest, ARendererBoundToTheAnimatorDropsItsBonesWhenTheAnimatorUnbinds)
{
    Animator& animator = Body();
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Matrix4x4f bindPose;
    bindPose.SetIdentity();
    mesh->SetBindposes(&bindPose, 1);
    mesh->SetBoneNameHashes({PathHash("Arm")}, 0);
    Orvun::GameObject* skin = NewGameObject("Skin");
    // BindAnimator takes no argument, and this parent link is what ties the renderer to the
    // animator.
    Parent(*skin, *animator.GetGameObject());
    SkinnedMeshRenderer& renderer =
        *static_cast<SkinnedMeshRenderer*>(AddComponentOfClass(*skin, SkinnedMeshRenderer::kClassID));
    renderer.SetMesh(mesh);
    renderer.BindAnimator();
    // Proves that the binding took place, without which the emptiness checked after Unbind would
    // say nothing.
    ASSERT_EQ(1u, renderer.GetSkeletonIndices().size());
    animator.Unbind();
    EXPECT_TRUE(renderer.GetSkeletonIndices().empty());
    EXPECT_EQ(nullptr, renderer.GetBoundAnimator());
}

// Reporting on each update would flood the log, so the failure is remembered until the animator
// unbinds.
TEST_F(KelvaraAnimationTest, ABoneTheSkeletonLacksIsReportedOnceUntilTheAnimatorRebinds)
{
    Animator& animator = Body();
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Matrix4x4f bindPoses[2];
    bindPoses[0].SetIdentity();
    bindPoses[1].SetIdentity();
    mesh->SetBindposes(bindPoses, 2);
    mesh->SetBoneNameHashes({PathHash("Arm"), PathHash("Tail")}, 0);
    Orvun::GameObject* skin = NewGameObject("Skin");
    Parent(*skin, *animator.GetGameObject());
    SkinnedMeshRenderer& renderer =
        *static_cast<SkinnedMeshRenderer*>(AddComponentOfClass(*skin, SkinnedMeshRenderer::kClassID));
    renderer.SetMesh(mesh);
    Matrix4x4f out[2];
    // No BindAnimator call comes first: asking for the matrices is enough to attempt the mapping.
    // All three updates fail, and one message is logged.
    for (int update = 0; update < 3; ++update)
        EXPECT_FALSE(renderer.GetBoneWorldMatrices(out, 2));
    EXPECT_EQ(1u, m_Log.Entries().size()) << m_Log.AllText();
    EXPECT_TRUE(m_Log.Contains("The input bones do not match the skeleton")) << m_Log.AllText();

    // Unbinding clears the remembered failure. The next request reports again and the one after is
    // silent, which makes two messages in total.
    animator.Unbind();
    EXPECT_FALSE(renderer.GetBoneWorldMatrices(out, 2));
    EXPECT_FALSE(renderer.GetBoneWorldMatrices(out, 2));
    EXPECT_EQ(2u, m_Log.Entries().size()) << m_Log.AllText();
}
