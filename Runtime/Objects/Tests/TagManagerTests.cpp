/*
 * Checks how a TagManager turns its stored form into tags, layers and sorting layers, and how it
 * writes them again. Tag and layer lookups go through free functions over tables shared by the
 * whole process, which is why one test resets them between two managers. Sorting layers are asked
 * of the manager itself. Most tests build bytes with TagManagerBytes and pass them to the
 * fixture's Read, which also returns the messages logged on the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

namespace
{
typedef std::vector<std::string> Log;

struct SortingLayer
{
    const char* name;
    uint32_t userID;
    uint32_t uniqueID;
};

// The stored form: user tags, the 32 layer names, the sorting layers.
StoredBytes TagManagerBytes(const std::vector<std::string>& tags, const std::vector<std::string>& layers,
                            const std::vector<SortingLayer>& sortingLayers)
{
    // Tags and sorting layers are preceded by their counts. The layer names have no count, so
    // exactly 32 strings must be written, and missing ones are filled with empty names.
    StoredBytes bytes;
    bytes.Int32(static_cast<int32_t>(tags.size()));
    for (const std::string& tag : tags)
        bytes.String(tag);
    for (int i = 0; i < 32; ++i)
        bytes.String(i < static_cast<int>(layers.size()) ? layers[i] : "");
    bytes.Int32(static_cast<int32_t>(sortingLayers.size()));
    // The IDs are unsigned; the cast keeps their bits and just fits them to Int32.
    for (const SortingLayer& layer : sortingLayers)
        bytes.String(layer.name).Int32(static_cast<int32_t>(layer.userID)).Int32(static_cast<int32_t>(layer.uniqueID));
    return bytes;
}

class TagManagerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_Manager = static_cast<TagManager*>(
            CreateObjectFromClassId(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The manager is created by hand here, so it also has to be put into its slot by hand.
        SetGameManager(kTagManagerSlot, m_Manager);
    }

    // Reads the stored form, returning what the reading reported.
    Log Read(const StoredBytes& bytes)
    {
        // The capture starts right before the read, so the result holds no messages from setting
        // up.
        LogCapture capture;
        EXPECT_TRUE(ReadObjectFromMemory(*m_Manager, bytes.Array(), kNoTransferOptions));
        return capture.Messages();
    }

    TagManager* m_Manager = nullptr;
};

// Built-in layer names as stored by an older project; they are read and ignored.
const std::vector<std::string> kProjectLayers = {"Old0", "Old1", "Old2", "Old3",   "Old4",
                                                 "Old5", "Old6", "Old7", "Ground", "Water"};

TEST_F(TagManagerTest, ReadingRegistersBuiltinAndProjectNames)
{
    // Layer 9 of the project is called "Water" like built-in layer 4, which causes the single
    // message. The names "Old0" to "Old7" cause none, as they are not registered.
    EXPECT_EQ((Log{"Default GameObject BitMask: Water already registered"}),
              Read(TagManagerBytes({"A", "B"}, kProjectLayers, {{"Default", 0, 0}})));
    EXPECT_EQ(GetTagManager(), m_Manager);
    EXPECT_TRUE(m_Manager->IgnoreInLiveObjectScan());

    struct TagCase
    {
        const char* name;
        int tag;
    };
    // User tags are numbered from 20000 in stored order, so "A" gets 20000 and "B" 20001. The
    // built-in numbers skip 4, and an unknown name gives -1.
    for (const TagCase& c :
         {TagCase{"Untagged", 0}, TagCase{"Respawn", 1}, TagCase{"Finish", 2}, TagCase{"EditorOnly", 3},
          TagCase{"MainCamera", 5}, TagCase{"Player", 6}, TagCase{"GameController", 7}, TagCase{"A", 20000},
          TagCase{"B", 20001}, TagCase{"Nobody", -1}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tag, StringToTag(c.name));
        // -1 is the answer for an unknown name and not a tag, so there is nothing to look up in
        // reverse.
        if (c.tag >= 0)
        {
            EXPECT_EQ(c.name, TagToString(c.tag));
        }
    }
    EXPECT_EQ("", TagToString(4));
    EXPECT_EQ("", TagToString(20002));

    struct LayerCase
    {
        int index;
        const char* name;
    };
    // Index 3 stays empty although the project stored "Old3". Index 9 still answers "Water": the
    // name was already taken for layer 4, but the index was free.
    for (const LayerCase& c :
         {LayerCase{0, "Default"}, LayerCase{1, "TransparentFX"}, LayerCase{2, "Ignore Raycast"}, LayerCase{3, ""},
          LayerCase{4, "Water"}, LayerCase{8, "Ground"}, LayerCase{9, "Water"}, LayerCase{31, ""}})
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.name, LayerIndexToName(c.index));
    }
    EXPECT_EQ(8, LayerNameToIndex("Ground"));
    EXPECT_EQ(4, LayerNameToIndex("Water")) << "the built-in registration wins";
    // Layers 3, 5, 6 and 7 have no name either but are built in, so they do not count. Among the
    // user layers, 8 and 9 are named, which leaves 10.
    EXPECT_EQ(10, LayerNameToIndex("")) << "the lowest unnamed user layer";
    EXPECT_EQ(-1, LayerNameToIndex("Old3"));
}

TEST_F(TagManagerTest, WritingStoresTheUserTagsEndingInOneEmptyName)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> read;
        std::vector<std::string> written;
    };
    // An empty name is added when the list does not already end in one. A list that was saved
    // before therefore does not grow with each further save.
    const Case cases[] = {
        {"two tags", {"A", "B"}, {"A", "B", ""}},
        {"already ending empty", {"A", ""}, {"A", ""}},
        {"no tags", {}, {""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same manager is read again for each case, so the written list also shows that tags
        // from the previous case are gone.
        Read(TagManagerBytes(c.read, kProjectLayers, {{"Default", 0, 0}}));
        dynamic_array<UInt8> data(kMemSerialization);
        WriteObjectToMemory(*m_Manager, data, kNoTransferOptions);
        // The built-in slots are written with the built-in names and not with the "Old" names that
        // were read. The helper fills the slots from 10 to 31.
        std::vector<std::string> layers = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "", "",
                                           "",        "Ground",        "Water"};
        EXPECT_EQ(TagManagerBytes(c.written, layers, {{"Default", 0, 0}}).Bytes(), ToVector(data));
    }
}

TEST_F(TagManagerTest, SortingLayerValuesAreRelativeToTheDefaultLayer)
{
    // The default layer lies at index 1, and a layer's value is its index minus that: "A" gets 0 -
    // 1 = -1 and "B" gets 2 - 1 = 1.
    Read(TagManagerBytes({}, {}, {{"A", 7, 100}, {"Default", 0, 0}, {"B", 9, 200}}));
    EXPECT_EQ(1, m_Manager->GetDefaultSortingLayer());
    EXPECT_EQ(0, m_Manager->SortingLayerValueFromName("Default"));
    EXPECT_EQ(-1, m_Manager->SortingLayerValueFromName("A"));
    EXPECT_EQ(1, m_Manager->SortingLayerValueFromName("B"));
    // Unknown names and IDs answer 0, the value of the default layer, so a caller cannot tell the
    // two apart by the result.
    EXPECT_EQ(0, m_Manager->SortingLayerValueFromName(""));
    EXPECT_EQ(0, m_Manager->SortingLayerValueFromName("Bee"));
    EXPECT_EQ(1, m_Manager->SortingLayerValueFromUserID(9));
    EXPECT_EQ(0, m_Manager->SortingLayerValueFromUserID(5));
    EXPECT_EQ(0, m_Manager->SortingLayerValueFromUserID(0));
    EXPECT_STREQ("A", m_Manager->SortingLayerNameFromValue(-1));
    // Value 2 would be index 3, behind the last layer, and -2 would be index -1. Both ends give an
    // empty name.
    EXPECT_STREQ("", m_Manager->SortingLayerNameFromValue(2));
    EXPECT_STREQ("", m_Manager->SortingLayerNameFromValue(-2));
    EXPECT_EQ(9u, m_Manager->SortingLayerUserIDFromValue(1));
    EXPECT_EQ(0u, m_Manager->SortingLayerUserIDFromValue(5));
    EXPECT_EQ(200u, m_Manager->GetSortingLayers()[2].uniqueID);

    // Written back unchanged.
    dynamic_array<UInt8> data(kMemSerialization);
    WriteObjectToMemory(*m_Manager, data, kNoTransferOptions);
    const std::vector<uint8_t> written = ToVector(data);
    // The sorting layers are the last field, so comparing the end of the output is enough and the
    // tags and layers before it can be ignored.
    const std::vector<uint8_t> tail = StoredBytes()
                                          .Int32(3)
                                          .String("A")
                                          .Int32(7)
                                          .Int32(100)
                                          .String("Default")
                                          .Int32(0)
                                          .Int32(0)
                                          .String("B")
                                          .Int32(9)
                                          .Int32(200)
                                          .Bytes();
    // Must hold before the next line, which steps back from the end by the size of the tail.
    ASSERT_GE(written.size(), tail.size());
    EXPECT_EQ(tail, std::vector<uint8_t>(written.end() - tail.size(), written.end()));
}

TEST_F(TagManagerTest, WhatIsWrittenReadsBack)
{
    Read(TagManagerBytes({"Enemy", "Pickup"}, kProjectLayers, {{"Sky", 4, 40}, {"Default", 0, 0}, {"Hud", 8, 80}}));
    dynamic_array<UInt8> written(kMemSerialization);
    WriteObjectToMemory(*m_Manager, written, kNoTransferOptions);

    // Empties the shared tables, so that the names found below must come from the second read and
    // not from the first manager's registrations.
    TagManager::StaticDestroy();
    TagManager::StaticInitialize();
    TagManager* other = static_cast<TagManager*>(
        CreateObjectFromClassId(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGameManager(kTagManagerSlot, other);
    {
        LogCapture capture;
        ASSERT_TRUE(ReadObjectFromMemory(*other, written, kNoTransferOptions));
        EXPECT_EQ((Log{"Default GameObject BitMask: Water already registered"}), capture.Messages());
    }
    EXPECT_EQ(20000, StringToTag("Enemy"));
    EXPECT_EQ(20001, StringToTag("Pickup"));
    EXPECT_EQ("Pickup", TagToString(20001));
    EXPECT_EQ(8, LayerNameToIndex("Ground"));
    EXPECT_EQ("Water", LayerIndexToName(9));
    // "Sky" lies one place before the default layer and "Hud", with user ID 8, one place after it.
    EXPECT_EQ(-1, other->SortingLayerValueFromName("Sky"));
    EXPECT_EQ(1, other->SortingLayerValueFromUserID(8));

    dynamic_array<UInt8> again(kMemSerialization);
    WriteObjectToMemory(*other, again, kNoTransferOptions);
    // Writing what was read gives the same bytes, so the closing empty tag and the built-in layer
    // names are stable after one save.
    EXPECT_EQ(ToVector(written), ToVector(again));
}

TEST_F(TagManagerTest, WithoutADefaultSortingLayerOneIsInsertedFirst)
{
    Read(TagManagerBytes({}, {}, {{"Back", 3, 1}, {"Front", 4, 2}}));
    // Two layers were stored and the inserted one takes index 0, so "Back" and "Front" move to 1
    // and 2, which are also their values.
    ASSERT_EQ(3u, m_Manager->GetSortingLayers().size());
    EXPECT_EQ("Default", m_Manager->GetSortingLayers()[0].name);
    EXPECT_EQ(0, m_Manager->GetDefaultSortingLayer());
    EXPECT_EQ(1, m_Manager->SortingLayerValueFromName("Back"));
    EXPECT_EQ(2, m_Manager->SortingLayerValueFromUserID(4));
}

TEST_F(TagManagerTest, DuplicatesAreReportedAndTheFirstRegistrationKept)
{
    Read(TagManagerBytes({}, {}, {{"Default", 0, 0}}));
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*registration)();
        const char* message;
    };
    // Names and numbers are kept in separate maps, and each case collides in one of them. Tag
    // 20005 with the name "Player" clashes by name but is new as a number; tag 6 with the name
    // "Hero" clashes by number but is new as a name.
    const Case cases[] = {
        {"tag name", [] { RegisterTag(20005, "Player"); }, "Default GameObject Tag: Player already registered"},
        {"tag number", [] { RegisterTag(6, "Hero"); }, "Default GameObject Tag for name: Hero already registered"},
        {"layer name", [] { RegisterLayer(12, "Default"); }, "Default GameObject BitMask: Default already registered"},
        {"layer index", [] { RegisterLayer(4, "Sea"); }, "Default GameObject BitMask for name: Sea already registered"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        c.registration();
        EXPECT_EQ(Log{c.message}, capture.Messages());
    }
    // Each map keeps its first entry; the other map may still take the new pair.
    EXPECT_EQ(6, StringToTag("Player"));
    EXPECT_EQ("Player", TagToString(6));
    EXPECT_EQ("Player", TagToString(20005));
    // Both "Player" and "Hero" now lead to tag 6, while tag 6 itself still answers "Player".
    EXPECT_EQ(6, StringToTag("Hero"));
    EXPECT_EQ(0, LayerNameToIndex("Default"));
    EXPECT_EQ("Default", LayerIndexToName(12));
    EXPECT_EQ("Water", LayerIndexToName(4));
    EXPECT_EQ(4, LayerNameToIndex("Sea"));
}

TEST_F(TagManagerTest, LayerIndicesOutsideTheTableAreReported)
{
    // The table covers 0 to 31, so these are the nearest indices outside it on either side. The
    // lookup logs a message and returns an empty name.
    for (int index : {32, -1})
    {
        SCOPED_TRACE(index);
        LogCapture capture;
        EXPECT_EQ("", LayerIndexToName(index));
        EXPECT_EQ(Log{"Layer index out of bounds"}, capture.Messages());
    }
}

TEST_F(TagManagerTest, TheTagManagerTypeTree)
{
    TypeTree tree;
    BuildObjectTypeTree(*m_Manager, tree, kNoTransferOptions);
    EXPECT_EQ("TagManager", tree.m_Type);
    // One child for the tags, 32 for the layers and one for the sorting layers. Layer n is thus
    // child n + 1: child 8 is layer 7 and child 32 is layer 31.
    ASSERT_EQ(34u, tree.m_Children.size());
    EXPECT_EQ("tags", tree.m_Children[0]->m_Name);
    EXPECT_EQ("vector", tree.m_Children[0]->m_Type);
    EXPECT_EQ(0x800, tree.m_Children[0]->m_MetaFlag & 0x800);
    EXPECT_EQ("Builtin Layer 7", tree.m_Children[8]->m_Name);
    EXPECT_EQ(0x10, tree.m_Children[8]->m_MetaFlag & 0x10);
    EXPECT_EQ("User Layer 8", tree.m_Children[9]->m_Name);
    // The flag that is set on built-in layer 7 must be clear on user layer 8, the first one after
    // the built-in range.
    EXPECT_EQ(0, tree.m_Children[9]->m_MetaFlag & 0x10);
    EXPECT_EQ("string", tree.m_Children[32]->m_Type);
    const TypeTree* entry = FindTypeTreeNodeByPath(tree, "m_SortingLayers.Array.data");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("SortingLayerEntry", entry->m_Type);
    std::vector<std::string> fields;
    for (const TypeTree* child : entry->m_Children)
        fields.push_back(child->m_Name + ":" + child->m_Type);
    EXPECT_EQ((Log{"name:string", "userID:unsigned int", "uniqueID:unsigned int"}), fields);
    EXPECT_EQ("string", FindTypeTreeNodeByPath(tree, "tags.Array.data")->m_Type);
}
}  // namespace
