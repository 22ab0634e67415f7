/*
 * Checks the list of asset references that a PreloadData object keeps, both on its own and as part
 * of a level load. The fixture writes small asset files, unloads every object and lets the tests
 * read them back, so what is live afterwards shows what the loading brought in. Two tests work in
 * memory, on the serialized layout and on the remapping of references. The others go through the
 * disk: one reads the list directly, and two queue a level with a shared-assets file and run one
 * update of the preload manager. They tell assets apart by the integer each one carries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadLevelOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
class PreloadDataTest : public LoadingTest
{
protected:
    void SetUp() override
    {
        // The interned names are set up before the base fixture and destroyed after it in
        // TearDown, so they outlive everything the fixture does in between.
        InternedNames::StaticInitialize();
        LoadingTest::SetUp();
        InitializeGameManagerTable();
    }
    void TearDown() override
    {
        // The preload manager goes first, while the fixture and the interned names it ran with are
        // still in place.
        DestroyPreloadManager();
        LoadingTest::TearDown();
        InternedNames::StaticDestroy();
    }
    void RegisterClasses() override
    {
        RegisterLoadingTestClasses();
        // The loading test classes do not include PreloadData, so it is registered here for the
        // files that store one.
        ClassRegistry::RegisterClassCallbacks(PreloadData::kClassID, ClassRegistrationOf<PreloadData>(), nullptr,
                                              nullptr, nullptr);
    }

    // The shared-assets file lists two assets of another file and one of its own.
    void WriteSharedAssets()
    {
        m_Assets = PathOf("assets");
        m_Shared = PathOf("sharedassets1.assets");
        TestAsset* first = MakeAsset(m_Assets, 1, 11);
        TestAsset* second = MakeAsset(m_Assets, 2, 22);
        // This asset shares path ID 2 with the second asset and differs only in its file. A
        // reference that lost its file would therefore lead to 33 instead of 22.
        TestAsset* own = MakeAsset(m_Shared, 2, 33);
        PreloadData* data = Make<PreloadData>(m_Shared, 1);
        data->SetName("preload");
        // The order is deliberately not that of the path IDs: 2, 1, then the file's own 2. A
        // reader that sorted or regrouped the list would be noticed.
        data->GetAssets() = {PPtr<Object>(second), PPtr<Object>(first), PPtr<Object>(own)};
        // A failing ASSERT returns from this helper only, which is why it returns void; the
        // calling test goes on.
        ASSERT_TRUE(WriteToDisk(m_Assets, {first, second}));
        ASSERT_TRUE(WriteToDisk(m_Shared, {data, own}));
    }

    // Gives the values in the order the object search returns them, so a caller that needs a fixed
    // order sorts them itself.
    static std::vector<int> LiveAssetValues()
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(TestAsset::kClassID, &objects, true);
        std::vector<int> values;
        for (Object* object : objects)
            values.push_back(static_cast<TestAsset*>(object)->m_Value);
        return values;
    }

    std::string m_Assets;
    std::string m_Shared;
};

// One line per node: depth, field name, type, byte size, array flag, meta flags.
void Describe(const TypeTree& node, int depth, std::vector<std::string>& lines)
{
    // Two spaces per level: the size node at depth 3 becomes "      size: int size 4 flags 1".
    lines.push_back(std::string(size_t(depth) * 2, ' ') + node.m_Name + ": " + node.m_Type + " size " +
                    std::to_string(node.m_ByteSize) + (node.m_IsArray ? " array" : "") + " flags " +
                    std::to_string(node.m_MetaFlag));
    for (const TypeTree* child : node.m_Children)
        Describe(*child, depth + 1, lines);
}
}  // namespace

TEST_F(PreloadDataTest, TypeTreeListsTheNameAndTheAssetReferences)
{
    PreloadData* data = Make<PreloadData>(PathOf("shared"), 1);
    TypeTree tree;
    // The list is empty here, yet the tree still describes its element type, because the layout
    // comes from the type and not from stored elements.
    BuildObjectTypeTree(*data, tree, kNoTransferOptions);
    std::vector<std::string> lines;
    Describe(tree, 0, lines);
    // Nodes of variable length show size -1, while a reference has the fixed size 8, the sum of
    // its two 4-byte integers.
    const std::vector<std::string> expected = {
        "Base: PreloadData size -1 flags 32768",
        "  m_Name: string size -1 flags 32769",
        "    Array: Array size -1 array flags 16385",
        "      size: int size 4 flags 1",
        "      data: char size 1 flags 1",
        "  m_Assets: vector size -1 flags 0",
        "    Array: Array size -1 array flags 0",
        "      size: int size 4 flags 0",
        "      data: PPtr<Object> size 8 flags 0",
        "        m_FileID: int size 4 flags 1",
        "        m_PathID: int size 4 flags 1",
    };
    EXPECT_EQ(expected, lines);
    EXPECT_TRUE(data->IgnoreInLiveObjectScan());
}

TEST_F(PreloadDataTest, RoundTripKeepsReferencesToOtherFilesAndItsOwn)
{
    WriteSharedAssets();
    // Without this the objects just written would still be in memory and the load would prove
    // nothing about the file.
    UnloadAllObjects();
    PreloadData* data =
        CheckedObjectCast<PreloadData>(Manager().LoadObjectNow(Manager().InstanceIdForPathAndPathId(m_Shared, 1)));
    ASSERT_NE(nullptr, data);
    EXPECT_STREQ("preload", data->GetName());
    ASSERT_EQ(3u, data->GetAssets().size());
    EXPECT_EQ(Manager().InstanceIdForPathAndPathId(m_Assets, 2), data->GetAssets()[0].GetInstanceID());
    EXPECT_EQ(Manager().InstanceIdForPathAndPathId(m_Assets, 1), data->GetAssets()[1].GetInstanceID());
    EXPECT_EQ(Manager().InstanceIdForPathAndPathId(m_Shared, 2), data->GetAssets()[2].GetInstanceID());
    // The list only names the assets; reading it loads none of them.
    EXPECT_TRUE(LiveAssetValues().empty());
    // No asset was live a moment ago, so Resolve has to bring this one in from the other file.
    const TestAsset* second = CheckedObjectCast<TestAsset>(data->GetAssets()[0].Resolve());
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(22, second->m_Value);
}

TEST_F(PreloadDataTest, RemappingHandsOverEveryAssetAndStoresWhatTheFunctorGives)
{
    // Records each ID it is given and answers with that ID plus 100, so the calls and the stored
    // results can be checked separately.
    class Shift : public GenerateIDFunctor
    {
    public:
        SInt32 GenerateInstanceID(SInt32 instanceID, int) override
        {
            seen.push_back(instanceID);
            return instanceID + 100;
        }
        std::vector<SInt32> seen;
    };
    PreloadData* data = Make<PreloadData>(PathOf("shared"), 1);
    data->GetAssets() = {PPtr<Object>(4), PPtr<Object>(0), PPtr<Object>(8)};
    Shift shift;
    // With false the functor is still asked about every reference, but its answers are dropped:
    // the first entry stays 4 although 104 was returned.
    PPtrRemapTransfer observe(kNoTransferOptions, false);
    observe.SetGenerateIDFunctor(&shift);
    data->RemapReferences(observe);
    // The null reference, ID 0, is handed over like the others and keeps its place in the order.
    EXPECT_EQ((std::vector<SInt32>{4, 0, 8}), shift.seen);
    EXPECT_EQ(4, data->GetAssets()[0].GetInstanceID());

    PPtrRemapTransfer remap(kNoTransferOptions, true);
    remap.SetGenerateIDFunctor(&shift);
    data->RemapReferences(remap);
    EXPECT_EQ(104, data->GetAssets()[0].GetInstanceID());
    // A null reference is not skipped when storing either: 0 becomes 100.
    EXPECT_EQ(100, data->GetAssets()[1].GetInstanceID());
    EXPECT_EQ(108, data->GetAssets()[2].GetInstanceID());
}

TEST_F(PreloadDataTest, LevelLoadReadsTheListedAssetsBeforeTheLevel)
{
    WriteSharedAssets();
    const std::string level = PathOf("level0");
    ASSERT_TRUE(WriteToDisk(level, {MakeAsset(level, 1, 44)}));
    UnloadAllObjects();

    LogCapture log;
    // The shared file is passed along with the level, and the PreloadData at its path ID 1 is what
    // leads to the assets file.
    PreloadLevelOperation* load = QueueLevelLoad(level, m_Shared, 1, PreloadLevelOperation::kMainData, true);
    GetPreloadManager().UpdatePreloadingPerFrame();
    ASSERT_TRUE(load->IsDone());
    EXPECT_FALSE(load->HasFailed());
    load->Release();
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    // The two assets of the other file came through the preload list; the level's own and the
    // shared file's through their files.
    EXPECT_EQ((std::vector<int>{11, 22, 33, 44}), [] {
        // Sorted because the order in which objects are found is not what this test is about.
        std::vector<int> values = LiveAssetValues();
        std::sort(values.begin(), values.end());
        return values;
    }());
}

TEST_F(PreloadDataTest, AnObjectAtPathOneThatIsNoPreloadDataPreloadsNothing)
{
    const std::string assets = PathOf("assets");
    const std::string shared = PathOf("sharedassets1.assets");
    TestAsset* elsewhere = MakeAsset(assets, 1, 11);
    TestAsset* notAList = MakeAsset(shared, 1, 22);
    // This reference is the only link to the asset with value 11, so that asset turns up only if
    // the object is mistaken for a list or its references are followed.
    notAList->m_Refs = {PPtr<Object>(elsewhere)};
    ASSERT_TRUE(WriteToDisk(assets, {elsewhere}));
    ASSERT_TRUE(WriteToDisk(shared, {notAList}));
    const std::string level = PathOf("level0");
    ASSERT_TRUE(WriteToDisk(level, {MakeAsset(level, 1, 44)}));
    UnloadAllObjects();

    PreloadLevelOperation* load = QueueLevelLoad(level, shared, 1, PreloadLevelOperation::kMainData, true);
    GetPreloadManager().UpdatePreloadingPerFrame();
    ASSERT_TRUE(load->IsDone());
    load->Release();
    // 22 comes with the shared file and 44 with the level; 11 stays unloaded.
    EXPECT_EQ((std::vector<int>{22, 44}), LiveAssetValues());
}
