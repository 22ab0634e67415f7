/*
 * Writes pictures with PngWriter and reads them back with PngReader, then checks that a missing,
 * cut or foreign file gives an error and an empty image.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Kits/Host/PngReader.h"
#include "Kits/Host/PngWriter.h"
#include "Testing/TempFolder.h"

TEST(PngReaderTest, ReadsWhatTheWriterWrote)
{
    TempFolder folder("png-reader");
    RgbaImage image;
    image.width = 3;
    image.height = 2;
    // Each pixel differs, and pixel 4 is fully transparent with the colour 160, 251, 7, so the
    // comparison also shows that colour under zero alpha survives.
    for (int i = 0; i < 6; ++i)
        image.pixels.insert(image.pixels.end(), {uint8_t(i * 40), uint8_t(255 - i), 7, uint8_t(i == 4 ? 0 : 255)});
    std::string error;
    ASSERT_TRUE(PngWriter::Write(folder / "a.png", image, error)) << error;
    RgbaImage read;
    ASSERT_TRUE(PngReader::Read(folder / "a.png", read, error)) << error;
    EXPECT_EQ(3, read.width);
    EXPECT_EQ(2, read.height);
    EXPECT_EQ(image.pixels, read.pixels);
}

TEST(PngReaderTest, AMissingOrDamagedFileIsRefusedWithItsPath)
{
    TempFolder folder("png-reader");
    RgbaImage image;
    image.width = 64;
    image.height = 64;
    image.pixels.assign(64 * 64 * 4, 200);
    std::string error;
    ASSERT_TRUE(PngWriter::Write(folder / "whole.png", image, error)) << error;
    std::ifstream whole(folder / "whole.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Half of the bytes: the file begins as a PNG but ends too early.
    ASSERT_TRUE(folder.Write("cut.png", bytes.substr(0, bytes.size() / 2)));
    ASSERT_TRUE(folder.Write("text.png", "not a picture"));
    for (const char* name : {"none.png", "cut.png", "text.png"})
    {
        SCOPED_TRACE(name);
        RgbaImage read;
        // A leftover width, to show that a failed read clears the image instead of leaving it
        // alone.
        read.width = 5;
        error.clear();
        EXPECT_FALSE(PngReader::Read(folder / name, read, error));
        // Position 0 means the message starts with this text; the reason after it is not pinned
        // down.
        EXPECT_EQ(0u, error.find("cannot read " + (folder / name) + ": ")) << error;
        EXPECT_EQ(0, read.width);
        EXPECT_TRUE(read.pixels.empty());
    }
}
