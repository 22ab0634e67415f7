/*
 * Fills a GfxCapabilities record from the current GL context by reading its strings and integer
 * limits, matching extension names, checking loaded entry points and testing small framebuffers
 * for completeness. DetectGLES20Capabilities runs the steps in a fixed order because later ones
 * read what earlier ones stored in the record, such as the renderer name, the depth texture flags
 * and the multisample flags. Limits a query does not answer keep a default or the value the caller
 * put in the record, so the record must be initialised beforehand. QueryGLExtension stands apart
 * and keeps its own copy of the extension list.
 */
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"

namespace
{
constexpr int kMaxTextureUnits = 8;
constexpr int kMaxNVColorTargets = 4;
constexpr int kDefaultMaxVertexAttribs = 16;
constexpr int kTestTargetSize = 8;

// Engine texture formats the detection decides.
enum
{
    // The values index textureFormatSupported, and the PVRTC formats must stay contiguous because
    // the detection loops from the first to the last.
    kFormatDXT1 = 10,
    kFormatDXT3 = 11,
    kFormatDXT5 = 12,
    kFormatPVRTCFirst = 30,
    kFormatPVRTCLast = 33,
    kFormatETC1 = 34,
    kFormatATCRGB = 35,
    kFormatATCRGBA = 36,
    kFormatBGRA32 = 37,
};

class ExtensionSet
{
public:
    explicit ExtensionSet(const char* extensions) : m_Extensions(extensions) {}
    bool Has(const char* name) const { return HasGLExtension(m_Extensions, name); }

private:
    // Borrowed pointer, possibly null; the text must outlive the set.
    const char* m_Extensions;
};

std::string ReadGLString(GLenum name)
{
    const GLubyte* text = gGL.GetString(name);
    return text ? reinterpret_cast<const char*>(text) : "<unknown>";
}

// The default stays when the query writes nothing.
int QueryInt(GLenum name, int defaultValue)
{
    GLint value = defaultValue;
    gGL.GetIntegerv(name, &value);
    return value;
}

bool RendererNames(const GfxCapabilities& caps, const char* vendorName)
{
    // The match is a case-sensitive substring search, and rendererString has to be filled first or
    // no name is found.
    return caps.rendererString.find(vendorName) != std::string::npos;
}

void ReadRendererInfo(GfxCapabilities& caps, const GLES20PlatformInfo& platform)
{
    caps.rendererString = ReadGLString(GL_RENDERER);
    caps.vendorString = ReadGLString(GL_VENDOR);
    caps.versionString = ReadGLString(GL_VERSION);
    caps.reportedVersionString = caps.versionString;
    caps.driverVersionString = ParseGLESDriverVersion(caps.versionString);
    caps.vendorID = 0;
    caps.rendererID = 0;
    caps.graphicsMemoryMB = GraphicsMemoryFromSystemMemory(platform.systemMemoryMB);
    if (!platform.verbose)
        return;
    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.versionString.c_str());
}

void DetectLimits(GfxCapabilities& caps, const ExtensionSet& extensions)
{
    caps.shaderLevel = 30;
    caps.maxLights = 4;
    caps.hasAnisotropicFiltering = extensions.Has("GL_EXT_texture_filter_anisotropic");
    // The anisotropy enum belongs to the extension, so it is queried only when that is listed; 1
    // means no anisotropic filtering.
    caps.maxAnisotropy = caps.hasAnisotropicFiltering ? QueryInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    // A driver reporting 32 units gives 8 and one reporting 0 gives 1. The upper bound equals the
    // number of units a fixed-function state record can hold.
    caps.maxTextureUnits = std::clamp(QueryInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, kMaxTextureUnits), 1,
                                      kMaxTextureUnits);
    caps.maxTextureImageUnits = caps.maxTextureUnits;
    caps.maxTextureCoordSets = caps.maxTextureUnits;
    caps.maxTextureSize = QueryInt(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxCubeMapSize = QueryInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubeMapSize);
    caps.maxRenderTextureSize = QueryInt(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);
}

void DetectFeatureFlags(GfxCapabilities& caps, const ExtensionSet& extensions, const GLES2ExtensionFunctions& ep)
{
    caps.hasLodBias = extensions.Has("GL_EXT_texture_lod_bias");
    caps.hasMaxMipLevel = extensions.Has("GL_APPLE_texture_max_level");
    caps.hasAppleMultisample = extensions.Has("GL_APPLE_framebuffer_multisample");
    caps.hasIMGMultisampleToTexture = extensions.Has("GL_IMG_multisampled_render_to_texture") &&
                                      ep.glRenderbufferStorageMultisampleIMG &&
                                      ep.glFramebufferTexture2DMultisampleIMG;
    caps.hasMultisampling = caps.hasAppleMultisample || caps.hasIMGMultisampleToTexture;
    // Only the IMG extension resolves while rendering into a texture; the Apple one needs an
    // explicit resolve, so it turns on msaaRenderTextures but not msaaRenderToTexture.
    caps.hasImplicitResolve = caps.hasIMGMultisampleToTexture;
    caps.msaaRenderTextures = caps.hasMultisampling;
    caps.msaaRenderToTexture = caps.hasImplicitResolve;
    caps.hasColorBlendFactors = true;
    caps.hasSeparateAlphaBlending = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = extensions.Has("GL_EXT_blend_minmax");
    caps.hasBlendLogicOperations = false;
    caps.hasRenderToTexture = true;
    caps.hasVolumeTextures = false;
    // Core ES 2.0 samples non-power-of-two textures only with clamped coordinates and without
    // mipmaps; either extension lifts that.
    const bool fullNPOT = extensions.Has("GL_OES_texture_npot") || extensions.Has("GL_ARB_texture_non_power_of_two");
    caps.npotSupport = fullNPOT ? kNPOTFull : kNPOTRestricted;
    caps.npotRenderTargetSupport = caps.npotSupport;
    caps.hasSRGB = extensions.Has("GL_EXT_sRGB") && extensions.Has("GL_NV_sRGB_formats");
    caps.hasComputePrograms = false;
    caps.hasInstancedDrawing = false;
    caps.hasTextureTargets = true;
    caps.hasCubeTargets = true;
    caps.hasHalfFloatVertices = extensions.Has("GL_OES_vertex_half_float");
}

void DetectTextureFormats(GfxCapabilities& caps, const ExtensionSet& extensions)
{
    bool* formats = caps.textureFormatSupported;
    formats[5] = formats[8] = formats[9] = false;
    const bool s3tc = extensions.Has("GL_EXT_texture_compression_s3tc");
    // The s3tc name covers all three formats, while each of the other names adds just one. A
    // driver listing only the dxt1 extension gets DXT1 true and DXT3 and DXT5 false.
    formats[kFormatDXT1] = s3tc || extensions.Has("GL_EXT_texture_compression_dxt1");
    formats[kFormatDXT3] = s3tc || extensions.Has("GL_CHROMIUM_texture_compression_dxt3");
    formats[kFormatDXT5] = s3tc || extensions.Has("GL_CHROMIUM_texture_compression_dxt5");
    const bool pvrtc = extensions.Has("GL_IMG_texture_compression_pvrtc");
    for (int format = kFormatPVRTCFirst; format <= kFormatPVRTCLast; ++format)
        formats[format] = pvrtc;
    formats[kFormatETC1] = extensions.Has("GL_OES_compressed_ETC1_RGB8_texture");
    const bool atc =
        extensions.Has("GL_AMD_compressed_ATC_texture") || extensions.Has("GL_ATI_texture_compression_atitc");
    formats[kFormatATCRGB] = formats[kFormatATCRGBA] = atc;
    formats[kFormatBGRA32] =
        extensions.Has("GL_APPLE_texture_format_BGRA8888") || extensions.Has("GL_EXT_texture_format_BGRA8888");
}

void DetectDepthAndStencil(GfxCapabilities& caps, const ExtensionSet& extensions)
{
    const bool packedDepthStencil = extensions.Has("GL_OES_packed_depth_stencil");
    caps.hasStencilBuffer = packedDepthStencil;
    caps.hasTargetStencil = packedDepthStencil;
    // This has to come before hasDepthTextureStencil is derived below, so that such a device loses
    // the stencil there too. hasStencilBuffer keeps its value.
    if (RendererNames(caps, "Adreno") && !extensions.Has("GL_OES_depth_texture_cube_map"))
        caps.hasTargetStencil = false;
    caps.hasDepthTextures = extensions.Has("GL_OES_depth_texture") || extensions.Has("GL_GOOGLE_depth_texture");
    caps.hasDepthTextureStencil = caps.hasDepthTextures && caps.hasTargetStencil;
    caps.hasShadowSamplers = extensions.Has("GL_EXT_shadow_samplers");
    caps.nativeDepthTexture = caps.hasDepthTextures;
    caps.nativeShadowMap = caps.hasShadowSamplers;
    caps.hasTwoSidedStencilTest = packedDepthStencil;
    caps.hasDepth24 = extensions.Has("GL_OES_depth24");
    caps.hasNVDepthNonlinear = extensions.Has("GL_NV_depth_nonlinear");
}

// Renders into an 8 x 8 texture of each tested layout with a 16-bit depth buffer; the GL bindings
// the test changes are put back afterwards.
class FramebufferFormatTester
{
public:
    FramebufferFormatTester()
    {
        m_PreviousFramebuffer = QueryInt(GL_FRAMEBUFFER_BINDING, 0);
        m_PreviousRenderbuffer = QueryInt(GL_RENDERBUFFER_BINDING, 0);
        gGL.GenFramebuffers(1, &m_Framebuffer);
        gGL.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        gGL.GenRenderbuffers(1, &m_Depth);
        gGL.BindRenderbuffer(GL_RENDERBUFFER, m_Depth);
        // Storage goes to the bound renderbuffer, hence the bind above. Its size must match the
        // colour texture, because ES 2.0 calls a framebuffer with attachments of different sizes
        // incomplete.
        gGL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kTestTargetSize, kTestTargetSize);
        gGL.GenTextures(1, &m_Texture);
    }

    ~FramebufferFormatTester()
    {
        // Detaching acts on whichever framebuffer is bound, so it comes before the previous one is
        // bound again; the other way round it would strip the attachments of the caller's
        // framebuffer.
        gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        gGL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(m_PreviousFramebuffer));
        gGL.DeleteFramebuffers(1, &m_Framebuffer);
        gGL.BindRenderbuffer(GL_RENDERBUFFER, GLuint(m_PreviousRenderbuffer));
        gGL.DeleteRenderbuffers(1, &m_Depth);
        gGL.DeleteTextures(1, &m_Texture);
    }

    FramebufferFormatTester(const FramebufferFormatTester&) = delete;
    FramebufferFormatTester& operator=(const FramebufferFormatTester&) = delete;

    // Reports whether the driver accepts a colour texture of this layout together with the depth
    // buffer. Nothing is drawn; the answer is the completeness status. The tester's framebuffer
    // must still be bound, and each call redefines the one texture, so one tester serves several
    // layouts in turn.
    bool IsRenderable(GLenum format, GLenum type)
    {
        gGL.BindTexture(GL_TEXTURE_2D, m_Texture);
        // The default minification filter needs mipmaps, which this single-level texture lacks.
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // ES 2.0 wants the internal format to equal the format, so the type picks the bit layout.
        // The null pointer allocates storage without uploading pixels.
        gGL.TexImage2D(GL_TEXTURE_2D, 0, GLint(format), kTestTargetSize, kTestTargetSize, 0, format, type, nullptr);
        gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Texture, 0);
        gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
        return gGL.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

private:
    GLint m_PreviousFramebuffer = 0;
    GLint m_PreviousRenderbuffer = 0;
    GLuint m_Framebuffer = 0;
    GLuint m_Depth = 0;
    GLuint m_Texture = 0;
};

void DetectRenderTargetFormats(GfxCapabilities& caps, const ExtensionSet& extensions, const char* extensionText)
{
    bool* formats = caps.renderTargetFormatSupported;
    FramebufferFormatTester tester;
    formats[kRTFormatARGB32] = true;
    formats[kRTFormatDepth] = caps.hasDepthTextures;
    const bool textureRG = extensions.Has("GL_EXT_texture_rg");
    const bool halfFloatColor =
        extensions.Has("GL_EXT_color_buffer_half_float") && extensions.Has("GL_OES_texture_half_float");
    formats[kRTFormatARGBHalf] = halfFloatColor;
    formats[kRTFormatShadowMap] = caps.hasShadowSamplers;
    formats[kRTFormatRGB565] = tester.IsRenderable(GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    formats[kRTFormatARGB4444] = tester.IsRenderable(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    formats[kRTFormatARGB1555] = tester.IsRenderable(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    formats[kRTFormat8] = false;
    formats[kRTFormat10] = false;
    formats[kRTFormatRGHalf] = halfFloatColor && textureRG;
    formats[kRTFormatRHalf] = halfFloatColor && textureRG;
    formats[kRTFormatR8] = textureRG;
    // The float tests look for the name without its "GL_" prefix, which drivers do not list that
    // way, so they normally never run and the half-float answer stands.
    if (HasGLExtension(extensionText, "OES_texture_float"))
    {
        formats[kRTFormatARGBHalf] = tester.IsRenderable(GL_RGBA, GL_FLOAT);
        if (textureRG)
        {
            // The two float formats are written nowhere else in this detection, so without these
            // tests they keep the value the record came with.
            formats[kRTFormatRFloat] = tester.IsRenderable(GL_RED_EXT, GL_FLOAT);
            formats[kRTFormatRGFloat] = tester.IsRenderable(GL_RG_EXT, GL_FLOAT);
        }
    }
}

void DetectVendorRules(GfxCapabilities& caps)
{
    // The flags below rest on the renderer name alone, so an unknown renderer gets false for each
    // of them, high precision included.
    const bool powerVR = RendererNames(caps, "PowerVR");
    const bool mali = RendererNames(caps, "Mali");
    const bool adreno = RendererNames(caps, "Adreno");
    caps.isTiledRenderer = powerVR || adreno || mali;
    caps.isPowerVROrAdreno = powerVR || adreno;
    caps.isTiledForBuffers = powerVR || adreno || mali;
    caps.isMali = mali;
    caps.hasHighpFragment = adreno;
    caps.flushAfterTextureUpload = adreno;
}

void DetectEntryPointFeatures(GfxCapabilities& caps, const ExtensionSet& extensions, const GLES2ExtensionFunctions& ep)
{
    caps.isGLES2 = true;
    caps.hasClientIndexArrays = true;
    caps.hasProgramBinary = false;
    // For the flags that guard a call, the extension name and every needed function pointer must
    // both be present, so a set flag means the pointers can be called.
    caps.hasMapBuffer = extensions.Has("GL_OES_mapbuffer") && ep.glMapBufferOES && ep.glUnmapBufferOES;
    caps.hasMapBufferRange = extensions.Has("GL_EXT_map_buffer_range") && ep.glMapBufferRangeEXT && ep.glUnmapBufferOES;
    caps.hasDebugMarkers = extensions.Has("GL_EXT_debug_marker") && ep.glPushGroupMarkerEXT && ep.glPopGroupMarkerEXT;
    caps.hasDiscardFramebuffer = extensions.Has("GL_EXT_discard_framebuffer") && ep.glDiscardFramebufferEXT;
    caps.hasHalfFloatLinearFilter = extensions.Has("GL_OES_texture_half_float_linear");
    caps.hasNVMRT = extensions.Has("GL_NV_draw_buffers") && extensions.Has("GL_NV_fbo_color_attachments") &&
                    ep.glDrawBuffersNV;
    // The NV enum is queried only with the extension present; a driver reporting 8 targets gives
    // 4. Otherwise maxColorTargets keeps its earlier value.
    if (caps.hasNVMRT)
        caps.maxColorTargets = std::clamp(QueryInt(GL_MAX_DRAW_BUFFERS_NV, 1), 1, kMaxNVColorTargets);
    caps.hasAlphaTestQCOM = extensions.Has("GL_QCOM_alpha_test") && ep.glAlphaFuncQCOM;
}

void DetectPlatformWorkarounds(GfxCapabilities& caps, const GLES20PlatformInfo& platform)
{
    constexpr int kTabletSecondGeneration = 10;
    // The callback is tested before it is called, so a platform that supplies none gets false. The
    // version check is reached only for this one device generation.
    caps.needsFullColorMaskWithMSAA = platform.deviceGeneration == kTabletSecondGeneration &&
                                      platform.isSystemVersionInRange &&
                                      platform.isSystemVersionInRange("4.3", "5.0");
}

void DetectShaderLimits(GfxCapabilities& caps)
{
    caps.maxVertexAttribs = QueryInt(GL_MAX_VERTEX_ATTRIBS, kDefaultMaxVertexAttribs);
    caps.maxVaryingVectors = QueryInt(GL_MAX_VARYING_VECTORS, caps.maxVaryingVectors);
    // Reads flags DetectFeatureFlags has set. With both extensions present the IMG value is
    // written last and stands.
    if (caps.hasAppleMultisample)
        caps.maxSamples = QueryInt(GL_MAX_SAMPLES_APPLE, caps.maxSamples);
    if (caps.hasIMGMultisampleToTexture)
        caps.maxSamples = QueryInt(GL_MAX_SAMPLES_IMG, caps.maxSamples);
}
}

bool HasGLExtension(const char* extensions, const char* name)
{
    // A name with a space could match across two neighbouring tokens, and an empty one would match
    // everywhere, so both are refused. A null extension list counts as empty.
    if (!extensions || !name || !*name || std::strchr(name, ' '))
        return false;
    const size_t length = std::strlen(name);
    // Only whole tokens count. Searching for GL_EXT_texture in a list holding GL_EXT_texture_rg
    // hits a prefix, fails the end test, and the search goes on one character later.
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
    {
        const bool startsToken = at == extensions || at[-1] == ' ';
        const bool endsToken = at[length] == ' ' || at[length] == '\0';
        if (startsToken && endsToken)
            return true;
    }
    return false;
}

// Returns what follows the third word: "OpenGL ES 2.0 build 1.9" gives "build 1.9". A plain
// "OpenGL ES 2.0" has no space after the number and gives "n/a".
std::string ParseGLESDriverVersion(const std::string& version)
{
    // Each word must begin as given: "OpenGL", "ES", then a digit.
    const char* const kWordStarts[] = {"OpenGL", "ES", nullptr};
    size_t position = 0;
    for (const char* start : kWordStarts)
    {
        // Only the start of a word is checked, so "ES-CM" passes as "ES".
        const bool accepted = start ? version.compare(position, std::strlen(start), start) == 0
                                    : position < version.size() && version[position] >= '0' && version[position] <= '9';
        const size_t space = version.find(' ', position);
        if (!accepted || space == std::string::npos)
            return "n/a";
        position = space + 1;
    }
    return version.substr(position);
}

bool QueryGLExtension(const char* name)
{
    // Kept for the process once the driver gives it; a context not yet current gives none.
    static std::string s_Extensions;
    static bool s_Fetched = false;
    if (!s_Fetched)
    {
        // After a success, answers come from the first list, even if another context is current by
        // then.
        const GLubyte* text = gGL.GetString(GL_EXTENSIONS);
        if (!text)
            return false;
        s_Extensions = reinterpret_cast<const char*>(text);
        s_Fetched = true;
    }
    return HasGLExtension(s_Extensions.c_str(), name);
}

// Estimates graphics memory as a quarter of the system memory rounded up to a power of two: 1000
// rounds to 1024 and gives 256, 512 gives 128. A size of 2 gives 0, because the shift drops the
// fraction.
float GraphicsMemoryFromSystemMemory(int systemMemoryMB)
{
    if (systemMemoryMB <= 1)
        return 0.0f;
    uint64_t powerOfTwo = 1;
    while (powerOfTwo < uint64_t(systemMemoryMB))
        powerOfTwo <<= 1;
    return float(powerOfTwo >> 2);
}

void DetectGLES20Capabilities(GfxCapabilities& caps, const GLES2ExtensionFunctions& entryPoints,
                              const GLES20PlatformInfo& platform)
{
    ReadRendererInfo(caps, platform);
    const char* extensionText = reinterpret_cast<const char*>(gGL.GetString(GL_EXTENSIONS));
    if (!extensionText)
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    else if (platform.verbose)
        PrintLongConsoleText(extensionText, -1);
    // Without the string every extension test fails.
    const ExtensionSet extensions(extensionText);

    DetectLimits(caps, extensions);
    DetectFeatureFlags(caps, extensions, entryPoints);
    DetectTextureFormats(caps, extensions);
    DetectDepthAndStencil(caps, extensions);
    DetectRenderTargetFormats(caps, extensions, extensionText);
    DetectVendorRules(caps);
    DetectEntryPointFeatures(caps, extensions, entryPoints);
    DetectPlatformWorkarounds(caps, platform);
    DetectShaderLimits(caps);
}

// One sample means no multisampling. A request for 8 with maxSamples 4 gives 4, and a maxSamples
// of 0 still gives 1.
int GetRenderSurfaceSampleCount(const GfxCapabilities& caps, int requested)
{
    if (!caps.hasMultisampling || requested <= 1)
        return 1;
    return std::min(requested, std::max(caps.maxSamples, 1));
}
