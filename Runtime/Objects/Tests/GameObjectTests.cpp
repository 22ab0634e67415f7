#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

using Orvun::Component;
using Orvun::GameObject;

namespace
{
typedef std::vector<std::string> Log;

class GameObjectTest : public SceneTest
{
};

TEST_F(GameObjectTest, ComponentQueriesFollowListOrderAndDerivation)
{
    GameObject* gameObject = NewGameObject("A");
    RecordingComponent* recorder = Add<RecordingComponent>(*gameObject);
    RecordingBehaviour* behaviour = Add<RecordingBehaviour>(*gameObject);
    RecordingComponent* second = Add<RecordingComponent>(*gameObject, "second");

    EXPECT_EQ(4, gameObject->GetComponentCount());
    EXPECT_EQ(Transform::kClassID, gameObject->GetComponentClassIDAtIndex(0));
    EXPECT_EQ(recorder, gameObject->GetComponentExactType(RecordingComponent::kClassID));
    EXPECT_EQ(behaviour, gameObject->GetComponent(Behaviour::kClassID));
    EXPECT_EQ(nullptr, gameObject->GetComponentExactType(Behaviour::kClassID));
    EXPECT_EQ(gameObject->GetTransform(), gameObject->GetComponent(Component::kClassID));
    EXPECT_EQ(4, gameObject->CountDerivedComponents(Component::kClassID));
    EXPECT_EQ(2, gameObject->CountDerivedComponents(RecordingComponent::kClassID));
    EXPECT_EQ(3, gameObject->GetComponentIndex(second));

    gameObject->RemoveComponentAtIndex(1);
    EXPECT_EQ(nullptr, recorder->GetGameObject());
    EXPECT_EQ(-1, gameObject->GetComponentIndex(recorder));
    EXPECT_EQ(2, gameObject->GetComponentIndex(second));
}

TEST_F(GameObjectTest, TheSupportedMessageMaskCombinesEveryComponent)
{
    GameObject* gameObject = NewGameObject("A");
    RecordingComponent* listener = Add<RecordingComponent>(*gameObject, "listener");
    RecordingComponent* other = Add<RecordingComponent>(*gameObject, "other");
    SceneLog().clear();

    listener->m_SupportedMask = kSupportsTransformChanged;
    gameObject->RefreshSupportedMessages();
    EXPECT_EQ(kSupportsTransformChanged, gameObject->GetSupportedMessages());
    EXPECT_EQ((Log{"A.listener:SupportedMessagesChanged(8)", "A.other:SupportedMessagesChanged(8)"}), SceneLog());

    SceneLog().clear();
    other->m_SupportedMask = kSupportsTransformChanged;
    gameObject->RefreshSupportedMessages();
    EXPECT_TRUE(SceneLog().empty()) << "an unchanged mask tells nobody";

    // From the start of destruction the mask reads 0 and nobody is told.
    gameObject->WillDestroyGameObject();
    EXPECT_EQ((Log{"A.listener:OnOwnerDestroying", "A.other:OnOwnerDestroying"}), SceneLog());
    SceneLog().clear();
    gameObject->RefreshSupportedMessages();
    EXPECT_EQ(0u, gameObject->GetSupportedMessages());
    EXPECT_TRUE(SceneLog().empty());
    EXPECT_TRUE(gameObject->IsDestroying());
}

TEST_F(GameObjectTest, MessagesReachOnlyHandlingComponentsAndSeeListChanges)
{
    GameObject* gameObject = NewGameObject("A");
    RecordingComponent* first = Add<RecordingComponent>(*gameObject, "first");
    Add<RecordingBehaviour>(*gameObject);
    Add<RecordingComponent>(*gameObject, "second");
    SceneLog().clear();

    // The first handler removes the second recorder and adds a third: the walk sees both changes.
    first->m_OnMessage = [](RecordingComponent& component) {
        GameObject* owner = component.GetGameObject();
        owner->RemoveComponentAtIndex(3);
        component.m_OnMessage = nullptr;
        RecordingComponent* third = static_cast<RecordingComponent*>(
            CreateObjectFromClassId(RecordingComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        third->m_Label = "third";
        owner->AttachComponent(third);
    };
    MessageData data;
    gameObject->SendMessage(kOnLayersChangedMessage, data);
    EXPECT_EQ((Log{"A.first:OnLayersChanged", "A.third:OnLayersChanged"}), SceneLog());
}

TEST_F(GameObjectTest, CanHandleAsksTheScriptTestOfAllMessagesHandlers)
{
    GameObject* gameObject = NewGameObject("A");
    AddComponentOfClass(*gameObject, ScriptLikeComponent::kClassID);
    ScriptLikeComponent::Methods() = {"OnApplicationPause"};
    EXPECT_TRUE(gameObject->CanHandleMessage(kOnApplicationPauseMessage));
    EXPECT_FALSE(gameObject->CanHandleMessage(kOnApplicationQuitMessage));
    EXPECT_FALSE(gameObject->CanHandleMessage(kOnTransformChangedMessage)) << "not a message for scripts";

    Add<RecordingComponent>(*gameObject);
    EXPECT_TRUE(gameObject->CanHandleMessage(kOnApplicationQuitMessage)) << "a native handler";

    SceneLog().clear();
    MessageData data = MessageData::FromBool(true);
    gameObject->SendMessage(kOnApplicationPauseMessage, data);
    EXPECT_EQ((Log{"A.script:OnApplicationPause"}), SceneLog());
}

TEST_F(GameObjectTest, LayersOutsideTheRangeAreRefused)
{
    GameObject* gameObject = NewGameObject("A");
    Add<RecordingComponent>(*gameObject);
    gameObject->SetLayer(4);
    SceneLog().clear();
    LogCapture capture;
    gameObject->SetLayer(32);
    EXPECT_EQ((Log{"A game object can only be in one layer. The layer needs to be in the range [0...31]"}),
              capture.Messages());
    EXPECT_EQ(4u, gameObject->GetLayer());
    EXPECT_TRUE(SceneLog().empty());

    gameObject->SetLayer(31);
    EXPECT_EQ(31u, gameObject->GetLayer());
    EXPECT_EQ((Log{"A:OnLayersChanged"}), SceneLog());
}

TEST_F(GameObjectTest, TagLookupsWalkTheTaggedObjectsInActivationOrder)
{
    GameObject* a = NewGameObject("A");
    GameObject* b = NewGameObject("B");
    GameObject* c = NewGameObject("C");
    Add<RecordingComponent>(*b);
    SceneLog().clear();
    a->SetTag(7);
    b->SetTag(7);
    c->SetTag(3);
    EXPECT_EQ((Log{"B:OnLayersChanged"}), SceneLog());
    EXPECT_EQ(a, Orvun::FindGameObjectWithTag(7));

    // A new tag moves the object to the end of the tagged list.
    a->SetTag(7);
    EXPECT_EQ(b, Orvun::FindGameObjectWithTag(7));
    std::vector<GameObject*> found;
    Orvun::FindGameObjectsWithTag(7, found);
    EXPECT_EQ((std::vector<GameObject*>{b, a}), found);

    // Untagged objects are never found by tag; inactive ones leave the lists.
    c->SetTag(0);
    EXPECT_EQ(nullptr, Orvun::FindGameObjectWithTag(0));
    EXPECT_EQ(nullptr, Orvun::FindGameObjectWithTag(3));
    b->Deactivate(kDeactivateNormal);
    EXPECT_EQ(a, Orvun::FindGameObjectWithTag(7));
}

TEST_F(GameObjectTest, TheMainCameraIsTheFirstEnabledCameraTaggedMainCamera)
{
    EXPECT_EQ(nullptr, Orvun::FindMainCamera());
    GameObject* first = NewGameObject("First");
    GameObject* second = NewGameObject("Second");
    GameObject* untagged = NewGameObject("Untagged");
    TestCamera* disabled = static_cast<TestCamera*>(AddComponentOfClass(*first, TestCamera::kClassID));
    TestCamera* enabled = static_cast<TestCamera*>(AddComponentOfClass(*second, TestCamera::kClassID));
    AddComponentOfClass(*untagged, TestCamera::kClassID);
    first->SetTag(5);
    second->SetTag(5);
    disabled->SetEnabled(false);
    EXPECT_EQ(enabled, Orvun::FindMainCamera());
    disabled->SetEnabled(true);
    EXPECT_EQ(disabled, Orvun::FindMainCamera());
}

TEST_F(GameObjectTest, MessagesToAllActiveObjectsGoInIdOrderAndSkipObjectsGoneMeanwhile)
{
    std::vector<GameObject*> objects;
    std::vector<RecordingComponent*> recorders;
    for (const char* name : {"A", "B", "C", "D"})
    {
        objects.push_back(NewGameObject(name));
        recorders.push_back(Add<RecordingComponent>(*objects.back()));
    }
    objects[3]->Deactivate(kDeactivateNormal);
    // Runtime IDs go downwards, so D, C, B, A is ascending; C destroys B and deactivates A.
    recorders[2]->m_OnMessage = [&objects](RecordingComponent&) {
        objects[0]->Deactivate(kDeactivateNormal);
        RecordingComponent* victim = static_cast<RecordingComponent*>(objects[1]->GetComponentAtIndex(1));
        objects[1]->RemoveComponentAtIndex(1);
        DestroyAndDeleteObject(victim);
        DestroyAndDeleteObject(objects[1]->GetTransform());
        DestroyAndDeleteObject(objects[1]);
    };
    SceneLog().clear();
    MessageData data;
    Orvun::SendMessageToAllActiveGameObjects(kOnApplicationQuitMessage, data);
    EXPECT_EQ((Log{"C:OnApplicationQuit", "A:OnDeactivating(0)"}), SceneLog());
}

TEST_F(GameObjectTest, HideFlagsReachEveryComponent)
{
    GameObject* gameObject = NewGameObject("A");
    RecordingComponent* recorder = Add<RecordingComponent>(*gameObject);
    gameObject->SetHideFlags(5);
    EXPECT_EQ(5, recorder->GetHideFlags());
    EXPECT_EQ(5, gameObject->GetTransform()->GetHideFlags());
    // Added components take the game object's flags.
    EXPECT_EQ(5, Add<RecordingComponent>(*gameObject)->GetHideFlags());
}

TEST_F(GameObjectTest, ChildComponentsAndAncestorsFollowTheHierarchy)
{
    GameObject* root = NewGameObject("Root");
    GameObject* child = NewGameObject("Child");
    GameObject* hidden = NewGameObject("Hidden");
    GameObject* leaf = NewGameObject("Leaf");
    Parent(*child, *root);
    Parent(*hidden, *root);
    Parent(*leaf, *hidden);
    RecordingComponent* onRoot = Add<RecordingComponent>(*root);
    RecordingComponent* onChild = Add<RecordingComponent>(*child);
    RecordingComponent* onLeaf = Add<RecordingComponent>(*leaf);
    hidden->Deactivate(kDeactivateNormal);

    std::vector<Component*> found;
    Orvun::GetComponentsInChildren(*root, false, RecordingComponent::kClassID, found);
    EXPECT_EQ((std::vector<Component*>{onRoot, onChild}), found);
    found.clear();
    Orvun::GetComponentsInChildren(*root, true, RecordingComponent::kClassID, found);
    EXPECT_EQ((std::vector<Component*>{onRoot, onChild, onLeaf}), found);
    found.clear();
    Orvun::GetComponentsInChildren(*hidden, false, Component::kClassID, found);
    EXPECT_TRUE(found.empty());

    // The walk starts at the object itself.
    EXPECT_EQ(onLeaf, Orvun::FindAncestorComponent(*leaf, RecordingComponent::kClassID));
    EXPECT_EQ(onRoot, Orvun::FindAncestorComponent(*hidden, RecordingComponent::kClassID));
    EXPECT_EQ(nullptr, Orvun::FindAncestorComponent(*leaf, Component::kClassID)) << "exact class only";
}

TEST_F(GameObjectTest, AComponentIsNamedAfterItsGameObject)
{
    Component* unowned =
        static_cast<Component*>(CreateObjectFromClassId(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_STREQ("Transform", unowned->GetName());
    unowned->SetName("Ignored");
    EXPECT_STREQ("Transform", unowned->GetName());

    GameObject* gameObject = NewGameObject("Before");
    RecordingComponent* recorder = Add<RecordingComponent>(*gameObject);
    recorder->SetName("After");
    EXPECT_STREQ("After", gameObject->GetName());
    EXPECT_STREQ("After", gameObject->GetTransform()->GetName());
}

TEST_F(GameObjectTest, AComponentItsGameObjectDoesNotListIsAppendedOnConsistencyCheck)
{
    GameObject* gameObject = NewGameObject("A");
    Add<RecordingComponent>(*gameObject, "listed");
    RecordingComponent* loose = static_cast<RecordingComponent*>(
        CreateObjectFromClassId(RecordingComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    loose->m_Label = "loose";
    loose->SetGameObjectInternal(gameObject);
    SceneLog().clear();
    LogCapture capture;
    loose->CheckConsistency();
    EXPECT_EQ((Log{"CheckConsistency: GameObject does not reference component RecordingComponent. Fixing."}),
              capture.Messages());
    EXPECT_EQ(2, gameObject->GetComponentIndex(loose));
    EXPECT_EQ((Log{"A.loose:OnLoaded(8)", "A.listed:OnDidAddComponent(RecordingComponent)",
                   "A.loose:OnDidAddComponent(RecordingComponent)"}),
              SceneLog());

    capture.Clear();
    loose->CheckConsistency();
    EXPECT_TRUE(capture.Entries().empty()) << "a listed component is left alone";
}
}  // namespace
