/*
 * Writes the "__info" file of a cache entry and reads it back, then feeds the reader hand-made
 * texts to fix what it accepts. The file holds one item per line: a negative marker, a time, the
 * number of names, and the names. The reader reports failure through its result and leaves the
 * caller's time alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Testing/TempFolder.h"

namespace
{
TEST(CacheEntryInfoTest, WrittenInfoReadsBackWithItsTimeAndNames)
{
    TempFolder folder("entry-info");
    const std::vector<std::string> names = {"/a/1.cache", "/a/22.cache"};
    const size_t written = WriteCacheEntryInfo(folder.Path(), 1700000000, names);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(text, folder / "__info"));
    EXPECT_EQ("-1\n1700000000\n2\n/a/1.cache\n/a/22.cache\n", text);
    // The writer returns the number of bytes written, so 0 can stand for failure, as the missing
    // folder below shows.
    EXPECT_EQ(text.size(), written);

    int time = 0;
    std::vector<std::string> read;
    ASSERT_TRUE(ReadCacheEntryInfo(folder.Path(), time, &read));
    EXPECT_EQ(1700000000, time);
    EXPECT_EQ(names, read);
    EXPECT_LE(1700000000, CurrentCacheTime());
    EXPECT_NE(0u, WriteCacheEntryInfoNow(folder.Path(), names));
    ASSERT_TRUE(ReadCacheEntryInfo(folder.Path(), time, nullptr));
    // The five seconds leave room for a slow run between writing and reading.
    EXPECT_LE(CurrentCacheTime() - 5, time);
    EXPECT_EQ(0u, WriteCacheEntryInfo(folder / "missing/deeper", 1, names)) << "no folder to write into";
}

// Other runs and other programs write these files: only what parses whole and in range is read.
TEST(CacheEntryInfoTest, InfoFilesAreReadOnlyWhenTheyAreWhole)
{
    TempFolder folder("entry-info");
    // A line must follow the count even when the count is 0. The huge count is 2^32, which cut to
    // 32 bits would become 0 and pass, as the line after it is there.
    const struct
    {
        const char* name;
        std::string text;
        bool valid;
        size_t names;
    } cases[] = {
        {"empty lines are dropped", "\n-1\n\n5\n1\n\nx\n", true, 1},
        {"extra lines are ignored", "-1\n5\n1\nx\ny\n", true, 1},
        {"no final line feed", "-1\n5\n1\nx", true, 1},
        {"first line not negative", "1\n5\n1\nx\n", false, 0},
        {"first line zero", "0\n5\n1\nx\n", false, 0},
        {"first line not a number", "-1x\n5\n1\nx\n", false, 0},
        {"time not a number", "-1\nsoon\n1\nx\n", false, 0},
        {"time beyond 32 bits", "-1\n99999999999\n1\nx\n", false, 0},
        {"marker beyond 32 bits", "-99999999999\n5\n1\nx\n", false, 0},
        {"count 0 with no further line", "-1\n5\n0\n", false, 0},
        {"count 0 with a further line", "-1\n5\n0\nx\n", true, 0},
        {"count larger than the lines", "-1\n5\n3\nx\ny\n", false, 0},
        {"count negative", "-1\n5\n-2\nx\n", false, 0},
        {"count huge", "-1\n5\n4294967296\nx\n", false, 0},
        {"no count", "-1\n5\n", false, 0},
        {"one line", "-1\n", false, 0},
        {"nothing", "", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder.Write("__info", c.text));
        int time = -7;
        // The old name must be gone after a successful read: if names were appended, the size
        // would be one too large.
        std::vector<std::string> names = {"before"};
        EXPECT_EQ(c.valid, ReadCacheEntryInfo(folder.Path(), time, &names));
        if (c.valid)
        {
            EXPECT_EQ(5, time);
            EXPECT_EQ(c.names, names.size());
        }
        else
        {
            EXPECT_EQ(-7, time) << "nothing is taken from an invalid file";
        }
    }
    // Without names wanted the count is not read.
    ASSERT_TRUE(folder.Write("__info", "-1\n5\n"));
    int time = 0;
    EXPECT_TRUE(ReadCacheEntryInfo(folder.Path(), time, nullptr));
    // A file larger than any list written here is not read at all.
    ASSERT_TRUE(folder.Write("__info", "-1\n5\n1\n" + std::string(kMaxCacheEntryInfoBytes, 'x') + "\n"));
    std::vector<std::string> names;
    // The text is well formed apart from its length, so only the size limit can make this fail.
    EXPECT_FALSE(ReadCacheEntryInfo(folder.Path(), time, &names));
    EXPECT_FALSE(ReadCacheEntryInfo(folder / "none", time, &names));
}
}  // namespace
