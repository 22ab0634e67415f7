// Finding the transform that stands for an avatar's skeleton root below an animator.

#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "Runtime/Animation/Animator/AvatarRootSearch.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"

using namespace kelvara;

// Builds small skeletons and game object trees by hand and checks which transform the search below
// an animator picks as the skeleton's root. A skeleton node is known by the hash of its whole
// path, so the names along a branch, joined and hashed, must give the same value. The cases cover
// a tie, no match, siblings in another order and scoring by names alone.
class AvatarRootSearchTest : public AnimationTest
{
protected:
    // Nodes by their paths from the root ("" is the root), parents before children.
    const Skeleton& SkeletonOf(const std::vector<std::pair<const char*, int32_t>>& nodes)
    {
        Skeleton* skeleton = CreateSkeleton(uint32_t(nodes.size()), 0, m_Allocator);
        for (size_t n = 0; n < nodes.size(); ++n)
        {
            // The whole path is hashed, not the last name: the node for Spine holds the hash of
            // "Hips/Spine".
            skeleton->m_ID.Get()[n] = CRC32(nodes[n].first);
            // An index into the same list; -1 marks the root.
            skeleton->m_Node.Get()[n].m_ParentId = nodes[n].second;
        }
        return *skeleton;
    }

    Orvun::GameObject* Child(Orvun::GameObject& parent, const char* name)
    {
        Orvun::GameObject* child = NewGameObject(name);
        Parent(*child, parent);
        return child;
    }

    // Holds the skeletons' memory, so a reference from SkeletonOf is good only as long as the
    // fixture.
    memory::ChainedAllocator m_Allocator{4096};
};

TEST_F(AvatarRootSearchTest, APathHashJoinsTheNamesBelowTheRootWithASlash)
{
    const uint32_t a = AppendPathHash(kCRC32EmptyRegister, "A");
    // The register stays unfinished so that "B" can be added to it below; finishing is only for
    // the comparison.
    EXPECT_EQ(CRC32("A"), CRC32Finish(a));
    EXPECT_EQ(CRC32("A/B"), CRC32Finish(AppendPathHash(a, "B")));
}

TEST_F(AvatarRootSearchTest, FindsTheModelRootWhereverItSits)
{
    const Skeleton& skeleton = SkeletonOf({{"", -1}, {"Hips", 0}, {"Hips/Spine", 1}, {"Hips/Leg", 1}});
    {
        SCOPED_TRACE("the animator's own transform");
        Orvun::GameObject* own = NewGameObject("Own");
        Orvun::GameObject* hips = Child(*own, "Hips");
        Child(*hips, "Spine");
        Child(*hips, "Leg");
        EXPECT_EQ(own->GetTransform(), FindAvatarRoot(skeleton, nullptr, *own->GetTransform(), true));
    }
    {
        SCOPED_TRACE("one level down, the first of two equal models");
        Orvun::GameObject* animator = NewGameObject("Animator");
        Orvun::GameObject* first = Child(*animator, "Model");
        Child(*Child(*first, "Hips"), "Spine");
        // This model matches Hips and Hips/Leg, the first one Hips and Hips/Spine. Both score 2,
        // and the tie goes to the earlier child.
        Orvun::GameObject* second = Child(*animator, "Copy");
        Child(*Child(*second, "Hips"), "Leg");
        EXPECT_EQ(first->GetTransform(), FindAvatarRoot(skeleton, nullptr, *animator->GetTransform(), true));
    }
    {
        SCOPED_TRACE("nothing matches");
        Orvun::GameObject* other = NewGameObject("Other");
        Child(*other, "Tail");
        EXPECT_EQ(nullptr, FindAvatarRoot(skeleton, nullptr, *other->GetTransform(), true));
    }
}

TEST_F(AvatarRootSearchTest, SiblingsOutOfTheSkeletonsOrderAreFoundThroughTheWrap)
{
    const Skeleton& skeleton = SkeletonOf({{"", -1}, {"A", 0}, {"B", 0}, {"C", 0}});
    Orvun::GameObject* root = NewGameObject("Root");
    // The children stand as C, A, B against the skeleton's A, B, C. A search that only moved
    // forward from its last hit would find A and B, then miss C and count 2.
    Child(*root, "C");
    Child(*root, "A");
    Child(*root, "B");
    EXPECT_EQ(3, CountSkeletonMatches(*root->GetTransform(), skeleton, 0, kCRC32EmptyRegister));
    uint32_t found = 0;
    // A leaf has no child to wrap over.
    Orvun::GameObject* leaf = NewGameObject("Leaf");
    EXPECT_EQ(nullptr, FindChildByPathHash(*leaf->GetTransform(), kCRC32EmptyRegister, CRC32("A"), found, 0));
}

TEST_F(AvatarRootSearchTest, WithoutAHierarchyTheChildrensNamesScore)
{
    const uint32_t names[] = {CRC32("Body"), CRC32("Head")};
    Orvun::GameObject* animator = NewGameObject("Animator");
    // Gives the animator itself a score of 1, so the model has to win with its 2, Body and Head.
    Child(*animator, "Head");
    Orvun::GameObject* model = Child(*animator, "Model");
    Child(*model, "Body");
    Child(*model, "Head");
    const Skeleton& skeleton = SkeletonOf({{"", -1}, {"Body", 0}});
    EXPECT_EQ(2, CountChildNameMatches(*model->GetTransform(), names, 2));
    EXPECT_EQ(model->GetTransform(), FindAvatarRoot(skeleton, names, *animator->GetTransform(), false));
}
