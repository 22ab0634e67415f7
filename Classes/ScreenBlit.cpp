/*
 * Draws the off-screen picture over the whole screen by registering the shell's GL texture under
 * an engine texture ID. One wrapper object is made on first use and pointed at the given GL
 * texture and size before each draw. The camera registry's window rectangle and pixel viewport are
 * replaced for the draw and then restored, while the device's viewport and depth state stay as the
 * blit set them.
 */
#include "Classes/ScreenBlit.h"

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Rendering/Blit.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
// Hidden and not saved.
constexpr int kEngineTextureHideFlags = 13;

// Held as an ID rather than a pointer, so a wrapper destroyed elsewhere is found missing at the
// next lookup and made again. Zero before the first blit and after ForgetLowerResBlitTexture.
int s_BlitTextureID = 0;

LowerResBlitTexture& GetBlitTexture()
{
    if (auto* texture = dynamic_cast<LowerResBlitTexture*>(Object::IDToPointer(s_BlitTextureID)))
        return *texture;
    LowerResBlitTexture* texture = CreateLowerResBlitTexture(kLoadModeCreatedByCode, kMemTexture);
    texture->SetHideFlags(kEngineTextureHideFlags);
    s_BlitTextureID = texture->GetInstanceID();
    return *texture;
}
}  // namespace

LowerResBlitTexture::~LowerResBlitTexture()
{
    // The map must not keep naming the shell's texture under an ID that may be handed out again.
    GetTextureIdMap().Remove(GetTextureID());
}

// Neither size may be zero, as the texel size is its reciprocal: 640 by 480 gives 1/640 and 1/480.
// An existing map entry is overwritten in place, so the texture ID stays the same when the GL
// texture changes.
void LowerResBlitTexture::Bind(uint32_t glTexture, int width, int height)
{
    TextureIdMap& map = GetTextureIdMap();
    if (TextureIdMap::Entry* entry = map.Find(GetTextureID()))
        entry->value = glTexture;
    else
        map.Insert(GetTextureID(), glTexture);
    m_Width = width;
    m_Height = height;
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
}

LowerResBlitTexture* CreateLowerResBlitTexture(int mode, MemoryLabel label)
{
    auto* texture = static_cast<LowerResBlitTexture*>(ProduceObject<LowerResBlitTexture>(label, kCreateObjectDefault));
    // GetBlitTexture finds the object again by this ID.
    Object::AssignNewInstanceId(texture);
    texture->ResetDefaults();
    texture->OnLoaded(mode);
    return texture;
}

void BlitLowerResTexture(uint32_t texture, uint32_t width, uint32_t height, uint32_t screenWidth, uint32_t screenHeight)
{
    GfxDevice* device = CurrentGfxDevice();
    // Zero sizes must stop here because Bind divides by them. Leaving before the camera state is
    // saved means there is nothing to restore.
    if (!device || width == 0 || height == 0)
        return;
    CameraRegistry& cameras = GetCameraRegistry();
    const Rectf savedRect = cameras.GetWindowRect();
    const RectInt savedPixels = cameras.GetCurrentPixelViewport();
    const Rectf screen(0, 0, float(screenWidth), float(screenHeight));
    cameras.SetWindowRect(screen);
    cameras.SetCurrentPixelViewport(RectfToRectInt(screen));

    LowerResBlitTexture& blitTexture = GetBlitTexture();
    blitTexture.Bind(texture, int(width), int(height));

    device->SetViewport(0, 0, int(screenWidth), int(screenHeight));
    device->Clear(kGfxClearColor, ColorRGBA(0, 0, 0, 0), 0.0f, 0);
    // Only colour is cleared above, so old depth values may remain. The test that passes
    // regardless keeps them from hiding the picture, and depth is not written.
    DepthStateDesc noDepthTest;
    noDepthTest.depthWrite = 0;
    noDepthTest.depthFunc = kFuncAlways;
    device->SetDepthState(device->CreateDepthState(noDepthTest));
    // The screen framebuffer is bound already; making the back buffer active would bind the
    // off-screen target the engine renders to.
    Blit(&blitTexture, nullptr, GetBlitCopyMaterial(), -1, false);

    cameras.SetWindowRect(savedRect);
    cameras.SetCurrentPixelViewport(savedPixels);
}

void ForgetLowerResBlitTexture()
{
    s_BlitTextureID = 0;
}
