/*
 * Checks how cached procedural outputs are named and laid out on disk, and that a file which does
 * not fit its own header is rejected. WriteSample produces a known file in a temporary folder, and
 * the tests compare its raw bytes or damage them before calling ReadCacheFile. Because a rejected
 * file is deleted, the sample has to be written again before each damaged case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"
#include "Testing/TempFolder.h"

namespace
{
TEST(ProceduralOutputCacheTest, FolderAndFileNames)
{
    uint8_t hash[16] = {1, 2, 255};
    // The bytes are printed in decimal without padding or separators: 1, 2 and 255 give "12255",
    // and the 13 remaining zero bytes give one digit each.
    EXPECT_EQ("12255" + std::string(13, '0'), OutputCacheFolderName(hash));
    uint8_t zero[16] = {};
    EXPECT_EQ(std::string(16, '0'), OutputCacheFolderName(zero));
    EXPECT_EQ("4294967295.cache", OutputCacheFileName(0xFFFFFFFFu));
}

class CacheFileTest : public testing::Test
{
protected:
    CacheFileTest() : m_Folder("procedural-cache") {}

    // An 8 x 4 RGBA32 output with one level: 128 bytes of level 0 and 32 of level 1.
    std::string WriteSample()
    {
        m_Pixels.resize(160);
        for (size_t i = 0; i < m_Pixels.size(); ++i)
            m_Pixels[i] = uint8_t(i * 7);
        Substance::OutputPixels record = {};
        record.pixels = m_Pixels.data();
        record.width = 8;
        record.height = 4;
        // A nonzero reserved byte shows that the field is carried through the file and not
        // cleared.
        record.reserved[0] = 0xAB;
        record.levelCount = 1;
        std::string path = m_Folder / OutputCacheFileName(12);
        EXPECT_TRUE(WriteCacheFile(path, record, kTexFormatRGBA32));
        return path;
    }

    std::vector<uint8_t> Bytes(const std::string& path)
    {
        std::vector<uint8_t> bytes(size_t(GetFileLength(path)));
        EXPECT_TRUE(ReadFileBytes(path, bytes.data(), bytes.size()));
        return bytes;
    }

    TempFolder m_Folder;
    // Holds the pixels of the latest sample; the record being written points into it, and the
    // read-back test compares against it.
    std::vector<uint8_t> m_Pixels;
};

TEST_F(CacheFileTest, AWrittenOutputReadsBackWithItsRecord)
{
    std::string path = WriteSample();
    std::vector<uint8_t> bytes = Bytes(path);
    ASSERT_EQ(16u + 160u, bytes.size());
    // Little-endian fields after four zero bytes: width at 4, height at 6, the reserved byte at 8,
    // level count at 10 and data size at 12. The damage table below relies on these offsets.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 8, 0, 4, 0, 0xAB, 0, 1, 0, 160, 0, 0, 0}),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16));

    Substance::OutputPixels read = {};
    ASSERT_TRUE(ReadCacheFile(path, kTexFormatRGBA32, read));
    EXPECT_EQ(8, read.width);
    EXPECT_EQ(4, read.height);
    EXPECT_EQ(1, read.levelCount);
    EXPECT_EQ(0xAB, read.reserved[0]);
    EXPECT_EQ(0, memcmp(read.pixels, m_Pixels.data(), 160));
    // A successful read hands its pixel buffer to the caller, who must free it under the same
    // memory label.
    FreeWithLabel(read.pixels, kMemSubstance);
    EXPECT_TRUE(IsRegularFile(path));
}

// Sizes that disagree, short or long files and missing files read as nothing; damaged files go.
TEST_F(CacheFileTest, DamagedFilesAreDeletedAndReadAsMissing)
{
    // Level count 2 would add a 2 x 1 level of 8 bytes, making 168 instead of the stored 160. An 8
    // x 4 image has four levels in its full chain, so 9 exceeds it. Width 16 would need 256 + 64
    // bytes.
    const struct
    {
        const char* name;
        size_t offset;   // byte to change, or the length to cut to when truncate is set
        uint8_t value;
        bool truncate;
    } cases[] = {
        {"short data", 100, 0, true},
        {"short header", 10, 0, true},
        {"empty", 0, 0, true},
        {"stated size too large", 12, 161, false},
        {"stated size negative", 15, 0x80, false},
        {"width disagrees", 4, 16, false},
        {"zero height", 6, 0, false},
        {"width beyond any output", 5, 0x9C, false},   // 0x9C08: its chain size overflows an int
        {"level count beyond the chain", 10, 9, false},
        {"level count changes the size", 10, 2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = WriteSample();
        std::vector<uint8_t> bytes = Bytes(path);
        if (c.truncate)
            bytes.resize(c.offset);
        else
            bytes[c.offset] = c.value;
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
        Substance::OutputPixels read = {};
        EXPECT_FALSE(ReadCacheFile(path, kTexFormatRGBA32, read));
        // On failure the record holds no buffer, so there is nothing to free.
        EXPECT_EQ(nullptr, read.pixels);
        EXPECT_FALSE(IsRegularFile(path));
    }
    // A longer file disagrees with its stated size too.
    std::string path = WriteSample();
    std::vector<uint8_t> bytes = Bytes(path);
    bytes.push_back(0);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
    Substance::OutputPixels read = {};
    EXPECT_FALSE(ReadCacheFile(path, kTexFormatRGBA32, read));
    // Read for another format the sizes disagree as well.
    path = WriteSample();
    // As RGB24 the same dimensions need 96 + 24 = 120 bytes, not 160.
    EXPECT_FALSE(ReadCacheFile(path, kTexFormatRGB24, read));
    EXPECT_FALSE(ReadCacheFile(m_Folder / "none.cache", kTexFormatRGBA32, read));
}
}
