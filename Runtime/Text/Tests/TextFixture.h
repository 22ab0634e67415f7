#pragma once
// A scene with the texture, mesh, renderer, font and text-mesh classes, a time manager the test
// steps frame by frame, and a recording device that also keeps what sub-rectangle uploads write into
// one Alpha8 image. Fonts are made from Debian's DejaVu files. The device capabilities, the text
// layout cache and the system font folders are put back afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Objects/Testing/SceneFixture.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/Testing/DejaVuFonts.h"

class GLES20TestContext;
class Texture2D;
class TextMesh;

// The binary's one OpenGL ES 2.0 context on Mesa (one cannot be made twice in a process), 256
// pixels square: as large as a font texture.
GLES20TestContext& TextGLContext();

// Keeps the texels of sub-rectangle uploads in an image of the size the test gives.
class MirroringGfxDevice : public RecordingGfxDevice
{
public:
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel, int x, int y, int width,
                                int height, TextureFormat format, TextureColorSpace colorSpace) override;

    int mirrorWidth = 0;
    int mirrorHeight = 0;
    std::vector<uint8_t> mirror;
    int subUploads = 0;
    // Uploads that reach past the mirror's edges, which a texture of its size would refuse.
    int outsideUploads = 0;
};

class TextTest : public SceneTest
{
protected:
    void RegisterExtraClasses() override;
    void SetUp() override;
    void TearDown() override;

    // One frame of the time manager.
    void NextFrame();
    // A dynamic font over the DejaVu file, its line spacing 1.2 times its size; the device's
    // mirror of sub-rectangle uploads starts as large as the font's texture.
    Font* MakeDynamicFont(const char* fileName, int fontSize);
    // A bitmap font whose glyphs are given as (character, advance, vert height) rows; the space
    // has its own advance.
    Font* MakeBitmapFont(const std::vector<std::pair<unsigned, float>>& advances, float lineSpacing, int fontSize);
    Texture2D* TextureOf(Font& font);
    TextMesh* AddTextMesh(Orvun::GameObject& gameObject);

    std::unique_ptr<MirroringGfxDevice> m_Device;
    GfxCapabilities m_SavedCaps;
};
