#pragma once
// The picture rendered below the screen's size, drawn up to the screen: the off-screen target's GL
// texture is shown to the engine through one texture object, then drawn over the whole screen
// with the built-in "Hidden/BlitCopy" shader into the bound (screen) framebuffer.

#include <cstdint>

#include "Runtime/Graphics/Texture.h"

// Stands for the shell's off-screen target; the GL texture stays the shell's.
class LowerResBlitTexture : public Texture
{
public:
    explicit LowerResBlitTexture(MemoryLabel label) : Texture(label) {}
    ~LowerResBlitTexture() override;

    int GetTextureDimension() const override { return 2; }
    bool CopyPixelsToImage(const ImageView&, int) override { return false; }
    int ImageWidth() const override { return m_Width; }
    int ImageHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int GetMipLevelCount() const override { return 1; }
    void ApplySamplerSettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    void Bind(uint32_t glTexture, int width, int height);

private:
    int m_Width = 0;
    int m_Height = 0;
};

LowerResBlitTexture* CreateLowerResBlitTexture(int mode, MemoryLabel label);
// With the screen framebuffer bound.
void BlitLowerResTexture(uint32_t texture, uint32_t width, uint32_t height, uint32_t screenWidth, uint32_t screenHeight);
// The engine is going: the texture object goes with every other object, so only its ID is dropped.
void ForgetLowerResBlitTexture();
