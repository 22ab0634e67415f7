#pragma once
// The OpenGL ES 2.0 device's shadow of the GL state it sets: a setter calls GL only when its value
// differs from the cached one. Reset fills the cache with values no real setting matches (all
// bits set for integers, -1 for floats), so that every next setter applies.

#include <GLES2/gl2.h>

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"

struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

constexpr int kGLES20TextureUnitCount = 8;
constexpr int kUnsetState = -1;
constexpr GLuint kUnsetGLName = 0xFFFFFFFFu;

struct TextureUnitStateGLES20
{
    GLuint texture;
    TextureDimension dimension;
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
    Vector4f environmentColor;
    int texGen; // TexGenMode or unset
    Matrix4x4f matrix;
    float mipBias;
    bool identityMatrix;
    bool projectedCoordinates;
    bool needsPositions;
    bool needsNormals;

    void Reset();
    // glUseProgram only when the program is not current already.
    void UseProgram(GLuint program);
};

struct DeviceStateGLES20
{
    int depthFunc; // GL enum
    int depthWrite;
    int blending;
    int srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha; // GL enums
    int blendOp, blendOpAlpha; // GL enums
    int alphaFunc; // CompareFunction
    float alphaValue;

    int culling; // CullMode
    bool transformBackface; // the world matrix mirrors
    bool userBackface; // the scripts asked to revert backfacing
    int normalization; // NormalizationMode
    int scissor;
    bool lighting;
    bool separateSpecular;

    Vector4f matDiffuse, matAmbient, matSpecular, matEmissive;
    float matShininess;
    int colorMaterial;

    float offsetFactor, offsetUnits;
    int colorWriteMask; // bit 3 red, 2 green, 1 blue, 0 alpha
    Vector4f color; // the fixed-function constant colour

    TextureUnitStateGLES20 textures[kGLES20TextureUnitCount];
    int textureCount; // units in use
    int activeTextureUnit;
    uint32_t texGenPositionMask; // bit per unit
    uint32_t texGenNormalMask;
    int lightCount;
    int lightTypes[4];

    GfxRectInt viewport;
    GfxRectInt scissorRect;
    int stencilRef;
    GLuint currentProgram; // what glUseProgram last made current
    const DeviceBlendState* blendState;
    const DeviceDepthState* depthState;
    const DeviceStencilState* stencilState;
    const DeviceRasterState* rasterState;

    void Reset();
    // glUseProgram only when the program is not current already.
    void UseProgram(GLuint program);
};
