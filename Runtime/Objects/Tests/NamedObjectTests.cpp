#include <gtest/gtest.h>

#include "ObjectModelFixture.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// A concrete named asset: the class itself makes nothing.
class NamedAsset : public NamedObject
{
public:
    explicit NamedAsset(MemoryLabel label) : NamedObject(label) {}
};

class NamedObjectTest : public ObjectModelTest
{
};

TEST_F(NamedObjectTest, RegistersAsAnAbstractClassAfterItsBases)
{
    NamedObject::RegisterClass();
    const ClassRecord* record = ClassRegistry::FindClass(NamedObject::kClassID);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->className, "NamedObject");
    EXPECT_TRUE(record->isAbstract);
    EXPECT_EQ(record->factory, nullptr);
    EXPECT_EQ(ClassRegistry::GetSuperClassId(NamedObject::kClassID), 18);
    EXPECT_NE(ClassRegistry::FindClass(18), nullptr);
    EXPECT_NE(ClassRegistry::FindClass(0), nullptr);
}

TEST_F(NamedObjectTest, KeepsTheSameNameWhenSetToTheSameText)
{
    NamedAsset asset(kMemBaseObject);
    EXPECT_STREQ(asset.GetName(), "");
    asset.SetName("Hero");
    const char* first = asset.GetName();
    EXPECT_STREQ(first, "Hero");
    asset.SetName("Hero");
    EXPECT_EQ(asset.GetName(), first) << "the same text keeps the current copy";
    asset.SetName("Villain");
    EXPECT_STREQ(asset.GetName(), "Villain");
    asset.SetName("");
    EXPECT_STREQ(asset.GetName(), "");
    asset.SetName(nullptr);
    EXPECT_STREQ(asset.GetName(), "");
}

TEST_F(NamedObjectTest, StoresItsNameAsAnAlignedString)
{
    NamedAsset asset(kMemBaseObject);
    asset.SetName("Hero");
    dynamic_array<UInt8> data(kMemSerialization);
    {
        MemoryCacheWriter writer(data);
        BinaryWriteTransfer transfer(kNoTransferOptions);
        transfer.GetCursor().Init(writer);
        asset.SerializeWrite(transfer);
        transfer.GetCursor().Complete();
    }
    const UInt8 expected[] = {4, 0, 0, 0, 'H', 'e', 'r', 'o'};
    ASSERT_EQ(data.size(), sizeof(expected));
    EXPECT_EQ(memcmp(data.data(), expected, sizeof(expected)), 0);
    data[4] = 'Z';

    NamedAsset copy(kMemBaseObject);
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(reader, 0, data.size());
    copy.SerializeRead(transfer);
    EXPECT_EQ(transfer.GetCursor().Complete(), data.size());
    EXPECT_STREQ(copy.GetName(), "Zero");

    TypeTree tree;
    TypeTreeTransfer typeTree(tree, kNoTransferOptions, &asset, sizeof(asset));
    asset.BuildTypeTree(typeTree);
    EXPECT_EQ(tree.m_Type, "NamedObject");
    ASSERT_EQ(tree.m_Children.size(), 1u);
    EXPECT_EQ(tree.m_Children[0]->m_Name, "m_Name");
    EXPECT_EQ(tree.m_Children[0]->m_Type, "string");
    EXPECT_TRUE(tree.m_Children[0]->m_MetaFlag & kMetaFlagHidden);
}
}  // namespace
