/*
 * Pins down the bytes, type trees and references of scene objects by building the expected form by
 * hand with StoredBytes and comparing it with what WriteObjectToMemory produces. Most tests start
 * from the fixture's "Hero" object, so layer 9, tag 7 and its two components recur in the expected
 * values. The transfer options decide how links are stored: as instance IDs, as file and path IDs,
 * or not at all. Reading the bytes back then shows which links still resolve and when that
 * happens.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/ResourceImage.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Testing/SceneFixture.h"
#include "Testing/TempFolder.h"

using Orvun::Component;
using Orvun::GameObject;

namespace
{
// A named asset as the asset classes of other modules are.
class TestAsset : public NamedObject
{
public:
    explicit TestAsset(MemoryLabel label) : NamedObject(label) {}
};

// Records every reference the remapper hands over and moves each ID by 1000.
class RecordingRemap : public GenerateIDFunctor
{
public:
    // The shifted result lets a test tell an ID that was written back from one that was merely
    // seen: 600 would come back as 1600.
    SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) override
    {
        seen.emplace_back(instanceID, metaFlags);
        return instanceID + 1000;
    }
    std::vector<std::pair<int, int>> seen;
};

// One expected type tree node. The path is dotted from below the root, and a byteSize of -1 stands
// for a node whose size varies with its content.
struct Node
{
    const char* path;
    const char* type;
    int byteSize;
    int metaFlags;
};

void ExpectNodes(const TypeTree& tree, const std::vector<Node>& nodes)
{
    for (const Node& node : nodes)
    {
        SCOPED_TRACE(node.path);
        const TypeTree* found = FindTypeTreeNodeByPath(tree, node.path);
        // A fatal failure in this helper leaves the helper alone, so the calling test still goes
        // on with its remaining checks.
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(node.type, found->m_Type);
        EXPECT_EQ(node.byteSize, found->m_ByteSize);
        EXPECT_EQ(node.metaFlags, found->m_MetaFlag);
    }
}

// Gives each test a hero whose component list has the transform at index 0 and the recorder at
// index 1. The base SetUp must run first, since creating objects needs the started object model.
class StoredFormTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_Hero = NewGameObject("Hero");
        m_Hero->SetLayer(9);
        m_Hero->SetTag(7);
        m_Recorder = Add<RecordingComponent>(*m_Hero);
    }

    GameObject* m_Hero = nullptr;
    RecordingComponent* m_Recorder = nullptr;
};

TEST_F(StoredFormTest, AGameObjectStoresItsListThenItsOwnFields)
{
    dynamic_array<UInt8> data(kMemSerialization);
    WriteObjectToMemory(*m_Hero, data, kNoTransferOptions);
    // The list comes first, as pairs of class ID and reference, followed by layer, name, tag and
    // active flag. The pairs follow the order in which the components were added.
    const StoredBytes expected =
        StoredBytes().GameObject({{Transform::kClassID, m_Hero->GetTransform()->GetInstanceID()},
                                  {RecordingComponent::kClassID, m_Recorder->GetInstanceID()}},
                                 9, "Hero", 7, true);
    EXPECT_EQ(expected.Bytes(), ToVector(data));

    GameObject* copy = ReadGameObject(expected);
    EXPECT_STREQ("Hero", copy->GetName());
    EXPECT_EQ(9u, copy->GetLayer());
    EXPECT_EQ(7u, copy->GetTag());
    EXPECT_TRUE(copy->IsSelfActive());
    ASSERT_EQ(2, copy->GetComponentCount());
    EXPECT_EQ(RecordingComponent::kClassID, copy->GetComponentClassIDAtIndex(1));
    // The stored link is an instance ID, so the copy resolves to the very recorder that the hero
    // holds and not to a new component.
    EXPECT_EQ(m_Recorder, copy->GetComponentAtIndex(1));
}

TEST_F(StoredFormTest, ReadReferencesAreResolvedOnFirstUse)
{
    m_PersistentManager.AddFile("level", {{RecordingComponent::kClassID, 600}});
    GameObject* loaded =
        ReadGameObject(StoredBytes().GameObject({{RecordingComponent::kClassID, 600}}, 0, "", 0, true));
    // Reading the game object just keeps the ID 600. The component is loaded by the first
    // GetComponentAtIndex, which raises the read count from 0 to 1.
    EXPECT_EQ(0, m_PersistentManager.ReadCount());
    Component* component = loaded->GetComponentAtIndex(0);
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(600, component->GetInstanceID());
    EXPECT_EQ(1, m_PersistentManager.ReadCount());
    loaded->GetComponentAtIndex(0);
    EXPECT_EQ(1, m_PersistentManager.ReadCount()) << "the answer is kept in place";
    EXPECT_STREQ("", loaded->GetName());
}

TEST_F(StoredFormTest, FileTransfersStoreFileAndPathIds)
{
    m_PersistentManager.AddFile("level", {{RecordingComponent::kClassID, 600}});
    // Loading the component through its ID gives the hero one component that belongs to a file,
    // next to two that were created by code.
    Component* stored = PPtr<Component>(600).Get();
    ASSERT_NE(nullptr, stored);
    m_Hero->AttachComponent(stored);

    dynamic_array<UInt8> data(kMemSerialization);
    WriteObjectToMemory(*m_Hero, data, kSerializedFileTransfer);
    // References to objects of no file are stored as (0, 0).
    StoredBytes expected;
    // Three entries of three integers each: class ID, file ID and path ID. The last one has path
    // ID 600 because that component came from "level".
    expected.Int32(3);
    expected.Int32(Transform::kClassID).Int32(0).Int32(0);
    expected.Int32(RecordingComponent::kClassID).Int32(0).Int32(0);
    expected.Int32(RecordingComponent::kClassID).Int32(0).Int32(600);
    expected.Int32(9).String("Hero").UInt16(7).Byte(1);
    EXPECT_EQ(expected.Bytes(), ToVector(data));

    GameObject* loaded = static_cast<GameObject*>(
        CreateObjectFromClassId(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromMemory(*loaded, data, kSerializedFileTransfer));
    // Entry 2 finds the loaded component again through its path ID, while a (0, 0) reference reads
    // back as null. Links to objects of no file therefore do not survive this form.
    EXPECT_EQ(stored, loaded->GetComponentAtIndex(2));
    EXPECT_EQ(nullptr, loaded->GetComponentAtIndex(0));
}

TEST_F(StoredFormTest, AComponentListInAResourceImageLeavesTheEntriesAsTheyWere)
{
    // The image holds bytes that are no references; the entries must not take them.
    TempFolder folder("objects");
    ASSERT_TRUE(folder.Write("image", std::string(64, '\xEE')));
    ResourceImage image(folder / "image", false);

    // The stream holds the count 2, one more integer and then directly the layer 5, with no
    // component pairs in between. The count equals the number of components the hero already has.
    const StoredBytes bytes = StoredBytes().Int32(2).Int32(0).Int32(5).String("Imaged").UInt16(3).Byte(1);
    dynamic_array<UInt8> data = bytes.Array();
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(reader, 0, data.size());
    // The image is put into slot 0 before that slot is made active, and both must happen before
    // SerializeRead, which reads the list while the image is active.
    transfer.GetCursor().SetResourceImage(0, &image);
    transfer.GetCursor().SetActiveResourceImage(0);
    m_Hero->SerializeRead(transfer);
    transfer.GetCursor().Complete();

    ASSERT_EQ(2, m_Hero->GetComponentCount());
    // Had the 0xEE bytes been taken as references, this entry would no longer lead to the
    // recorder. The fields after the list still have to be read from the stream.
    EXPECT_EQ(m_Recorder, m_Hero->GetComponentAtIndex(1));
    EXPECT_EQ(5u, m_Hero->GetLayer());
    EXPECT_STREQ("Imaged", m_Hero->GetName());
    EXPECT_EQ(3u, m_Hero->GetTag());
}

TEST_F(StoredFormTest, CloneTransfersLeaveOutTheHierarchyLinks)
{
    dynamic_array<UInt8> data(kMemSerialization);
    WriteObjectToMemory(*m_Hero, data, kInMemoryCopyTransfer);
    // Not even a list count is written here, so the bytes begin with the layer.
    EXPECT_EQ(StoredBytes().Int32(9).String("Hero").UInt16(7).Byte(1).Bytes(), ToVector(data));
    WriteObjectToMemory(*m_Recorder, data, kInMemoryCopyTransfer);
    // The link to its owner is all that the recorder stores, so nothing remains without it. The
    // array held the hero's bytes before, so this also shows that each write replaces the old
    // content.
    EXPECT_TRUE(data.empty());
    WriteObjectToMemory(*m_Recorder, data, kNoTransferOptions);
    // Without options the link is written as the owner's instance ID followed by a zero, 8 bytes
    // in all.
    EXPECT_EQ(StoredBytes().Int32(m_Hero->GetInstanceID()).Int32(0).Bytes(), ToVector(data));
}

TEST_F(StoredFormTest, TheGameObjectTypeTree)
{
    TypeTree tree;
    BuildObjectTypeTree(*m_Hero, tree, kNoTransferOptions);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("GameObject", tree.m_Type);
    EXPECT_EQ(4, tree.m_Version);
    std::vector<std::string> fields;
    for (const TypeTree* child : tree.m_Children)
        fields.push_back(child->m_Name);
    // The order matters, as it matches the order in which the fields lie in the stored bytes.
    EXPECT_EQ((std::vector<std::string>{"m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive"}), fields);
    // A pair takes 12 bytes: 4 for the class ID and 8 for the reference with its two integers. The
    // list's flags are repeated on every node below it, while the plain fields have none.
    ExpectNodes(tree, {
                          {"m_Component", "vector", -1, 0x10041},
                          {"m_Component.Array", "Array", -1, 0x10041},
                          {"m_Component.Array.data", "pair", 12, 0x10041},
                          {"m_Component.Array.data.first", "int", 4, 0x10041},
                          {"m_Component.Array.data.second", "PPtr<Component>", 8, 0x10041},
                          {"m_Component.Array.data.second.m_FileID", "int", 4, 0x10041},
                          {"m_Component.Array.data.second.m_PathID", "int", 4, 0x10041},
                          {"m_Layer", "unsigned int", 4, 0},
                          {"m_Tag", "UInt16", 2, 0},
                          {"m_IsActive", "bool", 1, 0},
                      });
    EXPECT_EQ("string", FindTypeTreeNodeByPath(tree, "m_Name")->m_Type);
}

TEST_F(StoredFormTest, TheRemapperSeesEveryHierarchyLinkAndWritesBack)
{
    RecordingRemap remap;
    PPtrRemapTransfer transfer(kNoTransferOptions, true);
    transfer.SetGenerateIDFunctor(&remap);
    const int transformID = m_Hero->GetTransform()->GetInstanceID();
    m_Hero->RemapReferences(transfer);
    // The functor gets the old IDs in list order, together with the flags that the type tree gives
    // these links.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{transformID, 0x10041}, {m_Recorder->GetInstanceID(), 0x10041}}),
              remap.seen);
    // The transform's entry now holds its ID plus 1000, which resolves to nothing. This is what
    // proves that the result was written back.
    EXPECT_EQ(nullptr, m_Hero->GetComponentAtIndex(0)) << "the new IDs name no object";

    remap.seen.clear();
    m_Recorder->RemapReferences(transfer);
    // The hero's own instance ID is unchanged, since remapping altered the references it holds and
    // not its identity.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{m_Hero->GetInstanceID(), 0x10041}}), remap.seen);
}

TEST_F(StoredFormTest, ABehaviourStoresItsEnabledFlagAsAnAlignedByte)
{
    RecordingBehaviour* behaviour = Add<RecordingBehaviour>(*m_Hero);
    behaviour->SetEnabled(false);
    dynamic_array<UInt8> data(kMemSerialization);
    WriteObjectToMemory(*behaviour, data, kNoTransferOptions);
    // The flag is one byte after the 8-byte owner link, and padding follows it. A reader that
    // skipped the alignment would be out of step for whatever comes next.
    EXPECT_EQ(StoredBytes().Int32(m_Hero->GetInstanceID()).Int32(0).Byte(0).Align().Bytes(), ToVector(data));

    const StoredBytes enabled = StoredBytes().Int32(m_Hero->GetInstanceID()).Int32(0).Byte(1).Align();
    ASSERT_TRUE(ReadObjectFromMemory(*behaviour, enabled.Array(), kNoTransferOptions));
    EXPECT_TRUE(behaviour->GetEnabled());

    TypeTree tree;
    BuildObjectTypeTree(*behaviour, tree, kNoTransferOptions);
    // The root is named after Behaviour although the object is a RecordingBehaviour, and it has
    // two children: the label and execution order of the recording class are not stored.
    EXPECT_EQ("Behaviour", tree.m_Type);
    ExpectNodes(tree, {{"m_GameObject", "PPtr<GameObject>", 8, 0x10041},
                       {"m_Enabled", "UInt8", 1, 0x101 | kMetaFlagAlignBytes}});
    ASSERT_EQ(2u, tree.m_Children.size());
}

TEST_F(StoredFormTest, CopyingABehaviourTakesItsFieldsButNotItsOwner)
{
    RecordingBehaviour* source = Add<RecordingBehaviour>(*m_Hero);
    source->SetEnabled(false);
    GameObject* other = NewGameObject("Other");
    RecordingBehaviour* destination = Add<RecordingBehaviour>(*other, "copy");
    // Drops the records made while the two behaviours were added, so that the log holds just what
    // the copy causes.
    SceneLog().clear();
    CopySerialized(*source, *destination);
    EXPECT_FALSE(destination->GetEnabled());
    // The owner link is left out of the copy, otherwise the destination would claim to belong to
    // "Hero". Its label stays "copy" too, as the log entry below shows, because labels are not
    // serialized.
    EXPECT_EQ(other, destination->GetGameObject());
    // The copy is told like an object made by code, and leaves its managers while disabled.
    EXPECT_EQ((std::vector<std::string>{"Other.copy:UnregisterFromManager(unregistered)"}), SceneLog());
}

TEST_F(StoredFormTest, ANamedObjectStoresItsNameAsAnAlignedString)
{
    TestAsset asset(kMemResource);
    asset.SetName("Rock");
    dynamic_array<UInt8> data(kMemSerialization);
    WriteObjectToMemory(asset, data, kNoTransferOptions);
    EXPECT_EQ(StoredBytes().String("Rock").Bytes(), ToVector(data));

    TestAsset loaded(kMemResource);
    ASSERT_TRUE(ReadObjectFromMemory(loaded, data, kNoTransferOptions));
    EXPECT_STREQ("Rock", loaded.GetName());
    // Reading an empty name into an object already called "Rock" must clear the old name and not
    // leave it in place.
    ASSERT_TRUE(ReadObjectFromMemory(loaded, StoredBytes().String("").Array(), kNoTransferOptions));
    EXPECT_STREQ("", loaded.GetName());

    TypeTree tree;
    BuildObjectTypeTree(asset, tree, kNoTransferOptions);
    EXPECT_EQ("NamedObject", tree.m_Type);
    const TypeTree* name = FindTypeTreeNodeByPath(tree, "m_Name");
    ASSERT_NE(nullptr, name);
    EXPECT_EQ("string", name->m_Type);
    // Masked, because the string node may carry other flags as well; the character node below is
    // compared exactly.
    EXPECT_EQ(kMetaFlagHidden, name->m_MetaFlag & kMetaFlagHidden);
    ExpectNodes(tree, {{"m_Name.Array.data", "char", 1, kMetaFlagHidden}});
}

TEST_F(StoredFormTest, RenamingANamedObjectKeepsOrReleasesItsText)
{
    TestAsset asset(kMemResource);
    // These checks compare addresses and not characters, since GetName returns a plain pointer.
    // They show which storage the name uses.
    EXPECT_EQ(InternedNames::GetEmpty(), asset.GetName()) << "a new asset has the shared empty name";
    asset.SetName("Rock");
    const char* copy = asset.GetName();
    EXPECT_NE(InternedNames::GetEmpty(), copy);
    asset.SetName("Rock");
    EXPECT_EQ(copy, asset.GetName()) << "the same text keeps the same copy";
    asset.SetName("");
    EXPECT_EQ(InternedNames::GetEmpty(), asset.GetName());
    asset.SetName("TextMesh");
    EXPECT_EQ(InternedNames::Find("TextMesh"), asset.GetName()) << "interned texts are pointed at";
}
}  // namespace
