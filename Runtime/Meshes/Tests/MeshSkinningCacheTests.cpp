// Data derived for skinning: reduced influence sets, the highest bone index and per-bone bounds,
// each computed on request and dropped when what it comes from changes.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MeshFixture.h"

namespace
{
class MeshSkinningCacheTest : public MeshTest
{
protected:
    // Makes one vertex for each influence, because SetBoneWeights refuses a count that differs
    // from the vertex count. The check is an EXPECT since gtest's fatal assertions cannot be used
    // in a function that returns a value.
    Mesh* Skinned(const std::vector<BoneInfluence>& skin)
    {
        Mesh* mesh = LineOfVertices(uint32_t(skin.size()));
        EXPECT_TRUE(mesh->SetBoneWeights(skin.data(), uint32_t(skin.size())));
        return mesh;
    }
};

// The copies are not bounds-checked, so neither list may be longer than the array it fills; the
// callers here pass four weights and four bones.
BoneInfluence Influence(std::initializer_list<float> weights, std::initializer_list<int32_t> bones)
{
    BoneInfluence influence;
    std::copy(weights.begin(), weights.end(), influence.weight);
    std::copy(bones.begin(), bones.end(), influence.boneIndex);
    return influence;
}

TEST_F(MeshSkinningCacheTest, TheTwoBoneFormScalesTheTwoFirstWeightsToOne)
{
    Mesh* mesh = Skinned({Influence({0.5f, 0.3f, 0.2f, 0}, {3, 1, 2, 0}), Influence({0, 0, 0.7f, 0.3f}, {4, 5, 6, 7}),
                          Influence({1, 0, 0, 0}, {2, 0, 0, 0})});
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(Mesh::kTwoBones));
    ASSERT_NE(nullptr, two);
    // The first two weights are divided by their sum and the third is lost: 0.5 / 0.8 = 0.625 and
    // 0.3 / 0.8 = 0.375.
    EXPECT_FLOAT_EQ(0.625f, two[0].weight[0]);
    EXPECT_FLOAT_EQ(0.375f, two[0].weight[1]);
    EXPECT_EQ(3, two[0].boneIndex[0]);
    EXPECT_EQ(1, two[0].boneIndex[1]);
    // Nothing on the first two bones: the first one takes the vertex, no division by zero.
    EXPECT_EQ(1.0f, two[1].weight[0]);
    EXPECT_EQ(0.0f, two[1].weight[1]);
    // The vertex goes to bone 4, its first, although its whole weight was on bones 6 and 7.
    EXPECT_EQ(4, two[1].boneIndex[0]);
    EXPECT_EQ(1.0f, two[2].weight[0]);

    const int32_t* one = static_cast<const int32_t*>(mesh->GetSkinInfluences(Mesh::kOneBone));
    ASSERT_NE(nullptr, one);
    // The one-bone form is a bare array of bone indices, one per vertex. It takes the first bone
    // whatever its weight, so the second vertex gives 4.
    EXPECT_EQ((std::vector<int32_t>{3, 4, 2}), std::vector<int32_t>(one, one + 3));
    // The four-bone form is the stored skin itself, not a copy, so the pointer is no longer good
    // once the skin's storage changes.
    EXPECT_EQ(static_cast<const void*>(mesh->GetSkin().data()), mesh->GetSkinInfluences(Mesh::kFourBones));
    // Null answers both a bone count that has no form and, below, a mesh without a skin.
    EXPECT_EQ(nullptr, mesh->GetSkinInfluences(3));
    EXPECT_EQ(nullptr, LineOfVertices(2)->GetSkinInfluences(Mesh::kFourBones));
}

TEST_F(MeshSkinningCacheTest, NewWeightsRebuildTheCaches)
{
    Mesh* mesh = Skinned({Influence({1, 0, 0, 0}, {2, 0, 0, 0})});
    // These first requests fill the caches with bone 2. Without them the checks after the change
    // would pass even if nothing were ever dropped.
    EXPECT_EQ(2, static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(Mesh::kTwoBones))[0].boneIndex[0]);
    EXPECT_EQ(2, static_cast<const int32_t*>(mesh->GetSkinInfluences(Mesh::kOneBone))[0]);
    EXPECT_EQ(2, mesh->GetMaxBoneIndex());
    const BoneInfluence replaced = Influence({1, 0, 0, 0}, {5, 0, 0, 0});
    // The count stays at one, so a cache that compared sizes alone would go on answering 2.
    ASSERT_TRUE(mesh->SetBoneWeights(&replaced, 1));
    EXPECT_EQ(5, static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(Mesh::kTwoBones))[0].boneIndex[0]);
    EXPECT_EQ(5, static_cast<const int32_t*>(mesh->GetSkinInfluences(Mesh::kOneBone))[0]);
    EXPECT_EQ(5, mesh->GetMaxBoneIndex());
}

TEST_F(MeshSkinningCacheTest, MoreVerticesGiveTheReducedFormsAnEntryForEach)
{
    Mesh* mesh = Skinned({Influence({1, 0, 0, 0}, {2, 0, 0, 0}), Influence({1, 0, 0, 0}, {3, 0, 0, 0})});
    // Both reduced forms are built for two vertices first; if they were kept, reading entry 4
    // later would run past their end.
    ASSERT_NE(nullptr, mesh->GetSkinInfluences(Mesh::kTwoBones));
    ASSERT_NE(nullptr, mesh->GetSkinInfluences(Mesh::kOneBone));
    const std::vector<Vector3f> more(5, Vector3f(1, 1, 1));
    mesh->SetVertices(more.data(), 5);
    // The skin grows along with the vertices. The added entries carry no weight and name bone 0,
    // so the two-bone form gives them weight 1 on bone 0.
    ASSERT_EQ(5u, mesh->GetSkin().size());
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(Mesh::kTwoBones));
    const int32_t* one = static_cast<const int32_t*>(mesh->GetSkinInfluences(Mesh::kOneBone));
    EXPECT_EQ(3, two[1].boneIndex[0]);
    EXPECT_EQ(0, two[4].boneIndex[0]);
    EXPECT_EQ(1.0f, two[4].weight[0]);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 0, 0, 0}), std::vector<int32_t>(one, one + 5));
}

TEST_F(MeshSkinningCacheTest, TheHighestBoneIndexCountsUnweightedBones)
{
    Mesh* mesh = Skinned({Influence({1, 0, 0, 0}, {1, 0, 0, 9}), Influence({0.5f, 0.5f, 0, 0}, {2, 3, 0, 0})});
    // Bone 9 sits in the first vertex's last slot with weight 0 and still counts. A mesh without a
    // skin answers 0, just as one that uses bone 0 alone would.
    EXPECT_EQ(9, mesh->GetMaxBoneIndex());
    EXPECT_EQ(0, LineOfVertices(3)->GetMaxBoneIndex());
}

TEST_F(MeshSkinningCacheTest, BoneBoundsHoldTheInfluencedVerticesInBoneSpace)
{
    // Vertices (i, 2i, -i): 0, 1, 2.
    Mesh* mesh = Skinned({Influence({1, 0, 0, 0}, {0, 0, 0, 0}), Influence({0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}),
                          Influence({1, 0, 0, 0}, {1, 2, 0, 0})});
    Matrix4x4f shifted = Matrix4x4f::identity;
    shifted.SetTranslate(Vector3f(10, 0, 0));
    const Matrix4x4f poses[] = {Matrix4x4f::identity, shifted, Matrix4x4f::identity, Matrix4x4f::identity};
    mesh->SetBindposes(poses, 4);
    const std::vector<AABBMinMax>& boxes = mesh->GetCachedBonesBounds();
    ASSERT_EQ(4u, boxes.size());
    // Bone 0 has weight on vertices 0 and 1, at (0, 0, 0) and (1, 2, -1). A weight of 0.5 takes
    // the whole position; it does not scale it.
    EXPECT_EQ(Vector3f(0, 0, -1), boxes[0].m_Min);
    EXPECT_EQ(Vector3f(1, 2, 0), boxes[0].m_Max);
    // Bone 1 holds vertices 1 and 2, at (1, 2, -1) and (2, 4, -2), and its bind pose moves both by
    // 10 along x.
    EXPECT_EQ(Vector3f(11, 2, -2), boxes[1].m_Min);
    EXPECT_EQ(Vector3f(12, 4, -1), boxes[1].m_Max);
    // Bone 2 appears only with weight 0; bone 3 not at all.
    EXPECT_TRUE(boxes[2].IsEmpty());
    // An empty box has its minimum at plus infinity and its maximum at minus infinity, so the
    // first point added sets both.
    EXPECT_EQ(Vector3f::infinity, boxes[3].m_Min);
    EXPECT_EQ(-Vector3f::infinity, boxes[3].m_Max);

    // Moving the vertices drops the boxes.
    const Vector3f moved[] = {{5, 5, 5}, {1, 2, -1}, {2, 4, -2}};
    mesh->SetVertices(moved, 3);
    // Bone 0 now holds (5, 5, 5) and (1, 2, -1), so a kept box would still end at (1, 2, 0).
    EXPECT_EQ(Vector3f(5, 5, 5), mesh->GetCachedBonesBounds()[0].m_Max);
}

TEST_F(MeshSkinningCacheTest, NewBindPosesOfTheSameCountRebuildTheBoneBounds)
{
    Mesh* mesh = Skinned({Influence({1, 0, 0, 0}, {0, 0, 0, 0})});
    const Matrix4x4f pose = Matrix4x4f::identity;
    mesh->SetBindposes(&pose, 1);
    // Fills the cache under the first pose, so the new pose has something to invalidate.
    EXPECT_EQ(Vector3f(0, 0, 0), mesh->GetCachedBonesBounds()[0].m_Max);
    Matrix4x4f shifted = Matrix4x4f::identity;
    shifted.SetTranslate(Vector3f(10, 0, 0));
    mesh->SetBindposes(&shifted, 1);
    ASSERT_EQ(1u, mesh->GetCachedBonesBounds().size());
    EXPECT_EQ(Vector3f(10, 0, 0), mesh->GetCachedBonesBounds()[0].m_Max);
}

TEST_F(MeshSkinningCacheTest, BoneIndicesOutsideTheBindPosesInfluenceNothing)
{
    // With one bind pose, 0 is the only valid bone. Both -1 and 7 have weight here, so they must
    // be skipped by range before they are used to index poses or boxes.
    Mesh* mesh = Skinned({Influence({0.5f, 0.5f, 0, 0}, {-1, 7, 0, 0})});
    const Matrix4x4f pose = Matrix4x4f::identity;
    mesh->SetBindposes(&pose, 1);
    ASSERT_EQ(1u, mesh->GetCachedBonesBounds().size());
    EXPECT_TRUE(mesh->GetCachedBonesBounds()[0].IsEmpty());
}

TEST_F(MeshSkinningCacheTest, BlendShapesWidenBoneBoundsByTheCornersTheyReach)
{
    const std::vector<Matrix4x4f> poses = {Matrix4x4f::identity};
    const Vector3f positions[] = {{0, 0, 0}, {1, 1, 1}};
    const std::vector<BoneInfluence> skin = {Influence({1, 0, 0, 0}, {0, 0, 0, 0}),
                                             Influence({0, 0, 0, 0}, {0, 0, 0, 0})};
    BlendShapeData shapes;
    BlendShapeVertex up;
    up.vertex = Vector3f(0, 3, -2);
    up.index = 0;
    BlendShapeVertex unweighted;
    unweighted.vertex = Vector3f(9, 9, 9);
    unweighted.index = 1;
    shapes.vertices = {up, unweighted};
    // The caller sizes the result: one box for each bind pose.
    std::vector<AABBMinMax> boxes(1);
    ComputeBoneBounds(poses, positions, skin, 2, shapes, boxes);
    // Vertex 0 lies at the origin and its shape moves it by (0, 3, -2), so the box spans both
    // ends. Vertex 1 has no weight, so neither its position nor its (9, 9, 9) offset counts.
    EXPECT_EQ(Vector3f(0, 0, -2), boxes[0].m_Min);
    EXPECT_EQ(Vector3f(0, 3, 0), boxes[0].m_Max);

    // Enough vertices that the corners leave the stack.
    std::vector<Vector3f> many(400, Vector3f(1, 1, 1));
    std::vector<BoneInfluence> manySkin(400, Influence({1, 0, 0, 0}, {0, 0, 0, 0}));
    shapes.vertices = {up};
    std::vector<AABBMinMax> manyBoxes(1);
    ComputeBoneBounds(poses, many.data(), manySkin, 400, shapes, manyBoxes);
    // All vertices lie at (1, 1, 1) and the shape moves vertex 0 alone: z falls to 1 - 2 = -1 and
    // y rises to 1 + 3 = 4, while x stays at 1.
    EXPECT_EQ(Vector3f(1, 1, -1), manyBoxes[0].m_Min);
    EXPECT_EQ(Vector3f(1, 4, 1), manyBoxes[0].m_Max);
}
} // namespace
