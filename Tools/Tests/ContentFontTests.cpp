/*
 * Builds fonts from a TrueType file, from faulty descriptions and from plain fields, then checks
 * the loaded Font or the message logged. FontAsset gives a valid asset, and Description puts it in
 * a level together with the texture it refers to; several fault cases start from that asset and
 * change one entry. Fonts that build are loaded back from sharedassets0.assets by path ID.
 */
#include <fstream>

#include "ContentFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/WideText.h"

using nlohmann::json;

namespace
{
const std::string kDejaVuSans = std::string(ORVUN_DEJAVU_FOLDER) + "/DejaVuSans.ttf";

class ContentFontTest : public ContentTest
{
protected:
    // The "fontTexture" reference resolves only if the same description holds an asset with that
    // id, which Description adds.
    static json FontAsset(const std::string& file)
    {
        return json{{"class", "Font"},
                    {"font", file},
                    {"fontSize", 20},
                    {"fields", {{"m_Name", "Label Font"}, {"m_Texture", {{"ref", "fontTexture"}}}}}};
    }
    static json Description(const json& font)
    {
        // The font has to stay first in the array: the fault messages are expected at assets[0],
        // and the first test loads the font at path ID 2 without having given it one.
        json description = MinimalDescription();
        description["levels"][0]["assets"] = json::array(
            {font, json{{"class", "Texture2D"}, {"id", "fontTexture"}, {"fields", {{"m_TextureFormat", 1}}}}});
        return description;
    }
};

TEST_F(ContentFontTest, AFontFileBecomesADynamicFont)
{
    ASSERT_TRUE(Build(Description(FontAsset(kDejaVuSans))));
    Font* font = CheckedObjectCast<Font>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, font);
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(20, font->GetFontSize());
    ASSERT_FALSE(font->GetFontNames().empty());
    EXPECT_EQ("DejaVu Sans", font->GetFontNames().front());
    // DejaVu Sans at 20 pixels: ascent 19, lines of 23 (FreeType's rounded metrics).
    EXPECT_FLOAT_EQ(19.0f, font->GetAscent());
    EXPECT_FLOAT_EQ(23.0f, font->GetLineSpacing());
    const WideText text = Utf8ToWide("Hi");
    // The count of 2 covers both characters of "Hi". The glyph and texture checks below rely on
    // this request having drawn them.
    ASSERT_TRUE(font->RequestGlyphsForText(WideData(text), 2, 0, 0, {}));
    EXPECT_TRUE(font->HasGlyphInTexture('H', 0, 0));
    Texture2D* texture = CheckedObjectCast<Texture2D>(font->GetTexture().Resolve());
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(kTexFormatAlpha8, texture->GetTextureFormat());
    // The description gives the texture no width, so 256 is not a value read back from it.
    EXPECT_EQ(256, texture->ImageWidth());
    UnloadAllObjects();
}

TEST_F(ContentFontTest, AFileFreeTypeCannotOpenIsADescriptionFault)
{
    // Takes the first 500 bytes of a real font, so the cut file begins like a valid one. Binary
    // mode keeps the bytes unchanged on each platform.
    std::ifstream source(kDejaVuSans, std::ios::binary);
    std::string truncated(500, '\0');
    source.read(&truncated[0], std::streamsize(truncated.size()));
    {
        // Both streams are temporaries, closed at the end of their statements, so the contents are
        // on disk before a build opens the files.
        std::ofstream(m_Folder / "garbage.ttf") << "this is no font at all, only words";
        std::ofstream(m_Folder / "cut.ttf", std::ios::binary) << truncated;
    }
    const std::string at = "Invalid content description at levels[0].assets[0]";
    json owned = FontAsset(kDejaVuSans);
    owned["fields"]["m_FontSize"] = 12;
    json badSize = FontAsset(kDejaVuSans);
    badSize["fontSize"] = 0;
    json sizeOnly = FontAsset(kDejaVuSans);
    sizeOnly.erase("font");
    json noTexture = FontAsset(kDejaVuSans);
    noTexture["fields"].erase("m_Texture");
    json nullTexture = FontAsset(kDejaVuSans);
    nullTexture["fields"]["m_Texture"] = nullptr;
    // A dynamic font described field by field, without a file.
    json byFields = json{{"class", "Font"}, {"id", "plain"}, {"fields", {{"m_ConvertCase", -2}}}};
    // Begins with the quote that closes the font's name, as the cases append it straight after
    // that name.
    const std::string needsTexture = "' needs a reference to a Texture2D to draw its glyphs on";
    struct Case
    {
        const char* name;
        json font;
        std::string message;
    };
    const Case cases[] = {
        {"garbage", FontAsset(m_Folder / "garbage.ttf"),
         at + ".font: the file '" + (m_Folder / "garbage.ttf") +
             "' is not a font FreeType can open: it is damaged or of a kind FreeType does not know (FreeType error 85)"},
        {"missing", FontAsset(m_Folder / "none.ttf"), at + ".font: the file '" + (m_Folder / "none.ttf") + "' was not found"},
        {"owned field", owned, at + ".fields.m_FontSize: is set from the \"font\" file and cannot be given"},
        {"size", badSize, at + ".fontSize: must be a size in pixels from 1 to 500"},
        {"size alone", sizeOnly, at + ".fontSize: is given only with \"font\""},
        {"no texture", noTexture, at + ".fields.m_Texture: the dynamic font 'Label Font" + needsTexture},
        {"null texture", nullTexture, at + ".fields.m_Texture: the dynamic font 'Label Font" + needsTexture},
        {"dynamic by fields", byFields, at + ".fields.m_Texture: the dynamic font 'plain" + needsTexture},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(Build(Description(c.font)));
        // Comparing the whole list also checks that the fault is reported once, with nothing
        // logged beside it.
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages());
    }
    // A file cut short: FreeType's error number depends on where it stops reading.
    LogCapture log;
    EXPECT_FALSE(Build(Description(FontAsset(m_Folder / "cut.ttf"))));
    ASSERT_EQ(1u, log.Messages().size());
    // A position of 0 means the message starts with this text; whatever follows the colon is left
    // open.
    EXPECT_EQ(0u, log.Messages()[0].find(at + ".font: the file '" + (m_Folder / "cut.ttf") +
                                         "' is not a font FreeType can open: "));
}
// The font size is stored as a float: one past int's range loads saturated, not as whatever an
// out-of-range conversion makes of it.
TEST_F(ContentFontTest, AStoredFontSizePastTheIntRangeLoadsSaturated)
{
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    // 37.9 has to give 37: the fraction is cut off, not rounded.
    const std::pair<double, int> cases[] = {{1e10, 2147483647}, {-1e10, -2147483647 - 1}, {37.9, 37}};
    // The minimal level has no "assets" entry; the first push_back in the loop turns the null that
    // operator[] inserts into an array.
    json description = MinimalDescription();
    int pathID = 10;
    for (const auto& c : cases)
        description["levels"][0]["assets"].push_back(
            json{{"class", "Font"}, {"pathID", pathID++}, {"fields", {{"m_FontSize", c.first}}}});
    ASSERT_TRUE(Build(description));
    // Counting starts again at 10, so the fonts are read at 10, 11 and 12 in the order they were
    // written. Both loops must walk the cases the same way.
    pathID = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        Font* font = CheckedObjectCast<Font>(Load("sharedassets0.assets", pathID++));
        ASSERT_NE(nullptr, font);
        EXPECT_EQ(c.second, font->GetFontSize());
    }
    UnloadAllObjects();
}
} // namespace
