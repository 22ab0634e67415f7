/*
 * Checks the layer table that the fixture installs: the names, costs and edit types it starts
 * with, the refusal of indices past its end, and its stored form. The stored form is read in two
 * ways, as described type tree lines whose meta flags are parsed out of the text, and by copying
 * the table through it and reading values back from the copy.
 */
#include <gtest/gtest.h>

#include <string>

#include "NavigationFixture.h"

namespace
{
class NavMeshLayersTest : public NavigationTest
{
};

// The meta flags a described node line carries.
unsigned FlagsOf(const std::string& line)
{
    // The marker is eight characters long, so the hex digits start at + 8, and stoul stops at the
    // first character that is no hex digit: "flags=0x11" gives 17. A line without the marker gives
    // 0.
    const size_t at = line.find("flags=0x");
    return at == std::string::npos ? 0u : static_cast<unsigned>(std::stoul(line.substr(at + 8), nullptr, 16));
}

TEST_F(NavMeshLayersTest, TheBuiltInLayersAreNamedAndTheUserLayersStartEmpty)
{
    EXPECT_EQ(0, m_Layers->GetNavMeshLayerFromName("Default"));
    EXPECT_EQ(1, m_Layers->GetNavMeshLayerFromName("Not Walkable"));
    EXPECT_EQ(2, m_Layers->GetNavMeshLayerFromName("Jump"));
    EXPECT_EQ(3, m_Layers->GetNavMeshLayerFromName(""));
    // Names match by exact case, and -1 stands for no match.
    EXPECT_EQ(-1, m_Layers->GetNavMeshLayerFromName("jump"));
    EXPECT_FLOAT_EQ(2.0f, m_Layers->GetLayerCost(2));
    EXPECT_FLOAT_EQ(1.0f, m_Layers->GetLayerCost(31));
    EXPECT_EQ(2, m_Layers->GetLayer(0).editType);
    EXPECT_EQ(0, m_Layers->GetLayer(1).editType);
    EXPECT_EQ(3, m_Layers->GetLayer(31).editType);
}

TEST_F(NavMeshLayersTest, LayersPastTheTableAreRefused)
{
    LogCapture log;
    EXPECT_EQ(0.0f, m_Layers->GetLayerCost(32));
    m_Layers->SetLayerCost(40, 3.0f);
    EXPECT_EQ(2, log.Count("Index out of bounds"));
    // The total equals the count above, so the two refused calls log one entry apiece and nothing
    // else.
    EXPECT_EQ(2u, log.Entries().size());
}

TEST_F(NavMeshLayersTest, TheStoredFormNamesEachRecordAndLocksWhatMayNotBeEdited)
{
    const TypeTree tree = BuildTypeTreeOf(*m_Layers);
    std::string text;
    for (const std::string& line : DescribeTypeTree(tree))
        text += line + "\n";
    EXPECT_NE(std::string::npos, text.find("Built-in Layer 2: NavMeshLayerData"));
    EXPECT_NE(std::string::npos, text.find("User Layer 0: NavMeshLayerData"));
    EXPECT_NE(std::string::npos, text.find("User Layer 28: NavMeshLayerData"));
    // Three built-in records and user layers 0 to 28 make 3 + 29 = 32, which is why index 32 is
    // the first one refused.
    EXPECT_EQ(std::string::npos, text.find("User Layer 29"));
    // "Not Walkable" keeps both its name and cost; a user layer edits both; editType never.
    const std::vector<std::string> notWalkable = DescribeTypeTreeNode(tree, "Built-in Layer 1");
    const std::vector<std::string> user = DescribeTypeTreeNode(tree, "User Layer 4");
    // The first line is the record itself; name, cost and editType follow at 1, 2 and 3.
    ASSERT_EQ(4u, notWalkable.size());
    ASSERT_EQ(4u, user.size());
    EXPECT_EQ(0x10u, FlagsOf(notWalkable[1]) & 0x10u) << notWalkable[1];
    EXPECT_EQ(0x10u, FlagsOf(notWalkable[2]) & 0x10u) << notWalkable[2];
    EXPECT_EQ(0u, FlagsOf(user[1]) & 0x10u) << user[1];
    EXPECT_EQ(0u, FlagsOf(user[2]) & 0x10u) << user[2];
    EXPECT_EQ(0x11u, FlagsOf(user[3]) & 0x11u) << user[3];

    // Index 5 lies among the user layers, so 6.5 reaches the copy only through the stored values.
    m_Layers->SetLayerCost(5, 6.5f);
    NavMeshLayers* copy = Create<NavMeshLayers>();
    ASSERT_TRUE(CopyThroughStoredForm(*m_Layers, *copy));
    EXPECT_FLOAT_EQ(6.5f, copy->GetLayerCost(5));
    EXPECT_EQ("Jump", copy->GetLayer(2).name);
}
}  // namespace
