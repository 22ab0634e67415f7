/*
 * Sets up and takes down the scene that the text tests run in. SetUp saves the graphics
 * capabilities, makes a mirroring device current and installs a time manager; TearDown undoes
 * this, with the device outliving the scene. Fonts made here feed layouts, and sub-rectangle
 * uploads reach the mirror through the device. The mirror has to be given its size before an
 * upload can land in it, which MakeDynamicFont does.
 */
#include "TextFixture.h"

#include <cstring>

#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Text/SystemFontMap.h"
#include "Runtime/Text/TextClasses.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "Runtime/Text/TextMesh.h"

GLES20TestContext& TextGLContext()
{
    static GLES20TestContext s_Context(256);
    return s_Context;
}

void MirroringGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel, int x, int y,
                                                int width, int height, TextureFormat format,
                                                TextureColorSpace colorSpace)
{
    RecordingGfxDevice::UploadTextureSubData2D(texture, data, mipLevel, x, y, width, height, format, colorSpace);
    ++subUploads;
    // An upload that ends exactly on the edge still fits: in a mirror 256 wide, x 250 with width 6
    // is copied and width 7 is only counted. Returning here keeps memcpy inside the vector.
    if (x < 0 || y < 0 || x + width > mirrorWidth || y + height > mirrorHeight)
    {
        ++outsideUploads;
        return;
    }
    // Source rows are packed at one byte a texel, while the mirror's rows are mirrorWidth apart: x
    // 3, y 2 in a 256-wide mirror starts at byte 515.
    for (int row = 0; row < height; ++row)
        memcpy(&mirror[size_t(y + row) * mirrorWidth + x], data + size_t(row) * width, size_t(width));
}

void TextTest::RegisterExtraClasses()
{
    AnnouncePlayerClasses();
    AnnounceGraphicsClasses();
    AnnounceShaderClasses();
    AnnounceMeshesClasses();
    AnnounceRenderingClasses();
    AnnounceTextClasses();
}

void TextTest::SetUp()
{
    SceneTest::SetUp();
    InitializeConversionTables();
    // The capabilities are saved before the next lines change them, as TearDown writes this copy
    // back.
    m_SavedCaps = gGraphicsCaps;
    gGraphicsCaps.maxTextureSize = 4096;
    gGraphicsCaps.npotSupport = kNPOTFull;
    m_Device.reset(new MirroringGfxDevice());
    SetCurrentGfxDevice(m_Device.get());
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(ClassID::TimeManager));
    SystemFontMap::SetFolders({DejaVuFolder()});
}

void TextTest::TearDown()
{
    // Cached layouts go first, while the scene and the device still exist.
    TextLayoutGenerator::ReleaseAll();
    SetGameManager(kTimeManagerSlot, nullptr);
    SceneTest::TearDown();
    // The current device is cleared before its owner frees it, so the global pointer never
    // dangles.
    SetCurrentGfxDevice(nullptr);
    m_Device.reset();
    gGraphicsCaps = m_SavedCaps;
    SystemFontMap::UseDefaultFolders();
    SystemFontMap::Release();
    CleanupConversionTables();
}

void TextTest::NextFrame()
{
    GetTimeManager().Update();
}

Font* TextTest::MakeDynamicFont(const char* fileName, int fontSize)
{
    m_Device->mirrorWidth = 256;
    m_Device->mirrorHeight = 256;
    // A texel that no upload has reached keeps 0xCD and so differs from an uploaded 0.
    m_Device->mirror.assign(256 * 256, 0xCD);
    // The leading :: is needed, since the plain name would find this member and not the free
    // function.
    Font* font = ::MakeDynamicFont(ReadFileBytes(DejaVuPath(fileName)), fontSize, "Arial");
    font->SetLineSpacing(float(fontSize) * 1.2f);
    return font;
}

Font* TextTest::MakeBitmapFont(const std::vector<std::pair<unsigned, float>>& advances, float lineSpacing,
                               int fontSize)
{
    Font* font = static_cast<Font*>(CreateObjectFromClassId(ClassID::Font, 0, kMemFont, kCreateObjectDefault));
    font->ResetDefaults();
    std::vector<CharacterInfo> glyphs;
    for (const auto& row : advances)
    {
        CharacterInfo glyph;
        glyph.index = row.first;
        glyph.width = row.second;
        // The quad is as wide as the advance and 10 high, so neighbouring glyphs touch without
        // overlapping.
        glyph.vert = Rectf(0.0f, 0.0f, row.second, -10.0f);
        glyph.uv = Rectf(0.0f, 1.0f, 0.1f, -0.1f);
        glyphs.push_back(glyph);
    }
    font->SetCharacterRects(glyphs);
    font->SetLineSpacing(lineSpacing);
    font->SetFontSize(fontSize);
    font->SetAscent(8.0f);
    font->OnLoaded(kLoadModeCreatedByCode);
    return font;
}

Texture2D* TextTest::TextureOf(Font& font)
{
    return CheckedObjectCast<Texture2D>(font.GetTexture().Resolve());
}

TextMesh* TextTest::AddTextMesh(Orvun::GameObject& gameObject)
{
    return static_cast<TextMesh*>(AddComponentOfClass(gameObject, TextMesh::kClassID));
}
