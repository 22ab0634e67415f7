/*
 * Checks the order in which InitCleanupTable runs its registered callbacks, its fixed capacity,
 * and which callbacks an asset bundle class registers. The callbacks are plain functions without a
 * context argument, so they report through one global list that the fixture empties before each
 * test. Expected results are therefore lists of text in call order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Utilities/ClassCallbackRegistry.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"

namespace
{
std::vector<std::string> s_Calls;

// The character parameter makes each instantiation a separate function with its own address, so
// calls can be told apart in s_Calls.
template <char Name>
void StartUp()
{
    s_Calls.push_back(std::string("init ") + Name);
}

template <char Name>
void ShutDown()
{
    s_Calls.push_back(std::string("cleanup ") + Name);
}

class InitCleanupTableTest : public testing::Test
{
protected:
    void SetUp() override { s_Calls.clear(); }
    InitCleanupTable m_Table;
};

TEST_F(InitCleanupTableTest, StartUpSortsByOrderKeepingRegistrationOrderAmongEqualKeys)
{
    m_Table.Register(0, StartUp<'a'>, ShutDown<'a'>);
    m_Table.Register(5, StartUp<'b'>, nullptr);
    // A null callback is allowed and skipped, yet the entry keeps its place in the order for the
    // other callback.
    m_Table.Register(-1, nullptr, ShutDown<'c'>);
    m_Table.Register(0, StartUp<'d'>, ShutDown<'d'>);
    m_Table.Register(0, StartUp<'e'>, ShutDown<'e'>);
    m_Table.RunInit();
    EXPECT_EQ((std::vector<std::string>{"init a", "init d", "init e", "init b"}), s_Calls);
    s_Calls.clear();
    m_Table.RunCleanup();
    // Cleanup runs the sorted order backwards. Sorted, the entries are c (-1), a, d, e (0) and b
    // (5); b has no cleanup, which leaves e, d, a, c.
    EXPECT_EQ((std::vector<std::string>{"cleanup e", "cleanup d", "cleanup a", "cleanup c"}), s_Calls);
}

TEST_F(InitCleanupTableTest, AFullTableRefusesFurtherEntries)
{
    for (int i = 0; i < InitCleanupTable::kMaxEntries; ++i)
        ASSERT_TRUE(m_Table.Register(0, StartUp<'x'>, nullptr));
    LogCapture capture;
    EXPECT_FALSE(m_Table.Register(0, StartUp<'y'>, nullptr));
    EXPECT_EQ(std::vector<std::string>{"RegisterInitCleanup: the start-up table is full (40 entries)"},
              capture.Messages());
    m_Table.RunInit();
    EXPECT_EQ(40u, s_Calls.size());
    // The refused entry must not have replaced one of the 40 accepted ones.
    EXPECT_EQ(0, std::count(s_Calls.begin(), s_Calls.end(), "init y"));
}

// Stores the arguments of the latest registration so that a test can inspect them; it runs none of
// the callbacks.
class RecordingClassRegistry : public ClassCallbackRegistry
{
public:
    void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initialize,
                                ClassCallback initializeAfterGraphics, ClassCallback cleanup) override
    {
        this->classID = classID;
        callbacks[0] = registerClass;
        callbacks[1] = initialize;
        callbacks[2] = initializeAfterGraphics;
        callbacks[3] = cleanup;
    }

    // Differs from the expected 142, so a registration that never happens is noticed.
    int classID = -1;
    ClassCallback callbacks[4] = {};
};

TEST(ClassCallbackRegistryTest, AssetBundleRegistersOnlyItsRegistrationCallback)
{
    RecordingClassRegistry registry;
    RegisterAssetBundleClassCallbacks(registry, StartUp<'z'>);
    EXPECT_EQ(142, registry.classID);
    EXPECT_EQ(&StartUp<'z'>, registry.callbacks[0]);
    EXPECT_EQ(nullptr, registry.callbacks[1]);
    EXPECT_EQ(nullptr, registry.callbacks[2]);
    EXPECT_EQ(nullptr, registry.callbacks[3]);
}
}
