/*
 * Checks the type tree that a walk of an object's fields produces, and the lookup, comparison and
 * copying of finished trees. Some tests build the tree of a whole record through
 * BuildObjectTypeTree; others drive a TypeTreeTransfer by hand with BeginNode, Transfer and
 * EndNode to reach one rule at a time. The record test flattens the tree in walk order and
 * compares it row by row with kRecordTree, so a change to the record's fields or their order needs
 * the same change in that table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "SerializeTestSupport.h"

namespace
{
// One expected node. Rows stand in preorder, a parent directly before its first child, so depth
// alone gives the shape of the tree.
struct NodeRow
{
    int depth;
    const char* name;
    const char* type;
    // A fixed size is the sum over the children: Vector3f is 3 * 4 = 12 and the two IDs of a PPtr
    // make 8. An array is -1, and so is everything that contains one, up to the root.
    SInt32 byteSize;
    // Inherited bits are part of the value: m_Texture has 0x40 and its IDs add 0x1, giving 0x41.
    // 0x8000 climbs instead: the aligned Array in m_Name (0x4001) puts it on m_Name and the root,
    // but not on the nodes below.
    SInt32 metaFlags;
    SInt32 isArray;
};

// The walk of SerializeTestRecord, node by node in walk order (index = row number).
const NodeRow kRecordTree[] = {
    {0, "Base", "SerializeTestRecord", -1, 0x8000, 0},
    {1, "m_Bool", "bool", 1, 0, 0},
    {1, "m_UInt8", "UInt8", 1, 0, 0},
    {1, "m_Char", "char", 1, 0x4000, 0},
    {1, "m_SInt8", "SInt8", 1, 0, 0},
    {1, "m_SInt16", "SInt16", 2, 0, 0},
    {1, "m_UInt16", "UInt16", 2, 0x4000, 0},
    {1, "m_SInt32", "int", 4, 0, 0},
    {1, "m_UInt32", "unsigned int", 4, 0, 0},
    {1, "m_SInt64", "SInt64", 8, 0, 0},
    {1, "m_UInt64", "UInt64", 8, 0, 0},
    {1, "m_Float", "float", 4, 0, 0},
    {1, "m_Double", "double", 8, 0, 0},
    {1, "m_Name", "string", -1, 0x8000, 0},
    {2, "Array", "Array", -1, 0x4001, 1},
    {3, "size", "int", 4, 0x1, 0},
    {3, "data", "char", 1, 0x1, 0},
    {1, "m_Position", "Vector3f", 12, 0x200000, 0},
    {2, "x", "float", 4, 0x200000, 0},
    {2, "y", "float", 4, 0x200000, 0},
    {2, "z", "float", 4, 0x200000, 0},
    {1, "m_Ints", "vector", -1, 0, 0},
    {2, "Array", "Array", -1, 0, 1},
    {3, "size", "int", 4, 0, 0},
    {3, "data", "int", 4, 0, 0},
    {1, "m_Floats", "vector", -1, 0, 0},
    {2, "Array", "Array", -1, 0, 1},
    {3, "size", "int", 4, 0, 0},
    {3, "data", "float", 4, 0, 0},
    {1, "m_Names", "vector", -1, 0x8000, 0},
    {2, "Array", "Array", -1, 0x8000, 1},
    {3, "size", "int", 4, 0, 0},
    {3, "data", "string", -1, 0x8000, 0},
    {4, "Array", "Array", -1, 0x4001, 1},
    {5, "size", "int", 4, 0x1, 0},
    {5, "data", "char", 1, 0x1, 0},
    {1, "m_Points", "vector", -1, 0, 0},
    {2, "Array", "Array", -1, 0, 1},
    {3, "size", "int", 4, 0, 0},
    {3, "data", "Vector3f", 12, 0, 0},
    {4, "x", "float", 4, 0, 0},
    {4, "y", "float", 4, 0, 0},
    {4, "z", "float", 4, 0, 0},
    {1, "m_Texture", "PPtr<Texture2D>", 8, 0x40, 0},
    {2, "m_FileID", "int", 4, 0x41, 0},
    {2, "m_PathID", "int", 4, 0x41, 0},
    {1, "m_Textures", "vector", -1, 0, 0},
    {2, "Array", "Array", -1, 0, 1},
    {3, "size", "int", 4, 0, 0},
    {3, "data", "PPtr<Texture2D>", 8, 0, 0},
    {4, "m_FileID", "int", 4, 0x1, 0},
    {4, "m_PathID", "int", 4, 0x1, 0},
    {1, "m_Bytes", "TypelessData", -1, 0x4000, 1},
    {2, "size", "int", 4, 0, 0},
    {2, "data", "UInt8", 1, 0, 0},
    {1, "m_Tail", "UInt8", 1, 0x4000, 0},
};

// Preorder walk that pairs each node with its depth and checks the parent link on the way. The
// output points into the tree, which must outlive it.
void Flatten(const TypeTree& node, int depth, std::vector<std::pair<int, const TypeTree*>>& out)
{
    out.push_back({depth, &node});
    for (const TypeTree* child : node.m_Children)
    {
        EXPECT_EQ(&node, child->m_Parent);
        Flatten(*child, depth + 1, out);
    }
}

SInt32 OffsetIn(const void* object, const void* field)
{
    return static_cast<SInt32>(static_cast<const char*>(field) - static_cast<const char*>(object));
}

TEST(TypeTreeTest, RecordTreeHasTheStoredLayout)
{
    SerializeTestRecord record = MakeSampleRecord(3);
    TypeTree tree;
    BuildObjectTypeTree(record, tree, kNoTransferOptions);
    std::vector<std::pair<int, const TypeTree*>> nodes;
    Flatten(tree, 0, nodes);
    // Fatal on a mismatch, because the loop uses the node number as an index into the table.
    ASSERT_EQ(sizeof(kRecordTree) / sizeof(kRecordTree[0]), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const NodeRow& row = kRecordTree[i];
        const TypeTree& node = *nodes[i].second;
        SCOPED_TRACE(std::to_string(i) + " " + row.name);
        EXPECT_EQ(row.depth, nodes[i].first);
        EXPECT_EQ(row.name, node.m_Name);
        EXPECT_EQ(row.type, node.m_Type);
        EXPECT_EQ(row.byteSize, node.m_ByteSize);
        EXPECT_EQ(row.metaFlags, node.m_MetaFlag);
        EXPECT_EQ(row.isArray, node.m_IsArray);
        EXPECT_EQ(static_cast<SInt32>(i), node.m_Index);
        EXPECT_EQ(1, node.m_Version);
    }
}

TEST(TypeTreeTest, FieldsInsideTheObjectRecordTheirOffsets)
{
    SerializeTestRecord record;
    TypeTree tree;
    BuildObjectTypeTree(record, tree, kNoTransferOptions);
    struct Case
    {
        const char* path;
        const void* field;
    };
    const Case cases[] = {
        {"m_Bool", &record.m_Bool},     {"m_Double", &record.m_Double}, {"m_Name", &record.m_Name},
        {"m_Position.y", &record.m_Position.y}, {"m_Ints", &record.m_Ints}, {"m_Tail", &record.m_Tail},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(OffsetIn(&record, c.field), node->m_ByteOffset);
        EXPECT_EQ(c.field, node->m_DirectPtr);
    }
    EXPECT_EQ(0, tree.m_ByteOffset);
    // Array sizes and the element described for a vector live outside the object.
    EXPECT_EQ(-1, FindTypeTreeNodeByPath(tree, "m_Ints.Array.size")->m_ByteOffset);
    // TransferSTLStyleArray describes a local element, so this address refers to nothing once the
    // walk is over; only its presence can be checked.
    EXPECT_NE(nullptr, FindTypeTreeNodeByPath(tree, "m_Ints.Array.data")->m_DirectPtr);
    EXPECT_EQ(-1, FindTypeTreeNodeByPath(tree, "m_Ints.Array.data")->m_ByteOffset);
    // BeginArray passes a null address for the array node itself, so the bytes field has neither
    // pointer nor offset.
    EXPECT_EQ(nullptr, FindTypeTreeNodeByPath(tree, "m_Bytes")->m_DirectPtr);
}

struct FourInts
{
    DECLARE_SERIALIZE(FourInts)
    SInt32 a = 0, b = 0, c = 0;
    float d = 0;
};
template <class TransferFunction>
void FourInts::Transfer(TransferFunction& transfer)
{
    TRANSFER(a);
    TRANSFER(b);
    TRANSFER(c);
    TRANSFER(d);
}

TEST(TypeTreeTest, FixedSizeFieldsSumIntoTheRoot)
{
    FourInts value;
    TypeTree tree;
    BuildObjectTypeTree(value, tree, kNoTransferOptions);
    // Each EndNode adds a child's 4 bytes to the root, which starts at 0: 4 * 4 = 16. One child of
    // size -1 would make the whole sum -1.
    EXPECT_EQ(16, tree.m_ByteSize);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("FourInts", tree.m_Type);
}

TEST(TypeTreeTest, AlignMarksTheLastChildAndEveryAncestorButNotLaterSiblings)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, kNoTransferOptions, nullptr, 0);
    bool flag = false;
    SInt32 after = 0;
    transfer.BeginNode("Base", "Outer", nullptr, 0);
    transfer.BeginNode("m_Inner", "Inner", nullptr, 0);
    transfer.Transfer(flag, "m_Flag");
    // Must run while m_Inner is still open: it marks m_Flag, the last child so far, and m_Inner.
    // The EndNode that follows lifts the descendant mark to Base.
    transfer.Align();
    transfer.EndNode();
    // Base already carries kMetaFlagAnyChildAligned here; BeginNode masks it out of the inherited
    // flags, which keeps m_After at 0.
    transfer.Transfer(after, "m_After");
    transfer.EndNode();

    const TypeTree& inner = *tree.m_Children[0];
    EXPECT_EQ(kMetaFlagAlignBytes, inner.m_Children[0]->m_MetaFlag);
    EXPECT_EQ(kMetaFlagAnyChildAligned, inner.m_MetaFlag);
    EXPECT_EQ(kMetaFlagAnyChildAligned, tree.m_MetaFlag);
    EXPECT_EQ(0, tree.m_Children[1]->m_MetaFlag);
    // 1 for the bool plus 4 for the int; alignment is only a mark and adds no padding to the size.
    EXPECT_EQ(5, tree.m_ByteSize);
}

TEST(TypeTreeTest, NoIndexNodesSkipTheCounterOnlyWithTheBuilderOption)
{
    for (int options : {0, int(kTypeTreeSkipNoIndexNodes)})
    {
        SCOPED_TRACE(options);
        // A new tree for each pass, since BeginNode on the root does not remove children left from
        // an earlier walk.
        TypeTree tree;
        TypeTreeTransfer transfer(tree, options, nullptr, 0);
        SInt32 a = 0, b = 0;
        transfer.BeginNode("Base", "T", nullptr, 0);
        transfer.Transfer(a, "m_A", kMetaFlagNoIndex);
        transfer.Transfer(b, "m_B");
        transfer.EndNode();
        // Base takes 0. Without the option m_A takes 1 and m_B 2; with it m_A gets -1 and leaves 1
        // for m_B.
        EXPECT_EQ(options ? -1 : 1, tree.m_Children[0]->m_Index);
        EXPECT_EQ(options ? 1 : 2, tree.m_Children[1]->m_Index);
    }
}

TEST(TypeTreeTest, PointerOutsideTheObjectKeepsNoOffsetButIsRecorded)
{
    SInt32 object[4] = {};
    SInt32 outside = 0;
    // The second pass has no base address, which turns offsets off even for a field of the array.
    for (const void* base : {static_cast<const void*>(object), static_cast<const void*>(nullptr)})
    {
        TypeTree tree;
        TypeTreeTransfer transfer(tree, kNoTransferOptions, base, sizeof(object));
        transfer.BeginNode("Base", "T", base, 0);
        transfer.Transfer(object[3], "m_Last");
        transfer.Transfer(outside, "m_Outside");
        transfer.EndNode();
        EXPECT_EQ(base ? 12 : -1, tree.m_Children[0]->m_ByteOffset);
        EXPECT_EQ(-1, tree.m_Children[1]->m_ByteOffset);
        EXPECT_EQ(&outside, tree.m_Children[1]->m_DirectPtr);
    }
}

TEST(TypeTreeTest, SetVersionAppliesToTheActiveNode)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, kNoTransferOptions, nullptr, 0);
    SInt32 a = 0;
    transfer.BeginNode("Base", "T", nullptr, 0);
    // Acts on the open node, so it has to come after BeginNode and, to reach Base, while no child
    // is open. Unlike flags, the version does not pass down: m_A keeps the default 1.
    transfer.SetVersion(3);
    transfer.Transfer(a, "m_A");
    transfer.EndNode();
    EXPECT_EQ(3, tree.m_Version);
    EXPECT_EQ(1, tree.m_Children[0]->m_Version);
}

TEST(TypeTreeTest, FindByPathMatchesWholeNamesOnly)
{
    SerializeTestRecord record;
    TypeTree tree;
    BuildObjectTypeTree(record, tree, kNoTransferOptions);
    struct Case
    {
        const char* path;
        // Null when the path must not be found.
        const char* foundType;
    };
    // The search starts at the children of the root, so "Base" itself is not found. "m_Position."
    // and "m_Position..x" each contain an empty part, which matches no child name here.
    const Case cases[] = {
        {"m_Position", "Vector3f"},
        {"m_Position.z", "float"},
        {"m_Names.Array.data.Array.data", "char"},
        {"m_Pos", nullptr},
        {"m_Position.", nullptr},
        {"m_Position..x", nullptr},
        {"", nullptr},
        {"m_Missing", nullptr},
        {"Base", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        if (!c.foundType)
            EXPECT_EQ(nullptr, node);
        else
        {
            ASSERT_NE(nullptr, node);
            EXPECT_EQ(c.foundType, node->m_Type);
        }
    }
}

TEST(TypeTreeTest, EqualityComparesLayoutAndTheAlignMarkOnly)
{
    SerializeTestRecord record;
    TypeTree base;
    BuildObjectTypeTree(record, base, kNoTransferOptions);
    struct Case
    {
        const char* name;
        void (*change)(TypeTree& node);
        bool equal;
    };
    const Case cases[] = {
        {"copy", [](TypeTree&) {}, true},
        {"array flag", [](TypeTree& n) { n.m_IsArray = 1; }, true},
        {"other meta bits", [](TypeTree& n) { n.m_MetaFlag |= kMetaFlagStrongReference | kMetaFlagAnyChildAligned; }, true},
        {"index and offset", [](TypeTree& n) { n.m_Index = 99; n.m_ByteOffset = 7; n.m_DirectPtr = nullptr; }, true},
        {"align mark", [](TypeTree& n) { n.m_MetaFlag |= kMetaFlagAlignBytes; }, false},
        {"byte size", [](TypeTree& n) { n.m_ByteSize = 2; }, false},
        {"field name", [](TypeTree& n) { n.m_Name = "m_Other"; }, false},
        {"type name", [](TypeTree& n) { n.m_Type = "SInt32"; }, false},
        {"version", [](TypeTree& n) { n.m_Version = 2; }, false},
        {"extra child", [](TypeTree& n) { n.AddChild(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A deep copy for each case keeps one change from leaking into the next or into base.
        TypeTree changed = base;
        c.change(*const_cast<TypeTree*>(FindTypeTreeNodeByPath(changed, "m_SInt32")));
        EXPECT_EQ(c.equal, TypeTreesEqual(base, changed));
    }
}

TEST(TypeTreeTest, CopyIsDeepWithParentsRelinked)
{
    SerializeTestRecord record;
    TypeTree original;
    BuildObjectTypeTree(record, original, kNoTransferOptions);
    TypeTree copy(original);
    ASSERT_TRUE(TypeTreesEqual(original, copy));
    const TypeTree* node = FindTypeTreeNodeByPath(copy, "m_Position.x");
    ASSERT_NE(nullptr, node);
    EXPECT_NE(FindTypeTreeNodeByPath(original, "m_Position.x"), node);
    EXPECT_EQ(FindTypeTreeNodeByPath(copy, "m_Position"), node->m_Parent);
    // Resetting the original deletes its nodes; the copy can still be read below because it owns
    // its own.
    original.Reset();
    EXPECT_TRUE(original.m_Children.empty());
    EXPECT_EQ(-1, original.m_ByteSize);
    EXPECT_EQ("Vector3f", FindTypeTreeNodeByPath(copy, "m_Position")->m_Type);
}
}
