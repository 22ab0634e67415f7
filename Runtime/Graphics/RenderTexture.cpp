/*
 * Turns a render texture's settings into device surfaces when they are first needed, makes them
 * the device's target and gives them back. Create validates the settings, may shrink the size,
 * lets CreateSurfaces decide which surface backs which texture id, and records the byte count that
 * DestroySurfaces later subtracts. SetActive creates on demand and passes the surfaces to
 * SetActiveSurfaces, which resolves the outgoing multisampled target before switching. Loaded
 * textures also sit in a global linked list, which ReleaseAll walks to drop their surfaces.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureObjectMap.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// Colour formats 0 to 20 are known by their size; the device supports at most 0 to 16.
constexpr int kColorFormatCount = 21;
constexpr int kBytesPerPixel[kColorFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 4, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4};
constexpr int kDepthBytesPerPixel[] = {0, 2, 4};
constexpr int kDepthFormatCount = 3;
// Sides are never halved below this when ChooseSupportedSize looks for a size the device accepts.
constexpr int kMinimumReducedSide = 4;

// Colour surface creation flags.
enum
{
    kSurfaceMipMaps = 1 << 1,
    kSurfaceSRGB = 1 << 2,
    kSurfaceRandomWrite = 1 << 4,
    kSurfaceNoColorTexture = 1 << 6,
    kSurfaceGenerateMips = 1 << 7,
};
// Depth surface creation flags.
enum
{
    kDepthSurfaceShadowMap = 1 << 3,
    kDepthSurfaceOption = 1 << 5,
};
// A script-made texture's surfaces carry this flag over whatever the device set, bar its lowest two.
constexpr uint32_t kScriptSurfaceFlag = 2;
constexpr uint32_t kScriptSurfaceKeepMask = ~3u;

bool s_Enabled = true;
// Engine-internal rendering (tree imposters) may use render textures where scripts may not.
int s_InternalUse = 0;
// Head of a list threaded through the textures' own m_Next and m_Previous. OnLoaded adds a texture
// at the front and the destructor takes it out.
RenderTexture* s_FirstTexture = nullptr;

bool IsPowerOfTwoSide(int value)
{
    // The mask clears the lowest set bit, so only a power of two becomes 0: 256 & 255 is 0, while
    // 100 & 99 is 96. Zero would pass the mask, hence the test for a positive value.
    return value > 0 && (value & (value - 1)) == 0;
}

RenderTextureFormat DefaultRTFormat()
{
    GfxDevice* device = CurrentGfxDevice();
    return device ? device->GetDefaultRTFormat() : 0;
}

RenderTextureFormat DefaultHDRRTFormat()
{
    GfxDevice* device = CurrentGfxDevice();
    return device ? device->GetDefaultHDRRTFormat() : 2;
}

// True when the device can sample this depth format directly. The depth surface then owns the
// texture id and the colour side costs no memory.
bool IsNativeDepth(int colorFormat)
{
    return (colorFormat == kRTFormatShadowMap && gGraphicsCaps.nativeShadowMap) ||
           (colorFormat == kRTFormatDepth && gGraphicsCaps.nativeDepthTexture);
}

bool IsSupportedFormat(int colorFormat, int depthFormat)
{
    // The range test on the colour format must stay ahead of the lookup, since the format indexes
    // a fixed-size capability array.
    return colorFormat >= 0 && colorFormat < kRenderTextureFormatCount &&
           gGraphicsCaps.renderTargetFormatSupported[colorFormat] && depthFormat >= 0 &&
           depthFormat < kDepthFormatCount;
}

// Saturates instead of wrapping: the sizes of a damaged file may be anything.
int64_t MultiplySaturated(int64_t a, int64_t b)
{
    int64_t product = 0;
    // The builtin returns true when the result does not fit, and the wrapped product is then
    // dropped in favour of INT64_MAX.
    return __builtin_mul_overflow(a, b, &product) ? INT64_MAX : product;
}

int64_t AddSaturated(int64_t a, int64_t b)
{
    int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? INT64_MAX : sum;
}

// The back buffer's viewport: the current camera's, else the whole screen.
void SetBackBufferViewport(GfxDevice& device)
{
    GfxRectInt viewport{0, 0, 0, 0};
    GraphicsHooks& hooks = GetGraphicsHooks();
    // The hook is optional and may decline. With no camera viewport and no screen manager the
    // device keeps the viewport it has.
    if (hooks.getCurrentCameraViewport && hooks.getCurrentCameraViewport(viewport))
    {
        device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        return;
    }
    if (ScreenManager* screen = GetScreenManagerPtr())
        device.SetViewport(0, 0, screen->GetWidth(), screen->GetHeight());
}
int ColorBytesPerPixel(int colorFormat)
{
    return colorFormat >= 0 && colorFormat < kColorFormatCount ? kBytesPerPixel[colorFormat] : 0;
}
}  // namespace

// The depth texture id is taken once per object, not per Create, so it stays the same across
// Release and a new Create. ReleaseMainThreadResources frees it.
RenderTexture::RenderTexture(MemoryLabel label) : Super(label), m_DepthTextureID(CreateTextureID())
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

RenderTexture::~RenderTexture()
{
    // Naming the class makes plain that no derived override runs from a destructor. If the
    // resources were released earlier, the handles are null and the id is 0, so that part is
    // skipped.
    RenderTexture::ReleaseMainThreadResources();
    Unlink();
}

bool RenderTexture::ReleaseMainThreadResources()
{
    Release();
    if (m_DepthTextureID != 0)
    {
        // The map entry goes before the id is freed, so the map never refers to an id the device
        // could hand out again. It is erased even when the device is already gone.
        TextureObjectMap::Erase(m_DepthTextureID);
        if (GfxDevice* device = CurrentGfxDevice())
            device->FreeTextureID(m_DepthTextureID);
        m_DepthTextureID = 0;
    }
    return Super::ReleaseMainThreadResources();
}

void RenderTexture::ResetDefaults()
{
    Super::ResetDefaults();
    m_TextureSettings = TextureSettings();
    // The fresh TextureSettings wipes the constructor's choice, so clamping has to be set again
    // here.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    // The three bools before this take less than a full word, so the stream is aligned before the
    // settings structure follows.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // Dimension, volume depth and random write are set by scripts; the surfaces are the device's.
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

void RenderTexture::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loaded values are repaired instead of rejected: a width of 0 or -5 becomes 1. These lines
    // write the fields directly, without the setters and their check for a created texture.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    const bool depth = IsDepthRTFormat(m_ColorFormat);
    if (depth)
        m_MipMap = false;
    // Must come before the wrap test and UpdateTexelSize, which both read the height. A cube map
    // loaded as 256 x 100 becomes 256 x 256 and so may keep its repeat mode.
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    // Repeating is kept only for power-of-two sizes. Depth formats clamp whatever their size.
    if ((m_TextureSettings.m_WrapMode == kTexWrapRepeat && !IsPowerOfTwo()) || depth)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (RTFormatNeedsPointFilter(m_ColorFormat) && !gGraphicsCaps.hasHalfFloatLinearFilter)
        m_TextureSettings.m_FilterMode = kTexFilterNearest;
    LinkFirst();
    UpdateTexelSize();
}

void RenderTexture::LinkFirst()
{
    // Loading may happen more than once, so an old position is given up first. Without this, a
    // texture already at the head would get itself as m_Next and ReleaseAll would loop forever.
    Unlink();
    m_Next = s_FirstTexture;
    if (m_Next)
        m_Next->m_Previous = this;
    s_FirstTexture = this;
    m_Linked = true;
}

void RenderTexture::Unlink()
{
    // The neighbours alone cannot tell a lone list member from a texture outside the list, as both
    // have two null pointers. Without the flag, unlinking an outsider would set the head to
    // m_Next, which is null, and lose the whole list.
    if (!m_Linked)
        return;
    if (m_Previous)
        m_Previous->m_Next = m_Next;
    else
        s_FirstTexture = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Linked = false;
}

// Recomputes the size of one texel in texture coordinates, 1/256 for a side of 256. The results
// are positive, so a sign given by SetTexelHeightSign is lost on every resize and Create. A zero
// side leaves the old values in place.
void RenderTexture::UpdateTexelSize()
{
    m_UVScaleX = 1.0f;
    m_UVScaleY = 1.0f;
    NotifyUVScaleChanged();
    if (m_Width != 0 && m_Height != 0)
    {
        m_TexelSizeX = 1.0f / float(m_Width);
        m_TexelSizeY = 1.0f / float(m_Height);
    }
}

bool RenderTexture::IsPowerOfTwo() const
{
    return IsPowerOfTwoSide(m_Width) && IsPowerOfTwoSide(m_Height);
}

// Guard shared by the setters: true means the change was refused and logged, and the caller must
// return without touching its field. Surfaces are made from the settings, so changing these
// afterwards would leave the two out of step.
bool RenderTexture::RefuseOnceCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseOnceCreated("Resizing of render texture that is loaded not supported!"))
        return;
    // The range is not checked here; CheckCreatable rejects a side below 1 when the surfaces are
    // to be made.
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseOnceCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int format)
{
    if (RefuseOnceCreated("Setting depth of render texture that is loaded not supported!"))
        return;
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(int format)
{
    if (RefuseOnceCreated("Changing format of render texture that is loaded not supported!"))
        return;
    // The default is replaced by the device's concrete format at this point, so m_ColorFormat does
    // not follow a later change of the device default.
    if (format == kRTFormatDefault)
        format = DefaultRTFormat();
    if (IsDepthRTFormat(format))
        m_TextureSettings.m_Aniso = 0;
    m_ColorFormat = format;
}

void RenderTexture::SetDimension(int dimension)
{
    // Equality is tested first, so setting the present value again on a created texture passes
    // silently instead of logging an error.
    if (dimension == m_Dimension ||
        RefuseOnceCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (depth == m_VolumeDepth ||
        RefuseOnceCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_VolumeDepth = depth;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples == m_AntiAliasing)
        return;
    // The range alone would let 3, 5, 6 and 7 through; the power-of-two test leaves 1, 2, 4 and 8.
    if (samples < 1 || samples > 8 || !IsPowerOfTwoSide(samples))
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (RefuseOnceCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // The request is cut down to what the device offers before it is compared. Asking for mipmaps
    // where there are none therefore counts as asking for false and logs nothing if they are
    // already off. The answer depends on the current dimension, so that should be set first.
    mipMap = mipMap && gGraphicsCaps.mipmappedRenderTextures;
    if ((m_Dimension == kTexDim3D && gGraphicsCaps.noVolumeRenderTextureMipmaps) ||
        (m_Dimension == kTexDimCube && gGraphicsCaps.noCubeRenderTextureMipmaps))
        mipMap = false;
    if (mipMap == m_MipMap || RefuseOnceCreated("Setting mipmap mode of render texture that is loaded not supported!"))
        return;
    m_MipMap = mipMap;
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (generate == m_GenerateMips ||
        RefuseOnceCreated("Can't change mipmap generation of already created RenderTexture"))
        return;
    // Reached only when the flag is currently true, so forcing generate back to true keeps the old
    // value after the message.
    if (!generate && m_MipMap && m_DepthFormat != kDepthFormatNone)
    {
        ErrorStringObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer",
                          GetInstanceID());
        generate = true;
    }
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGB(bool sRGB)
{
    if (RefuseOnceCreated("Changing srgb mode of render texture that is loaded not supported!"))
        return;
    // The flag sticks only in colour space 1 and for a format other than the device's default HDR
    // one. It reads m_ColorFormat as it stands now, so the format has to be set before this.
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != DefaultHDRRTFormat();
}

void RenderTexture::SetEnableRandomWrite(bool enable)
{
    if (enable == m_EnableRandomWrite ||
        RefuseOnceCreated("Can't change random write mode of already created render texture!"))
        return;
    m_EnableRandomWrite = enable;
}

int64_t RenderTexture::GetMemorySize64() const
{
    return EstimateMemorySize(m_Width, m_Height, m_ColorFormat, m_DepthFormat, m_Dimension, m_VolumeDepth, m_MipMap,
                              m_AntiAliasing);
}

// Example: 1024 x 1024 in a 4-byte colour format, 4-byte depth, 2D, mipmaps supported, one sample.
// Colour is 4194304 bytes, mipmaps raise it to 5592405, depth adds 4194304, and the total is
// 9786709.
int64_t RenderTexture::EstimateMemorySize(int width, int height, int colorFormat, int depthFormat, int dimension,
                                          int volumeDepth, bool mipMap, int antiAliasing)
{
    const int64_t pixels = MultiplySaturated(width, height);
    // The native depth formats keep no colour.
    int64_t color = MultiplySaturated(pixels, IsNativeDepth(colorFormat) ? 0 : ColorBytesPerPixel(colorFormat));
    if (dimension == kTexDimCube)
        color = MultiplySaturated(color, 6);
    else if (dimension == kTexDim3D)
        color = MultiplySaturated(color, volumeDepth);
    // Each mip level has a quarter of the pixels of the one above, and 1/4 + 1/16 + ... approaches
    // 1/3. Depth is added later and gets no such share.
    if (mipMap && gGraphicsCaps.mipmappedRenderTextures)
        color = AddSaturated(color, color / 3);
    const int depthBytes =
        depthFormat >= 0 && depthFormat < kDepthFormatCount ? kDepthBytesPerPixel[depthFormat] : 0;
    const int64_t total = AddSaturated(color, MultiplySaturated(pixels, depthBytes));
    return MultiplySaturated(total, antiAliasing);
}

int RenderTexture::GetRuntimeMemorySize() const
{
    const int64_t bytes = AddSaturated(Super::GetRuntimeMemorySize(), GetMemorySize64());
    // The inherited interface returns int, so the sum is capped. 16384 x 16384 with 4 bytes of
    // colour and 4 of depth is 2147483648 bytes, one more than an int holds.
    return int(std::min<int64_t>(bytes, INT_MAX));
}

// Halves both sides until the device accepts the configuration, and writes the result to m_Width
// and m_Height, so the texture keeps the reduced size after Create. If 16384 x 16 and each next
// size is refused, it tries 8192 x 8, 4096 x 4 and then 2048 x 4; the aspect ratio is lost once a
// side reaches 4. Sizes that are not powers of two fail at the first refusal.
bool RenderTexture::ChooseSupportedSize()
{
    const GfxDevice& device = *CurrentGfxDevice();
    while (!device.IsRenderTargetConfigValid(uint32_t(m_Width), uint32_t(m_Height), m_ColorFormat,
                                             DepthBufferFormat(m_DepthFormat)))
    {
        if (!IsPowerOfTwo())
        {
            ErrorString("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        if (gGraphicsCaps.maxRenderTextureSize < kMinimumReducedSide)
        {
            ErrorString("RenderTexture.Create failed: maxRenderTextureSize is too small");
            return false;
        }
        const int width = std::max(m_Width / 2, kMinimumReducedSide);
        const int height = std::max(m_Height / 2, kMinimumReducedSide);
        // A device that refuses even the smallest size would otherwise be asked forever.
        if (width == m_Width && height == m_Height)
        {
            ErrorString("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        m_Width = width;
        m_Height = height;
    }
    return true;
}

// Order matters: sides below 1 are refused first because ChooseSupportedSize converts them to
// unsigned, where -1 would become 4294967295. The checks after it see the size that was finally
// chosen.
bool RenderTexture::CheckCreatable()
{
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorString("RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    if (m_Dimension == kTexDimCube && (!IsPowerOfTwo() || m_Width != m_Height))
    {
        ErrorString("RenderTexture.Create failed: cube maps must be power of two and width must match height");
        return false;
    }
    if (!ChooseSupportedSize())
        return false;
    if (!IsSupportedFormat(m_ColorFormat, m_DepthFormat))
    {
        ErrorString("RenderTexture.Create failed: format unsupported.");
        return false;
    }
    if (gGraphicsCaps.npotRenderTargetSupport == kNPOTNone && !IsPowerOfTwo())
    {
        ErrorString("RenderTexture.Create failed: non-power-of-two sizes not supported.");
        return false;
    }
    if (m_Dimension == kTexDimCube && (!gGraphicsCaps.hasCubeTargets || IsDepthRTFormat(m_ColorFormat)))
    {
        ErrorString("RenderTexture.Create failed: cubemap not supported.");
        return false;
    }
    if (m_Dimension == kTexDim3D && !(gGraphicsCaps.hasVolumeTextures && gGraphicsCaps.volumeRenderTextures))
    {
        ErrorString("RenderTexture.Create failed: volume texture not supported.");
        return false;
    }
    return true;
}

bool RenderTexture::Create()
{
    if (!IsEnabled() || !CurrentGfxDevice())
        return false;
    // Surfaces from an earlier Create go first, so calling it again rebuilds the texture without
    // leaking them or counting their bytes twice.
    DestroySurfaces();
    if (!CheckCreatable())
        return false;
    // Only 2D textures are multisampled; other dimensions fall back to one sample without an
    // error.
    const int samples =
        gGraphicsCaps.msaaRenderTextures && m_Dimension == kTexDim2D ? std::clamp(m_AntiAliasing, 1, 8) : 1;
    // The capabilities are tested again because m_MipMap may have come from loaded data, which
    // does not pass through SetMipMap.
    const bool mipMap = m_MipMap && gGraphicsCaps.mipmappedRenderTextures &&
                        !(m_Dimension == kTexDim3D && gGraphicsCaps.noVolumeRenderTextureMipmaps) &&
                        !(m_Dimension == kTexDimCube && gGraphicsCaps.noCubeRenderTextureMipmaps) && IsPowerOfTwo() &&
                        samples == 1;
    CreateSurfaces(samples, mipMap);
    if (!IsCreated())
    {
        // A resolve surface may exist even though IsCreated, which looks only at the colour and
        // depth handles, says no. This call destroys it as well.
        DestroySurfaces();
        ErrorString("RenderTexture.Create failed");
        return false;
    }
    GfxDevice& device = *CurrentGfxDevice();
    // The number is stored so that DestroySurfaces subtracts exactly what was added here, instead
    // of working it out again.
    m_RegisteredSize = GetMemorySize64();
    device.GetFrameStats().ChangeRenderTextureBytes(m_RegisteredSize);
    if (m_CreatedFromScript)
    {
        if (m_ColorHandle)
            device.SetSurfaceFlags(m_ColorHandle, kScriptSurfaceFlag, kScriptSurfaceKeepMask);
        if (m_DepthHandle)
            device.SetSurfaceFlags(m_DepthHandle, kScriptSurfaceFlag, kScriptSurfaceKeepMask);
    }
    SetStoredColorSpaceNoDirty(m_SRGB ? 1 : 0);
    // Has to follow CreateSurfaces, which decides m_DepthIsTexture and so whether the depth
    // texture needs sampler settings too.
    ApplySamplerSettings();
    UpdateTexelSize();
    return true;
}

// Decides which surface is backed by m_TexID, the texture that shaders sample. With native depth
// it is the depth surface; with multisampling the device cannot render straight into a texture, it
// is a separate resolve surface; otherwise it is the colour surface itself. An id of 0 asks for a
// surface without a texture.
void RenderTexture::CreateSurfaces(int samples, bool mipMap)
{
    GfxDevice& device = *CurrentGfxDevice();
    TextureID colorTexture = m_TexID;
    TextureID depthTexture = 0;
    bool resolve = false;
    m_DepthIsTexture = false;
    if (IsNativeDepth(m_ColorFormat))
    {
        colorTexture = 0;
        depthTexture = m_TexID;
    }
    else
    {
        if (samples >= 2 && !gGraphicsCaps.msaaRenderToTexture)
        {
            colorTexture = 0;
            resolve = true;
        }
        // Depth gets a texture of its own only in the plain case: 2D, one sample, a depth format
        // set, and a device that can attach it. In other non-native cases depthTexture stays 0.
        if (m_Dimension == kTexDim2D && m_DepthFormat != kDepthFormatNone && samples == 1 &&
            gGraphicsCaps.depthTextureAttachment && !gGraphicsCaps.noDepthTextureAttachment)
        {
            depthTexture = m_DepthTextureID;
            m_DepthIsTexture = true;
        }
    }
    uint32_t colorFlags = 0;
    if (mipMap)
        colorFlags |= kSurfaceMipMaps;
    if (m_SRGB)
        colorFlags |= kSurfaceSRGB;
    if (m_EnableRandomWrite)
        colorFlags |= kSurfaceRandomWrite;
    if (m_GenerateMips)
        colorFlags |= kSurfaceGenerateMips;
    // With one sample the colour id is 0 only for native depth, since the resolve path above needs
    // at least two samples.
    if (colorTexture == 0 && samples == 1)
        colorFlags |= kSurfaceNoColorTexture;
    const TextureDimension dimension = TextureDimension(m_Dimension);
    m_ColorHandle =
        device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, dimension, colorFlags, m_ColorFormat, samples);
    // The resolve target has one sample whatever the colour surface has, and takes the same size,
    // format and flags.
    if (resolve)
        m_ResolvedColorHandle =
            device.CreateRenderColorSurface(m_TexID, m_Width, m_Height, dimension, colorFlags, m_ColorFormat, 1);
    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= kDepthSurfaceShadowMap;
    if (m_DepthOption)
        depthFlags |= kDepthSurfaceOption;
    m_DepthHandle = device.CreateRenderDepthSurface(depthTexture, m_Width, m_Height, depthFlags,
                                                    DepthBufferFormat(m_DepthFormat), samples);
}

bool RenderTexture::HoldsSurface(RenderSurfaceHandle surface, bool depth) const
{
    // Without this test a null handle would match any surface the texture does not have, such as
    // an absent resolve surface.
    if (!surface)
        return false;
    return depth ? surface == m_DepthHandle : surface == m_ColorHandle || surface == m_ResolvedColorHandle;
}

void RenderTexture::Release()
{
    GfxDevice* device = CurrentGfxDevice();
    // The device's record of the active texture is cleared before the surfaces go, so it does not
    // keep pointing at a texture that has been released or is being destroyed.
    if (device && device->GetActiveRenderTexture() == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        device->SetActiveRenderTexture(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::DestroySurfaces()
{
    GfxDevice* device = CurrentGfxDevice();
    // The resolve handle is tested separately because IsCreated ignores it.
    if (!IsCreated() && !m_ResolvedColorHandle)
        return;
    if (!device)
    {
        // The device went first and took its surfaces with it.
        m_ColorHandle = m_ResolvedColorHandle = m_DepthHandle = nullptr;
        m_RegisteredSize = 0;
        return;
    }
    // After a failed Create nothing has been registered yet, so this subtracts 0.
    device->GetFrameStats().ChangeRenderTextureBytes(-m_RegisteredSize);
    m_RegisteredSize = 0;
    device->DestroyRenderSurface(m_ColorHandle);
    device->DestroyRenderSurface(m_ResolvedColorHandle);
    device->DestroyRenderSurface(m_DepthHandle);
    m_ColorHandle = m_ResolvedColorHandle = m_DepthHandle = nullptr;
}

void RenderTexture::DiscardContents()
{
    DiscardContents(true, true);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (IsCreated())
        DiscardContents(this, color, depth);
}

void RenderTexture::DiscardContents(RenderTexture* texture, bool color, bool depth)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    // The back buffer has no resolve surface here, so a null texture yields only its colour and
    // depth surfaces.
    RenderSurfaceHandle colorSurface = texture ? texture->m_ColorHandle : device->GetBackBufferColorSurface();
    RenderSurfaceHandle resolved = texture ? texture->m_ResolvedColorHandle : nullptr;
    RenderSurfaceHandle depthSurface = texture ? texture->m_DepthHandle : device->GetBackBufferDepthSurface();
    if (color && colorSurface)
        device->DiscardContents(colorSurface);
    if (color && resolved)
        device->DiscardContents(resolved);
    if (depth && depthSurface)
        device->DiscardContents(depthSurface);
}

void RenderTexture::MarkRestoreExpected()
{
    if (GfxDevice* device = CurrentGfxDevice())
        for (RenderSurfaceHandle surface : {m_ColorHandle, m_DepthHandle, m_ResolvedColorHandle})
            device->MarkRestoreExpected(surface);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    // Until this copy is made, the texture that shaders sample does not show what was drawn into
    // the multisampled surface. Textures without a resolve surface need no copy and return at
    // once.
    if (m_ResolvedColorHandle)
        CurrentGfxDevice()->ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    // If creation fails, both colour handles stay null and the test on target below ends the call.
    if (!IsCreated())
        Create();
    // Without multisampling support a multisampled texture has no resolve surface and its colour
    // surface is the texture.
    RenderSurfaceHandle target = m_ResolvedColorHandle ? m_ResolvedColorHandle : m_ColorHandle;
    if (!target)
        return;
    // Cuts off the part left of or below the origin first, so the size limits below apply to what
    // remains: x = -10 with width 100 becomes x = 0 with width 90.
    ClipToPositiveOrigin(x, y, width, height);
    // The copy lands at the texture's origin: x and y place it in the source, so only the size
    // is limited by the texture's.
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    // The sums are taken in 64 bits because x + width could overflow an int before it was
    // compared.
    if (width <= 0 || height <= 0 || int64_t(x) + width > INT_MAX || int64_t(y) + height > INT_MAX)
        return;
    device->GrabIntoRenderTexture(target, m_DepthHandle, x, y, width, height);
    device->GetFrameStats().GetCounters().renderTargetChanges += 1;
}

void RenderTexture::SetGlobalShaderProperty(const char* name)
{
    CallService(GetGraphicsHooks().setGlobalShaderTexture, name, static_cast<Texture*>(this));
}

void RenderTexture::SetTexelHeightSign(bool positive)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device && device->HasNoVerticalFlip())
        return;
    // Working from the absolute value makes repeated calls with the same argument harmless: the
    // sign is set, not toggled.
    m_TexelSizeY = positive ? std::fabs(m_TexelSizeY) : -std::fabs(m_TexelSizeY);
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return false;
    RenderSurfaceHandle color = device->GetBackBufferColorSurface();
    RenderSurfaceHandle depth = device->GetBackBufferDepthSurface();
    int level = 0;
    // A null texture, disabled render textures and a failed Create all lead to the back buffer.
    // The pointer is then cleared, so the device does not record a texture whose surfaces are not
    // bound.
    if (texture && IsEnabled() && (texture->IsCreated() || texture->Create()))
    {
        color = texture->m_ColorHandle;
        depth = texture->m_DepthHandle;
        level = texture->HasMipMap() ? mipLevel : 0;
    }
    else
        texture = nullptr;
    return SetActiveSurfaces(1, &color, depth, texture, level, face, flags);
}

bool RenderTexture::SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device || count < 1)
        return false;
    const RenderSurfaceHandle backBuffer = device->GetBackBufferColorSurface();
    if (!IsEnabled())
    {
        // The caller's own array is overwritten here, with the back buffer in the first slot and
        // null in the rest.
        std::fill(colors, colors + count, nullptr);
        colors[0] = backBuffer;
        depth = device->GetBackBufferDepthSurface();
        texture = nullptr;
    }
    const bool isBackBuffer = !colors[0] || colors[0] == backBuffer;
    // Only a render texture knows its surfaces' size; surfaces given alone count as 1 x 1.
    const int width = !isBackBuffer && texture ? texture->m_Width : 1;
    const int height = !isBackBuffer && texture ? texture->m_Height : 1;
    // Surfaces passed without a texture count as 1 x 1 and so end up at level 0, whatever level
    // was asked for.
    mipLevel = std::clamp(mipLevel, 0, MipLevelCount(width, height, 1) - 1);

    const RenderSurfaceHandle currentColor = device->GetActiveRenderColorSurface(0);
    const RenderSurfaceHandle currentDepth = device->GetActiveRenderDepthSurface();
    RenderTexture* previous = device->GetActiveRenderTexture();
    // The resolve must precede the switch, while the outgoing texture is still the device's
    // recorded target. kAlwaysResolve forces it even when the first colour surface stays the same.
    if ((colors[0] != currentColor || (flags & kAlwaysResolve)) && previous && previous->m_AntiAliasing >= 2)
        previous->ResolveAntiAliasedSurface();

    // Repacks the flags for the device: bit 1 moves to bit 3, and bits 2 and 3 move to bits 0 and
    // 1. So 2 becomes 8, 4 becomes 1 and 8 becomes 2, while kKeepViewport is used only in this
    // method.
    const uint32_t deviceFlags = ((flags >> 1) & 1u) << 3 | ((flags >> 2) & 3u);
    device->SetRenderTargetsWithFlags(count, colors, depth, mipLevel, face, deviceFlags);
    // An unchanged pair of surfaces keeps the active record, viewport and projection flip. The
    // back buffer is excepted, so its viewport is worked out again on each call, as the camera or
    // screen size may have changed.
    if (colors[0] == currentColor && depth == currentDepth && !isBackBuffer)
        return false;

    device->SetActiveRenderTexture(texture);
    if (!(flags & kKeepViewport))
    {
        if (isBackBuffer)
            SetBackBufferViewport(*device);
        else
            device->SetViewport(0, 0, width >> mipLevel, height >> mipLevel);
    }
    device->SetFlipProjection(!isBackBuffer && !device->HasNoVerticalFlip());
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    GfxDevice* device = CurrentGfxDevice();
    return device ? device->GetActiveRenderTexture() : nullptr;
}

void RenderTexture::SetSRGBWriteForActive(RenderTexture* texture)
{
    // Null stands for the back buffer, which counts as wanting sRGB writes. In any colour space
    // other than 1 they are turned off for every target.
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetSRGBWrite(GetActiveColorSpace() == 1 && (!texture || texture->m_SRGB));
}

bool RenderTexture::SupportsStencil(const RenderTexture* texture)
{
    if (!gGraphicsCaps.hasStencilBuffer)
        return false;
    GfxDevice* device = CurrentGfxDevice();
    // Without a texture the depth format the device is using now decides, and without a device
    // either it is 0.
    const int depthFormat = texture ? texture->m_DepthFormat : device ? int(device->GetCurrentDepthFormat()) : 0;
    // Only formats above the 16-bit one count as having stencil bits.
    return depthFormat > kDepthFormat16;
}

bool RenderTexture::IsEnabled()
{
    // Internal use can override the disabled setting but not missing device support.
    return gGraphicsCaps.hasTextureTargets && (s_Enabled || s_InternalUse > 0);
}

void RenderTexture::AllowInternalUse(bool allow)
{
    s_InternalUse += allow ? 1 : -1;
}

void RenderTexture::SetEnabled(bool enabled)
{
    // Turning the setting off drops the surfaces at once. Turning it on makes none; the next
    // Create or SetActive does that.
    if (!enabled)
        ReleaseAll();
    s_Enabled = enabled;
}

void RenderTexture::ReleaseAll()
{
    // Switching to the back buffer first keeps Release from logging an error for the texture that
    // was active. Release does not unlink, so m_Next is still valid as the loop moves on.
    SetActive(nullptr, 0, -1, 0);
    for (RenderTexture* texture = s_FirstTexture; texture; texture = texture->m_Next)
        texture->Release();
}

void RenderTexture::ApplySamplerSettings()
{
    // Anisotropic filtering is cleared in the settings themselves, so it stays off after the
    // surfaces are released. This applies to depth formats and to a colour texture whose depth is
    // a texture too, as both ids share these settings.
    if (IsDepthRTFormat(m_ColorFormat) || m_DepthIsTexture)
        m_TextureSettings.m_Aniso = 0;
    m_TextureSettings.Apply(m_TexID, m_Dimension, HasMipMap());
    if (m_DepthIsTexture)
        m_TextureSettings.Apply(m_DepthTextureID, m_Dimension, HasMipMap());
    NotifyMipBiasChanged();
}
