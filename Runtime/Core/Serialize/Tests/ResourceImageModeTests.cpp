#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/ResourceImage.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "SerializeTestSupport.h"

namespace
{
// An image file of 8 filler bytes followed by three floats, and a stream that refers to it.
class ResourceImageModeTest : public ::testing::Test
{
protected:
    ResourceImageModeTest()
    {
        const float values[] = {1.5f, -2.0f, 8.25f};
        std::vector<UInt8> bytes(8, 0xEE);
        bytes.insert(bytes.end(), reinterpret_cast<const UInt8*>(values), reinterpret_cast<const UInt8*>(values + 3));
        m_File = std::make_unique<TempFile>(bytes.data(), bytes.size());
        m_Image = std::make_unique<ResourceImage>(m_File->Path(), false);
    }

    // The stream: (count, offset) of the imaged field, then an inline SInt32 77.
    BinaryReadTransfer& Start(UInt32 count, UInt32 offset, ResourceImage* slot1)
    {
        const UInt32 words[] = {count, offset, 77};
        m_Data.assign(reinterpret_cast<const UInt8*>(words), reinterpret_cast<const UInt8*>(words + 3));
        m_Transfer = std::make_unique<BinaryReadTransfer>(kSerializedFileTransfer);
        m_Transfer->GetCursor().Init(m_Reader, 0, m_Data.size());
        m_Transfer->GetCursor().SetResourceImage(1, slot1);
        m_Transfer->GetCursor().SetActiveResourceImage(1);
        return *m_Transfer;
    }

    std::unique_ptr<TempFile> m_File;
    std::unique_ptr<ResourceImage> m_Image;
    dynamic_array<UInt8> m_Data;
    MemoryCacheReader m_Reader{m_Data};
    std::unique_ptr<BinaryReadTransfer> m_Transfer;
    LogCapture m_Capture;
};

TEST_F(ResourceImageModeTest, EngineArrayTakesItsElementsFromTheImageForOneField)
{
    BinaryReadTransfer& transfer = Start(3, 8, m_Image.get());
    dynamic_array<float> values;
    transfer.Transfer(values, "m_Values");
    ASSERT_EQ(3u, values.size());
    EXPECT_EQ(1.5f, values[0]);
    EXPECT_EQ(-2.0f, values[1]);
    EXPECT_EQ(8.25f, values[2]);
    EXPECT_EQ(nullptr, transfer.GetCursor().GetActiveResourceImage());
    SInt32 inlineValue = 0;
    transfer.Transfer(inlineValue, "m_Next");
    EXPECT_EQ(77, inlineValue);
    EXPECT_TRUE(m_Capture.Entries().empty());
}

TEST_F(ResourceImageModeTest, StandardContainersKeepTheirContents)
{
    BinaryReadTransfer& transfer = Start(3, 8, m_Image.get());
    std::vector<float> values = {4.0f};
    transfer.Transfer(values, "m_Values");
    EXPECT_EQ(std::vector<float>{4.0f}, values);

    BinaryReadTransfer& again = Start(4, 8, m_Image.get());
    std::string name = "old";
    again.Transfer(name, "m_Name");
    EXPECT_EQ("old", name);
    EXPECT_EQ(nullptr, again.GetCursor().GetActiveResourceImage());
    EXPECT_TRUE(m_Capture.Entries().empty());
}

TEST_F(ResourceImageModeTest, RangeOutsideTheImageIsReportedAsCorruption)
{
    struct Case
    {
        const char* name;
        UInt32 count;
        UInt32 offset;
        size_t end;
    };
    const Case cases[] = {
        {"one element too many", 4, 8, 24},
        {"offset inside, end outside", 3, 10, 22},
        {"offset near the 32-bit limit", 8, 0xFFFFFFF0u, size_t(0xFFFFFFF0u) + 32},
        {"count near the 32-bit limit", 0xFFFFFFFFu, 0, size_t(0xFFFFFFFFu) * 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Capture.Clear();
        BinaryReadTransfer& transfer = Start(c.count, c.offset, m_Image.get());
        dynamic_array<float> values;
        values.push_back(9.0f);
        transfer.Transfer(values, "m_Values");
        EXPECT_TRUE(values.empty());
        EXPECT_EQ(std::vector<std::string>{CorruptedMessage(m_File->Path(), c.end, ">", 20)}, m_Capture.Messages());
        EXPECT_TRUE(transfer.GetCursor().HasFailed());
    }
}

TEST_F(ResourceImageModeTest, StreamedImageHoldsNoBytesToFetch)
{
    ResourceImage streamed(m_File->Path() + ".resS", true);
    BinaryReadTransfer& transfer = Start(1, 0, &streamed);
    dynamic_array<float> values;
    transfer.Transfer(values, "m_Values");
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(std::vector<std::string>{CorruptedMessage(m_File->Path() + ".resS", 4, ">", 0)}, m_Capture.Messages());
}

TEST_F(ResourceImageModeTest, EmptySlotLeavesTheFieldInline)
{
    BinaryReadTransfer& transfer = Start(2, 0, nullptr);
    EXPECT_EQ(nullptr, transfer.GetCursor().GetActiveResourceImage());
    // Inline: count 2, then the elements 0 (the offset word) and 77.
    std::vector<SInt32> values;
    transfer.Transfer(values, "m_Values");
    EXPECT_EQ(std::vector<SInt32>({0, 77}), values);
}

TEST_F(ResourceImageModeTest, FetchWithoutAnActiveImageIsReported)
{
    BinaryReadTransfer& transfer = Start(0, 0, nullptr);
    EXPECT_EQ(nullptr, transfer.GetCursor().FetchResourceImageData(0, 4));
    EXPECT_EQ(std::vector<std::string>{"Resource image for 'MemoryStream' couldn't be loaded!"}, m_Capture.Messages());
}

TEST_F(ResourceImageModeTest, StreamingInfoNamesTheActiveImage)
{
    BinaryReadTransfer& transfer = Start(0, 0, m_Image.get());
    StreamingInfo info;
    transfer.GetCursor().FillStreamingInfo(100, 2000, info);
    EXPECT_EQ(100u, info.offset);
    EXPECT_EQ(2000u, info.size);
    EXPECT_EQ(m_File->Path(), info.path);
    EXPECT_EQ(m_Image.get(), transfer.GetCursor().GetActiveResourceImage());
}
}
