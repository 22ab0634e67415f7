#pragma once
// What the graphics hardware offers, one global record filled when the device is created and read
// by the device, the shader runtime, the render loop and the scripting API. The defaults hold
// until a device back end fills in what it detects.

#include <cstdint>
#include <string>

constexpr int kTextureFormatCount = 60;
constexpr int kRenderTextureFormatCount = 17;

enum NPOTSupport
{
    kNPOTNone = 0,
    kNPOTRestricted = 1,
    kNPOTFull = 2,
};

struct GfxCapabilities
{
    GfxCapabilities();

    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string reportedVersionString;
    std::string driverVersionString;
    int vendorID = 0;
    int rendererID = 0;
    int shaderLevel = 20;
    float graphicsMemoryMB = 16.0f;

    int maxLights = 8;
    int maxAnisotropy = 1;
    int maxTextureUnits = 8;
    int maxTextureImageUnits = 1;
    int maxTextureCoordSets = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    int maxColorTargets = 1;

    bool hasAnisotropicFiltering = false;
    bool hasLodBias = false;
    bool hasMaxMipLevel = false;
    bool hasMultisampling = false;
    bool hasImplicitResolve = false;
    bool hasColorBlendFactors = false;
    bool hasSeparateAlphaBlending = false;
    bool hasBlendSubtract = false;
    bool hasBlendMinMax = false;
    // Without it the shader runtime refuses blend operations 5 to 20.
    bool hasBlendLogicOperations = false;
    bool hasRenderToTexture = false;
    // Passes without both a vertex and a fragment program can draw (the device generates their
    // programs).
    bool hasFixedFunction = true;
    // Grab passes can copy the screen; a device that cannot clears it.
    bool hasGrabPass = true;
    // Dynamic font textures keep their image in memory, glyphs are written into it and the texture
    // is uploaded whole; otherwise each glyph is one sub-rectangle upload and no copy is kept.
    bool dynamicFontTexturesKeepImage = false;

    // Engine texture formats 0 to 59 and render texture formats 0 to 16.
    bool textureFormatSupported[kTextureFormatCount];
    bool renderTargetFormatSupported[kRenderTextureFormatCount];

    bool hasVolumeTextures = false;
    int npotSupport = kNPOTNone;
    int npotRenderTargetSupport = kNPOTNone;
    bool hasSRGB = false;
    bool hasComputePrograms = false;
    bool hasInstancedDrawing = false;
    // Instanced and indirect draws without geometry.
    bool hasProceduralInstancing = false;
    bool hasIndirectDraws = false;
    bool hasTextureTargets = false;
    bool hasCubeTargets = false;
    bool hasStencilBuffer = false;
    bool hasTargetStencil = false;
    bool hasDepthTextures = false;
    bool hasDepthTextureStencil = false;
    bool hasShadowSamplers = false;
    bool isTiledRenderer = false;
    bool hasTwoSidedStencilTest = false;
    bool hasHalfFloatVertices = false;
    // The camera falls back to forward rendering without it (UpdateLightPrePassSupport).
    bool hasLightPrePass = false;

    // What render textures may be made with.
    bool volumeRenderTextures = false;
    bool mipmappedRenderTextures = false;
    bool noCubeRenderTextureMipmaps = false;
    bool noVolumeRenderTextureMipmaps = false;
    bool msaaRenderTextures = false;
    // Multisampled colour renders straight into its texture, with no resolve surface.
    bool msaaRenderToTexture = false;
    // Render texture formats 1 (depth) and 3 (shadow map) are true depth textures.
    bool nativeDepthTexture = false;
    bool nativeShadowMap = false;
    // A render texture's depth buffer may be a sampleable texture of its own.
    bool depthTextureAttachment = false;
    bool noDepthTextureAttachment = false;

    int maxVertexAttribs = 0;
    int maxVaryingVectors = 0;
    // 0 when the device has no multisampling.
    int maxSamples = 0;

    // GLSL programs are built only on an OpenGL ES 2.0 device.
    bool isGLES2 = false;
    bool isPowerVROrAdreno = false;
    // Buffer objects keep small dynamic data in client memory.
    bool isTiledForBuffers = false;
    // Buffer objects may draw from index arrays in client memory.
    bool hasClientIndexArrays = false;
    bool hasProgramBinary = false;
    bool hasDepth24 = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasDebugMarkers = false;
    bool hasDiscardFramebuffer = false;
    bool hasHalfFloatLinearFilter = false;
    bool hasAppleMultisample = false;
    bool hasIMGMultisampleToTexture = false;
    bool needsFullColorMaskWithMSAA = false;
    bool isMali = false;
    bool hasHighpFragment = false;
    bool flushAfterTextureUpload = false;
    bool hasNVDepthNonlinear = false;
    bool hasNVMRT = false;
    bool hasAlphaTestQCOM = false;
};

extern GfxCapabilities gGraphicsCaps;

// Derives the light pre-pass flag once the device has filled the record; systemMemoryMB is the
// platform's figure, 0 when it reports none.
void UpdateLightPrePassSupport(GfxCapabilities& caps, int systemMemoryMB);

// Why the GPU cannot run the engine; empty when it can (every OpenGL ES 2.0 device can).
std::string CheckGPUSupported(const GfxCapabilities& caps);
