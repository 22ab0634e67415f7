#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

using Orvun::GameObject;

namespace
{
typedef std::vector<std::string> Log;

// A parent with two children, the first of which has a child: P(C(G), D), each with a recorder.
class ActivationTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_Parent = NewGameObject("P");
        m_Child = NewGameObject("C");
        m_GrandChild = NewGameObject("G");
        m_Sibling = NewGameObject("D");
        Parent(*m_Child, *m_Parent);
        Parent(*m_GrandChild, *m_Child);
        Parent(*m_Sibling, *m_Parent);
        for (GameObject* gameObject : {m_Parent, m_Child, m_GrandChild, m_Sibling})
            m_Recorders.push_back(Add<RecordingComponent>(*gameObject));
        SceneLog().clear();
    }

    GameObject* m_Parent = nullptr;
    GameObject* m_Child = nullptr;
    GameObject* m_GrandChild = nullptr;
    GameObject* m_Sibling = nullptr;
    std::vector<RecordingComponent*> m_Recorders;
};

TEST_F(ActivationTest, DeactivatingTellsChildrenBeforeTheirParents)
{
    m_Parent->Deactivate(kDeactivateNormal);
    EXPECT_EQ((Log{"G:OnDeactivating(0)", "C:OnDeactivating(0)", "D:OnDeactivating(0)", "P:OnDeactivating(0)"}),
              SceneLog());
    for (GameObject* gameObject : {m_Parent, m_Child, m_GrandChild, m_Sibling})
        EXPECT_FALSE(gameObject->IsActive()) << gameObject->GetName();
    EXPECT_FALSE(m_Parent->IsSelfActive());
    EXPECT_TRUE(m_Child->IsSelfActive()) << "children keep their own flag";
}

TEST_F(ActivationTest, ActivatingAwakensChildrenFirstWithTheActivationMode)
{
    m_Parent->Deactivate(kDeactivateNormal);
    SceneLog().clear();
    m_Parent->Activate();
    EXPECT_EQ((Log{"G:OnLoaded(8)", "C:OnLoaded(8)", "D:OnLoaded(8)", "P:OnLoaded(8)"}), SceneLog());
    for (GameObject* gameObject : {m_Parent, m_Child, m_GrandChild, m_Sibling})
        EXPECT_TRUE(gameObject->IsActive()) << gameObject->GetName();
}

TEST_F(ActivationTest, TheDestroyModeReachesEveryComponent)
{
    m_Child->Deactivate(kDeactivateGameObjectDestroyed);
    EXPECT_EQ((Log{"G:OnDeactivating(3)", "C:OnDeactivating(3)"}), SceneLog());
}

TEST_F(ActivationTest, ActivatingAnActiveObjectOrDeactivatingUnderAnInactiveParentChangesNoComponent)
{
    m_Child->Activate();
    m_Parent->Deactivate(kDeactivateNormal);
    SceneLog().clear();
    m_Child->Deactivate(kDeactivateNormal);
    EXPECT_TRUE(SceneLog().empty());
    EXPECT_FALSE(m_Child->IsSelfActive());

    // Activating the parent now leaves the child and its subtree inactive.
    m_Parent->Activate();
    EXPECT_EQ((Log{"D:OnLoaded(8)", "P:OnLoaded(8)"}), SceneLog());
    EXPECT_FALSE(m_GrandChild->IsActive());
}

TEST_F(ActivationTest, SetActiveRecursivelySetsEveryOwnFlag)
{
    m_Child->Deactivate(kDeactivateNormal);
    m_Parent->SetActiveRecursively(false);
    for (GameObject* gameObject : {m_Parent, m_Child, m_GrandChild, m_Sibling})
        EXPECT_FALSE(gameObject->IsSelfActive()) << gameObject->GetName();
    SceneLog().clear();
    m_Parent->SetActiveRecursively(true);
    for (GameObject* gameObject : {m_Parent, m_Child, m_GrandChild, m_Sibling})
        EXPECT_TRUE(gameObject->IsActive()) << gameObject->GetName();
    EXPECT_EQ(4u, SceneLog().size());
}

TEST_F(ActivationTest, ReparentingUnderAnInactiveParentDeactivatesTheSubtree)
{
    GameObject* inactive = NewGameObject("I", false);
    Parent(*m_Child, *inactive);
    EXPECT_EQ((Log{"G:OnDeactivating(0)", "C:OnDeactivating(0)"}), SceneLog());
    EXPECT_FALSE(m_GrandChild->IsActive());
    SceneLog().clear();
    Parent(*m_Child, *m_Sibling);
    EXPECT_EQ((Log{"G:OnLoaded(8)", "C:OnLoaded(8)"}), SceneLog());
}

TEST_F(ActivationTest, AnObjectDeactivatedByAnEarlierHandlerIsToldOnce)
{
    // The grandchild's component switches off its not yet visited uncle during the pass.
    m_Recorders[2]->m_OnDeactivating = [this](RecordingComponent&) { m_Sibling->Deactivate(kDeactivateNormal); };
    m_Parent->Deactivate(kDeactivateNormal);
    EXPECT_EQ((Log{"G:OnDeactivating(0)", "D:OnDeactivating(0)", "C:OnDeactivating(0)", "P:OnDeactivating(0)"}),
              SceneLog());
    EXPECT_FALSE(m_Sibling->IsSelfActive());
}

TEST_F(ActivationTest, ANestedPassOnAnObjectBeingActivatedIsRefused)
{
    m_Recorders[0]->m_OnDeactivating = [](RecordingComponent& component) { component.GetGameObject()->Activate(); };
    LogCapture capture;
    m_Parent->Deactivate(kDeactivateNormal);
    EXPECT_EQ((Log{"GameObject is already being activated or deactivated."}), capture.Messages());
    EXPECT_FALSE(m_Parent->IsActive()) << "the running pass completes";
    EXPECT_EQ(4u, SceneLog().size());
}

TEST_F(ActivationTest, AComponentDestroyedByAnEarlierOnLoadedIsNotAwakened)
{
    m_Parent->Deactivate(kDeactivateNormal);
    RecordingComponent* victim = m_Recorders[3];
    m_Recorders[2]->m_OnLoaded = [victim](RecordingComponent&) {
        GameObject* owner = victim->GetGameObject();
        owner->RemoveComponentAtIndex(owner->GetComponentIndex(victim));
        DestroyAndDeleteObject(victim);
    };
    SceneLog().clear();
    m_Parent->Activate();
    EXPECT_EQ((Log{"G:OnLoaded(8)", "C:OnLoaded(8)", "P:OnLoaded(8)"}), SceneLog());
}

TEST_F(ActivationTest, ActiveObjectsAreListedByTagInActivationOrder)
{
    const Orvun::ActiveGameObjectLists* lists = Orvun::GetActiveGameObjectLists();
    ASSERT_NE(nullptr, lists);
    std::vector<std::string> untagged;
    for (ListNode<GameObject>* node = lists->untagged.First(); node; node = lists->untagged.Next(*node))
        untagged.push_back(node->GetOwner()->GetName());
    EXPECT_EQ((Log{"P", "C", "G", "D"}), untagged);
    EXPECT_TRUE(lists->tagged.IsEmpty());

    m_Child->Deactivate(kDeactivateNormal);
    untagged.clear();
    for (ListNode<GameObject>* node = lists->untagged.First(); node; node = lists->untagged.Next(*node))
        untagged.push_back(node->GetOwner()->GetName());
    EXPECT_EQ((Log{"P", "D"}), untagged);
}

TEST_F(ActivationTest, AnObjectOfALoadedFileIsNeverActive)
{
    GameObject* stored = NewGameObject("S", false);
    stored->SetIsPersistent(true);
    Add<RecordingComponent>(*stored);
    SceneLog().clear();
    stored->Activate();
    EXPECT_FALSE(stored->IsActive());
    EXPECT_TRUE(SceneLog().empty());
}

TEST_F(ActivationTest, AddedComponentsAreLoadedForTheObjectsState)
{
    Add<RecordingComponent>(*m_Parent, "new");
    m_Parent->Deactivate(kDeactivateNormal);
    SceneLog().clear();
    Add<RecordingComponent>(*m_Parent, "late");
    // Added while inactive: mode 0, then the creation's own OnLoaded (4).
    EXPECT_EQ(
        (Log{"P:OnLoaded(0)", "P:OnDidAddComponent(RecordingComponent)", "P.new:OnDidAddComponent(RecordingComponent)",
             "P:OnDidAddComponent(RecordingComponent)", "P:OnLoaded(4)"}),
        SceneLog());
}
}  // namespace
