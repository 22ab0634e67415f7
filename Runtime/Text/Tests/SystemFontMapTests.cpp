/*
 * Checks how SystemFontMap turns folders of font files into answers to "which file and face has
 * this family and style". Most tests write copies of DejaVu fonts under chosen names into a
 * temporary folder, hand that folder to SetFolders, and then compare the path and face index that
 * Find gives back. The files are written before the folders are set, so the results do not depend
 * on when the scan takes place. A collection is put together in memory from two single fonts, and
 * the last test looks only at the global fallback names.
 */
#include <algorithm>

#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Text/SystemFontMap.h"
#include "Testing/TempFolder.h"
#include "TextFixture.h"

namespace
{
std::string FileOf(const char* dejaVuName)
{
    // Built from iterators rather than a C string, because font data contains zero bytes that
    // would cut it short.
    const std::vector<char> bytes = ReadFileBytes(DejaVuPath(dejaVuName));
    return std::string(bytes.begin(), bytes.end());
}

bool Lists(const std::vector<std::string>& files, const std::string& path)
{
    return std::find(files.begin(), files.end(), path) != files.end();
}

// A font collection of two faces: the header, two offsets, then each face's table directory
// with its tables moved by the bytes before it.
std::string Collection(const std::string& first, const std::string& second)
{
    auto read32 = [](const std::string& s, size_t at) {
        // Each char goes through uint8_t first: where char is signed, a byte such as 0x80 would
        // otherwise spread its sign bit over the higher bytes.
        return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
               uint32_t(uint8_t(s[at + 3]));
    };
    auto write32 = [](std::string& s, size_t at, uint32_t v) {
        s[at] = char(v >> 24);
        s[at + 1] = char(v >> 16);
        s[at + 2] = char(v >> 8);
        s[at + 3] = char(v);
    };
    // Table offsets in a collection count from the start of the whole file, so each one grows by
    // the face's position. The directory's records start at byte 12, 16 bytes apart, with the
    // offset 8 bytes in: for t = 1 that is byte 36. The face is taken by value, so the caller's
    // string stays as it was.
    auto shifted = [&](std::string face, uint32_t by) {
        const uint16_t tables = uint16_t(uint8_t(face[4]) << 8 | uint8_t(face[5]));
        for (uint16_t t = 0; t < tables; ++t)
            write32(face, 12 + 16 * t + 8, read32(face, 12 + 16 * t + 8) + by);
        return face;
    };
    // The length is given because the literal has zeros inside it; the last four bytes are the
    // face count, 2.
    std::string header("ttcf\0\1\0\0\0\0\0\2", 12);
    header.append(8, '\0');
    const uint32_t firstAt = uint32_t(header.size());
    // The header is 12 + 8 = 20 bytes, so the first face starts at 20 and, if it is 1000 bytes
    // long, the second at 1020.
    const uint32_t secondAt = firstAt + uint32_t(first.size());
    write32(header, 12, firstAt);
    write32(header, 16, secondAt);
    return header + shifted(first, firstAt) + shifted(second, secondAt);
}
} // namespace

class SystemFontMapTest : public TextTest
{
protected:
    TempFolder m_Fonts{"fonts"};
};

TEST_F(SystemFontMapTest, TheScanKeepsFontFilesOnly)
{
    // All seven files hold the same valid font, so only their names can decide which are kept.
    const std::string regular = FileOf("DejaVuSans.ttf");
    for (const char* name : {"X.TTF", "Y.otf", "Z.ttf~", ".hidden.ttf", "notes.txt", "old.ttf.tmp", "W.ttc"})
        ASSERT_TRUE(m_Fonts.Write(name, regular)) << name;
    SystemFontMap::SetFolders({m_Fonts.Path()});
    const std::vector<std::string> files = SystemFontLookup();
    EXPECT_TRUE(Lists(files, m_Fonts / "X.TTF"));
    EXPECT_TRUE(Lists(files, m_Fonts / "Y.otf"));
    EXPECT_TRUE(Lists(files, m_Fonts / "W.ttc"));
    // Together with the three checks above, this shows that the other four names were left out.
    EXPECT_EQ(3u, files.size());
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
}

TEST_F(SystemFontMapTest, FindsFacesByFamilyAndStyle)
{
    ASSERT_TRUE(m_Fonts.Write("a.ttf", FileOf("DejaVuSans.ttf")));
    ASSERT_TRUE(m_Fonts.Write("b.ttf", FileOf("DejaVuSans-Bold.ttf")));
    SystemFontMap::SetFolders({m_Fonts.Path()});
    std::string path;
    // Starts at -1 so that the 0 expected below must have been written by Find.
    int face = -1;
    ASSERT_TRUE(SystemFontMap::Find(FontRef("DejaVu Sans", kStyleDefault), path, face));
    EXPECT_EQ(m_Fonts / "a.ttf", path);
    EXPECT_EQ(0, face);
    ASSERT_TRUE(SystemFontMap::Find(FontRef("DejaVu Sans", kStyleBold), path, face));
    EXPECT_EQ(m_Fonts / "b.ttf", path);
    EXPECT_FALSE(SystemFontMap::Find(FontRef("No Such Family", kStyleDefault), path, face));
}

TEST_F(SystemFontMapTest, ACollectionRegistersEveryFace)
{
    ASSERT_TRUE(m_Fonts.Write("pair.ttc", Collection(FileOf("DejaVuSans.ttf"), FileOf("DejaVuSans-Bold.ttf"))));
    SystemFontMap::SetFolders({m_Fonts.Path()});
    std::string path;
    int face = -1;
    ASSERT_TRUE(SystemFontMap::Find(FontRef("DejaVu Sans", kStyleBold), path, face));
    // The index follows the order in the collection: the bold face was passed second.
    EXPECT_EQ(1, face);
    ASSERT_TRUE(SystemFontMap::Find(FontRef("DejaVu Sans", kStyleDefault), path, face));
    EXPECT_EQ(0, face);
}

TEST_F(SystemFontMapTest, TheFaceNamedForItsStyleWinsInAnyOrder)
{
    // The condensed bold face declares family "DejaVu Sans", bold, with the style name
    // "Condensed Bold"; the plain bold face is named "Bold".
    for (const bool condensedFirst : {true, false})
    {
        SCOPED_TRACE(condensedFirst);
        // A new folder for each round, so the swapped names never meet files from the round
        // before.
        TempFolder folder("fonts");
        const std::string condensed = folder / (condensedFirst ? "a.ttf" : "b.ttf");
        const std::string bold = folder / (condensedFirst ? "b.ttf" : "a.ttf");
        ASSERT_TRUE(folder.Write(condensedFirst ? "a.ttf" : "b.ttf", FileOf("DejaVuSansCondensed-Bold.ttf")));
        ASSERT_TRUE(folder.Write(condensedFirst ? "b.ttf" : "a.ttf", FileOf("DejaVuSans-Bold.ttf")));
        FontFileInfo info;
        // These checks hold up the premise: the condensed face must share the family and differ in
        // style name, or the two files would not compete as intended.
        ASSERT_TRUE(GetFontFileInfo(condensed, 0, info));
        ASSERT_EQ("DejaVu Sans", info.family);
        ASSERT_NE("Bold", info.styleName);
        SystemFontMap::SetFolders({folder.Path()});
        std::string path;
        int face = -1;
        ASSERT_TRUE(SystemFontMap::Find(FontRef("DejaVu Sans", kStyleBold), path, face));
        // The bold file is b.ttf in the first round and a.ttf in the second, so simply taking the
        // first or the last file would fail one of them.
        EXPECT_EQ(bold, path);
    }
}

TEST_F(SystemFontMapTest, KnownFilesAreNotOpened)
{
    // The file holds no font at all: only its name tells what it is.
    ASSERT_TRUE(m_Fonts.Write("ArialBold.ttf", "not a font"));
    SystemFontMap::SetFolders({m_Fonts.Path()});
    std::string path;
    int face = -1;
    ASSERT_TRUE(SystemFontMap::Find(FontRef("Arial", kStyleBold), path, face));
    EXPECT_EQ(m_Fonts / "ArialBold.ttf", path);
    FontFileInfo info;
    EXPECT_FALSE(GetFontFileInfo(m_Fonts / "Broken.ttf", 0, info));
}

TEST_F(SystemFontMapTest, TheBundlesFontsComeBeforeDebiansAndWinForTheirFamily)
{
    ASSERT_TRUE(m_Fonts.MakeFolder("Game.app/Fonts"));
    ASSERT_TRUE(m_Fonts.Write("Game.app/Fonts/Own.ttf", FileOf("DejaVuSans.ttf")));
    // Static, so the lambda below can read it without a capture.
    static std::string s_Bundle;
    s_Bundle = m_Fonts / "Game.app";
    GetPlatformFolders().bundlePath = [] { return s_Bundle; };
    SystemFontMap::UseDefaultFolders();
    const std::vector<std::string> folders = SystemFontMap::GetFolders();
    ASSERT_EQ(2u, folders.size());
    EXPECT_EQ(s_Bundle + "/Fonts", folders[0]);
    EXPECT_EQ(DejaVuFolder(), folders[1]);
    std::string path;
    int face = -1;
    ASSERT_TRUE(SystemFontMap::Find(FontRef("DejaVu Sans", kStyleDefault), path, face));
    // Own.ttf is a copy of DejaVuSans.ttf and answers to the same family name, so the path tells
    // which folder won.
    EXPECT_EQ(s_Bundle + "/Fonts/Own.ttf", path);
    GetPlatformFolders().bundlePath = nullptr;
}

TEST_F(SystemFontMapTest, TheFallbackListEndsWithAFaceThisMachineHas)
{
    const std::vector<std::string>& names = GetGlobalFallbackNames();
    // An assertion that stops the test, since names[10] is read below; with 12 names, back() is
    // the entry right after it.
    ASSERT_EQ(12u, names.size());
    EXPECT_EQ("Arial", names.front());
    EXPECT_EQ("LastResort", names[10]);
    EXPECT_EQ("DejaVu Sans", names.back());
}
