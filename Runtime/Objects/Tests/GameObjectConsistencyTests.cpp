#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

using Orvun::Component;
using Orvun::GameObject;

namespace
{
typedef std::vector<std::string> Log;

class ConsistencyTest : public SceneTest
{
protected:
    template <class T>
    static T* NewComponent(GameObject* owner)
    {
        T* component = static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->ResetDefaults();
        component->SetGameObjectInternal(owner);
        return component;
    }

    // Reads the object, then repairs it as loading does, capturing what the repair reports.
    static void LoadAndCheck(GameObject* gameObject, const std::vector<std::pair<int, int>>& components, Log& messages)
    {
        EXPECT_TRUE(ReadObjectFromMemory(*gameObject, StoredBytes().GameObject(components, 0, "A", 0, true).Array(),
                                         kNoTransferOptions));
        LogCapture capture;
        gameObject->CheckConsistency();
        messages = capture.Messages();
    }

    static GameObject* NewLoadedObject()
    {
        return static_cast<GameObject*>(
            CreateObjectFromClassId(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
};

TEST_F(ConsistencyTest, ComponentsThatCannotBeLoadedAreDropped)
{
    GameObject* gameObject = NewLoadedObject();
    Transform* transform = NewComponent<Transform>(gameObject);
    // 500 is in a file but holds no component; -9998 is nowhere.
    m_PersistentManager.AddFile("level", {{18, 500}});
    Log messages;
    LoadAndCheck(gameObject,
                 {{RecordingComponent::kClassID, -9998},
                  {Transform::kClassID, transform->GetInstanceID()},
                  {RecordingComponent::kClassID, 500}},
                 messages);
    EXPECT_EQ((Log{"Component RecordingComponent could not be loaded when loading game object. Cleaning up!",
                   "Failed to load component (RecordingComponent)! Removing it!"}),
              messages);
    ASSERT_EQ(1, gameObject->GetComponentCount());
    EXPECT_EQ(transform, gameObject->GetComponentAtIndex(0));
}

TEST_F(ConsistencyTest, OwnerLinksAreFixedOrForeignComponentsDropped)
{
    GameObject* gameObject = NewLoadedObject();
    GameObject* other = NewGameObject("Other");
    Transform* transform = NewComponent<Transform>(gameObject);
    RecordingComponent* unowned = NewComponent<RecordingComponent>(nullptr);
    RecordingComponent* foreign = NewComponent<RecordingComponent>(other);
    Log messages;
    LoadAndCheck(gameObject,
                 {{Transform::kClassID, transform->GetInstanceID()},
                  {RecordingComponent::kClassID, unowned->GetInstanceID()},
                  {RecordingComponent::kClassID, foreign->GetInstanceID()}},
                 messages);
    EXPECT_EQ((Log{"Component (RecordingComponent) has a broken GameObject reference. Fixing!",
                   "Failed to load component (RecordingComponent)! Removing it!"}),
              messages);
    EXPECT_EQ(2, gameObject->GetComponentCount());
    EXPECT_EQ(gameObject, unowned->GetGameObject());
    EXPECT_EQ(other, foreign->GetGameObject());
    EXPECT_EQ(13, foreign->GetHideFlags());
}

TEST_F(ConsistencyTest, AnEntryListingTheWrongClassTakesTheComponentsOwn)
{
    GameObject* gameObject = NewLoadedObject();
    Transform* transform = NewComponent<Transform>(gameObject);
    RecordingComponent* recorder = NewComponent<RecordingComponent>(gameObject);
    Log messages;
    LoadAndCheck(
        gameObject,
        {{Transform::kClassID, transform->GetInstanceID()}, {RecordingBehaviour::kClassID, recorder->GetInstanceID()}},
        messages);
    EXPECT_EQ((Log{"Component (RecordingComponent) is listed as class RecordingBehaviour on its game object. Fixing!"}),
              messages);
    EXPECT_EQ(RecordingComponent::kClassID, gameObject->GetComponentClassIDAtIndex(1));
    EXPECT_EQ(nullptr, gameObject->GetComponent(Behaviour::kClassID));
}

TEST_F(ConsistencyTest, ASecondTransformMovesToAnOrphanKeepingItsWorldPlacement)
{
    GameObject* parent = NewGameObject("P");
    Transform* parentTransform = parent->GetTransform();
    parentTransform->SetLocalPosition(Vector3f(1, 2, 3));
    parentTransform->SetLocalRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    parentTransform->SetLocalScale(Vector3f(2, 2, 2));

    GameObject* gameObject = NewLoadedObject();
    Transform* kept = NewComponent<Transform>(gameObject);
    Transform* extra = NewComponent<Transform>(gameObject);
    ASSERT_TRUE(extra->SetParent(parentTransform));
    extra->SetLocalPosition(Vector3f(1, 0, 0));
    extra->SetLocalRotation(Quaternionf::identity);
    extra->SetLocalScale(Vector3f::one);
    const Vector3f worldPosition = extra->GetPosition();
    const Quaternionf worldRotation = extra->GetRotation();

    Log messages;
    LoadAndCheck(gameObject,
                 {{Transform::kClassID, kept->GetInstanceID()}, {Transform::kClassID, extra->GetInstanceID()}},
                 messages);
    EXPECT_EQ((Log{"Object has multiple transform components. Created dummy GameObject and added transform to it!"}),
              messages);
    ASSERT_EQ(1, gameObject->GetComponentCount());
    EXPECT_EQ(kept, gameObject->GetTransform());

    GameObject* orphan = extra->GetGameObject();
    ASSERT_NE(nullptr, orphan);
    EXPECT_NE(gameObject, orphan);
    EXPECT_STREQ("!! ORPHAN TRANSFORM !!", orphan->GetName());
    EXPECT_FALSE(orphan->IsActive()) << "the orphan is not activated";
    EXPECT_EQ(extra, orphan->GetTransform());
    EXPECT_EQ(nullptr, extra->GetParent());
    EXPECT_EQ(0, parentTransform->GetChildrenCount());
    EXPECT_TRUE(CompareApproximately(worldPosition, extra->GetPosition())) << "was (1, 2, 1)";
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 2, 1), extra->GetPosition()));
    EXPECT_NEAR(1.0f, Abs(Dot(worldRotation, extra->GetRotation())), 1e-5f);
    EXPECT_NEAR(1.0f, Abs(Dot(parentTransform->GetRotation(), extra->GetRotation())), 1e-5f);
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 2, 2), extra->GetLocalScale()));
}

TEST_F(ConsistencyTest, AStoredObjectKeepsItsExtraTransform)
{
    GameObject* gameObject = NewLoadedObject();
    gameObject->SetIsPersistent(true);
    Transform* first = NewComponent<Transform>(gameObject);
    Transform* second = NewComponent<Transform>(gameObject);
    Log messages;
    LoadAndCheck(gameObject,
                 {{Transform::kClassID, first->GetInstanceID()}, {Transform::kClassID, second->GetInstanceID()}},
                 messages);
    EXPECT_EQ((Log{"Object has multiple transform components!"}), messages);
    EXPECT_EQ(2, gameObject->GetComponentCount());
}

TEST_F(ConsistencyTest, AMissingTransformIsAdded)
{
    struct Case
    {
        const char* name;
        bool withRecorder;
    };
    for (const Case& c : {Case{"empty list", false}, Case{"only a recorder", true}})
    {
        SCOPED_TRACE(c.name);
        GameObject* gameObject = NewLoadedObject();
        std::vector<std::pair<int, int>> components;
        if (c.withRecorder)
            components.emplace_back(RecordingComponent::kClassID,
                                    NewComponent<RecordingComponent>(gameObject)->GetInstanceID());
        Log messages;
        LoadAndCheck(gameObject, components, messages);
        EXPECT_EQ((Log{"Transform component could not be found on game object. Adding one!"}), messages);
        ASSERT_NE(nullptr, gameObject->GetTransform());
        EXPECT_EQ(c.withRecorder ? 1 : 0, gameObject->GetComponentIndex(gameObject->GetTransform()));
        EXPECT_EQ(gameObject, gameObject->GetTransform()->GetGameObject());
    }
}

// Every mask and per-layer table is 32 entries wide: a damaged layer must not reach them.
TEST_F(ConsistencyTest, AStoredLayerOutsideTheLayersIsReportedAndCleared)
{
    for (const uint32_t layer : {32u, 0x7ffffff0u, 0xffffffffu})
    {
        SCOPED_TRACE(layer);
        GameObject* gameObject = NewLoadedObject();
        Transform* transform = NewComponent<Transform>(gameObject);
        ASSERT_TRUE(ReadObjectFromMemory(
            *gameObject, StoredBytes().GameObject({{Transform::kClassID, transform->GetInstanceID()}}, layer, "A", 0, true).Array(),
            kNoTransferOptions));
        LogCapture capture;
        gameObject->CheckConsistency();
        EXPECT_EQ((Log{"A game object can only be in one layer. The layer needs to be in the range [0...31]"}),
                  capture.Messages());
        EXPECT_EQ(0u, gameObject->GetLayer());
    }
}

TEST_F(ConsistencyTest, AConsistentObjectReportsNothingAndRefreshesItsMask)
{
    GameObject* gameObject = NewLoadedObject();
    Transform* transform = NewComponent<Transform>(gameObject);
    RecordingComponent* recorder = NewComponent<RecordingComponent>(gameObject);
    recorder->m_SupportedMask = kSupportsTransformChanged;
    Log messages;
    LoadAndCheck(
        gameObject,
        {{Transform::kClassID, transform->GetInstanceID()}, {RecordingComponent::kClassID, recorder->GetInstanceID()}},
        messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(kSupportsTransformChanged, gameObject->GetSupportedMessages());
}
}  // namespace
