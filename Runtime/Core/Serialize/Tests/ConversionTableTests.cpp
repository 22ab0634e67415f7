/*
 * Fills the two global conversion tables, one for type names and one for field names, and checks
 * how they treat repeated entries. The fixture creates the tables before a test and removes them
 * afterwards, so no entry passes from one test to the next.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
class ConversionTablesTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeConversionTables(); }
    void TearDown() override { CleanupConversionTables(); }
};

TEST_F(ConversionTablesTest, SameTypePairTwiceKeepsTwoEntriesInOrder)
{
    AddTypeNameCompatibility("PPtr<LodMesh>", "PPtr<Mesh>");
    AddTypeNameCompatibility("PPtr<LodMesh>", "PPtr<Mesh>");
    AddTypeNameCompatibility("PPtr<LodMesh>", "PPtr<Object>");
    const TypeNameCompatibilityTable& table = *GetTypeNameCompatibilityTable();
    auto range = table.equal_range("PPtr<LodMesh>");
    std::vector<std::string> current;
    for (auto it = range.first; it != range.second; ++it)
        current.push_back(it->second);
    // Type pairs are kept as registered, duplicates included, and come back in the order they were
    // added.
    EXPECT_EQ(std::vector<std::string>({"PPtr<Mesh>", "PPtr<Mesh>", "PPtr<Object>"}), current);
}

TEST_F(ConversionTablesTest, SameFieldRenameTwiceKeepsOne)
{
    RegisterFieldNameConversion("Camera", "is ortho graphic", "orthographic");
    RegisterFieldNameConversion("Camera", "is ortho graphic", "orthographic");
    RegisterFieldNameConversion("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    const FieldNameConversionTable& table = *GetFieldNameConversionTable();
    // The key is the type with the new field name, and the value is a set of old names. Three
    // registrations therefore give two keys, and the repeated one adds nothing.
    ASSERT_EQ(2u, table.size());
    // Keys compare by their text, not by where the strings live.
    std::string type = "Camera", field = "orthographic";
    auto found = table.find(std::make_pair(type.c_str(), field.c_str()));
    ASSERT_NE(table.end(), found);
    EXPECT_EQ(1u, found->second.size());
    EXPECT_STREQ("is ortho graphic", *found->second.begin());
}

TEST_F(ConversionTablesTest, BuiltinPairsAreRegisteredAndClearingEmptiesBoth)
{
    RegisterBuiltinTypeNameCompatibility();
    // Adds a field rename as well, so that clearing has something to remove from both tables.
    RegisterFieldNameConversion("PhysicMaterial", "bouncyness", "bounciness");
    const TypeNameCompatibilityTable& types = *GetTypeNameCompatibilityTable();
    EXPECT_EQ(31u, types.size());
    EXPECT_EQ(2u, types.count("PPtr<FileTexture>"));
    EXPECT_EQ(3u, types.count("Generic Mono"));
    EXPECT_STREQ("GUID", types.find("UniqueIdentifier")->second);
    ClearConversionTables();
    // Clearing removes the entries but not the tables, so the pointers can still be followed.
    EXPECT_TRUE(GetTypeNameCompatibilityTable()->empty());
    EXPECT_TRUE(GetFieldNameConversionTable()->empty());
}

// Uses no fixture, so that the tables do not exist while it runs.
TEST(ConversionTablesLifetimeTest, UseBeforeStartUpIsReportedAndIgnored)
{
    EXPECT_EQ(nullptr, GetTypeNameCompatibilityTable());
    LogCapture capture;
    AddTypeNameCompatibility("a", "b");
    EXPECT_EQ(std::vector<std::string>{"The layout conversion tables are used before start-up created them"},
              capture.Messages());
}
}
