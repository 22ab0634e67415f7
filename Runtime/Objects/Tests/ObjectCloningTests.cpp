/*
 * Builds a small GameObject hierarchy and checks what DuplicateObject and InstantiateAt make of
 * it: names, parents, local positions, component values and references. ReferenceHolder is the
 * probe: it carries its references and value through Transfer and notes its world position while
 * being loaded. Both extra classes must be registered before objects are created by class ID.
 * TestMaterial covers an object that is not part of a hierarchy.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectCloning.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

using Orvun::GameObject;

// Holds references the way script fields do: to an object in the same hierarchy and to one
// outside it, plus a value, and records the world position its OnLoaded sees.
class ReferenceHolder : public Orvun::Component
{
public:
    static constexpr int kClassID = 227;
    explicit ReferenceHolder(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(ReferenceHolder)
    void OnLoaded(int mode) override
    {
        Orvun::Component::OnLoaded(mode);
        // A holder without a GameObject or Transform leaves the recorded position at zero.
        if (Transform* transform = GetGameObject() ? GetGameObject()->GetTransform() : nullptr)
            positionWhenLoaded = transform->GetPosition();
    }

    static void RegisterClass()
    {
        ClassRegistry::RegisterClass(kClassID, Orvun::Component::kClassID, "ReferenceHolder",
                                     sizeof(ReferenceHolder), &ProduceObject<ReferenceHolder>, false);
    }

    PPtr<Object> inside;
    PPtr<Object> outside;
    int value = 0;
    Vector3f positionWhenLoaded = Vector3f::zero;
};

template <class TransferFunction>
void ReferenceHolder::Transfer(TransferFunction& transfer)
{
    // The base fields go first, then the two references and the value, which the copy tests expect
    // to find in the clone.
    Super::Transfer(transfer);
    transfer.Transfer(inside, "inside");
    transfer.Transfer(outside, "outside");
    transfer.Transfer(value, "value");
}

IMPLEMENT_OBJECT_SERIALIZE(ReferenceHolder)

namespace
{
class TestMaterial : public NamedObject
{
public:
    static constexpr int kClassID = 226;
    explicit TestMaterial(MemoryLabel label) : NamedObject(label) {}
    int GetClassID() const override { return kClassID; }
};

class ObjectCloningTest : public SceneTest
{
protected:
    void RegisterExtraClasses() override
    {
        // Components and objects are later made by class ID (AddComponentOfClass,
        // CreateObjectFromClassId), so both IDs need a registration callback.
        ClassRegistry::RegisterClassCallbacks(ReferenceHolder::kClassID, &ReferenceHolder::RegisterClass, nullptr,
                                              nullptr, nullptr);
        ClassRegistry::RegisterClassCallbacks(TestMaterial::kClassID, &RegisterMaterial, nullptr, nullptr, nullptr);
    }
    static void RegisterMaterial()
    {
        RegisterObjectClass<TestMaterial, NamedObject>("TestMaterial");
    }

    // Parents Root under Outside, Child under Root and Grandchild under Child, with the holder on
    // Grandchild. Copying Root therefore leaves Outside out, while copying Child leaves both
    // Outside and Root out.
    void SetUp() override
    {
        SceneTest::SetUp();
        m_Outside = NewGameObject("Outside");
        m_Root = NewGameObject("Root");
        m_Child = NewGameObject("Child");
        m_Grandchild = NewGameObject("Grandchild");
        Parent(*m_Root, *m_Outside);
        Parent(*m_Child, *m_Root);
        Parent(*m_Grandchild, *m_Child);
        m_Root->GetTransform()->SetLocalPosition(Vector3f(1, 2, 3));
        m_Grandchild->GetTransform()->SetLocalPosition(Vector3f(0, 0, 4));
        m_Holder = static_cast<ReferenceHolder*>(AddComponentOfClass(*m_Grandchild, ReferenceHolder::kClassID));
        m_Holder->inside = PPtr<Object>(m_Root);
        m_Holder->outside = PPtr<Object>(m_Outside);
        m_Holder->value = 42;
        // A nonzero value, so that the first test can see the copy come back with flags 0.
        m_Root->SetHideFlags(1);
    }

    GameObject* m_Outside = nullptr;
    GameObject* m_Root = nullptr;
    GameObject* m_Child = nullptr;
    GameObject* m_Grandchild = nullptr;
    ReferenceHolder* m_Holder = nullptr;
};

// Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value; the
// null result lets the caller's ASSERT_NE stop the test instead.
Transform* OnlyChild(Transform& transform)
{
    EXPECT_EQ(1, transform.GetChildrenCount());
    return transform.GetChildrenCount() == 1 ? transform.GetChild(0) : nullptr;
}

TEST_F(ObjectCloningTest, CopyingAHierarchyRemapsReferencesInsideIt)
{
    GameObject* copy = CheckedObjectCast<GameObject>(DuplicateObject(m_Root));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(m_Root, copy);
    EXPECT_STREQ("Root(Clone)", copy->GetName());
    EXPECT_EQ(0, copy->GetHideFlags());
    Transform* rootCopy = copy->GetTransform();
    ASSERT_NE(nullptr, rootCopy);
    // Root itself has Outside as its parent, so this shows that the parent link is not carried
    // over.
    EXPECT_EQ(nullptr, rootCopy->GetParent()) << "the copy is a new root";
    EXPECT_EQ(Vector3f(1, 2, 3), rootCopy->GetLocalPosition());
    Transform* childCopy = OnlyChild(*rootCopy);
    ASSERT_NE(nullptr, childCopy);
    EXPECT_NE(m_Child->GetTransform(), childCopy);
    EXPECT_STREQ("Child", childCopy->GetGameObject()->GetName());
    EXPECT_EQ(rootCopy, childCopy->GetParent());
    Transform* grandchildCopy = OnlyChild(*childCopy);
    ASSERT_NE(nullptr, grandchildCopy);
    EXPECT_STREQ("Grandchild", grandchildCopy->GetGameObject()->GetName());
    EXPECT_EQ(Vector3f(0, 0, 4), grandchildCopy->GetLocalPosition());

    ReferenceHolder* holderCopy =
        static_cast<ReferenceHolder*>(grandchildCopy->GetGameObject()->GetComponentExactType(ReferenceHolder::kClassID));
    ASSERT_NE(nullptr, holderCopy);
    EXPECT_NE(m_Holder, holderCopy);
    EXPECT_EQ(grandchildCopy->GetGameObject(), holderCopy->GetGameObject());
    // Root is part of the copied tree, so the clone must hold the new root's ID; Outside was not
    // copied and keeps its own.
    EXPECT_EQ(copy->GetInstanceID(), holderCopy->inside.GetInstanceID()) << "remapped to the copy";
    EXPECT_EQ(m_Outside->GetInstanceID(), holderCopy->outside.GetInstanceID()) << "outside objects are shared";
    EXPECT_EQ(42, holderCopy->value);
    // The sources are unchanged.
    EXPECT_EQ(m_Root->GetInstanceID(), m_Holder->inside.GetInstanceID());
    EXPECT_STREQ("Root", m_Root->GetName());
    // Still one child: the copy was not attached to the source's parent.
    EXPECT_EQ(1, m_Outside->GetTransform()->GetChildrenCount());

    // The suffix is added to whatever name the source has, including one that already ends in
    // (Clone).
    GameObject* again = CheckedObjectCast<GameObject>(DuplicateObject(copy));
    ASSERT_NE(nullptr, again);
    EXPECT_STREQ("Root(Clone)(Clone)", again->GetName());
}

// Duplicating a Transform copies its GameObject and the children below it, and returns the
// matching Transform of the copy rather than the GameObject. The holder's inside reference points
// above the copied part, so it keeps the ID of the original Root.
TEST_F(ObjectCloningTest, CopyingAComponentCopiesItsWholeGameObject)
{
    Object* copy = DuplicateObject(m_Child->GetTransform());
    Transform* transformCopy = CheckedObjectCast<Transform>(copy);
    ASSERT_NE(nullptr, transformCopy);
    EXPECT_STREQ("Child(Clone)", transformCopy->GetGameObject()->GetName());
    Transform* grandchildCopy = OnlyChild(*transformCopy);
    ASSERT_NE(nullptr, grandchildCopy);
    ReferenceHolder* holderCopy =
        static_cast<ReferenceHolder*>(grandchildCopy->GetGameObject()->GetComponentExactType(ReferenceHolder::kClassID));
    ASSERT_NE(nullptr, holderCopy);
    EXPECT_EQ(m_Root->GetInstanceID(), holderCopy->inside.GetInstanceID()) << "the root was not copied";
}

TEST_F(ObjectCloningTest, InstantiatePlacesTheCopyBeforeItIsAwakened)
{
    // A 90 degree turn about y: the sine and cosine of 45 degrees are both about 0.7071.
    const Quaternionf quarterTurn(0, 0.70710678f, 0, 0.70710678f);
    Object* copy = InstantiateAt(m_Grandchild, Vector3f(10, 20, 30), quarterTurn);
    GameObject* gameObject = CheckedObjectCast<GameObject>(copy);
    ASSERT_NE(nullptr, gameObject);
    EXPECT_STREQ("Grandchild(Clone)", gameObject->GetName());
    EXPECT_TRUE(CompareApproximately(Vector3f(10, 20, 30), gameObject->GetTransform()->GetPosition()));
    // A quaternion and its negation describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(1.0f, Abs(Dot(quarterTurn, gameObject->GetTransform()->GetRotation())), 1e-5f);
    ReferenceHolder* holderCopy = static_cast<ReferenceHolder*>(gameObject->GetComponentExactType(ReferenceHolder::kClassID));
    ASSERT_NE(nullptr, holderCopy);
    // The holder recorded this in OnLoaded; placing the copy afterwards would have left a
    // different position here.
    EXPECT_TRUE(CompareApproximately(Vector3f(10, 20, 30), holderCopy->positionWhenLoaded));
}

TEST_F(ObjectCloningTest, CopyingAnAssetMakesOneObject)
{
    TestMaterial* material = static_cast<TestMaterial*>(
        CreateObjectFromClassId(TestMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->SetName("Shiny");
    TestMaterial* copy = CheckedObjectCast<TestMaterial>(DuplicateObject(material));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(material, copy);
    EXPECT_STREQ("Shiny(Clone)", copy->GetName());
    // A null source is accepted and gives a null copy.
    EXPECT_EQ(nullptr, DuplicateObject(nullptr));
}
}  // namespace
