#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "SceneFixture.h"

using Orvun::GameObject;

namespace
{
const Quaternionf kQuarterTurnY(0, 0.70710678f, 0, 0.70710678f);

class TransformTest : public SceneTest
{
protected:
    static Transform* NewTransform(const char* name) { return NewGameObject(name)->GetTransform(); }
};

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacement)
{
    Transform* oldParent = NewTransform("Old");
    oldParent->SetLocalPosition(Vector3f(1, 2, 3));
    oldParent->SetLocalRotation(kQuarterTurnY);
    Transform* newParent = NewTransform("New");
    newParent->SetLocalPosition(Vector3f(-4, 0, 1));
    newParent->SetLocalScale(Vector3f(2, 2, 2));
    Transform* child = NewTransform("Child");
    ASSERT_TRUE(child->SetParent(oldParent));
    child->SetLocalPosition(Vector3f(0, 0, 5));
    const Vector3f position = child->GetPosition();
    const Quaternionf rotation = child->GetRotation();

    ASSERT_TRUE(child->SetParent(newParent));
    EXPECT_TRUE(CompareApproximately(position, child->GetPosition()));
    EXPECT_NEAR(1.0f, Abs(Dot(rotation, child->GetRotation())), 1e-5f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0.5f, 0.5f, 0.5f), child->GetLocalScale()));
    EXPECT_EQ(newParent, child->GetParent());
    EXPECT_EQ(0, oldParent->GetChildrenCount());
    ASSERT_EQ(1, newParent->GetChildrenCount());
    EXPECT_EQ(child, newParent->GetChild(0));

    // A root's world placement is its local one.
    ASSERT_TRUE(child->SetParent(nullptr));
    EXPECT_TRUE(CompareApproximately(position, child->GetLocalPosition()));
    EXPECT_TRUE(CompareApproximately(Vector3f::one, child->GetLocalScale()));
}

TEST_F(TransformTest, UnderANonUniformlyScaledParentTheLocalScaleIsTheDerivedDiagonal)
{
    Transform* parent = NewTransform("Parent");
    parent->SetLocalScale(Vector3f(2, 4, 8));
    Transform* child = NewTransform("Child");
    ASSERT_TRUE(child->SetParent(parent));
    EXPECT_TRUE(CompareApproximately(Vector3f(0.5f, 0.25f, 0.125f), child->GetLocalScale()));
}

TEST_F(TransformTest, LoopsAreRefusedAndTheCurrentParentMovesTheChildToTheEnd)
{
    Transform* root = NewTransform("Root");
    Transform* a = NewTransform("A");
    Transform* b = NewTransform("B");
    ASSERT_TRUE(a->SetParent(root));
    ASSERT_TRUE(b->SetParent(root));
    EXPECT_FALSE(root->SetParent(a)) << "a descendant";
    EXPECT_FALSE(root->SetParent(root)) << "itself";
    EXPECT_EQ(nullptr, root->GetParent());

    ASSERT_TRUE(a->SetParent(root));
    ASSERT_EQ(2, root->GetChildrenCount());
    EXPECT_EQ(b, root->GetChild(0));
    EXPECT_EQ(a, root->GetChild(1));

    b->RemoveFromParent();
    ASSERT_EQ(1, root->GetChildrenCount());
    EXPECT_EQ(a, root->GetChild(0));
    EXPECT_EQ(root, b->GetParent()) << "the parent link stays";
}

TEST_F(TransformTest, ReparentingIsRefusedWhileEitherSideIsActivatedOrDestroyed)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* child = NewGameObject("Child");
    GameObject* other = NewGameObject("Other");
    RecordingComponent* recorder = Add<RecordingComponent>(*parent);
    bool moved = true;
    recorder->m_OnDeactivating = [&](RecordingComponent&) {
        moved = child->GetTransform()->SetParent(parent->GetTransform());
    };
    LogCapture capture;
    parent->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(moved);
    EXPECT_EQ((std::vector<std::string>{"Cannot change GameObject hierarchy while activating or deactivating the "
                                        "parent."}),
              capture.Messages());

    capture.Clear();
    other->WillDestroyGameObject();
    EXPECT_FALSE(child->GetTransform()->SetParent(other->GetTransform()));
    EXPECT_FALSE(other->GetTransform()->SetParent(child->GetTransform()));
    EXPECT_TRUE(capture.Entries().empty()) << "refused silently";
    EXPECT_EQ(nullptr, child->GetTransform()->GetParent());
}

TEST_F(TransformTest, ResettingGivesTheIdentityPlacement)
{
    Transform* transform = NewTransform("T");
    transform->SetLocalPosition(Vector3f(1, 1, 1));
    transform->SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf::identity, transform->GetLocalRotation()) << "a zero quaternion is no rotation";
    transform->SetLocalScale(Vector3f(3, 3, 3));
    transform->ResetDefaults();
    EXPECT_EQ(Vector3f::zero, transform->GetLocalPosition());
    EXPECT_EQ(Quaternionf::identity, transform->GetLocalRotation());
    EXPECT_EQ(Vector3f::one, transform->GetLocalScale());
}
}  // namespace
