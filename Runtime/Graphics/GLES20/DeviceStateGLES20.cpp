/*
 * Keeps the cached copy of the GL state in step with the context. Reset only rewrites the cache
 * and makes no GL call; UseProgram is the path by which a program becomes current and is recorded
 * as such.
 */
#include "Runtime/Graphics/GLES20/DeviceStateGLES20.h"

#include "Runtime/Graphics/GLES20/GLES20Functions.h"

namespace
{
constexpr float kUnsetFloat = -1.0f;
// -1 is an ordinary polygon offset, and also a possible mip bias, so these two have markers far
// outside the usual range.
constexpr float kUnsetPolygonOffset = -1000.0f;
constexpr float kUnsetMipBias = 1000000.0f;
const Vector4f kUnsetVector(kUnsetFloat, kUnsetFloat, kUnsetFloat, kUnsetFloat);
}

void TextureUnitStateGLES20::Reset()
{
    // Not 0, because 0 is what GL uses for no texture.
    texture = kUnsetGLName;
    dimension = kTexDimNone;
    colorCombiner = 0xFFFFFFFFu;
    alphaCombiner = 0xFFFFFFFFu;
    environmentColor = kUnsetVector;
    texGen = kUnsetState;
    matrix = Matrix4x4f::identity;
    mipBias = kUnsetMipBias;
    // Has to agree with the identity matrix stored above.
    identityMatrix = true;
    projectedCoordinates = false;
    needsPositions = false;
    needsNormals = false;
}

void DeviceStateGLES20::Reset()
{
    depthFunc = depthWrite = blending = kUnsetState;
    srcBlend = dstBlend = srcBlendAlpha = dstBlendAlpha = kUnsetState;
    blendOp = blendOpAlpha = kUnsetState;
    alphaFunc = kUnsetState;
    alphaValue = kUnsetFloat;

    culling = kUnsetState;
    transformBackface = false;
    userBackface = false;
    normalization = kUnsetState;
    scissor = kUnsetState;
    lighting = false;
    separateSpecular = false;

    matDiffuse = matAmbient = matSpecular = matEmissive = kUnsetVector;
    matShininess = kUnsetFloat;
    colorMaterial = kUnsetState;

    offsetFactor = offsetUnits = kUnsetPolygonOffset;
    colorWriteMask = kUnsetState;
    color = kUnsetVector;

    for (TextureUnitStateGLES20& unit : textures)
        unit.Reset();
    textureCount = 0;
    activeTextureUnit = kUnsetState;
    texGenPositionMask = 0;
    texGenNormalMask = 0;
    lightCount = 0;
    for (int& type : lightTypes)
        type = 1;

    viewport = GfxRectInt{0, 0, 0, 0};
    scissorRect = GfxRectInt{0, 0, 0, 0};
    stencilRef = kUnsetState;
    currentProgram = kUnsetGLName;
    blendState = nullptr;
    depthState = nullptr;
    stencilState = nullptr;
    rasterState = nullptr;
}

// After Reset the cached name is 0xFFFFFFFF, so even UseProgram(0) reaches GL once.
void DeviceStateGLES20::UseProgram(GLuint program)
{
    if (program == currentProgram)
        return;
    gGL.UseProgram(program);
    currentProgram = program;
}
