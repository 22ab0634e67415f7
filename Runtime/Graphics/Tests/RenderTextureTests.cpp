// Render textures over the recording device: the setters and their refusals once created, the
// clamps after loading, creation and its failures, the surfaces and flags chosen, the memory
// statistic, grabs, the active target and the stored form.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/RenderTextureFixture.h"

namespace
{
// Returns the horizontal half of the pair GetTexelSize fills, one over the width, which shows
// whether the texel size followed a change of the texture's size.
float TexelWidth(const Texture& texture)
{
    float x = 0, y = 0;
    texture.GetTexelSize(x, y);
    return x;
}

// The vertical half carries a sign, so a flipped texture gives a negative value here.
float TexelHeight(const Texture& texture)
{
    float x = 0, y = 0;
    texture.GetTexelSize(x, y);
    return y;
}

TEST_F(RenderTextureTest, SettersRefuseOnceCreatedAndKeepTheField)
{
    // One row per setter: the call to try, a check that the field kept its value, and the one
    // message expected.
    struct Case
    {
        const char* name;
        std::function<void(RenderTexture&)> set;
        std::function<bool(const RenderTexture&)> unchanged;
        const char* message;
    };
    // The first row passes the width the texture already has and still expects a refusal, as does
    // the sRGB row. The other rows ask for a different value.
    const Case cases[] = {
        {"same width", [](RenderTexture& t) { t.SetWidth(256); },
         [](const RenderTexture& t) { return t.GetWidth() == 256; },
         "Resizing of render texture that is loaded not supported!"},
        {"height", [](RenderTexture& t) { t.SetHeight(64); },
         [](const RenderTexture& t) { return t.GetHeight() == 256; },
         "Resizing of render texture that is loaded not supported!"},
        {"depth", [](RenderTexture& t) { t.SetDepthFormat(0); },
         [](const RenderTexture& t) { return t.GetDepthFormat() == 2; },
         "Setting depth of render texture that is loaded not supported!"},
        {"format", [](RenderTexture& t) { t.SetColorFormat(1); },
         [](const RenderTexture& t) { return t.GetColorFormat() == 0; },
         "Changing format of render texture that is loaded not supported!"},
        {"dimension", [](RenderTexture& t) { t.SetDimension(kTexDimCube); },
         [](const RenderTexture& t) { return t.GetTextureDimension() == kTexDim2D; },
         "Setting dimension of already created render texture is not supported!"},
        {"volume depth", [](RenderTexture& t) { t.SetVolumeDepth(4); },
         [](const RenderTexture& t) { return t.GetVolumeDepth() == 1; },
         "Setting volume depth of already created render texture is not supported!"},
        {"anti-aliasing", [](RenderTexture& t) { t.SetAntiAliasing(4); },
         [](const RenderTexture& t) { return t.GetAntiAliasing() == 1; },
         "Setting anti-aliasing of already created render texture is not supported!"},
        {"mip map", [](RenderTexture& t) { t.SetMipMap(true); }, [](const RenderTexture& t) { return !t.GetMipMap(); },
         "Setting mipmap mode of render texture that is loaded not supported!"},
        {"mip generation", [](RenderTexture& t) { t.SetGenerateMips(false); },
         [](const RenderTexture& t) { return t.GetGenerateMips(); },
         "Can't change mipmap generation of already created RenderTexture"},
        {"sRGB", [](RenderTexture& t) { t.SetSRGB(false); }, [](const RenderTexture& t) { return !t.GetSRGB(); },
         "Changing srgb mode of render texture that is loaded not supported!"},
        {"random write", [](RenderTexture& t) { t.SetEnableRandomWrite(true); },
         [](const RenderTexture& t) { return !t.GetEnableRandomWrite(); },
         "Can't change random write mode of already created render texture!"},
    };
    // Lets the mip setter get as far as its check for a created texture; without device support it
    // would leave the setting off anyway.
    gGraphicsCaps.mipmappedRenderTextures = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own texture, so an earlier setter cannot influence a later one.
        RenderTexture* texture = MakeRenderTexture(256, 256);
        ASSERT_TRUE(texture->Create());
        // Capturing starts after Create, so the message compared below can only come from the
        // setter.
        LogCapture log;
        c.set(*texture);
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages());
        EXPECT_TRUE(c.unchanged(*texture));
    }
}

TEST_F(RenderTextureTest, ComparingSettersIgnoreTheCurrentValueOnACreatedTexture)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    LogCapture log;
    // Each call passes the value the texture already holds. The width and sRGB setters are absent
    // because the test above has them refuse even that.
    texture->SetDimension(kTexDim2D);
    texture->SetVolumeDepth(1);
    texture->SetAntiAliasing(1);
    texture->SetMipMap(false);
    texture->SetGenerateMips(true);
    texture->SetEnableRandomWrite(false);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(RenderTextureTest, AntiAliasingTakesOnlyPowersOfTwoUpToEight)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    // 3 is no power of two, 0 and -2 are not positive, and 16 is a power of two beyond the limit.
    // The field stays at 1 after each.
    for (int invalid : {3, 0, -2, 16})
    {
        SCOPED_TRACE(invalid);
        LogCapture log;
        texture->SetAntiAliasing(invalid);
        EXPECT_EQ(std::vector<std::string>{"Invalid antiAliasing value (must be 1, 2, 4 or 8)"}, log.Messages());
        EXPECT_EQ(1, texture->GetAntiAliasing());
    }
    texture->SetAntiAliasing(4);
    EXPECT_EQ(4, texture->GetAntiAliasing());
}

TEST_F(RenderTextureTest, MipSettingsFollowTheDevice)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    texture->SetMipMap(true);
    EXPECT_FALSE(texture->GetMipMap());
    gGraphicsCaps.mipmappedRenderTextures = true;
    gGraphicsCaps.noCubeRenderTextureMipmaps = true;
    // The mip setter judges the current dimension, so the dimension has to be set first. The cube
    // restriction then blocks this call but not the 2D one that follows.
    texture->SetDimension(kTexDimCube);
    texture->SetMipMap(true);
    EXPECT_FALSE(texture->GetMipMap());
    texture->SetDimension(kTexDim2D);
    texture->SetMipMap(true);
    EXPECT_TRUE(texture->GetMipMap());

    // Manual mip generation cannot go with a depth buffer.
    LogCapture log;
    // The fixture's texture has depth format 2, which is what makes this call fail.
    texture->SetGenerateMips(false);
    EXPECT_EQ(std::vector<std::string>{"Mipmapped RenderTextures with manual mip generation can't have depth buffer"},
              log.Messages());
    EXPECT_TRUE(texture->GetGenerateMips());
    // Removing the depth buffer first is what lets the same call succeed; in the opposite order it
    // is refused.
    texture->SetDepthFormat(0);
    texture->SetGenerateMips(false);
    EXPECT_FALSE(texture->GetGenerateMips());
}

TEST_F(RenderTextureTest, SRGBNeedsLinearSpaceAndAFormatOtherThanTheHDRDefault)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    // No player settings are installed yet, so the colour space is not linear and the request is
    // dropped.
    texture->SetSRGB(true);
    EXPECT_FALSE(texture->GetSRGB());

    PlayerSettings* settings = Create<PlayerSettings>();
    settings->m_ActiveColorSpace = 1;
    SetGameManager(kPlayerSettingsSlot, settings);
    gGraphicsCaps.hasSRGB = true;
    // Confirms that the installed settings are really consulted; otherwise the sRGB checks below
    // would fail for an unrelated reason.
    ASSERT_EQ(1, GetActiveColorSpace());
    texture->SetSRGB(true);
    EXPECT_TRUE(texture->GetSRGB());
    texture->SetColorFormat(m_Device->GetDefaultHDRRTFormat());
    // The flag is asked for again after the format changed, and the setter decides by the format
    // the texture has at that moment.
    texture->SetSRGB(true);
    EXPECT_FALSE(texture->GetSRGB());
    // The manager table is global, so the slot is emptied to stop later code from seeing this
    // test's settings.
    SetGameManager(kPlayerSettingsSlot, nullptr);
}

TEST_F(RenderTextureTest, TheDefaultFormatIsTheDevicesAndDepthFormatsDropAnisotropy)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    texture->SetAnisoLevel(4);
    texture->SetColorFormat(kRTFormatDefault);
    // The placeholder is replaced as it is set, so the getter reports a concrete format and not
    // kRTFormatDefault.
    EXPECT_EQ(m_Device->GetDefaultRTFormat(), texture->GetColorFormat());
    // An ordinary colour format leaves the anisotropy alone; the shadow-map format below resets it
    // to 0.
    EXPECT_EQ(4, texture->GetAnisoLevel());
    texture->SetColorFormat(kRTFormatShadowMap);
    EXPECT_EQ(0, texture->GetAnisoLevel());
}

TEST_F(RenderTextureTest, LoadingClampsTheStoredValues)
{
    RenderTexture* texture = Create<RenderTexture>();
    // The size setters accept values that are not positive; it is OnLoaded that raises them to 1.
    texture->SetWidth(0);
    texture->SetHeight(-5);
    texture->OnLoaded(0);
    EXPECT_EQ(1, texture->GetWidth());
    EXPECT_EQ(1, texture->GetHeight());
    // The texel size is derived from the clamped width, 1 / 1, and not from the stored 0.
    EXPECT_FLOAT_EQ(1.0f, TexelWidth(*texture));

    // A stored 16 samples loads as 8.
    RenderTexture* stored = MakeRenderTexture(30, 20);
    gGraphicsCaps.mipmappedRenderTextures = true;
    stored->SetMipMap(true);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*stored, bytes, 0);
    // Counts back from the end of the stored form: 16 bytes of texture settings, 4 for the three
    // bools with their padding, 4 each for colour and depth format, and 4 for the sample count
    // itself. That is 32 bytes, and a new stored field after the sample count would shift it.
    const size_t antiAliasingAt = bytes.size() - 16 - 4 - 4 - 4 - 4;
    int32_t samples = 0;
    std::memcpy(&samples, &bytes[antiAliasingAt], 4);
    // Reading the known value 1 proves the offset before anything is overwritten.
    ASSERT_EQ(1, samples);
    // The setter refuses 16, so only changed bytes can bring this value into a texture.
    samples = 16;
    std::memcpy(&bytes[antiAliasingAt], &samples, 4);
    RenderTexture* copy = Create<RenderTexture>();
    ReadObjectFromMemory(*copy, bytes, 0);
    copy->OnLoaded(0);
    EXPECT_EQ(8, copy->GetAntiAliasing());
    // Repeat becomes clamp on a non-power-of-two size.
    EXPECT_EQ(kTexWrapClamp, copy->GetWrapMode());
}

TEST_F(RenderTextureTest, DepthFormatsLoadClampedWithoutMipsAndPointFiltered)
{
    gGraphicsCaps.mipmappedRenderTextures = true;
    // Two depth formats and two half-float formats. All four lose linear filtering while the
    // device lacks it for half floats, but only the depth formats also lose repeat and mips.
    for (int format : {int(kRTFormatDepth), int(kRTFormatShadowMap), int(kRTFormatARGBHalf), int(kRTFormatRHalf)})
    {
        SCOPED_TRACE(format);
        RenderTexture* texture = Create<RenderTexture>();
        texture->SetWidth(64);
        texture->SetHeight(64);
        texture->SetMipMap(true);
        texture->SetColorFormat(format);
        // 64 x 64 is a power of two, so where repeat turns into clamp the format is the cause and
        // not the size.
        texture->GetSettings().m_WrapMode = kTexWrapRepeat;
        texture->OnLoaded(0);
        EXPECT_EQ(kTexFilterNearest, texture->GetFilterMode());
        const bool depth = format == kRTFormatDepth || format == kRTFormatShadowMap;
        EXPECT_EQ(depth ? kTexWrapClamp : kTexWrapRepeat, texture->GetWrapMode());
        EXPECT_EQ(!depth, texture->GetMipMap());
    }
    // With the capability a depth format keeps bilinear filtering, so the point filter above came
    // from the device and not from the format alone.
    gGraphicsCaps.hasHalfFloatLinearFilter = true;
    RenderTexture* filtered = MakeRenderTexture(64, 64, kRTFormatDepth);
    EXPECT_EQ(kTexFilterBilinear, filtered->GetFilterMode());
}

TEST_F(RenderTextureTest, ACubeLoadsSquare)
{
    RenderTexture* texture = Create<RenderTexture>();
    texture->SetWidth(128);
    texture->SetHeight(32);
    // The dimension must be known before OnLoaded, which then replaces the height of 32 with the
    // width of 128.
    texture->SetDimension(kTexDimCube);
    texture->OnLoaded(0);
    EXPECT_EQ(128, texture->GetHeight());
}

TEST_F(RenderTextureTest, AnOversizedPowerOfTwoTextureIsHalvedUntilTheDeviceTakesIt)
{
    // Both sides are halved together, which keeps the proportions: 4096 x 2048 becomes 2048 x 1024
    // in one step.
    RenderTexture* texture = MakeRenderTexture(4096, 2048);
    LogCapture log;
    ASSERT_TRUE(texture->Create());
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_EQ(2048, texture->GetWidth());
    EXPECT_EQ(1024, texture->GetHeight());
    // The surface must have the reduced size as well, or it would disagree with what the texture
    // reports.
    const RecordingGfxDevice::Surface& color = SurfaceOf(texture->GetColorSurfaceHandle());
    EXPECT_EQ(2048, color.width);
    EXPECT_EQ(1024, color.height);
    // The texel size has to be computed again after the halving; 1 / 4096 would be stale.
    EXPECT_FLOAT_EQ(1.0f / 2048, TexelWidth(*texture));
}

TEST_F(RenderTextureTest, CreationFailuresLeaveTheTextureDescribed)
{
    struct Case
    {
        const char* name;
        // Turns a valid 64 x 64 texture, or the device, into one that fails for a single reason.
        std::function<void(RenderTexture&)> prepare;
        const char* message;
    };
    // The size of 3000 x 100 in the first row exceeds the maximum and, not being a power of two,
    // is refused where the test above saw halving. The format rows include values outside the
    // table, which must be rejected before they are used as an index.
    const Case cases[] = {
        {"too large, not a power of two", [](RenderTexture& t) { t.SetWidth(3000), t.SetHeight(100); },
         "RenderTexture.Create failed: requested size is too large."},
        {"no size", [](RenderTexture& t) { t.SetWidth(0); },
         "RenderTexture.Create failed: width & height must be larger than 0"},
        {"cube not square", [](RenderTexture& t) { t.SetDimension(kTexDimCube), t.SetHeight(32); },
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {"maximum below 4",
         [](RenderTexture& t) {
             // The width is a power of two and could be halved, but a maximum this small is
             // refused with its own message.
             gGraphicsCaps.maxRenderTextureSize = 2;
             t.SetWidth(8);
         },
         "RenderTexture.Create failed: maxRenderTextureSize is too small"},
        {"unsupported format", [](RenderTexture& t) { t.SetColorFormat(kRTFormatARGBHalf); },
         "RenderTexture.Create failed: format unsupported."},
        {"format past the device's table", [](RenderTexture& t) { t.SetColorFormat(20); },
         "RenderTexture.Create failed: format unsupported."},
        {"negative format", [](RenderTexture& t) { t.SetColorFormat(-3); },
         "RenderTexture.Create failed: format unsupported."},
        {"unknown depth format", [](RenderTexture& t) { t.SetDepthFormat(7); },
         "RenderTexture.Create failed: format unsupported."},
        {"non-power-of-two sizes",
         [](RenderTexture& t) {
             gGraphicsCaps.npotRenderTargetSupport = kNPOTNone;
             t.SetWidth(100);
         },
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {"depth cube", [](RenderTexture& t) { t.SetDimension(kTexDimCube), t.SetColorFormat(kRTFormatDepth); },
         "RenderTexture.Create failed: cubemap not supported."},
        {"no cube targets",
         [](RenderTexture& t) {
             gGraphicsCaps.hasCubeTargets = false;
             t.SetDimension(kTexDimCube);
         },
         "RenderTexture.Create failed: cubemap not supported."},
        {"volume", [](RenderTexture& t) { t.SetDimension(kTexDim3D); },
         "RenderTexture.Create failed: volume texture not supported."},
        {"device makes no surface", [this](RenderTexture&) { m_Device->RefuseSurfaces(true); },
         "RenderTexture.Create failed"},
    };
    // Some rows change the global capabilities, so a copy is kept and put back before each case;
    // otherwise one row's restriction would fail the next row early.
    const GfxCapabilities caps = gGraphicsCaps;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gGraphicsCaps = caps;
        m_Device->RefuseSurfaces(false);
        RenderTexture* texture = MakeRenderTexture(64, 64);
        c.prepare(*texture);
        // Capturing begins after prepare, so a message from a setter is not mistaken for one from
        // Create.
        LogCapture log;
        EXPECT_FALSE(texture->Create());
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages());
        EXPECT_FALSE(texture->IsCreated());
        // A failed creation must register no bytes, or the statistic would keep memory that no
        // release gives back.
        EXPECT_EQ(0, texture->GetRegisteredSize());
        // Described again: the settings may change.
        texture->SetAntiAliasing(2);
        EXPECT_EQ(2, texture->GetAntiAliasing());
        // A setter that still saw a created texture would refuse and log a second message.
        EXPECT_EQ(1u, log.Messages().size());
    }
    EXPECT_EQ(0, m_Device->GetFrameStats().GetRenderTextureBytes());
}

TEST_F(RenderTextureTest, InternalUseEnablesRenderTexturesTheSettingsRefuseWhileItIsRaised)
{
    // The setting and the internal-use count are static and not tied to a texture, so the test
    // works on shared state and has to undo both.
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(RenderTexture::IsEnabled());
    // Nested: only the last false lowers it.
    RenderTexture::AllowInternalUse(true);
    RenderTexture::AllowInternalUse(true);
    EXPECT_TRUE(RenderTexture::IsEnabled());
    // Creation follows the same test as IsEnabled, so internal use is enough for it to succeed
    // while the setting is off.
    EXPECT_TRUE(MakeRenderTexture(64, 64)->Create());
    RenderTexture::AllowInternalUse(false);
    EXPECT_TRUE(RenderTexture::IsEnabled());
    RenderTexture::AllowInternalUse(false);
    EXPECT_FALSE(RenderTexture::IsEnabled());
    // Without device support nothing enables them.
    gGraphicsCaps.hasTextureTargets = false;
    RenderTexture::AllowInternalUse(true);
    EXPECT_FALSE(RenderTexture::IsEnabled());
    // Lowers the count raised just before, so that it returns to zero before the device support
    // and the setting are restored.
    RenderTexture::AllowInternalUse(false);
    gGraphicsCaps.hasTextureTargets = true;
    RenderTexture::SetEnabled(true);
}

TEST_F(RenderTextureTest, DisabledRenderTexturesFailWithoutAMessage)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    // The first failure comes from the setting alone, with the device still able to render to
    // textures.
    RenderTexture::SetEnabled(false);
    LogCapture log;
    EXPECT_FALSE(texture->Create());
    // Here the causes are swapped: the setting is on again, but the device cannot render to
    // textures. Both failures must stay silent, unlike those in the table of creation failures.
    gGraphicsCaps.hasTextureTargets = false;
    RenderTexture::SetEnabled(true);
    EXPECT_FALSE(RenderTexture::IsEnabled());
    EXPECT_FALSE(texture->Create());
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(RenderTextureTest, SurfacesCarryTheTexturesSettings)
{
    gGraphicsCaps.mipmappedRenderTextures = true;
    RenderTexture* texture = MakeRenderTexture(64, 32);
    texture->SetMipMap(true);
    texture->SetEnableRandomWrite(true);
    texture->SetDepthOption(true);
    ASSERT_TRUE(texture->Create());
    const RecordingGfxDevice::Surface& color = SurfaceOf(texture->GetColorSurfaceHandle());
    EXPECT_TRUE(color.color);
    // The colour surface carries the texture's own name, so what is rendered is what gets sampled.
    EXPECT_EQ(texture->GetTextureID(), color.texture);
    EXPECT_EQ(kTexDim2D, color.dimension);
    // The 60 x 32 texture below, without usable mips or random write, gets 128 alone, so 2 and 16
    // come from these two settings.
    EXPECT_EQ(2u | 16u | 128u, color.createFlags);
    EXPECT_EQ(1, color.samples);
    const RecordingGfxDevice::Surface& depth = SurfaceOf(texture->GetDepthSurfaceHandle());
    EXPECT_FALSE(depth.color);
    // A texture of 0 marks a plain depth buffer that cannot be sampled.
    EXPECT_EQ(0, depth.texture);
    EXPECT_EQ(kDepthFormat24, depth.format);
    EXPECT_EQ(32u, depth.createFlags);
    EXPECT_EQ(nullptr, texture->GetResolvedColorSurfaceHandle());
    EXPECT_FALSE(texture->IsDepthTexture());
    // A non-power-of-two texture gets no mip chain.
    RenderTexture* npot = MakeRenderTexture(60, 32);
    npot->SetMipMap(true);
    ASSERT_TRUE(npot->Create());
    // The mip request is accepted by the setter and dropped when the surfaces are made, because 60
    // is no power of two.
    EXPECT_EQ(128u, SurfaceOf(npot->GetColorSurfaceHandle()).createFlags);
}

TEST_F(RenderTextureTest, NativeDepthFormatsRenderIntoTheTexturesOwnDepth)
{
    // Both the native shadow-map support and the format's table entry are switched on before the
    // texture is created, since creation reads the capabilities.
    gGraphicsCaps.nativeShadowMap = true;
    gGraphicsCaps.renderTargetFormatSupported[kRTFormatShadowMap] = true;
    RenderTexture* shadow = MakeRenderTexture(64, 64, kRTFormatShadowMap);
    ASSERT_TRUE(shadow->Create());
    const RecordingGfxDevice::Surface& color = SurfaceOf(shadow->GetColorSurfaceHandle());
    // The roles are reversed here: the colour surface has no texture behind it, and the texture's
    // name goes to the depth surface.
    EXPECT_EQ(0, color.texture);
    EXPECT_EQ(64u | 128u, color.createFlags);
    const RecordingGfxDevice::Surface& depth = SurfaceOf(shadow->GetDepthSurfaceHandle());
    EXPECT_EQ(shadow->GetTextureID(), depth.texture);
    EXPECT_EQ(8u, depth.createFlags);
    // IsDepthTexture reports a depth buffer that can be sampled beside the colour. Here the
    // texture itself is the depth, so it stays false.
    EXPECT_FALSE(shadow->IsDepthTexture());
    // The colour takes no memory: only the 24-bit depth counts.
    EXPECT_EQ(64 * 64 * 4, shadow->GetRegisteredSize());
}

TEST_F(RenderTextureTest, ASampleableDepthBufferUsesTheSecondTextureName)
{
    gGraphicsCaps.depthTextureAttachment = true;
    RenderTexture* texture = MakeRenderTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    EXPECT_TRUE(texture->IsDepthTexture());
    // Colour and depth can both be sampled, so they need different names; one name could not stand
    // for both.
    EXPECT_EQ(texture->GetDepthTextureID(), SurfaceOf(texture->GetDepthSurfaceHandle()).texture);
    EXPECT_NE(texture->GetTextureID(), texture->GetDepthTextureID());
    // Both names get the sampler settings, without anisotropy.
    EXPECT_NE(nullptr, LastParams(texture->GetDepthTextureID()));
    EXPECT_EQ(0, texture->GetAnisoLevel());
    // This capability overrides depthTextureAttachment, which is still on. The earlier texture
    // keeps its surfaces, so a new one is made to see the effect.
    gGraphicsCaps.noDepthTextureAttachment = true;
    RenderTexture* plain = MakeRenderTexture(64, 64);
    ASSERT_TRUE(plain->Create());
    EXPECT_FALSE(plain->IsDepthTexture());
}

TEST_F(RenderTextureTest, MultisampledColourResolvesIntoTheTexture)
{
    gGraphicsCaps.msaaRenderTextures = true;
    RenderTexture* texture = MakeRenderTexture(64, 64);
    texture->SetAntiAliasing(4);
    ASSERT_TRUE(texture->Create());
    const RecordingGfxDevice::Surface& color = SurfaceOf(texture->GetColorSurfaceHandle());
    // The multisampled surface stands alone with texture 0. The texture's name belongs to the
    // one-sample surface that it resolves into.
    EXPECT_EQ(0, color.texture);
    EXPECT_EQ(4, color.samples);
    const RecordingGfxDevice::Surface& resolved = SurfaceOf(texture->GetResolvedColorSurfaceHandle());
    EXPECT_EQ(texture->GetTextureID(), resolved.texture);
    EXPECT_EQ(1, resolved.samples);
    EXPECT_EQ(4, SurfaceOf(texture->GetDepthSurfaceHandle()).samples);
    // 4096 pixels times 4 bytes of colour plus 4 of depth, times 4 samples, gives 131072 bytes.
    // The resolve surface is not part of the sum.
    EXPECT_EQ(64 * 64 * (4 + 4) * 4, texture->GetRegisteredSize());

    // Leaving it for another target resolves it; so does a grab, into the resolve surface.
    RenderTexture* other = MakeRenderTexture(32, 32);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // Becoming the target resolves nothing, since nothing has been rendered yet; the work is due
    // when the target is left.
    EXPECT_EQ(0, m_Device->CountCalls("ResolveColorSurface"));
    ASSERT_TRUE(RenderTexture::SetActive(other));
    EXPECT_EQ(1, m_Device->CountCalls("ResolveColorSurface"));
    texture->GrabPixels(0, 0, 64, 64);
    ASSERT_EQ(1u, m_Device->GetGrabs().size());
    EXPECT_EQ(texture->GetResolvedColorSurfaceHandle(), m_Device->GetGrabs()[0].color);
    // Flag bit 1 resolves even when the target stays.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // Activating the current target again normally does nothing, so the flag is the only cause of
    // the second resolve.
    RenderTexture::SetActive(texture, 0, -1, RenderTexture::kAlwaysResolve);
    EXPECT_EQ(2, m_Device->CountCalls("ResolveColorSurface"));

    // Where the device renders multisampled colour into the texture, there is nothing to resolve.
    gGraphicsCaps.msaaRenderToTexture = true;
    // A new texture is needed because the surfaces of the first were already chosen under the old
    // capability.
    RenderTexture* implicit = MakeRenderTexture(64, 64);
    implicit->SetAntiAliasing(2);
    ASSERT_TRUE(implicit->Create());
    EXPECT_EQ(implicit->GetTextureID(), SurfaceOf(implicit->GetColorSurfaceHandle()).texture);
    EXPECT_EQ(nullptr, implicit->GetResolvedColorSurfaceHandle());
}

TEST_F(RenderTextureTest, WithoutMultisamplingTheSamplesAreOne)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    texture->SetAntiAliasing(8);
    ASSERT_TRUE(texture->Create());
    // The device has no multisampled render textures in this test, so the requested 8 samples come
    // down to 1 when the surfaces are made.
    EXPECT_EQ(1, SurfaceOf(texture->GetColorSurfaceHandle()).samples);
    EXPECT_EQ(nullptr, texture->GetResolvedColorSurfaceHandle());
    // The grab still lands in the texture.
    texture->GrabPixels(0, 0, 8, 8);
    ASSERT_EQ(1u, m_Device->GetGrabs().size());
    // Without a resolve surface the colour surface itself backs the texture and is the right
    // destination.
    EXPECT_EQ(texture->GetColorSurfaceHandle(), m_Device->GetGrabs()[0].color);
}

TEST_F(RenderTextureTest, TheMemoryStatisticFollowsCreationAndReleaseIn64Bits)
{
    RenderTexture* small = MakeRenderTexture(64, 32, kRTFormatARGB32, 1);
    ASSERT_TRUE(small->Create());
    // 2048 pixels times 4 bytes of colour and 2 bytes for depth format 1 gives 12288.
    EXPECT_EQ(64 * 32 * (4 + 2), m_Device->GetFrameStats().GetRenderTextureBytes());
    small->Release();
    EXPECT_FALSE(small->IsCreated());
    EXPECT_EQ(0, m_Device->GetFrameStats().GetRenderTextureBytes());
    // Release must free the surfaces as well as correct the statistic.
    EXPECT_EQ(0u, m_Device->GetLiveSurfaceCount());

    // 16384 x 16384 float pixels with 8 samples: 32 GiB, far past 32 bits.
    gGraphicsCaps.maxRenderTextureSize = 16384;
    gGraphicsCaps.msaaRenderTextures = true;
    gGraphicsCaps.renderTargetFormatSupported[kRTFormatARGBFloat] = true;
    RenderTexture* large = MakeRenderTexture(16384, 16384, kRTFormatARGBFloat, 2);
    large->SetAntiAliasing(8);
    // The first factor is widened so that the whole product is computed in 64 bits. 268435456
    // pixels with 8 samples take 32 GiB for the 16 colour bytes and 8 GiB for the 4 depth bytes.
    const int64_t expected = int64_t(16384) * 16384 * (16 + 4) * 8;
    EXPECT_EQ(expected, large->GetMemorySize64());
    // The int version cannot hold this size, so it stops at INT_MAX and does not wrap to a small
    // or negative number.
    EXPECT_EQ(INT_MAX, large->GetRuntimeMemorySize());
    ASSERT_TRUE(large->Create());
    EXPECT_EQ(expected, m_Device->GetFrameStats().GetRenderTextureBytes());
    large->Release();
    EXPECT_EQ(0, m_Device->GetFrameStats().GetRenderTextureBytes());

    // A cube counts six faces; sizes a damaged file may give saturate instead of wrapping.
    RenderTexture* cube = MakeRenderTexture(16, 16, kRTFormatARGB32, 0);
    cube->SetDimension(kTexDimCube);
    // Depth format 0 adds nothing, so the sum is 256 pixels times 4 bytes times 6 faces, or 6144.
    EXPECT_EQ(16 * 16 * 4 * 6, cube->GetMemorySize64());
    RenderTexture* huge = MakeRenderTexture(INT_MAX, INT_MAX, 17, 2);
    // INT_MAX squared is already close to 2 to the power of 62, so the bytes per pixel and 8
    // samples carry the product past the 64-bit range.
    huge->SetAntiAliasing(8);
    EXPECT_EQ(INT64_MAX, huge->GetMemorySize64());
}

TEST_F(RenderTextureTest, ScriptTexturesMarkTheirSurfaces)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    // Set before Create, because the mark is passed to the surfaces as they are made.
    texture->SetCreatedFromScript(true);
    ASSERT_TRUE(texture->Create());
    // Both surfaces receive the flag, so the device can treat the depth of a script's texture like
    // its colour.
    EXPECT_EQ(std::vector<uint32_t>{2u}, SurfaceOf(texture->GetColorSurfaceHandle()).setFlags);
    EXPECT_EQ(std::vector<uint32_t>{2u}, SurfaceOf(texture->GetDepthSurfaceHandle()).setFlags);
}

TEST_F(RenderTextureTest, GrabsAreClippedToTheTexture)
{
    struct Case
    {
        int x, y, width, height;
        // False when clipping leaves nothing to copy; the expected rectangle is then not compared.
        bool grabs;
        int expectedX, expectedY, expectedWidth, expectedHeight;
    };
    // The first row starts at -10: cutting the left edge gives x 0 and width 90, and the texture
    // then limits it to 64. The second row keeps x 10 and still gets width 64, not 54, because the
    // limit applies to the width and not to the right edge. In the last row x plus width would
    // overflow an int, and nothing is grabbed.
    const Case cases[] = {
        {-10, 0, 100, 50, true, 0, 0, 64, 50},
        {10, 0, 100, 50, true, 10, 0, 64, 50},
        {0, -20, 30, 30, true, 0, 0, 30, 10},
        {-100, 0, 50, 50, false, 0, 0, 0, 0},
        // The source lies past the texture's size: the copy still lands at its origin.
        {70, 0, 10, 10, true, 70, 0, 10, 10},
        {0, 0, 0, 10, false, 0, 0, 0, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false, 0, 0, 0, 0},
    };
    RenderTexture* texture = MakeRenderTexture(64, 64);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // The texture and the device's records are shared by all rows, so each row is compared
        // with the state just before it.
        const size_t before = m_Device->GetGrabs().size();
        const uint32_t changes = m_Device->GetFrameStats().GetCounters().renderTargetChanges;
        texture->GrabPixels(c.x, c.y, c.width, c.height);
        ASSERT_EQ(before + (c.grabs ? 1 : 0), m_Device->GetGrabs().size());
        // A grab counts as one change of render target, and a grab that is clipped away must not
        // touch the counter.
        EXPECT_EQ(changes + (c.grabs ? 1 : 0), m_Device->GetFrameStats().GetCounters().renderTargetChanges);
        if (!c.grabs)
            continue;
        const RecordingGfxDevice::Grab& grab = m_Device->GetGrabs().back();
        EXPECT_EQ(c.expectedX, grab.x);
        EXPECT_EQ(c.expectedY, grab.y);
        EXPECT_EQ(c.expectedWidth, grab.width);
        EXPECT_EQ(c.expectedHeight, grab.height);
        EXPECT_EQ(texture->GetDepthSurfaceHandle(), grab.depth);
    }
    // The first grab created the texture.
    EXPECT_TRUE(texture->IsCreated());
}

bool s_HasCamera = false;

// Fills in the rectangle even when it returns false, so the test below can tell whether the return
// value is respected.
bool CameraViewport(GfxRectInt& viewport)
{
    viewport = GfxRectInt{10, 20, 300, 200};
    return s_HasCamera;
}

TEST_F(RenderTextureTest, TheActiveTargetSetsTheViewport)
{
    GetGraphicsHooks().getCurrentCameraViewport = &CameraViewport;
    s_HasCamera = true;
    RenderTexture* texture = MakeRenderTexture(128, 64);
    // The texture was not created beforehand; activating it does that.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture, RenderTexture::GetActive());
    EXPECT_EQ(texture->GetColorSurfaceHandle(), m_Device->GetActiveRenderColorSurface(0));
    EXPECT_EQ(texture->GetDepthSurfaceHandle(), m_Device->GetActiveRenderDepthSurface());
    // A texture target gets a viewport of its own full size, not the camera's rectangle, although
    // a camera is present.
    GfxRectInt viewport = m_Device->GetViewport();
    EXPECT_EQ(128, viewport.width);
    EXPECT_EQ(64, viewport.height);
    // The projection is flipped for a texture and restored for the back buffer below, so the two
    // targets must each set it.
    EXPECT_TRUE(m_Device->GetFlipProjection());

    // The same target again changes nothing, the viewport included.
    m_Device->SetViewport(1, 2, 3, 4);
    // False reports that the target was already active. The odd viewport set just before would be
    // overwritten if the switch were repeated.
    EXPECT_FALSE(RenderTexture::SetActive(texture));
    EXPECT_EQ(3, m_Device->GetViewport().width);

    // The back buffer takes the camera's rectangle.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    viewport = m_Device->GetViewport();
    EXPECT_EQ(10, viewport.x);
    EXPECT_EQ(20, viewport.y);
    EXPECT_EQ(300, viewport.width);
    EXPECT_EQ(200, viewport.height);
    EXPECT_FALSE(m_Device->GetFlipProjection());

    // Keeping the viewport leaves it alone; without a camera the back buffer keeps the screen's.
    m_Device->SetViewport(1, 2, 3, 4);
    ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, RenderTexture::kKeepViewport));
    EXPECT_EQ(3, m_Device->GetViewport().width);
    // The hook stays installed and still fills in 300 x 200, so the width of 3 below shows that
    // its false result is honoured.
    s_HasCamera = false;
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(3, m_Device->GetViewport().width);
}

TEST_F(RenderTextureTest, AMipLevelIsClampedToTheChain)
{
    gGraphicsCaps.mipmappedRenderTextures = true;
    RenderTexture* texture = MakeRenderTexture(64, 16);
    texture->SetMipMap(true);
    // Level 2 shifts both sides by two: 64 becomes 16 and 16 becomes 4.
    ASSERT_TRUE(RenderTexture::SetActive(texture, 2));
    EXPECT_EQ(16, m_Device->GetViewport().width);
    EXPECT_EQ(4, m_Device->GetViewport().height);
    RenderTexture::SetActive(nullptr);
    // The longest side of 64 gives a last level of 6, where the width is 1. Shifting an int by an
    // unclamped 40 would be undefined in C++.
    ASSERT_TRUE(RenderTexture::SetActive(texture, 40));
    EXPECT_EQ(1, m_Device->GetViewport().width);
    // A texture without mips has only level 0, so the request for level 2 uses the full width.
    RenderTexture* plain = MakeRenderTexture(64, 16);
    ASSERT_TRUE(RenderTexture::SetActive(plain, 2));
    EXPECT_EQ(64, m_Device->GetViewport().width);
}

TEST_F(RenderTextureTest, AFailedCreationFallsBackToTheBackBuffer)
{
    // 3000 is beyond the maximum and no power of two, so it cannot be halved to fit and creation
    // fails.
    RenderTexture* texture = MakeRenderTexture(3000, 100);
    RenderTexture* valid = MakeRenderTexture(32, 32);
    // With another texture active, falling back to the back buffer is a real change, which is why
    // the call below returns true despite the failure.
    ASSERT_TRUE(RenderTexture::SetActive(valid));
    LogCapture log;
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(1, log.Count("RenderTexture.Create failed: requested size is too large."));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    // The device must have been switched too; clearing only the active pointer would leave
    // rendering going into the previous texture.
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetActiveRenderColorSurface(0));
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureLeavesNoneActive)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    LogCapture log;
    texture->Release();
    // The release still goes through; the message only tells the caller that the active target was
    // taken away.
    EXPECT_EQ(std::vector<std::string>{"Releasing render texture that is set to be RenderTexture.active!"},
              log.Messages());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_FALSE(texture->IsCreated());
    // Released again, it is not active and says nothing.
    texture->Release();
    EXPECT_EQ(1u, log.Messages().size());
}

TEST_F(RenderTextureTest, DisablingReleasesEverySurfaceAndUsesTheBackBuffer)
{
    RenderTexture* first = MakeRenderTexture(64, 64);
    RenderTexture* second = MakeRenderTexture(32, 32);
    ASSERT_TRUE(first->Create());
    // Activation creates the second texture, so one idle and one active texture are alive when
    // rendering to textures is switched off.
    ASSERT_TRUE(RenderTexture::SetActive(second));
    LogCapture log;
    RenderTexture::SetEnabled(false);
    // A direct Release of the active texture logs a message, but switching the feature off is
    // deliberate and stays quiet.
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_FALSE(first->IsCreated());
    EXPECT_FALSE(second->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(0u, m_Device->GetLiveSurfaceCount());
    // Later targets silently are the back buffer.
    RenderTexture::SetActive(first);
    // The call does not bring the surfaces back, because creation is refused while the setting is
    // off.
    EXPECT_FALSE(first->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(RenderTextureTest, DestroyingATextureFreesItsSurfacesAndNames)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // The second name exists even though the depth buffer cannot be sampled on this device.
    const TextureID depthName = texture->GetDepthTextureID();
    EXPECT_NE(0, depthName);
    LogCapture log;
    // Destroys the texture while it is active, the hardest case: the active pointer, the surfaces
    // and the list of live textures must all let go of it. An entry left in the list would make
    // ReleaseAll below touch freed memory.
    DestroyObjectLocked(texture);
    EXPECT_EQ(1, log.Count("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(0u, m_Device->GetLiveSurfaceCount());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    // The list of live textures no longer holds it.
    RenderTexture::ReleaseAll();
}

TEST_F(RenderTextureTest, DiscardingAsksTheDeviceForEachSurface)
{
    gGraphicsCaps.msaaRenderTextures = true;
    RenderTexture* texture = MakeRenderTexture(64, 64);
    // There are no surfaces yet, so the device must not be called at all.
    texture->DiscardContents();
    EXPECT_EQ(0, m_Device->CountCalls("DiscardContents"));
    // Two samples with a device that supports them give three surfaces: colour, resolve and depth.
    texture->SetAntiAliasing(2);
    ASSERT_TRUE(texture->Create());
    // Colour only, which covers both the multisampled surface and its resolve surface. The
    // depth-only call below adds just one.
    texture->DiscardContents(true, false);
    EXPECT_EQ(2, m_Device->CountCalls("DiscardContents"));
    texture->DiscardContents(false, true);
    EXPECT_EQ(3, m_Device->CountCalls("DiscardContents"));
}

TEST_F(RenderTextureTest, StencilNeedsTheDeepDepthFormat)
{
    EXPECT_TRUE(RenderTexture::SupportsStencil(MakeRenderTexture(8, 8, 0, 2)));
    // The two textures differ only in the depth format, 2 against 1, and only the deeper one has
    // room for stencil.
    EXPECT_FALSE(RenderTexture::SupportsStencil(MakeRenderTexture(8, 8, 0, 1)));
    // Even the deep format does not help when the device has no stencil buffer.
    gGraphicsCaps.hasStencilBuffer = false;
    EXPECT_FALSE(RenderTexture::SupportsStencil(MakeRenderTexture(8, 8, 0, 2)));
}

TEST_F(RenderTextureTest, TexelHeightFlipsOnlyOnDevicesThatFlip)
{
    RenderTexture* texture = MakeRenderTexture(64, 32);
    texture->SetTexelHeightSign(false);
    EXPECT_FLOAT_EQ(-1.0f / 32, TexelHeight(*texture));
    // The sign is set, not multiplied in: after a negative value, true gives plus 1 / 32 again.
    texture->SetTexelHeightSign(true);
    EXPECT_FLOAT_EQ(1.0f / 32, TexelHeight(*texture));
}

// Written by the hook in the test below, whose lambda captures nothing, and read back after the
// call.
Texture* s_GlobalTexture = nullptr;
std::string s_GlobalName;

TEST_F(RenderTextureTest, AGlobalPropertyIsSetThroughTheShaderRuntime)
{
    GetGraphicsHooks().setGlobalShaderTexture = [](const char* name, Texture* texture) {
        s_GlobalName = name;
        s_GlobalTexture = texture;
    };
    // The hook is installed first, since the property goes straight through it.
    RenderTexture* texture = MakeRenderTexture(8, 8);
    texture->SetGlobalShaderProperty("_GrabTexture");
    EXPECT_EQ("_GrabTexture", s_GlobalName);
    EXPECT_EQ(texture, s_GlobalTexture);
}

TEST_F(RenderTextureTest, TypeTreeListsTheStoredFieldsInOrder)
{
    RenderTexture* texture = MakeRenderTexture(8, 8);
    // The order is part of the stored form, and the load test above finds the sample count by
    // counting back over these fields. Dimension, volume depth and random write do not appear, so
    // they are not kept.
    const std::vector<std::string> expected = {
        "Base: RenderTexture size=-1 flags=0x8000",
        "  m_Name: string size=-1 flags=0x8001",
        "    Array: Array size=-1 flags=0x4001",
        "      size: int size=4 flags=0x1",
        "      data: char size=1 flags=0x1",
        "  m_Width: int size=4",
        "  m_Height: int size=4",
        "  m_AntiAliasing: int size=4",
        "  m_DepthFormat: int size=4",
        "  m_ColorFormat: int size=4",
        "  m_MipMap: bool size=1",
        "  m_GenerateMips: bool size=1",
        "  m_SRGB: bool size=1 flags=0x4000",
        "  m_TextureSettings: GLTextureSettings size=16",
        "    m_FilterMode: int size=4",
        "    m_Aniso: int size=4",
        "    m_MipBias: float size=4",
        "    m_WrapMode: int size=4",
    };
    EXPECT_EQ(expected, DescribeTypeTree(BuildTypeTreeOf(*texture)));
}

TEST_F(RenderTextureTest, StoredFormRoundTrip)
{
    gGraphicsCaps.mipmappedRenderTextures = true;
    // 320 x 200 is deliberately not a power of two, which is why the copy is expected to come back
    // with clamped wrapping.
    RenderTexture* source = MakeRenderTexture(320, 200, kRTFormatDepth, 1);
    source->SetName("shadow");
    source->SetColorFormat(kRTFormatR8);
    source->SetAntiAliasing(4);
    source->SetMipMap(true);
    // The depth buffer goes first because manual mip generation is refused on a mipmapped texture
    // that has one.
    source->SetDepthFormat(0);
    source->SetGenerateMips(false);
    source->SetFilterMode(2);
    RenderTexture* copy = Create<RenderTexture>();
    LogCapture log;
    ASSERT_TRUE(CopyThroughStoredForm(*source, *copy));
    // A difference in layout between writing and reading would show up as a message here.
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
    EXPECT_STREQ("shadow", copy->GetName());
    EXPECT_EQ(320, copy->GetWidth());
    EXPECT_EQ(200, copy->GetHeight());
    EXPECT_EQ(4, copy->GetAntiAliasing());
    EXPECT_EQ(0, copy->GetDepthFormat());
    EXPECT_EQ(kRTFormatR8, copy->GetColorFormat());
    EXPECT_TRUE(copy->GetMipMap());
    EXPECT_FALSE(copy->GetGenerateMips());
    EXPECT_EQ(2, copy->GetFilterMode());
    EXPECT_EQ(kTexWrapClamp, copy->GetWrapMode());
    // Only the description travels; the surfaces belong to the device and have to be made anew for
    // the copy.
    EXPECT_FALSE(copy->IsCreated());
}
}  // namespace
