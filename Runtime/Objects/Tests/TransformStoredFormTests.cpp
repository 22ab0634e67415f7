/*
 * Checks the bytes a Transform is stored as, and how links and placements that do not agree after
 * a read are put right. The tests spell out bytes by hand, read them into a transform and look at
 * the result through the getters. Reading takes the values as they come, so repair is a second
 * step: CheckConsistency for one transform, RepairHierarchy for a whole load queue. The fixture
 * supplies a linked parent and child, while a transform made from its class ID is destroyed by the
 * test that made it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/ResourceImage.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Testing/SceneFixture.h"
#include "Testing/TempFolder.h"

using Orvun::GameObject;

namespace
{
// Hands each ID back unchanged, so a remap leaves the links as they were, while the visited IDs
// and their flags are kept in call order for comparison.
class RecordingRemap : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) override
    {
        seen.emplace_back(instanceID, metaFlags);
        return instanceID;
    }
    std::vector<std::pair<int, int>> seen;
};

class TransformStoredFormTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_Parent = NewGameObject("Parent")->GetTransform();
        m_Child = NewGameObject("Child")->GetTransform();
        // Linked while both placements are still the identity. SetParent keeps the world
        // placement, so linking after the next line would give the child a derived local scale
        // such as 1/4 instead of 1.
        ASSERT_TRUE(m_Child->SetParent(m_Parent));
        m_Parent->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(4, 5, 6));
    }

    // The owner reference and the ten floats of a placement.
    static StoredBytes Placement(int gameObjectID, const float (&values)[10])
    {
        // A reference takes two 32-bit values, the instance ID and a second one that is 0 here.
        // The floats follow as rotation x, y, z, w, then position, then scale, without separators.
        StoredBytes bytes;
        bytes.Int32(gameObjectID).Int32(0);
        for (float value : values)
            bytes.Float(value);
        return bytes;
    }

    // A fresh transform read from the bytes, owned by a new game object's slot.
    static Transform* ReadTransform(const StoredBytes& bytes)
    {
        // Made without NewGameObject, so no game object cleans it up: the caller passes the result
        // to DestroyAndDeleteObject.
        Transform* transform = static_cast<Transform*>(
            CreateObjectFromClassId(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(ReadObjectFromMemory(*transform, bytes.Array(), kNoTransferOptions));
        return transform;
    }

    Transform* m_Parent = nullptr;
    Transform* m_Child = nullptr;
};

// Rotation (0, 0, 0, 1), position (0, 0, 0) and scale (1, 1, 1).
const float kIdentityPlacement[10] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 1};

TEST_F(TransformStoredFormTest, ATransformStoresItsPlacementThenItsLinks)
{
    dynamic_array<UInt8> data(kMemSerialization);
    WriteObjectToMemory(*m_Parent, data, kNoTransferOptions);
    StoredBytes expected = Placement(m_Parent->GetGameObject()->GetInstanceID(), {0, 0, 0, 1, 1, 2, 3, 4, 5, 6});
    // A child count of 1, the reference to that child, then the parent reference, which is 0, 0
    // for a root. With the owner and the ten floats that makes 17 values of 4 bytes, 68 in total.
    expected.Int32(1).Int32(m_Child->GetInstanceID()).Int32(0).Int32(0).Int32(0);
    EXPECT_EQ(expected.Bytes(), ToVector(data));

    // Clone transfers leave out the owner, the children and the parent.
    WriteObjectToMemory(*m_Child, data, kInMemoryCopyTransfer);
    // Just the ten floats, 40 bytes. The array still held the parent's 68 bytes before the second
    // write, so equality also shows that writing replaces the old contents.
    StoredBytes floats;
    for (float value : kIdentityPlacement)
        floats.Float(value);
    EXPECT_EQ(floats.Bytes(), ToVector(data));
}

TEST_F(TransformStoredFormTest, ReadingTakesTheLinksAsReferences)
{
    // Neither m_Child nor m_Parent links back to this transform. The read must still take both
    // references as stored, since making the two sides agree is left to the repair.
    StoredBytes bytes = Placement(0, {0, 0, 0, 1, 7, 8, 9, 2, 2, 2});
    bytes.Int32(1).Int32(m_Child->GetInstanceID()).Int32(0).Int32(m_Parent->GetInstanceID()).Int32(0);
    Transform* read = ReadTransform(bytes);
    EXPECT_EQ(Vector3f(7, 8, 9), read->GetLocalPosition());
    // The scale kind is not among the stored values; it follows from the scale (2, 2, 2) that was
    // read.
    EXPECT_EQ(kUniformScale, read->GetLocalScaleKind());
    ASSERT_EQ(1, read->GetChildrenCount());
    EXPECT_EQ(m_Child, read->GetChild(0));
    EXPECT_EQ(m_Parent, read->GetParent());
    DestroyAndDeleteObject(read);
}

TEST_F(TransformStoredFormTest, TheTypeTreeAndTheRemapper)
{
    TypeTree tree;
    BuildObjectTypeTree(*m_Parent, tree, kNoTransferOptions);
    EXPECT_EQ("Transform", tree.m_Type);
    std::vector<std::string> fields;
    // Direct children only, whose order must match the order of the bytes that Placement and the
    // tests write.
    for (const TypeTree* child : tree.m_Children)
        fields.push_back(child->m_Name);
    EXPECT_EQ((std::vector<std::string>{"m_GameObject", "m_LocalRotation", "m_LocalPosition", "m_LocalScale",
                                        "m_Children", "m_Father"}),
              fields);
    struct Node
    {
        const char* path;
        const char* type;
        int metaFlags;
    };
    // A nested node carries the flags of the field it lies in: m_Father.m_PathID has the same
    // value as m_Father, and m_LocalRotation.w the same as m_LocalRotation.
    const Node nodes[] = {
        {"m_LocalRotation", "Quaternionf", 0x200800}, {"m_LocalRotation.w", "float", 0x200800},
        {"m_LocalPosition", "Vector3f", 0x200800},    {"m_LocalScale.z", "float", 0x200800},
        {"m_Children", "vector", 0x10041},            {"m_Children.Array.data", "PPtr<Transform>", 0x10041},
        {"m_Father", "PPtr<Transform>", 0x10001},     {"m_Father.m_PathID", "int", 0x10001},
    };
    for (const Node& node : nodes)
    {
        SCOPED_TRACE(node.path);
        const TypeTree* found = FindTypeTreeNodeByPath(tree, node.path);
        // Fatal, because the checks below dereference the node.
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(node.type, found->m_Type);
        EXPECT_EQ(node.metaFlags, found->m_MetaFlag);
    }

    RecordingRemap remap;
    PPtrRemapTransfer transfer(kNoTransferOptions, true);
    transfer.SetGenerateIDFunctor(&remap);
    // The child has no children of its own, so two references are visited, in stored order: the
    // owner first, the parent last.
    m_Child->RemapReferences(transfer);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{m_Child->GetGameObject()->GetInstanceID(), 0x10041},
                                                {m_Parent->GetInstanceID(), 0x10001}}),
              remap.seen);
    EXPECT_EQ(m_Parent, m_Child->GetParent()) << "written back as a reference to the same object";
}

TEST_F(TransformStoredFormTest, TheRepairMakesThePlacementFiniteAndNormalised)
{
    const float nan = std::nanf("");
    const float infinity = INFINITY;
    // An all-zero rotation, position (nan, 1, infinity) and scale (1, -infinity, 1). The repair
    // turns each non-finite component into 0 and keeps its finite neighbours, and the zero
    // quaternion, which has no direction to normalise, becomes the identity.
    StoredBytes bytes = Placement(0, {0, 0, 0, 0, nan, 1, infinity, 1, -infinity, 1});
    bytes.Int32(0).Int32(0).Int32(0);
    Transform* read = ReadTransform(bytes);
    read->CheckConsistency();
    EXPECT_EQ(Quaternionf::identity, read->GetLocalRotation());
    EXPECT_EQ(Vector3f(0, 1, 0), read->GetLocalPosition());
    EXPECT_EQ(Vector3f(1, 0, 1), read->GetLocalScale());
    DestroyAndDeleteObject(read);
}

TEST_F(TransformStoredFormTest, TheRepairMakesTheLinksAgree)
{
    Transform* stranger = NewGameObject("Stranger")->GetTransform();
    Transform* other = NewGameObject("Other")->GetTransform();
    ASSERT_TRUE(stranger->SetParent(other));
    // Children: the child three times, one that cannot be loaded, one with another parent; the
    // parent is m_Parent, which does not list the read transform.
    StoredBytes bytes = Placement(0, kIdentityPlacement);
    // Of the five entries one may survive: two go as repeats of m_Child, one because 123456 names
    // no object, and one because the stranger belongs to another parent.
    bytes.Int32(5);
    for (int id : {m_Child->GetInstanceID(), m_Child->GetInstanceID(), 123456, stranger->GetInstanceID(),
                   m_Child->GetInstanceID()})
        bytes.Int32(id).Int32(0);
    bytes.Int32(m_Parent->GetInstanceID()).Int32(0);
    Transform* read = ReadTransform(bytes);
    // The child now names the read transform as its parent.
    m_Child->RemoveFromParent();
    // The child was first taken off m_Parent's list, so that after the repair the list holds the
    // read transform alone. These bytes then replace the child's parent link.
    StoredBytes childStored = Placement(m_Child->GetGameObject()->GetInstanceID(), kIdentityPlacement);
    childStored.Int32(0).Int32(read->GetInstanceID()).Int32(0);
    ASSERT_TRUE(ReadObjectFromMemory(*m_Child, childStored.Array(), kNoTransferOptions));

    // Started after the set-up, so that just the messages of the repair are compared.
    LogCapture capture;
    read->CheckConsistency();
    // The two surplus entries of m_Child are reported once, not once each.
    EXPECT_EQ((std::vector<std::string>{
                  "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links "
                  "from parent",
                  "CheckConsistency: Transform child can't be loaded",
                  "CheckConsistency: Transform child has another parent",
              }),
              capture.Messages());
    ASSERT_EQ(1, read->GetChildrenCount());
    EXPECT_EQ(m_Child, read->GetChild(0));
    ASSERT_EQ(1, m_Parent->GetChildrenCount());
    EXPECT_EQ(read, m_Parent->GetChild(0)) << "appended to the parent that did not list it";
    EXPECT_EQ(other, stranger->GetParent());
    // Both sides are unlinked before the deletion, so m_Child's parent link and m_Parent's list do
    // not keep pointing at a deleted transform.
    ASSERT_TRUE(m_Child->SetParent(nullptr));
    read->RemoveFromParent();
    DestroyAndDeleteObject(read);
}

// The queue of a load is repaired before anything is awakened, so that a damaged hierarchy is
// destroyed whole and no walk of it loops.
TEST_F(TransformStoredFormTest, TheLoadQueueMakesADamagedHierarchyWholeBeforeAwakening)
{
    // Taken now, because the objects are gone by the time the IDs are looked up at the end.
    const int parentObject = m_Parent->GetGameObject()->GetInstanceID();
    const int childObject = m_Child->GetGameObject()->GetInstanceID();
    const int childTransform = m_Child->GetInstanceID();
    const auto queueBoth = [&](LoadAwakeQueue& queue) {
        for (Transform* transform : {m_Parent, m_Child})
        {
            queue.Add(*transform);
            queue.Add(*transform->GetGameObject());
        }
    };
    {
        SCOPED_TRACE("a parent whose child list failed to read");
        StoredBytes stored = Placement(parentObject, kIdentityPlacement);
        // No children and no parent. The child still names m_Parent, so the link exists on one
        // side, and the repair has to rebuild the list from the child's side.
        stored.Int32(0).Int32(0).Int32(0);
        ASSERT_TRUE(ReadObjectFromMemory(*m_Parent, stored.Array(), kNoTransferOptions));
        ASSERT_EQ(m_Parent, m_Child->GetParent());
        LoadAwakeQueue queue(kMemTempAlloc);
        queueBoth(queue);
        queue.RepairHierarchy();
        ASSERT_EQ(1, m_Parent->GetChildrenCount());
        EXPECT_EQ(m_Child, m_Parent->GetChild(0));
    }
    {
        SCOPED_TRACE("a parent that names its own child as its parent");
        StoredBytes stored = Placement(parentObject, kIdentityPlacement);
        // One child, m_Child, and the same m_Child as parent: going up from either transform would
        // return to it without reaching a root.
        stored.Int32(1).Int32(childTransform).Int32(0).Int32(childTransform).Int32(0);
        ASSERT_TRUE(ReadObjectFromMemory(*m_Parent, stored.Array(), kNoTransferOptions));
        LoadAwakeQueue queue(kMemTempAlloc);
        queueBoth(queue);
        LogCapture capture;
        queue.RepairHierarchy();
        // Both transforms of the loop are queued, yet one message is expected: once m_Parent is a
        // root, the child's chain ends there and needs no change.
        EXPECT_EQ(std::vector<std::string>{"CheckConsistency: Transform is its own ancestor; made it a root"},
                  capture.Messages());
        EXPECT_EQ(nullptr, m_Parent->GetParent());
        EXPECT_EQ(m_Parent, m_Child->GetRoot());
        ASSERT_EQ(1, m_Parent->GetChildrenCount());
    }
    // Destroying the parent's game object must reach the child through the repaired list, which is
    // why both links had to be whole first.
    Orvun::DestroyObjectWithChecks(m_Parent->GetGameObject());
    EXPECT_FALSE(Object::IDToPointer(parentObject));
    EXPECT_FALSE(Object::IDToPointer(childObject)) << "the child went with its parent";
    EXPECT_FALSE(Object::IDToPointer(childTransform));
}

TEST_F(TransformStoredFormTest, AChildListInAResourceImageIsCopiedIntoTheTransform)
{
    // The image holds the two children as pointer-sized entries.
    Transform* second = NewGameObject("Second")->GetTransform();
    // Each entry is an instance ID widened to 64 bits, so the file written below is 16 bytes long.
    std::vector<int64_t> entries{m_Child->GetInstanceID(), second->GetInstanceID()};
    TempFolder folder("objects");
    ASSERT_TRUE(folder.Write("image", std::string(reinterpret_cast<const char*>(entries.data()),
                                                  entries.size() * sizeof(entries[0]))));
    ResourceImage image(folder / "image", false);

    StoredBytes bytes = Placement(0, kIdentityPlacement);
    // With an image active, the count of 2 is followed by a single value, 0, instead of two
    // references. The last two values are the empty parent reference.
    bytes.Int32(2).Int32(0).Int32(0).Int32(0);
    dynamic_array<UInt8> data = bytes.Array();
    Transform* read = static_cast<Transform*>(
        CreateObjectFromClassId(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(kNoTransferOptions);
    // ReadObjectFromMemory takes no image, so the cursor is set up by hand: it is initialised,
    // given the image under index 0, and told to use that index before the read starts.
    transfer.GetCursor().Init(reader, 0, data.size());
    transfer.GetCursor().SetResourceImage(0, &image);
    transfer.GetCursor().SetActiveResourceImage(0);
    read->SerializeRead(transfer);
    transfer.GetCursor().Complete();

    ASSERT_EQ(2, read->GetChildrenCount());
    EXPECT_EQ(m_Child, read->GetChild(0));
    EXPECT_EQ(second, read->GetChild(1));
    // The list is the transform's own: it grows and shrinks without touching the image.
    Transform* third = NewGameObject("Third")->GetTransform();
    // Appending makes the list grow from two entries to three, which must work although its first
    // entries came from the image.
    ASSERT_TRUE(third->SetParent(read));
    ASSERT_EQ(3, read->GetChildrenCount());
    EXPECT_EQ(third, read->GetChild(2));
    ASSERT_TRUE(third->SetParent(nullptr));
    ASSERT_EQ(2, read->GetChildrenCount());
    EXPECT_EQ(second, read->GetChild(1));
    DestroyAndDeleteObject(read);
}
}  // namespace
