// Capability detection on Mesa's OpenGL ES 2.0, and on recorded strings of other vendors' drivers
// standing in for the driver's answers.

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "GLES20DeviceTest.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"

namespace
{
// One row of the matcher test: the extension string to search, which may be null, the name looked
// up in it, and the answer wanted. The row's name is just a label for the failure trace.
struct ExtensionCase
{
    const char* name;
    const char* extensions;
    const char* query;
    bool expected;
};

// A name counts when a space or an end of the string stands on both sides of it. "GL_AB GL_A" is
// the telling row for GL_A: the hit at offset 0 is followed by B and must be rejected, yet the
// search has to go on and find the whole token at offset 6.
TEST(GLES20ExtensionTest, MatchesWholeTokensOnly)
{
    // The rows for an empty name and for a name holding a space guard against a plain substring
    // search, which would find both. "GL_XGL_A" does the same for the character before the hit,
    // since GL_A there ends on a token boundary but starts inside a longer name.
    const ExtensionCase cases[] = {
        {"first token", "GL_A GL_B", "GL_A", true},
        {"last token", "GL_A GL_B", "GL_B", true},
        {"only token", "GL_A", "GL_A", true},
        {"prefix of a token", "GL_AB GL_C", "GL_A", false},
        {"suffix of a token", "GL_XGL_A GL_C", "GL_A", false},
        {"later whole token after a partial one", "GL_AB GL_A", "GL_A", true},
        {"name with a space", "GL_A GL_B", "GL_A GL_B", false},
        {"empty name", "GL_A", "", false},
        {"no string", nullptr, "GL_A", false},
        {"without its prefix", "GL_OES_texture_float", "OES_texture_float", false},
        {"after a longer name", "GL_OES_depth_texture_cube_map GL_OES_depth_texture", "GL_OES_depth_texture", true},
        {"only a longer name", "GL_OES_depth_texture_cube_map", "GL_OES_depth_texture", false},
    };
    for (const ExtensionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, HasGLExtension(c.extensions, c.query));
    }
}

TEST(GLES20ExtensionTest, NullNameNeverMatches)
{
    EXPECT_FALSE(HasGLExtension("GL_A", nullptr));
}

// The text after "OpenGL ES <number> " is taken over as it stands. With nothing behind the number
// the result is "n/a", but one trailing space is enough to make it an empty string instead. A
// wrong prefix or a word in place of the number also gives "n/a".
TEST(GLES20CapabilityRulesTest, DriverVersionIsTheTextAfterTheVersionNumber)
{
    const struct
    {
        const char* version;
        const char* driver;
    } cases[] = {
        {"OpenGL ES 2.0 Mesa 22.3.6", "Mesa 22.3.6"},
        {"OpenGL ES 2.0 IMGSGX543-73.16", "IMGSGX543-73.16"},
        {"OpenGL ES 2.0", "n/a"},
        {"OpenGL ES 2.0 ", ""},
        {"OpenGL GL 2.0 Mesa", "n/a"},
        {"OpenGL ES two Mesa", "n/a"},
        {"Direct3D ES 2.0 x", "n/a"},
        {"<unknown>", "n/a"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(c.driver, ParseGLESDriverVersion(c.version));
    }
}

// The size is rounded up to a power of two first and then divided by four: 1000 becomes 1024 and
// gives 256, 513 also becomes 1024 and gives 256, while 512 is already a power and gives 128. One
// megabyte comes out as 0, not 0.25, so the quarter is a whole number of megabytes.
TEST(GLES20CapabilityRulesTest, GraphicsMemoryIsAQuarterOfTheNextPowerOfTwo)
{
    const struct
    {
        int systemMB;
        float graphicsMB;
    } cases[] = {{1024, 256.0f}, {1000, 256.0f}, {512, 128.0f}, {513, 256.0f}, {1, 0.0f}, {0, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.systemMB);
        // Exact comparison of floats is fine here because the expected values are zero or powers
        // of two, which a float holds without rounding.
        EXPECT_EQ(c.graphicsMB, GraphicsMemoryFromSystemMemory(c.systemMB));
    }
}

// A surface has at least one sample, so 0, 1 and -3 all become 1. A larger request is limited to
// maxSamples, as 8 becomes 4, and falls back to 1 when the device has no multisampling. A request
// of 2 passes through unchanged.
TEST(GLES20CapabilityRulesTest, SampleCountZeroOrOneIsSingleSampled)
{
    GfxCapabilities none;
    GfxCapabilities multisampled;
    multisampled.hasMultisampling = true;
    multisampled.maxSamples = 4;
    const struct
    {
        const GfxCapabilities* caps;
        int requested;
        int samples;
    } cases[] = {
        {&none, 0, 1}, {&none, 1, 1}, {&none, 4, 1}, {&multisampled, 0, 1},
        {&multisampled, 1, 1}, {&multisampled, 2, 2}, {&multisampled, 8, 4}, {&multisampled, -3, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(c.samples, GetRenderSurfaceSampleCount(*c.caps, c.requested));
    }
}

GLint QueryInt(GLenum name)
{
    // Starting from zero gives a defined result when the driver rejects the name, because a failed
    // glGetIntegerv leaves its output alone.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Copies the driver's text into a string so that it can be compared by value and joined to log
// lines. The name must be one the driver answers, since a std::string cannot be built from a null
// pointer.
std::string GLText(GLenum name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

// Adds nothing to the base fixture. It gives the tests that read the real driver's answers a suite
// name of their own, apart from those that run on recorded strings.
class GLES20CapabilitiesTest : public GLES20DeviceTest
{
};

// Compares the capabilities the fixture's device left in gGraphicsCaps with fresh queries on the
// same context. The shader level of 30 and the 4 lights differ from the start values of 20 and 8,
// so they also show that detection has written them.
TEST_F(GLES20CapabilitiesTest, StringsAndLimitsAreTheDriversOnes)
{
    const GfxCapabilities& caps = gGraphicsCaps;
    const std::string version = GLText(GL_VERSION);
    // An ASSERT, because the driver version below is cut off behind this prefix: with another
    // version string the cut would give a meaningless text, or throw if the string were shorter.
    ASSERT_EQ(0u, version.find("OpenGL ES 2.0 ")) << version;
    EXPECT_EQ(GLText(GL_RENDERER), caps.rendererString);
    EXPECT_EQ(GLText(GL_VENDOR), caps.vendorString);
    EXPECT_EQ(version, caps.versionString);
    EXPECT_EQ(version, caps.reportedVersionString);
    EXPECT_EQ(version.substr(std::strlen("OpenGL ES 2.0 ")), caps.driverVersionString);
    // 256 is what the quarter rule gives for a system memory of 513 to 1024 MB.
    EXPECT_EQ(256.0f, caps.graphicsMemoryMB);
    EXPECT_EQ(30, caps.shaderLevel);
    EXPECT_EQ(4, caps.maxLights);
    EXPECT_EQ(QueryInt(GL_MAX_TEXTURE_SIZE), caps.maxTextureSize);
    EXPECT_EQ(QueryInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE), caps.maxCubeMapSize);
    EXPECT_EQ(QueryInt(GL_MAX_RENDERBUFFER_SIZE), caps.maxRenderTextureSize);
    EXPECT_EQ(QueryInt(GL_MAX_VERTEX_ATTRIBS), caps.maxVertexAttribs);
    EXPECT_EQ(QueryInt(GL_MAX_VARYING_VECTORS), caps.maxVaryingVectors);
    EXPECT_EQ(QueryInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT), caps.maxAnisotropy);
    // Texture units are capped at 8 whatever the driver offers, so the same cap is applied to the
    // query before comparing. A driver with 16 units is expected to show 8.
    EXPECT_EQ(std::min(8, QueryInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS)), caps.maxTextureUnits);
    // The image unit and coordinate set counts start at 1 while the unit count starts at 8, so
    // detection has to set all three together for these two lines to hold.
    EXPECT_EQ(caps.maxTextureUnits, caps.maxTextureImageUnits);
    EXPECT_EQ(caps.maxTextureUnits, caps.maxTextureCoordSets);
    EXPECT_TRUE(caps.isGLES2);
    EXPECT_FALSE(caps.hasProgramBinary);
}

TEST_F(GLES20CapabilitiesTest, ExtensionFlagsFollowTheDriversExtensionString)
{
    const GfxCapabilities& caps = gGraphicsCaps;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The expected flags come from the live extension string, so the table does not fix which
    // extensions Mesa must offer. It does lean on HasGLExtension, which the matcher test above
    // checks on its own.
    auto has = [&](const char* name) { return HasGLExtension(extensions, name); };
    // Each row ties a flag to the extension that turns it on. hasNVMRT and hasSRGB need two
    // extensions at once, and packed depth-stencil drives both stencil flags. The format arrays
    // are indexed by format number, and the row's label says which format is meant.
    const struct
    {
        const char* flag;
        bool value;
        bool expected;
    } cases[] = {
        {"hasAnisotropicFiltering", caps.hasAnisotropicFiltering, has("GL_EXT_texture_filter_anisotropic")},
        {"hasLodBias", caps.hasLodBias, has("GL_EXT_texture_lod_bias")},
        {"hasMaxMipLevel", caps.hasMaxMipLevel, has("GL_APPLE_texture_max_level")},
        {"hasBlendMinMax", caps.hasBlendMinMax, has("GL_EXT_blend_minmax")},
        {"npot full", caps.npotSupport == kNPOTFull, has("GL_OES_texture_npot")},
        {"hasStencilBuffer", caps.hasStencilBuffer, has("GL_OES_packed_depth_stencil")},
        {"hasTwoSidedStencilTest", caps.hasTwoSidedStencilTest, has("GL_OES_packed_depth_stencil")},
        {"hasDepthTextures", caps.hasDepthTextures, has("GL_OES_depth_texture")},
        {"hasShadowSamplers", caps.hasShadowSamplers, has("GL_EXT_shadow_samplers")},
        {"hasHalfFloatVertices", caps.hasHalfFloatVertices, has("GL_OES_vertex_half_float")},
        {"hasDepth24", caps.hasDepth24, has("GL_OES_depth24")},
        {"hasMapBuffer", caps.hasMapBuffer, has("GL_OES_mapbuffer")},
        {"hasMapBufferRange", caps.hasMapBufferRange, has("GL_EXT_map_buffer_range")},
        {"hasDebugMarkers", caps.hasDebugMarkers, has("GL_EXT_debug_marker")},
        {"hasDiscardFramebuffer", caps.hasDiscardFramebuffer, has("GL_EXT_discard_framebuffer")},
        {"hasHalfFloatLinearFilter", caps.hasHalfFloatLinearFilter, has("GL_OES_texture_half_float_linear")},
        {"hasNVMRT", caps.hasNVMRT, has("GL_NV_draw_buffers") && has("GL_NV_fbo_color_attachments")},
        {"hasAlphaTestQCOM", caps.hasAlphaTestQCOM, has("GL_QCOM_alpha_test")},
        {"hasSRGB", caps.hasSRGB, has("GL_EXT_sRGB") && has("GL_NV_sRGB_formats")},
        {"DXT1", caps.textureFormatSupported[10], has("GL_EXT_texture_compression_s3tc")},
        {"ETC1", caps.textureFormatSupported[34], has("GL_OES_compressed_ETC1_RGB8_texture")},
        {"PVRTC", caps.textureFormatSupported[30], has("GL_IMG_texture_compression_pvrtc")},
        {"BGRA32", caps.textureFormatSupported[37], has("GL_EXT_texture_format_BGRA8888")},
        {"R8 target", caps.renderTargetFormatSupported[16], has("GL_EXT_texture_rg")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(c.expected, c.value);
    }
}

TEST_F(GLES20CapabilitiesTest, MesaHasNoMultisamplingButDiscardsFramebuffers)
{
    // Counts the ends of tokens: a character that is not a space and is followed by a space or by
    // the terminator. "GL_A GL_B" gives 2, and a trailing or doubled space adds nothing. Reading
    // at[1] stays inside the string because at[0] is not the terminator.
    int extensionCount = 0;
    for (const char* at = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); *at; ++at)
        extensionCount += at[0] != ' ' && (at[1] == ' ' || at[1] == '\0');
    // The count belongs to the driver the tests run on. A different number means that the context
    // or the Mesa build has changed, and then the fixed expectations in these tests need another
    // look too.
    EXPECT_EQ(86, extensionCount) << "a true ES 2.0 context offers these";
    EXPECT_FALSE(gGraphicsCaps.hasMultisampling);
    EXPECT_FALSE(gGraphicsCaps.hasAppleMultisample);
    EXPECT_FALSE(gGraphicsCaps.hasIMGMultisampleToTexture);
    EXPECT_EQ(0, gGraphicsCaps.maxSamples);
    // With maxSamples at 0 the surface still gets one sample, and a request for 4 is quietly
    // reduced to 1.
    EXPECT_EQ(1, GetRenderSurfaceSampleCount(gGraphicsCaps, 0));
    EXPECT_EQ(1, GetRenderSurfaceSampleCount(gGraphicsCaps, 4));
    EXPECT_TRUE(gGraphicsCaps.hasDiscardFramebuffer);
    EXPECT_FALSE(gGraphicsCaps.isTiledRenderer);
    EXPECT_FALSE(gGraphicsCaps.isPowerVROrAdreno);
}

// Indices are render target format numbers. Entries 1 and 3 are compared with the flags they
// follow, the others with fixed results for this driver, so a change of driver can alter those
// without any change in the detection code.
TEST_F(GLES20CapabilitiesTest, RenderTargetFormatsComeFromExtensionsAndFramebufferTests)
{
    const bool* formats = gGraphicsCaps.renderTargetFormatSupported;
    EXPECT_TRUE(formats[0]);
    EXPECT_EQ(gGraphicsCaps.hasDepthTextures, formats[1]);
    EXPECT_TRUE(formats[2]) << "half-float colour buffers and textures are offered";
    EXPECT_EQ(gGraphicsCaps.hasShadowSamplers, formats[3]);
    EXPECT_TRUE(formats[4]) << "RGB 5-6-5";
    EXPECT_TRUE(formats[5]) << "RGBA 4-4-4-4";
    EXPECT_TRUE(formats[6]) << "RGBA 5-5-5-1";
    EXPECT_TRUE(formats[7]);
    EXPECT_FALSE(formats[8]);
    EXPECT_TRUE(formats[9]);
    EXPECT_FALSE(formats[10]);
    // The float tests look for "OES_texture_float" without "GL_", which no driver lists.
    EXPECT_FALSE(formats[12]);
    EXPECT_FALSE(formats[14]);
    EXPECT_TRUE(formats[13]);
    EXPECT_TRUE(formats[15]);
}

// Detection binds objects of its own while it tries out framebuffers. It may run when a device is
// already in use, so the framebuffer and the renderbuffer bound before must be bound again
// afterwards, with no GL error left pending for a later check to trip over.
TEST_F(GLES20CapabilitiesTest, FramebufferTestsPutTheBindingsBack)
{
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    // A non-zero binding is needed for the check: if detection simply bound 0 at its end, a test
    // that started from 0 could not tell this from a proper restore.
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    DetectGLES20Capabilities(gGraphicsCaps, gGLES2Ext, GLES20PlatformInfo());
    EXPECT_EQ(GLint(Context().GetFramebuffer()), QueryInt(GL_FRAMEBUFFER_BINDING));
    EXPECT_EQ(GLint(renderbuffer), QueryInt(GL_RENDERBUFFER_BINDING));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // Deleting the bound renderbuffer also sets the binding back to zero, so nothing of this test
    // stays bound.
    glDeleteRenderbuffers(1, &renderbuffer);
}

TEST_F(GLES20CapabilitiesTest, CreationPrintsTheDeviceAndTheRendererOnlyWhenVerbose)
{
    LogCapture log;
    GLES20PlatformInfo platform;
    std::unique_ptr<GfxDeviceGLES20> device(CreateGLES20Device(platform));
    // The renderer's names and the extension list only when asked for.
    EXPECT_EQ(0, log.Count("Renderer: " + GLText(GL_RENDERER) + "\n"));
    EXPECT_EQ(0, log.Count("GL_EXT_discard_framebuffer"));
    EXPECT_EQ(1, log.Count("Creating OpenGLES2.0 graphics device\n"));
    EXPECT_EQ(kGfxRendererOpenGLES20Mobile, device->GetRenderer());
    EXPECT_TRUE(device->IsThreadable());
    EXPECT_TRUE(device->UsesOpenGLConventions());
    EXPECT_FALSE(device->UsesHalfTexelOffset());
    // Destroys the first device before the second is created. Without this line, the reset below
    // would evaluate CreateGLES20Device first and delete the old device afterwards, so both would
    // exist for a while.
    device.reset();

    LogCapture verbose;
    platform.verbose = true;
    device.reset(CreateGLES20Device(platform));
    // The line break is part of the text searched for, so the line must end right after the
    // driver's string. A count of exactly 1 also catches a line printed twice.
    EXPECT_EQ(1, verbose.Count("Renderer: " + GLText(GL_RENDERER) + "\n"));
    EXPECT_EQ(1, verbose.Count("Vendor:   " + GLText(GL_VENDOR) + "\n"));
    EXPECT_EQ(1, verbose.Count("Version:  " + GLText(GL_VERSION) + "\n"));
    EXPECT_EQ(1, verbose.Count("GL_EXT_discard_framebuffer"));
}

// Driver answers for the vendor tables: recorded strings, a few limits; the rest is Mesa's.
struct RecordedDriver
{
    // The four strings are handed to the detection code as they are, and null stands for a driver
    // that gives no answer. They are borrowed pointers, here to literals and constant arrays.
    const char* renderer;
    const char* vendor;
    const char* version;
    const char* extensions;
    std::map<GLenum, GLint> integers; // a value of -1 writes nothing
};

// The replacement GL functions have the fixed GL signatures and no room for a context argument, so
// the current driver reaches them through this pointer. Detect sets it for the length of one
// detection; at other times it is null and the functions must not be called.
const RecordedDriver* s_Driver = nullptr;

// Answers the four recorded names, null included. Other names go to the library's own function
// table, not to the forward table in which this function is installed.
const GLubyte* GL_APIENTRY RecordedGetString(GLenum name)
{
    const char* text = nullptr;
    switch (name)
    {
        case GL_RENDERER: text = s_Driver->renderer; break;
        case GL_VENDOR: text = s_Driver->vendor; break;
        case GL_VERSION: text = s_Driver->version; break;
        case GL_EXTENSIONS: text = s_Driver->extensions; break;
        default: return GetLibraryGLES20Functions().GetString(name);
    }
    return reinterpret_cast<const GLubyte*>(text);
}

// Has three outcomes: a name without an entry is answered by Mesa, an entry of -1 leaves the
// caller's variable untouched as a failed GL query does, and any other entry is written. With
// {GL_MAX_SAMPLES_APPLE, 4} the caller reads 4.
void GL_APIENTRY RecordedGetIntegerv(GLenum name, GLint* value)
{
    const auto found = s_Driver->integers.find(name);
    if (found == s_Driver->integers.end())
        GetLibraryGLES20Functions().GetIntegerv(name, value);
    else if (found->second != -1)
        *value = found->second;
}

// Runs the detection on the answers of a driver that is not there. The results go to m_Caps and
// not to gGraphicsCaps, so the capabilities of the fixture's real device stay as they were.
class RecordedDriverTest : public GLES20DeviceTest
{
protected:
    // The entry points are a parameter so that a test can pass a copy with some pointers set to
    // null. The driver is needed only until the call returns, so a local of the test's loop will
    // do.
    void Detect(const RecordedDriver& driver, const GLES2ExtensionFunctions& entryPoints,
                const GLES20PlatformInfo& platform = GLES20PlatformInfo())
    {
        // The counter lives until the end of this function, so the replaced queries are in place
        // for the whole detection and gone for the GL calls a test makes afterwards.
        GLCallCounter counter;
        counter.GetForwardTable().GetString = RecordedGetString;
        counter.GetForwardTable().GetIntegerv = RecordedGetIntegerv;
        s_Driver = &driver;
        // Tests call Detect several times, and detection leaves some fields alone when a query
        // writes nothing. Starting from fresh values keeps the previous driver's results from
        // showing up as this one's.
        m_Caps = GfxCapabilities();
        DetectGLES20Capabilities(m_Caps, entryPoints, platform);
        // The driver may be a local that is about to go out of scope, so the pointer must not
        // outlive the call.
        s_Driver = nullptr;
    }

    GfxCapabilities m_Caps;
};

// The pieces of these lists are joined by the compiler, so each one except the last ends with a
// space; without it two names would merge into one token and both would be lost. This list has
// BGRA under its APPLE name and lacks GL_OES_texture_npot, and tests below rely on both.
const char kPowerVRExtensions[] =
    "GL_OES_depth_texture GL_OES_depth24 GL_OES_element_index_uint GL_OES_fbo_render_mipmap GL_OES_mapbuffer "
    "GL_OES_packed_depth_stencil GL_OES_rgb8_rgba8 GL_OES_standard_derivatives GL_OES_texture_float "
    "GL_OES_texture_half_float GL_OES_vertex_array_object GL_EXT_blend_minmax GL_EXT_color_buffer_half_float "
    "GL_EXT_debug_label GL_EXT_debug_marker GL_EXT_discard_framebuffer GL_EXT_map_buffer_range "
    "GL_EXT_occlusion_query_boolean GL_EXT_read_format_bgra GL_EXT_separate_shader_objects "
    "GL_EXT_shader_framebuffer_fetch GL_EXT_shader_texture_lod GL_EXT_shadow_samplers "
    "GL_EXT_texture_filter_anisotropic GL_EXT_texture_rg GL_APPLE_copy_texture_levels "
    "GL_APPLE_framebuffer_multisample GL_APPLE_rgb_422 GL_APPLE_sync GL_APPLE_texture_format_BGRA8888 "
    "GL_APPLE_texture_max_level GL_IMG_read_format GL_IMG_texture_compression_pvrtc";

// Has both GL_OES_depth_texture and the longer GL_OES_depth_texture_cube_map. The second is what
// sets it apart from the Adreno 205 list as far as target stencil is concerned, and
// GL_QCOM_alpha_test is likewise found only here.
const char kAdreno320Extensions[] =
    "GL_AMD_compressed_ATC_texture GL_AMD_performance_monitor GL_AMD_program_binary_Z400 GL_EXT_debug_label "
    "GL_EXT_debug_marker GL_EXT_discard_framebuffer GL_EXT_robustness GL_EXT_texture_format_BGRA8888 "
    "GL_EXT_texture_type_2_10_10_10_REV GL_NV_fence GL_OES_compressed_ETC1_RGB8_texture GL_OES_depth_texture "
    "GL_OES_depth24 GL_OES_EGL_image GL_OES_EGL_image_external GL_OES_element_index_uint "
    "GL_OES_fbo_render_mipmap GL_OES_fragment_precision_high GL_OES_get_program_binary "
    "GL_OES_packed_depth_stencil GL_OES_depth_texture_cube_map GL_OES_rgb8_rgba8 GL_OES_standard_derivatives "
    "GL_OES_texture_3D GL_OES_texture_float GL_OES_texture_half_float GL_OES_texture_half_float_linear "
    "GL_OES_texture_npot GL_OES_vertex_half_float GL_OES_vertex_type_10_10_10_2 GL_OES_vertex_array_object "
    "GL_QCOM_alpha_test GL_QCOM_binning_control GL_QCOM_driver_control GL_QCOM_perfmon_global_mode "
    "GL_QCOM_extended_get GL_QCOM_extended_get2 GL_QCOM_tiled_rendering GL_QCOM_writeonly_rendering "
    "GL_EXT_sRGB GL_EXT_texture_filter_anisotropic GL_EXT_color_buffer_half_float";

// Lacks GL_OES_depth_texture_cube_map, so target stencil is expected to be off although packed
// depth-stencil is listed. GL_AMD_compressed_ATC_texture appears twice, which makes no difference
// to a test for presence.
const char kAdreno205Extensions[] =
    "GL_AMD_compressed_3DC_texture GL_AMD_compressed_ATC_texture GL_AMD_performance_monitor "
    "GL_AMD_program_binary_Z400 GL_EXT_texture_filter_anisotropic GL_EXT_texture_format_BGRA8888 "
    "GL_EXT_texture_type_2_10_10_10_REV GL_NV_fence GL_OES_compressed_ETC1_RGB8_texture GL_OES_depth_texture "
    "GL_OES_depth24 GL_OES_EGL_image GL_OES_EGL_image_external GL_OES_element_index_uint "
    "GL_OES_fbo_render_mipmap GL_OES_fragment_precision_high GL_OES_get_program_binary "
    "GL_OES_packed_depth_stencil GL_OES_rgb8_rgba8 GL_OES_standard_derivatives GL_OES_texture_3D "
    "GL_OES_texture_float GL_OES_texture_half_float GL_OES_texture_half_float_linear GL_OES_texture_npot "
    "GL_OES_vertex_half_float GL_OES_vertex_type_10_10_10_2 GL_QCOM_binning_control GL_QCOM_driver_control "
    "GL_QCOM_perfmon_global_mode GL_QCOM_extended_get GL_QCOM_extended_get2 GL_QCOM_tiled_rendering "
    "GL_QCOM_writeonly_rendering GL_AMD_compressed_ATC_texture";

// Offers multisampled rendering to textures under the EXT name only. The table below expects no
// multisampling from it, unlike the APPLE and IMG extensions in the other recorded drivers.
const char kMali400Extensions[] =
    "GL_EXT_debug_marker GL_OES_texture_npot GL_OES_compressed_ETC1_RGB8_texture GL_OES_standard_derivatives "
    "GL_OES_EGL_image GL_OES_depth24 GL_ARM_rgba8 GL_ARM_mali_shader_binary GL_OES_depth_texture "
    "GL_OES_packed_depth_stencil GL_EXT_texture_format_BGRA8888 GL_OES_vertex_half_float GL_EXT_blend_minmax "
    "GL_OES_EGL_image_external GL_OES_EGL_sync GL_OES_rgb8_rgba8 GL_EXT_multisampled_render_to_texture "
    "GL_EXT_discard_framebuffer GL_OES_get_program_binary GL_ARM_shader_framebuffer_fetch";

// Lists the two NV extensions that multiple render targets need together, and S3TC for the DXT
// formats. It has no GL_OES_packed_depth_stencil, in line with the missing target stencil in its
// row.
const char kTegra3Extensions[] =
    "GL_NV_platform_binary GL_OES_rgb8_rgba8 GL_OES_EGL_sync GL_OES_fbo_render_mipmap GL_NV_depth_nonlinear "
    "GL_NV_draw_path GL_NV_texture_npot_2D_mipmap GL_OES_EGL_image GL_OES_EGL_image_external "
    "GL_OES_vertex_half_float GL_NV_framebuffer_vertex_attrib_array GL_NV_coverage_sample GL_OES_mapbuffer "
    "GL_ARB_draw_buffers GL_EXT_Cg_shader GL_EXT_packed_float GL_OES_texture_half_float GL_OES_texture_float "
    "GL_EXT_texture_array GL_OES_compressed_ETC1_RGB8_texture GL_EXT_texture_compression_latc "
    "GL_EXT_texture_compression_dxt1 GL_EXT_texture_compression_s3tc GL_EXT_texture_filter_anisotropic "
    "GL_NV_get_tex_image GL_NV_read_buffer GL_NV_shader_framebuffer_fetch GL_NV_fbo_color_attachments "
    "GL_EXT_bgra GL_EXT_texture_format_BGRA8888 GL_EXT_unpack_subimage GL_NV_pack_subimage "
    "GL_NV_texture_compression_s3tc_update GL_NV_read_depth GL_NV_read_stencil GL_NV_uniform_buffer_object "
    "GL_NV_map_buffer_range GL_EXT_occlusion_query_boolean GL_EXT_robustness GL_NV_draw_buffers "
    "GL_OES_standard_derivatives";

// A recorded driver with the results expected from it. Rows are filled by position and most fields
// are bools, so a field moved or inserted here shifts the meaning of every row without a compile
// error. Some columns serve for more than one capability, as the test below shows.
struct VendorCase
{
    const char* name;
    RecordedDriver driver;
    bool isTiledRenderer;
    bool isPowerVROrAdreno;
    bool isMali;
    bool hasHighpFragment;
    bool hasTargetStencil;
    bool hasAlphaTestQCOM;
    bool hasMultisampling;
    int maxSamples;
    bool pvrtc;
    bool atc;
    bool dxt;
    bool hasNVMRT;
    int maxColorTargets;
    bool hasNVDepthNonlinear;
    const char* driverVersion;
};

// The PowerVR row must stay first, because two other tests take it by index 0. The Tegra row also
// shows a limit at work: the driver reports 8 draw buffers and 4 colour targets are expected. The
// Mali version string ends right after its number, which gives the driver version "n/a".
const VendorCase kVendorCases[] = {
    {"PowerVR SGX 543",
     {"PowerVR SGX 543", "Imagination Technologies", "OpenGL ES 2.0 IMGSGX543-73.16", kPowerVRExtensions,
      {{GL_MAX_SAMPLES_APPLE, 4}}},
     true, true, false, false, true, false, true, 4, true, false, false, false, 1, false, "IMGSGX543-73.16"},
    {"Adreno 320",
     {"Adreno (TM) 320", "Qualcomm", "OpenGL ES 2.0 V@6.0 AU@04.02.02.160.107 (CL@2979113)", kAdreno320Extensions,
      {}},
     true, true, false, true, true, true, false, 0, false, true, false, false, 1, false,
     "V@6.0 AU@04.02.02.160.107 (CL@2979113)"},
    {"Adreno 205 without cube depth textures",
     {"Adreno (TM) 205", "Qualcomm", "OpenGL ES 2.0 2184003", kAdreno205Extensions, {}},
     true, true, false, true, false, false, false, 0, false, true, false, false, 1, false, "2184003"},
    {"Mali-400 MP",
     {"Mali-400 MP", "ARM", "OpenGL ES 2.0", kMali400Extensions, {}},
     true, false, true, false, true, false, false, 0, false, false, false, false, 1, false, "n/a"},
    {"Tegra 3",
     {"NVIDIA Tegra 3", "NVIDIA Corporation", "OpenGL ES 2.0 14.01002", kTegra3Extensions,
      {{GL_MAX_DRAW_BUFFERS_NV, 8}}},
     false, false, false, false, false, false, false, 0, false, false, true, true, 4, true, "14.01002"},
};

TEST_F(RecordedDriverTest, VendorRulesFollowTheRendererAndItsExtensions)
{
    for (const VendorCase& c : kVendorCases)
    {
        SCOPED_TRACE(c.name);
        Detect(c.driver, gGLES2Ext);
        EXPECT_EQ(c.driver.renderer, m_Caps.rendererString);
        EXPECT_EQ(c.driverVersion, m_Caps.driverVersionString);
        EXPECT_EQ(c.isTiledRenderer, m_Caps.isTiledRenderer);
        // The tiling column is used twice, since buffers are treated as tiled exactly when the
        // renderer is. In the same way the highp column below also stands for the flush after a
        // texture upload.
        EXPECT_EQ(c.isTiledRenderer, m_Caps.isTiledForBuffers);
        EXPECT_EQ(c.isPowerVROrAdreno, m_Caps.isPowerVROrAdreno);
        EXPECT_EQ(c.isMali, m_Caps.isMali);
        EXPECT_EQ(c.hasHighpFragment, m_Caps.hasHighpFragment);
        EXPECT_EQ(c.hasHighpFragment, m_Caps.flushAfterTextureUpload);
        EXPECT_EQ(c.hasTargetStencil, m_Caps.hasTargetStencil);
        // Stencil in a depth texture needs both features. The Adreno 205 has depth textures but no
        // target stencil, so false is expected for it.
        EXPECT_EQ(c.hasTargetStencil && m_Caps.hasDepthTextures, m_Caps.hasDepthTextureStencil);
        EXPECT_EQ(c.hasAlphaTestQCOM, m_Caps.hasAlphaTestQCOM);
        EXPECT_EQ(c.hasMultisampling, m_Caps.hasMultisampling);
        EXPECT_EQ(c.maxSamples, m_Caps.maxSamples);
        // The compressed formats are checked through two indices per family: 30 and 33 for PVRTC,
        // 35 and 36 for ATC, 10 and 12 for DXT. Both must follow the one extension.
        EXPECT_EQ(c.pvrtc, m_Caps.textureFormatSupported[30]);
        EXPECT_EQ(c.pvrtc, m_Caps.textureFormatSupported[33]);
        EXPECT_EQ(c.atc, m_Caps.textureFormatSupported[35]);
        EXPECT_EQ(c.atc, m_Caps.textureFormatSupported[36]);
        EXPECT_EQ(c.dxt, m_Caps.textureFormatSupported[10]);
        EXPECT_EQ(c.dxt, m_Caps.textureFormatSupported[12]);
        EXPECT_EQ(c.hasNVMRT, m_Caps.hasNVMRT);
        EXPECT_EQ(c.maxColorTargets, m_Caps.maxColorTargets);
        EXPECT_EQ(c.hasNVDepthNonlinear, m_Caps.hasNVDepthNonlinear);
        EXPECT_FALSE(m_Caps.textureFormatSupported[5]);
        EXPECT_FALSE(m_Caps.textureFormatSupported[8]);
        EXPECT_TRUE(m_Caps.textureFormatSupported[13]) << "formats below 14 other than 5, 8, 9 stay";
        EXPECT_FALSE(m_Caps.renderTargetFormatSupported[12]) << "the float tests never run";
    }
}

// Looks closer at the first recorded driver, at flags that have no column in the vendor table. Its
// list has GL_EXT_shadow_samplers, which must turn on the flag and render target format 3 alike,
// and no GL_OES_texture_npot, which leaves textures of other sizes restricted.
TEST_F(RecordedDriverTest, PowerVRWithAlphaReferenceRulesAndNoMali)
{
    Detect(kVendorCases[0].driver, gGLES2Ext);
    EXPECT_TRUE(m_Caps.isTiledRenderer);
    EXPECT_TRUE(m_Caps.isPowerVROrAdreno);
    EXPECT_TRUE(m_Caps.isTiledForBuffers);
    EXPECT_FALSE(m_Caps.isMali);
    EXPECT_FALSE(m_Caps.hasHighpFragment);
    EXPECT_FALSE(m_Caps.flushAfterTextureUpload);
    EXPECT_TRUE(m_Caps.hasShadowSamplers);
    EXPECT_TRUE(m_Caps.renderTargetFormatSupported[3]);
    EXPECT_TRUE(m_Caps.hasDebugMarkers);
    EXPECT_TRUE(m_Caps.hasMaxMipLevel);
    EXPECT_TRUE(m_Caps.textureFormatSupported[37]) << "BGRA through the APPLE extension";
    EXPECT_EQ(kNPOTRestricted, m_Caps.npotSupport);
}

// The extension's name in the string is not enough, as its functions must have been loaded too.
// The driver's answers are the same in both runs, so the one pointer set to null accounts for the
// loss of the flag, of multisampling and of the sample count, which returns to 0.
TEST_F(RecordedDriverTest, IMGMultisamplingNeedsBothEntryPoints)
{
    RecordedDriver driver = {"PowerVR SGX 540", "Imagination Technologies", "OpenGL ES 2.0 build 1.8",
                             "GL_OES_depth24 GL_IMG_multisampled_render_to_texture",
                             {{GL_MAX_SAMPLES_IMG, 4}}};
    // A copy, so that clearing a pointer does not touch the global table the device draws with.
    GLES2ExtensionFunctions entryPoints = gGLES2Ext;
    Detect(driver, entryPoints);
    EXPECT_TRUE(m_Caps.hasIMGMultisampleToTexture);
    EXPECT_TRUE(m_Caps.hasMultisampling);
    EXPECT_TRUE(m_Caps.hasImplicitResolve);
    EXPECT_EQ(4, m_Caps.maxSamples);

    entryPoints.glFramebufferTexture2DMultisampleIMG = nullptr;
    Detect(driver, entryPoints);
    EXPECT_FALSE(m_Caps.hasIMGMultisampleToTexture);
    EXPECT_FALSE(m_Caps.hasMultisampling);
    EXPECT_EQ(0, m_Caps.maxSamples);
}

// Both mapping extensions release a buffer through glUnmapBufferOES. Without it a mapped buffer
// could not be given back, so hasMapBufferRange is lost along with hasMapBuffer although its own
// extension is still listed.
TEST_F(RecordedDriverTest, MappingNeedsTheUnmapEntryPoint)
{
    GLES2ExtensionFunctions entryPoints = gGLES2Ext;
    const RecordedDriver driver = {"Renderer", "Vendor", "OpenGL ES 2.0 1",
                                   "GL_OES_mapbuffer GL_EXT_map_buffer_range GL_EXT_discard_framebuffer", {}};
    Detect(driver, entryPoints);
    EXPECT_TRUE(m_Caps.hasMapBuffer);
    EXPECT_TRUE(m_Caps.hasMapBufferRange);

    entryPoints.glUnmapBufferOES = nullptr;
    // Cleared in the same run to save another detection. It affects the discard flag alone, so the
    // results do not mix.
    entryPoints.glDiscardFramebufferEXT = nullptr;
    Detect(driver, entryPoints);
    EXPECT_FALSE(m_Caps.hasMapBuffer);
    EXPECT_FALSE(m_Caps.hasMapBufferRange);
    EXPECT_FALSE(m_Caps.hasDiscardFramebuffer);
}

TEST_F(RecordedDriverTest, TextureUnitAndColorTargetLimitsAreClamped)
{
    // The count is kept between 1 and 8: 16 becomes 8, 0 becomes 1 and 4 stays. A query that
    // writes nothing ends at 8, which is also the start value of maxTextureUnits.
    const struct
    {
        const char* name;
        GLint reported;
        int units;
    } cases[] = {{"16 units", 16, 8}, {"no units", 0, 1}, {"4 units", 4, 4}, {"query writes nothing", -1, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RecordedDriver driver = {"Renderer", "Vendor", "OpenGL ES 2.0 1", "",
                                       {{GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, c.reported}}};
        Detect(driver, gGLES2Ext);
        EXPECT_EQ(c.units, m_Caps.maxTextureUnits);
        EXPECT_EQ(c.units, m_Caps.maxTextureCoordSets);
    }
}

// A rejected query must not leave zero or garbage in a limit. The 256 for the texture size equals
// the start value of GfxCapabilities.
TEST_F(RecordedDriverTest, QueriesThatWriteNothingKeepTheDefaults)
{
    const RecordedDriver driver = {"Renderer", "Vendor", "OpenGL ES 2.0 1", "",
                                   {{GL_MAX_VERTEX_ATTRIBS, -1}, {GL_MAX_TEXTURE_SIZE, -1}}};
    Detect(driver, gGLES2Ext);
    EXPECT_EQ(16, m_Caps.maxVertexAttribs);
    EXPECT_EQ(256, m_Caps.maxTextureSize);
}

// With null for every string, detection has to finish without reading through the pointers. The
// version becomes "<unknown>", which has no ES prefix and so parses to "n/a". The missing
// extension list is logged once, and isGLES2 is still set because it does not depend on the
// strings.
TEST_F(RecordedDriverTest, MissingStringsAreUnknownAndEveryExtensionTestFails)
{
    const RecordedDriver driver = {nullptr, nullptr, nullptr, nullptr, {}};
    LogCapture log;
    Detect(driver, gGLES2Ext);
    EXPECT_EQ("<unknown>", m_Caps.rendererString);
    EXPECT_EQ("<unknown>", m_Caps.vendorString);
    EXPECT_EQ("<unknown>", m_Caps.versionString);
    EXPECT_EQ("n/a", m_Caps.driverVersionString);
    EXPECT_EQ(1, log.Count("glGetString(GL_EXTENSIONS) - failure"));
    EXPECT_FALSE(m_Caps.hasDiscardFramebuffer);
    EXPECT_FALSE(m_Caps.hasStencilBuffer);
    EXPECT_FALSE(m_Caps.textureFormatSupported[10]);
    EXPECT_FALSE(m_Caps.renderTargetFormatSupported[2]);
    EXPECT_EQ(kNPOTRestricted, m_Caps.npotSupport);
    EXPECT_TRUE(m_Caps.isGLES2);
}

// The callback receives just the two bounds, so the test passes its wanted answer through this
// flag, which must be set before Detect is called.
bool s_VersionInRange = false;
bool VersionInRange(const char* low, const char* high)
{
    // Answers true for the one range 4.3 to 5.0. If detection asked about other bounds it would
    // get false, and the first row of the test below would fail.
    return s_VersionInRange && std::strcmp(low, "4.3") == 0 && std::strcmp(high, "5.0") == 0;
}

// Both conditions have to hold. Generation 10 within the range turns the workaround on, while the
// same generation outside it, or generations 11 and 0 within it, leave it off.
TEST_F(RecordedDriverTest, FullColorMaskWorkaroundNeedsTheModelAndTheSystemVersion)
{
    const struct
    {
        int generation;
        bool inRange;
        bool expected;
    } cases[] = {{10, true, true}, {10, false, false}, {11, true, false}, {0, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.generation);
        GLES20PlatformInfo platform;
        platform.deviceGeneration = c.generation;
        platform.isSystemVersionInRange = VersionInRange;
        s_VersionInRange = c.inRange;
        Detect(kVendorCases[0].driver, gGLES2Ext, platform);
        EXPECT_EQ(c.expected, m_Caps.needsFullColorMaskWithMSAA);
    }
}

// A driver that fails for the extension list alone; other strings still come from the library.
const GLubyte* GL_APIENTRY NoExtensionString(GLenum name)
{
    return name == GL_EXTENSIONS ? nullptr : GetLibraryGLES20Functions().GetString(name);
}

// The only test of the binary that queries: the string is kept for the process once read.
TEST_F(GLES20DeviceTest, QueriedExtensionsAreReadAgainUntilTheDriverGivesThem)
{
    {
        // The block ends the counter's life, so the next query reaches the real driver again. The
        // failed read must not be remembered, or the query after the block would still give false.
        GLCallCounter counter;
        counter.GetForwardTable().GetString = NoExtensionString;
        EXPECT_FALSE(QueryGLExtension("GL_EXT_discard_framebuffer"));
    }
    EXPECT_TRUE(QueryGLExtension("GL_EXT_discard_framebuffer"));
    // These two names are a mere prefix of a listed name and two names in one. Queries against the
    // stored string must follow the same whole-token rule as HasGLExtension.
    EXPECT_FALSE(QueryGLExtension("GL_EXT_discard"));
    EXPECT_FALSE(QueryGLExtension("GL_EXT_discard_framebuffer GL_OES_depth24"));
    // By now the string has been read, so a driver that gives none no longer matters. The name is
    // still found, and the count of 0 shows that the driver was not even asked.
    GLCallCounter counter;
    counter.GetForwardTable().GetString = NoExtensionString;
    EXPECT_TRUE(QueryGLExtension("GL_EXT_discard_framebuffer"));
    EXPECT_EQ(0, counter.Count(kGLES20_GetString));
}

// Mesa's ES 2.0 context has every render capability the pre-pass needs, so only the memory decides.
TEST_F(GLES20DeviceTest, LightPrePassNeedsTheRenderFeaturesAndEnoughMemory)
{
    // The rest of the test takes away one condition at a time, which proves something only if all
    // of them hold at the start.
    ASSERT_TRUE(gGraphicsCaps.hasLightPrePass);
    // The limit lies between 449 and 450 MB, and a size of 0 does not count as too little. The
    // order matters: going from 449 to 0 shows that a false result is worked out anew and does not
    // stick, and it leaves the flag true for the copy made below.
    const struct
    {
        int memoryMB;
        bool expected;
    } memoryCases[] = {{450, true}, {449, false}, {0, true}};
    for (const auto& c : memoryCases)
    {
        SCOPED_TRACE(c.memoryMB);
        UpdateLightPrePassSupport(gGraphicsCaps, c.memoryMB);
        EXPECT_EQ(c.expected, gGraphicsCaps.hasLightPrePass);
    }
    const struct
    {
        const char* missing;
        // Lambdas without captures convert to plain function pointers, so each row can carry the
        // change that removes its feature.
        void (*clear)(GfxCapabilities&);
    } featureCases[] = {
        {"shader level 30", [](GfxCapabilities& caps) { caps.shaderLevel = 20; }},
        {"render textures", [](GfxCapabilities& caps) { caps.hasTextureTargets = false; }},
        {"depth render textures", [](GfxCapabilities& caps) { caps.renderTargetFormatSupported[kRTFormatDepth] = false; }},
        {"target stencil", [](GfxCapabilities& caps) { caps.hasTargetStencil = false; }},
        {"two-sided stencil", [](GfxCapabilities& caps) { caps.hasTwoSidedStencilTest = false; }},
    };
    const GfxCapabilities detected = gGraphicsCaps;
    for (const auto& c : featureCases)
    {
        SCOPED_TRACE(c.missing);
        // A fresh copy for each row, so that exactly one feature is missing at a time. Its flag
        // starts as true, so the false below is the work of UpdateLightPrePassSupport.
        GfxCapabilities caps = detected;
        c.clear(caps);
        // A memory size of 0 passes the memory check, as the rows above show, which leaves the
        // missing feature as the sole reason for a refusal.
        UpdateLightPrePassSupport(caps, 0);
        EXPECT_FALSE(caps.hasLightPrePass);
    }
}

// Needs no device or context. Other tests build on these values: 256 for the texture size is what
// a failed query leaves behind, and shader level 20 is too low for the light pre-pass.
TEST(GfxCapabilitiesTest, StartValuesHoldUntilADeviceFillsThem)
{
    const GfxCapabilities caps;
    EXPECT_EQ("", caps.rendererString);
    EXPECT_EQ(20, caps.shaderLevel);
    EXPECT_EQ(16.0f, caps.graphicsMemoryMB);
    EXPECT_EQ(8, caps.maxLights);
    EXPECT_EQ(256, caps.maxTextureSize);
    EXPECT_EQ(64, caps.maxCubeMapSize);
    EXPECT_EQ(128, caps.maxRenderTextureSize);
    EXPECT_EQ(1, caps.maxAnisotropy);
    EXPECT_EQ(8, caps.maxTextureUnits);
    EXPECT_EQ(1, caps.maxTextureImageUnits);
    EXPECT_EQ(1, caps.maxTextureCoordSets);
    EXPECT_EQ(1, caps.maxColorTargets);
    EXPECT_FALSE(caps.hasComputePrograms);
    EXPECT_FALSE(caps.hasLightPrePass);
    EXPECT_EQ("", CheckGPUSupported(caps));
}
}
