/*
 * Checks what a font does with the values it holds: glyph lookups, line height, kerning, names,
 * the conversion of old pixel scales and the stored form. Most tests fill a default font with
 * glyphs made by hand, so each expected number follows from values set a few lines earlier.
 * Conversion and the check for names happen on loading, so those tests set everything first and
 * call OnLoaded afterwards. The test that takes its scale from a material also needs the shader
 * runtime, which its fixture starts and takes down.
 */
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/WideText.h"
#include "TextFixture.h"

namespace
{
// Sets the lookup key and the advance and leaves the rectangles at their defaults. An advance of 0
// makes a glyph count as missing, so tests that want it found pass a larger one.
CharacterInfo Glyph(unsigned index, float advance, int size = 0, int style = 0)
{
    CharacterInfo glyph;
    glyph.index = index;
    glyph.width = advance;
    glyph.size = size;
    glyph.style = style;
    return glyph;
}
} // namespace

class FontTest : public TextTest
{
protected:
    // The result is a bitmap font without names that has not been through OnLoaded; tests that
    // depend on loading call it themselves.
    Font* NewFont()
    {
        Font* font = static_cast<Font*>(CreateObjectFromClassId(ClassID::Font, 0, kMemFont, kCreateObjectDefault));
        font->ResetDefaults();
        return font;
    }
};

TEST_F(FontTest, LookupsMapCaseAndOffset)
{
    Font* font = NewFont();
    font->SetCharacterRects({Glyph('A', 5.0f), Glyph(0xE9, 6.0f), Glyph(0, 0.0f)});
    // With this setting a lookup of 'a' goes to the glyph stored for 'A'. The code 0xE9 is still
    // found as itself.
    font->SetConvertCase(1);
    EXPECT_TRUE(font->HasGlyphInTexture('a', 0, 0));
    EXPECT_FLOAT_EQ(5.0f, font->GetGlyphAdvance('a', 0, 0));
    EXPECT_TRUE(font->HasGlyphInTexture(0xE9, 0, 0));
    // A table slot without an advance is missing.
    EXPECT_FALSE(font->HasGlyphInTexture(0, 0, 0));
    font->SetAsciiStartOffset(66);
    // 'A' - 66 is negative: never in the table, never found.
    EXPECT_FALSE(font->HasGlyphInTexture('A', 0, 0));
    EXPECT_FLOAT_EQ(0.0f, font->GetGlyphAdvance('A', 0, 0));
}

TEST_F(FontTest, EqualKeysKeepTheFirstOverflowGlyphAndTheLastTableGlyph)
{
    Font* font = NewFont();
    font->SetConvertCase(Font::kDynamicFont);
    // Low codes such as 'a' index a table, where a later glyph overwrites an earlier one. 300 lies
    // beyond the table and goes to the overflow glyphs, where the first entry stays. The last
    // glyph here is at position 4, counted from 0, and is therefore found under code 4.
    font->SetCharacterRects({Glyph('a', 1.0f), Glyph('a', 2.0f), Glyph(300, 3.0f), Glyph(300, 4.0f),
                             Glyph(uint32_t(-1), 7.0f)});
    EXPECT_FLOAT_EQ(2.0f, font->GetGlyphAdvance('a', 0, 0));
    EXPECT_FLOAT_EQ(3.0f, font->GetGlyphAdvance(300, 0, 0));
    // An index of -1 takes the glyph's position.
    EXPECT_FLOAT_EQ(7.0f, font->GetGlyphAdvance(4, 0, 0));
}

TEST_F(FontTest, OverridesOnABitmapFontAreWarnedAndDropped)
{
    Font* font = NewFont();
    font->SetCharacterRects({Glyph('a', 5.0f)});
    LogCapture log;
    // Size 20 and style 1 are set aside after the warning, and the glyph stored under size 0 and
    // style 0 answers.
    EXPECT_TRUE(font->HasGlyphInTexture('a', 20, 1));
    EXPECT_EQ(1, log.Count("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_EQ(kConsoleWarning, log.Entries().front().kind);
}

TEST_F(FontTest, LineHeightScalesWithTheRequestedSize)
{
    Font* font = NewFont();
    font->SetLineSpacing(18.0f);
    font->SetFontSize(16);
    EXPECT_FLOAT_EQ(18.0f, font->GetLineHeight(0));
    // The line spacing is scaled by requested over stored size: 18 × 32 / 16 = 36.
    EXPECT_FLOAT_EQ(36.0f, font->GetLineHeight(32));
    // A stored size of 0 cannot serve as a divisor, so the line spacing comes back unscaled.
    font->SetFontSize(0);
    EXPECT_FLOAT_EQ(18.0f, font->GetLineHeight(32));
}

TEST_F(FontTest, ALegacyPixelScaleIsTakenFromTheTextureWidth)
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_TRUE(texture->InitTexture(256, 64, kTexFormatAlpha8, 0, 1, 0));
    Font* font = NewFont();
    font->SetTexture(PPtr<Texture>(texture));
    font->SetCharacterRects({Glyph('a', 1.0f)});
    // A negative value marks the old form, which loading divides by the texture's width: 10 / 256
    // = 0.0390625. Lengths are multiplied by the inverse, so the advance of 1 and the line spacing
    // of 1 both become 25.6. The texture's height of 64 plays no part.
    font->SetPixelScale(-10.0f);
    font->SetLineSpacing(1.0f);
    font->OnLoaded(kLoadModeCreatedByCode);
    EXPECT_FLOAT_EQ(0.0390625f, font->GetPixelScale());
    const CharacterInfo& glyph = font->GetCharacterRects().front();
    EXPECT_FLOAT_EQ(0.0f, glyph.vert.x);
    EXPECT_FLOAT_EQ(25.6f, glyph.vert.width);
    EXPECT_FLOAT_EQ(-25.6f, glyph.vert.height);
    EXPECT_FLOAT_EQ(25.6f, glyph.width);
    EXPECT_FLOAT_EQ(25.6f, font->GetLineSpacing());
}

// The shader runtime for a material of a text shader.
class FontMaterialTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        ConnectShaders();
        ShaderLab::InitShaderLab();
    }
    // The error shader goes while ShaderLab is still running. The name function and both hook
    // tables are process-wide, so they are put back to their empty state at the end; otherwise the
    // next test would start with this one's connections.
    void TearDown() override
    {
        DeleteErrorShader();
        ShaderLab::CleanupShaderLab();
        FontTest::TearDown();
        SetShaderPropertyNameToIDFunction(nullptr);
        GetShaderRuntimeHooks() = ShaderRuntimeHooks();
        GetGraphicsHooks() = GraphicsHooks();
    }
};

TEST_F(FontMaterialTest, ALegacyPixelScaleFallsBackToTheMaterialsMainTexture)
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_TRUE(texture->InitTexture(128, 64, kTexFormatAlpha8, 0, 1, 0));
    Orvun::Material* material = Orvun::Material::CreateWithShaderText(
        "Shader \"Text\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }", 0);
    ASSERT_NE(nullptr, material);
    material->SetTexture(FastPropertyName("_MainTex"), texture);
    Font* font = NewFont();
    // The font gets no texture of its own, so the width has to come from this material's _MainTex:
    // 10 / 128 = 0.078125.
    font->SetDefaultMaterialInstanceID(material->GetInstanceID());
    font->SetCharacterRects({Glyph('a', 1.0f)});
    font->SetPixelScale(-10.0f);
    font->OnLoaded(kLoadModeCreatedByCode);
    EXPECT_FLOAT_EQ(10.0f / 128.0f, font->GetPixelScale());
}

TEST_F(FontTest, NamesAreOnlyForDynamicFonts)
{
    Font* font = NewFont();
    LogCapture log;
    font->SetFontNames({"Arial"});
    EXPECT_EQ(1, log.Count("Font.names can only be set for dynamic fonts."));
    EXPECT_TRUE(font->GetFontNames().empty());
}

TEST_F(FontTest, ADynamicFontWithoutNamesUsesArial)
{
    Font* font = NewFont();
    font->SetConvertCase(Font::kDynamicFont);
    LogCapture log;
    // Loading writes the replacement into the font's own list of names, where the checks below
    // find it, besides logging the message.
    font->OnLoaded(kLoadModeCreatedByCode);
    EXPECT_EQ(1, log.Count("Font does not contain font names!"));
    ASSERT_EQ(1u, font->GetFontNames().size());
    EXPECT_EQ("Arial", font->GetFontNames().front());
}

TEST_F(FontTest, KerningIsFoundByTheLowBytesOfTheCodes)
{
    Font* font = NewFont();
    KerningValues values;
    // Sorted by the low bytes as signed values: 0x80 (-128) before 'A'.
    values.push_back(KerningValue{KerningPair{0x80, 'V'}, -1.0f});
    values.push_back(KerningValue{KerningPair{'A', 'V'}, -2.0f});
    font->SetKerningValues(values);
    EXPECT_FLOAT_EQ(-2.0f, font->GetKerningAmount('A', 'V'));
    EXPECT_FLOAT_EQ(-1.0f, font->GetKerningAmount(0x80, 'V'));
    // A pair has an order: the value for 'A' before 'V' says nothing about 'V' before 'A', and a
    // pair that is not listed gives 0.
    EXPECT_FLOAT_EQ(0.0f, font->GetKerningAmount('V', 'A'));
}

TEST_F(FontTest, TheStoredFormKeepsBitmapGlyphsAndDropsDynamicOnes)
{
    Font* source = NewFont();
    source->SetCharacterRects({Glyph('a', 5.0f)});
    source->SetFontSize(17);
    source->SetAscent(13.0f);
    Font* copy = NewFont();
    ASSERT_TRUE(CopyThroughStoredForm(*source, *copy));
    ASSERT_EQ(1u, copy->GetCharacterRects().size());
    EXPECT_FLOAT_EQ(5.0f, copy->GetCharacterRects().front().width);
    EXPECT_EQ(17, copy->GetFontSize());
    EXPECT_FLOAT_EQ(13.0f, copy->GetAscent());

    Font* dynamicFont = MakeDynamicFont("DejaVuSans.ttf", 16);
    const WideText text = Utf8ToWide("abc");
    // Packs glyphs first, so that the copy's empty list shows they were left out, not that there
    // were none.
    ASSERT_TRUE(dynamicFont->RequestGlyphsForText(WideData(text), 3, 0, 0, {}));
    Font* dynamicCopy = NewFont();
    ASSERT_TRUE(CopyThroughStoredForm(*dynamicFont, *dynamicCopy));
    EXPECT_TRUE(dynamicCopy->IsDynamic());
    EXPECT_TRUE(dynamicCopy->GetCharacterRects().empty());
    // The names have to survive, as a dynamic font makes its glyphs anew on request and looks up
    // faces by them.
    EXPECT_EQ(dynamicFont->GetFontNames(), dynamicCopy->GetFontNames());
}
