#include <gtest/gtest.h>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/DatabaseRequest.h"
#include "Kits/Net/DatabaseTable.h"
#include "Kits/Net/StringCompressor.h"

using namespace NetKit;

namespace
{
DatabaseTable SampleTable()
{
    DatabaseTable table;
    table.name = "DanceBattle";
    table.columns = {{"Players", kCellNumeric}, {"Name", kCellString}, {"IP address", kCellBinary}};
    table.rows.push_back({7, {DatabaseCell::Number(3.5), DatabaseCell::Text("Stage \xC3\xBC"),
                              DatabaseCell::Binary(std::string("\0\x01\xFF", 3))}});
    table.rows.push_back({9, {DatabaseCell(), DatabaseCell::Text(""), DatabaseCell()}});
    return table;
}
}  // namespace

TEST(DatabaseTableTest, TablesRoundTripWithEveryCellKind)
{
    const DatabaseTable table = SampleTable();
    BitStream stream;
    table.Write(stream);
    DatabaseTable back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back.name, table.name);
    EXPECT_EQ(back.columns, table.columns);
    ASSERT_EQ(back.rows.size(), 2u);
    for (size_t r = 0; r < 2; ++r)
    {
        EXPECT_EQ(back.rows[r].rowId, table.rows[r].rowId);
        for (size_t c = 0; c < 3; ++c)
            EXPECT_EQ(back.rows[r].cells[c], table.rows[r].cells[c]) << r << "," << c;
    }
    EXPECT_TRUE(back.rows[1].cells[0].isEmpty);
    EXPECT_FALSE(back.rows[1].cells[1].isEmpty);
    EXPECT_EQ(back.ColumnIndex("IP address"), 2);
    EXPECT_EQ(back.ColumnIndex("Port"), -1);
}

TEST(DatabaseTableTest, CutOrDamagedTablesAreRefusedWhole)
{
    BitStream whole;
    SampleTable().Write(whole);
    const size_t bytes = whole.GetNumberOfBytesUsed();
    // Every cut short of the last byte loses at least one bit of the table.
    for (size_t kept = 0; kept + 1 < bytes; ++kept)
    {
        SCOPED_TRACE(kept);
        BitStream cut(whole.GetData(), kept);
        DatabaseTable table;
        EXPECT_FALSE(table.Read(cut));
        EXPECT_TRUE(table.rows.empty() && table.columns.empty() && table.name.empty());
    }

    struct Case
    {
        const char* name;
        uint16_t columns;
        uint8_t type;
        uint32_t rows;
    };
    const Case cases[] = {
        {"a well-formed control", 1, 0, 0},
        {"too many columns", 65, 0, 0},
        {"an unknown cell type", 1, 3, 0},
        {"more rows than bits", 1, 0, 1000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BitStream damaged;
        StringCompressor::Instance().EncodeString("t", DatabaseTable::kMaxNameChars, damaged);
        damaged.Write(c.columns);
        for (uint16_t i = 0; i < std::min<uint16_t>(c.columns, 2); ++i)
        {
            StringCompressor::Instance().EncodeString("col", DatabaseTable::kMaxNameChars, damaged);
            damaged.Write(c.type);
        }
        damaged.Write(c.rows);
        DatabaseTable table;
        EXPECT_EQ(table.Read(damaged), c.columns == 1 && c.type == 0 && c.rows == 0);
    }
}

TEST(DatabaseRequestTest, RequestsRoundTripAndCutOnesAreRefused)
{
    DatabaseRequest update;
    update.kind = ID_DATABASE_UPDATE_ROW;
    update.header[0] = 2;
    update.tableName = "DanceBattle";
    update.password = "pw";
    update.newRow = false;
    update.rowId = 41;
    update.cells = {{"Game name", DatabaseCell::Text("Stage")}, {"Port", DatabaseCell::Number(25000)}};
    DatabaseRequest remove;
    remove.kind = ID_DATABASE_REMOVE_ROW;
    remove.tableName = "t";
    remove.rowId = 5;
    for (const DatabaseRequest& request : {update, remove})
    {
        SCOPED_TRACE(int(request.kind));
        BitStream stream;
        request.Write(stream);
        DatabaseRequest back;
        ASSERT_TRUE(back.Read(stream));
        EXPECT_EQ(back.kind, request.kind);
        EXPECT_EQ(back.header[0], request.header[0]);
        EXPECT_EQ(back.tableName, request.tableName);
        EXPECT_EQ(back.password, request.password);
        EXPECT_EQ(back.rowId, request.rowId);
        ASSERT_EQ(back.cells.size(), request.cells.size());
        for (size_t i = 0; i < back.cells.size(); ++i)
        {
            EXPECT_EQ(back.cells[i].columnName, request.cells[i].columnName);
            EXPECT_EQ(back.cells[i].cell, request.cells[i].cell);
        }
        for (size_t kept = 0; kept + 1 < stream.GetNumberOfBytesUsed(); ++kept)
        {
            BitStream cut(stream.GetData(), kept);
            DatabaseRequest partial;
            EXPECT_FALSE(partial.Read(cut)) << kept;
        }
    }
    const uint8_t other[] = {ID_USER_PACKET_ENUM, 0, 0, 0};
    BitStream foreign(other, sizeof(other));
    DatabaseRequest request;
    EXPECT_FALSE(request.Read(foreign));
}
