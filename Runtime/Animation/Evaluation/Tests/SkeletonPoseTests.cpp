/*
 * Checks skeleton creation, the copying and index mapping of poses, and the conversion of poses
 * between parent-relative and global space. The fixture builds plain chains and poses whose x
 * translation encodes the node, so a copied transform shows where it came from. Round trips run
 * local to global and back, on hand-computed cases and on random rigs. The chain functions are
 * compared with a full conversion, with marker values in other nodes to show that those stay
 * untouched. Rotations are compared up to sign.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

namespace
{
using namespace kelvara;

// Takes the expected parts one by one so callers can flip the sign of a quaternion. A tolerance of
// 0 demands equal values.
void ExpectNear4(const float4& v, float x, float y, float z, float w, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_NEAR(v.w, w, tolerance);
}

void ExpectSameXform(const xform& a, const xform& b, float tolerance)
{
    ExpectNear4(a.t, b.t.x, b.t.y, b.t.z, b.t.w, tolerance);
    // q and -q are one rotation.
    const float sign = Dot(Load(a.q), Load(b.q)) < 0 ? -1.0f : 1.0f;
    ExpectNear4(a.q, sign * b.q.x, sign * b.q.y, sign * b.q.z, sign * b.q.w, tolerance);
    ExpectNear4(a.s, b.s.x, b.s.y, b.s.z, b.s.w, tolerance);
}

xform Transform(float4 t, float4 q, float4 s)
{
    xform x;
    x.t = t;
    x.q = q;
    x.s = s;
    return x;
}

class SkeletonPoseTest : public testing::Test
{
protected:
    // A chain of count nodes, each the child of the one before; IDs 1..count.
    Skeleton* Chain(uint32_t count)
    {
        Skeleton* skeleton = CreateSkeleton(count, 0, allocator);
        for (uint32_t i = 0; i < count; ++i)
        {
            // Node 0 gets -1, which marks a root; later nodes point to the node before them, so
            // parents come before children.
            skeleton->m_Node.Get()[i].m_ParentId = int32_t(i) - 1;
            skeleton->m_ID.Get()[i] = i + 1;
        }
        return skeleton;
    }
    SkeletonPose* Pose(const Skeleton& skeleton, float base)
    {
        SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
        for (uint32_t i = 0; i < pose->m_Count; ++i)
            pose->m_X.Get()[i] = Transform({base + float(i), 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1});
        return pose;
    }

    memory::ChainedAllocator allocator{4096};
};

TEST_F(SkeletonPoseTest, CreatedSkeletonHasRootlessNodesAndDefaultAxes)
{
    Skeleton* skeleton = CreateSkeleton(3, 2, allocator);
    ASSERT_NE(nullptr, skeleton);
    EXPECT_EQ(3u, skeleton->m_Count);
    EXPECT_EQ(2u, skeleton->m_AxesCount);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // A new node is a root without axes until the caller sets its IDs.
        EXPECT_EQ(-1, skeleton->m_Node.Get()[i].m_ParentId);
        EXPECT_EQ(-1, skeleton->m_Node.Get()[i].m_AxesId);
    }
    EXPECT_EQ(3u, skeleton->m_AxesArray.Get()[1].m_Type);
    EXPECT_EQ(uintptr_t(0), reinterpret_cast<uintptr_t>(CreateSkeletonPose(*skeleton, allocator)->m_X.Get()) % 16);

    Skeleton* bare = CreateSkeleton(2, 0, allocator);
    EXPECT_EQ(0u, bare->m_AxesCount);
    // No axes means a null array, so m_AxesId must be checked before indexing into it.
    EXPECT_TRUE(bare->m_AxesArray.IsNull());
}

TEST_F(SkeletonPoseTest, OneNodeGlobalIsItsLocal)
{
    Skeleton* skeleton = Chain(1);
    SkeletonPose* local = Pose(*skeleton, 0);
    local->m_X.Get()[0] = Transform({1, 2, 3, 0}, {0, 0.6f, 0, 0.8f}, {2, 3, 4, 1});
    SkeletonPose* global = Pose(*skeleton, 9);
    SkeletonPose* back = Pose(*skeleton, 9);
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    SkeletonPoseComputeLocal(*skeleton, *global, *back);
    // Tolerance 0, since a root has no parent to combine with and its transform must pass through
    // unchanged both ways. The 9s in the outputs must be overwritten.
    ExpectSameXform(local->m_X.Get()[0], global->m_X.Get()[0], 0);
    ExpectSameXform(local->m_X.Get()[0], back->m_X.Get()[0], 0);
}

TEST_F(SkeletonPoseTest, ParentScaleStretchesTheChildsOffsetAndConvertsBack)
{
    Skeleton* skeleton = Chain(2);
    SkeletonPose* local = Pose(*skeleton, 0);
    const float h = std::sqrt(0.5f);
    // Parent turned 90° about z and scaled 2; child one unit along x.
    local->m_X.Get()[0] = Transform({1, 2, 3, 0}, {0, 0, h, h}, {2, 2, 2, 1});
    local->m_X.Get()[1] = Transform({1, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1});
    SkeletonPose* global = Pose(*skeleton, 0);
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    // Scale first, then rotate, then move: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), and adding
    // (1, 2, 3) gives (1, 4, 3).
    ExpectNear4(global->m_X.Get()[1].t, 1, 4, 3, 0);
    ExpectNear4(global->m_X.Get()[1].s, 2, 2, 2, 1);

    SkeletonPose* back = Pose(*skeleton, 5);
    SkeletonPoseComputeLocal(*skeleton, *global, *back);
    // The inverse runs backwards: (0, 2, 0) is turned back to (2, 0, 0) and divided by the
    // parent's scale of 2.
    ExpectNear4(back->m_X.Get()[1].t, 1, 0, 0, 0);
    ExpectNear4(back->m_X.Get()[1].s, 1, 1, 1, 1);
}

TEST_F(SkeletonPoseTest, CopiesMoveOnlyTheTransformsTheyMap)
{
    Skeleton* ten = Chain(10);
    Skeleton* four = Chain(4);
    SkeletonPose* source = Pose(*ten, 100);
    SkeletonPose* small = Pose(*four, 0);
    // Ten transforms into four: the copy stops at the smaller count. Below, four into ten leaves
    // node 4 as it was.
    SkeletonPoseCopy(*source, *small);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(100.0f + float(i), small->m_X.Get()[i].t.x);

    SkeletonPose* large = Pose(*ten, 0);
    SkeletonPoseCopy(*Pose(*four, 50), *large);
    EXPECT_EQ(53.0f, large->m_X.Get()[3].t.x);
    EXPECT_EQ(4.0f, large->m_X.Get()[4].t.x);

    const int32_t index[] = {7, 2};
    // index[i] names the destination of source node i: source 0 goes to node 7 and source 1 to
    // node 2. Node 5 is not named and keeps the 5 it started with.
    SkeletonPoseCopyIndexed(*Pose(*four, 50), *large, 2, index);
    EXPECT_EQ(50.0f, large->m_X.Get()[7].t.x);
    EXPECT_EQ(51.0f, large->m_X.Get()[2].t.x);
    EXPECT_EQ(5.0f, large->m_X.Get()[5].t.x);

    // Destination IDs 3, 1, 99: node 2 has no source partner and stays.
    Skeleton* other = Chain(3);
    other->m_ID.Get()[0] = 3;
    other->m_ID.Get()[1] = 1;
    other->m_ID.Get()[2] = 99;
    SkeletonPose* byId = Pose(*other, 0);
    SkeletonPoseCopyByID(*four, *Pose(*four, 20), *other, *byId);
    // ID 3 belongs to source node 2, so x is 20 + 2 = 22.
    EXPECT_EQ(22.0f, byId->m_X.Get()[0].t.x);
    EXPECT_EQ(20.0f, byId->m_X.Get()[1].t.x);
    EXPECT_EQ(2.0f, byId->m_X.Get()[2].t.x);
}

TEST_F(SkeletonPoseTest, IndexArraysFindFirstPartnerAndReverseKeepsTheLaterSource)
{
    Skeleton* source = Chain(4);
    source->m_ID.Get()[3] = 2;  // Nodes 1 and 3 share ID 2.
    Skeleton* destination = Chain(3);
    destination->m_ID.Get()[0] = 2;
    destination->m_ID.Get()[1] = 7;
    destination->m_ID.Get()[2] = 2;

    EXPECT_EQ(0, FindSkeletonNodeIndex(*destination, 2));
    EXPECT_EQ(-1, FindSkeletonNodeIndex(*destination, 5));

    int32_t index[4];
    // One entry per source node, holding the first destination node with the same ID, or -1.
    // Source IDs 1, 2, 3, 2 meet destination IDs 2, 7, 2: both sources with ID 2 get 0, and
    // destination node 2 is not reached.
    SkeletonBuildIndexArray(index, *source, *destination);
    EXPECT_EQ((std::vector<int32_t>{-1, 0, -1, 0}), std::vector<int32_t>(index, index + 4));

    int32_t reverse[3] = {5, 5, 5};
    // Source nodes 1 and 3 both map to destination 0; the later one wins, giving 3. Destination
    // node 2 has a matching ID but gets -1, since the result is built from index and nothing there
    // points to it. The 5s show that entries without a partner are reset.
    SkeletonBuildReverseIndexArray(reverse, index, *source, *destination);
    EXPECT_EQ((std::vector<int32_t>{3, -1, -1}), std::vector<int32_t>(reverse, reverse + 3));
}

TEST_F(SkeletonPoseTest, RandomPoseRoundTripsThroughGlobalSpace)
{
    GenericRig rig(60, 7);
    SkeletonPose* global = CreateSkeletonPose(*rig.skeleton, allocator);
    SkeletonPose* local = CreateSkeletonPose(*rig.skeleton, allocator);
    SkeletonPose* again = CreateSkeletonPose(*rig.skeleton, allocator);
    SkeletonPoseComputeGlobal(*rig.skeleton, *rig.localPose, *global);
    SkeletonPoseComputeLocal(*rig.skeleton, *global, *local);
    SkeletonPoseComputeGlobal(*rig.skeleton, *local, *again);
    for (uint32_t i = 0; i < 60; ++i)
    {
        SCOPED_TRACE(i);
        ExpectSameXform(global->m_X.Get()[i], again->m_X.Get()[i], 1e-5f);
        // The recovered locals get ten times the tolerance, as undoing the parents' transforms
        // adds rounding error.
        ExpectSameXform(rig.localPose->m_X.Get()[i], local->m_X.Get()[i], 1e-4f);
    }
    // Another seed gives another pose, so the round trip is not of a fixed point.
    GenericRig other(60, 8);
    SkeletonPose* otherGlobal = CreateSkeletonPose(*other.skeleton, allocator);
    SkeletonPoseComputeGlobal(*other.skeleton, *other.localPose, *otherGlobal);
    EXPECT_NE(global->m_X.Get()[59].t.x, otherGlobal->m_X.Get()[59].t.x);
}

TEST_F(SkeletonPoseTest, ChainsRecomputeOnlyTheNodeAndItsAncestorsUpToStop)
{
    GenericRig rig(30, 3);
    const Skeleton& skeleton = *rig.skeleton;
    SkeletonPose* full = CreateSkeletonPose(skeleton, allocator);
    SkeletonPoseComputeGlobal(skeleton, *rig.localPose, *full);

    const int32_t node = 29;
    std::vector<int32_t> ancestors;
    // Collected from the node upward, so ancestors[0] is the node and the root comes last.
    for (int32_t n = node; n != -1; n = skeleton.m_Node.Get()[n].m_ParentId)
        ancestors.push_back(n);
    ASSERT_GE(ancestors.size(), 3u);
    // With three or more entries the middle one lies above the node and below the root: 5 entries
    // give index 2.
    const int32_t stop = ancestors[ancestors.size() / 2];

    // Only stop's parent needs a valid global; everything else starts as garbage.
    SkeletonPose* chain = CreateSkeletonPose(skeleton, allocator);
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        chain->m_X.Get()[i] = Transform({-9, -9, -9, 0}, {0, 0, 0, 1}, {3, 3, 3, 1});
    const int32_t stopParent = skeleton.m_Node.Get()[stop].m_ParentId;
    if (stopParent != -1)
        chain->m_X.Get()[stopParent] = full->m_X.Get()[stopParent];
    // Recomputes node through stop, both included. Stop's global needs its parent's, which is why
    // that one was filled in above.
    SkeletonPoseComputeGlobalChain(skeleton, *rig.localPose, *chain, node, stop);
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const bool inChain = std::find(ancestors.begin(), ancestors.begin() + (ancestors.size() / 2) + 1, int32_t(i)) !=
                             ancestors.begin() + (ancestors.size() / 2) + 1;
        if (inChain)
        {
            ExpectSameXform(full->m_X.Get()[i], chain->m_X.Get()[i], 1e-5f);
        }
        else if (int32_t(i) != stopParent)
        {
            EXPECT_EQ(-9.0f, chain->m_X.Get()[i].t.x) << i;
        }
    }

    // Rotations only: translations stay as they were.
    SkeletonPose* rotations = CreateSkeletonPose(skeleton, allocator);
    // Starts from the recomputed chain so the node has a real translation to keep; the rotations
    // are then cleared so that the right ones must come from the call.
    SkeletonPoseCopy(*chain, *rotations);
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        rotations->m_X.Get()[i].q = float4{0, 0, 0, 1};
    rotations->m_X.Get()[stopParent == -1 ? 0 : stopParent] = full->m_X.Get()[stopParent == -1 ? 0 : stopParent];
    SkeletonPoseComputeGlobalChainQ(skeleton, *rig.localPose, *rotations, node, stop);
    const xform& end = rotations->m_X.Get()[node];
    const float sign = Dot(Load(end.q), Load(full->m_X.Get()[node].q)) < 0 ? -1.0f : 1.0f;
    ExpectNear4(end.q, sign * full->m_X.Get()[node].q.x, sign * full->m_X.Get()[node].q.y,
                sign * full->m_X.Get()[node].q.z, sign * full->m_X.Get()[node].q.w);
    // Compared exactly, since a rotation-only pass must not write translations.
    EXPECT_EQ(chain->m_X.Get()[node].t.x, end.t.x);

    // Back to locals along the same chain.
    SkeletonPose* locals = CreateSkeletonPose(skeleton, allocator);
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        locals->m_X.Get()[i] = Transform({-9, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1});
    // Here the globals in full are the input. Locals are written for node through stop, so stop's
    // parent keeps its -9.
    SkeletonPoseComputeLocalChain(skeleton, *full, *locals, node, stop);
    ExpectSameXform(rig.localPose->m_X.Get()[node], locals->m_X.Get()[node], 1e-4f);
    ExpectSameXform(rig.localPose->m_X.Get()[stop], locals->m_X.Get()[stop], 1e-4f);
    if (stopParent != -1)
    {
        EXPECT_EQ(-9.0f, locals->m_X.Get()[stopParent].t.x);
    }

    SkeletonPose* localQ = CreateSkeletonPose(skeleton, allocator);
    SkeletonPoseCopy(*locals, *localQ);
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        localQ->m_X.Get()[i].q = float4{0, 0, 0, 1};
    // Passing the node's parent as stop keeps this chain to two nodes; the rotation is checked on
    // the node.
    SkeletonPoseComputeLocalChainQ(skeleton, *full, *localQ, node, skeleton.m_Node.Get()[node].m_ParentId);
    const float4& q = rig.localPose->m_X.Get()[node].q;
    const float s = Dot(Load(q), Load(localQ->m_X.Get()[node].q)) < 0 ? -1.0f : 1.0f;
    ExpectNear4(localQ->m_X.Get()[node].q, s * q.x, s * q.y, s * q.z, s * q.w, 1e-4f);
}
}  // namespace
