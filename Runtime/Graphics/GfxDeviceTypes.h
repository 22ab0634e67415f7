#pragma once
// Enumerations and records shared by every graphics device and its callers. The numbers are
// fixed: shaders, content and the device back ends exchange them as plain integers.

#include <cstdint>

#include "Runtime/Core/GLSL/FogMode.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureID.h"

typedef int32_t ComputeBufferID;
// Render texture format numbers 0 to 16.
typedef int32_t RenderTextureFormat;
// Render texture formats by number.
enum
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,  // the device's choice
    kRTFormat8 = 8,
    kRTFormatDefaultHDR = 9,  // the device's choice of a high-range format
    kRTFormat10 = 10,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
};

// Colour-space value of a texture upload; 1 and 2 select the sRGB forms.
typedef int32_t TextureColorSpace;

enum GfxClearFlags
{
    kGfxClearColor = 1 << 0,
    kGfxClearDepth = 1 << 1,
    kGfxClearStencil = 1 << 2,
    kGfxClearAll = kGfxClearColor | kGfxClearDepth | kGfxClearStencil,
};

enum CompareFunction
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
    kFuncCount
};

enum BlendMode
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
    kBlendCount
};

// The shader runtime may pass values up to 20; devices define only these.
enum BlendOp
{
    kBlendOpAdd = 0,
    kBlendOpSub,
    kBlendOpRevSub,
    kBlendOpMin,
    kBlendOpMax,
    kBlendOpCount
};

enum StencilOp
{
    kStencilOpKeep = 0,
    kStencilOpZero,
    kStencilOpReplace,
    kStencilOpIncrSat,
    kStencilOpDecrSat,
    kStencilOpInvert,
    kStencilOpIncrWrap,
    kStencilOpDecrWrap,
    kStencilOpCount
};

enum CullMode
{
    kCullOff = 0,
    kCullFront,
    kCullBack,
    kCullCount
};

enum TextureDimension
{
    kTexDimNone = 0,
    kTexDimUnsupported1,
    kTexDim2D,
    kTexDim3D,
    kTexDimCube,
    kTexDimAny,
    kTexDimCount
};

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear,
    kTexFilterTrilinear,
    kTexFilterCount
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp,
    kTexWrapCount
};

// Texture coordinate generation of a fixed-function texture unit.
enum TexGenMode
{
    kTexGenNone = 0,
    kTexGenSphereMap,
    kTexGenObject,
    kTexGenEyeLinear,
    kTexGenCubeReflect,
    kTexGenCubeNormal,
    kTexGenCount
};

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip,
    kPrimitiveQuads,
    kPrimitiveLines,
    kPrimitiveLineStrip,
    kPrimitivePoints,
    kPrimitiveTypeCount
};

enum GfxImmediateMode
{
    kImmediateTriangles = 0,
    kImmediateTriangleStrip,
    kImmediateQuads,
    kImmediateLines,
    kImmediateModeCount
};

// Programs and their parameters are passed as arrays indexed by stage.
enum ShaderType
{
    kShaderNone = 0,
    kShaderVertex,
    kShaderFragment,
    kShaderGeometry,
    kShaderHull,
    kShaderDomain,
    kShaderTypeCount
};

enum GfxRendererKind
{
    kGfxRendererOpenGLES20Mobile = 8, // the OpenGL ES 2.0 device
    kGfxRendererOpenGLESOther = 10, // another kind that takes OpenGL ES program strings
};

// Normal handling of the fixed-function pipeline, the low two bits of a transform type.
enum NormalizationMode
{
    kNormalizationDisabled = 0,
    kNormalizationScale,
    kNormalizationFull,
};

// Transform type: bits 0-1 the normalization mode, bit 2 a mirrored scale (flip the front face).
// The values are those of the object model's transform-type bits, which are passed straight on.
enum GfxTransformType
{
    kTransformNoScale = 0,
    kTransformUniformScale = 1,
    kTransformNonUniformScale = 2,
    kTransformOddNegativeScale = 4,
};

// Depth buffer of a render target or the back buffer: none, 16-bit, or deeper.
enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16,
    kDepthFormat24,
};

// Descriptors are compared byte by byte, so every byte, padding included, is a named field that
// the constructor sets.
struct BlendStateDesc
{
    int32_t srcBlend = kBlendOne;
    int32_t dstBlend = kBlendZero;
    int32_t srcBlendAlpha = kBlendOne;
    int32_t dstBlendAlpha = kBlendZero;
    int32_t blendOp = kBlendOpAdd;
    int32_t blendOpAlpha = kBlendOpAdd;
    uint32_t renderTargetWriteMask = 15; // bit 3 red, 2 green, 1 blue, 0 alpha
    int32_t alphaTest = kFuncDisabled;
    uint8_t alphaToMask = 0;
    uint8_t padding[3] = {0, 0, 0};
};
static_assert(sizeof(BlendStateDesc) == 36, "blend descriptors are keyed by their 36 bytes");

struct DepthStateDesc
{
    int32_t depthWrite = 1;
    int32_t depthFunc = kFuncLEqual;
};
static_assert(sizeof(DepthStateDesc) == 8, "depth descriptors are keyed by their 8 bytes");

struct StencilStateDesc
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    uint8_t padding = 0;
    int32_t stencilFuncFront = kFuncAlways;
    int32_t stencilPassOpFront = kStencilOpKeep;
    int32_t stencilFailOpFront = kStencilOpKeep;
    int32_t stencilZFailOpFront = kStencilOpKeep;
    int32_t stencilFuncBack = kFuncAlways;
    int32_t stencilPassOpBack = kStencilOpKeep;
    int32_t stencilFailOpBack = kStencilOpKeep;
    int32_t stencilZFailOpBack = kStencilOpKeep;
};
static_assert(sizeof(StencilStateDesc) == 36, "stencil descriptors are keyed by their 36 bytes");

struct RasterStateDesc
{
    int32_t cullMode = kCullBack;
    float depthBias = 0.0f;
    float slopeScaledDepthBias = 0.0f;
};
static_assert(sizeof(RasterStateDesc) == 12, "raster descriptors are keyed by their 12 bytes");

// The device-owned state objects the Create...State operations hand out. A device may keep more
// beside the descriptor (translated API values); callers only compare the pointers.
struct DeviceBlendState
{
    BlendStateDesc sourceState;
};
struct DeviceDepthState
{
    DepthStateDesc sourceState;
};
struct DeviceStencilState
{
    StencilStateDesc sourceState;
};
struct DeviceRasterState
{
    RasterStateDesc sourceState;
};

struct GfxFogParams
{
    int32_t mode = kFogUnknown;
    ColorRGBA color = {0, 0, 0, 0};
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

// A fixed-function light as the render loop passes it to SetLight.
struct GfxVertexLight
{
    Vector3f position; // direction for a directional light
    Vector3f spotDirection;
    ColorRGBA color;
    float range;
    float quadAtten;
    float spotAngle; // degrees; 0 or less is no spot
    int32_t type; // 1 directional
};

struct GfxRectInt
{
    int32_t x, y, width, height;
};

// A rectangle reaching left of or below 0 loses what lies there.
inline void ClipToPositiveOrigin(int& x, int& y, int& width, int& height)
{
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
}

// Render surfaces are device records; callers hold them by handle.
struct RenderSurfaceBase;
typedef RenderSurfaceBase* RenderSurfaceHandle;

// Texture combiner sets are created and interpreted only by the device.
struct TextureCombinersHandle
{
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};
