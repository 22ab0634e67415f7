// Render state of the OpenGL ES 2.0 device: clearing, state objects, front face, viewport and
// scissor, and the texture units.

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GLES20/RenderSurfacesGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/TextureIdMap.h"

namespace
{
// Turns state descriptions into OpenGL ES calls and keeps a copy of what was last sent in m_State,
// so that repeated settings can be skipped. The Create calls build state objects, with depth and
// stencil values already translated through the tables here, and the matching Set calls apply
// them. Code that changes GL underneath a bound state object, as Clear does with the write masks,
// must also reset the cached pointer, or the next Set call would return early and leave the wrong
// value in GL. Texture binding uses the same cache, one entry per unit, and maintains two bit
// masks of the units whose generated coordinates need positions or normals.
const GLenum kCompareFunctions[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// The assertion checks the number of entries, not their order: an enumerator that is moved needs
// its GL value moved by hand, here and in the tables below.
static_assert(sizeof(kCompareFunctions) / sizeof(kCompareFunctions[0]) == kFuncCount, "one GL function each");

const GLenum kStencilOperations[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                     GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
static_assert(sizeof(kStencilOperations) / sizeof(kStencilOperations[0]) == kStencilOpCount, "one GL op each");

const GLenum kBlendFactors[] = {GL_ZERO,      GL_ONE,       GL_DST_COLOR,           GL_SRC_COLOR,
                                GL_ONE_MINUS_DST_COLOR,     GL_SRC_ALPHA,           GL_ONE_MINUS_SRC_COLOR,
                                GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
static_assert(sizeof(kBlendFactors) / sizeof(kBlendFactors[0]) == kBlendCount, "one GL factor each");

// The last two entries come from an extension, so SetBlendState checks hasBlendMinMax before it
// sends them.
const GLenum kBlendOperations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
static_assert(sizeof(kBlendOperations) / sizeof(kBlendOperations[0]) == kBlendOpCount, "one GL op each");

// Indexed by filter mode, and read only for textures with mipmaps; the others take a plain nearest
// or linear filter in SetTextureParams.
const GLenum kMipmapMinFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
static_assert(sizeof(kMipmapMinFilters) / sizeof(kMipmapMinFilters[0]) == kTexFilterCount, "one filter each");

const GLenum kWrapModes[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
static_assert(sizeof(kWrapModes) / sizeof(kWrapModes[0]) == kTexWrapCount, "one wrap mode each");

// The shader runtime only hands in enumerated values; anything else is our own bug, reported and
// mapped to the table's first entry rather than read past the table.
template <size_t N>
GLenum Translate(const GLenum (&table)[N], int value)
{
    // The sign is tested before the cast, since a negative int would become a huge size_t. For the
    // nine compare functions 8 is the last valid value; 9 and -1 both end up at entry 0.
    const bool known = value >= 0 && size_t(value) < N;
    OrvunAssert(known);
    return table[known ? value : 0];
}

// Zero means that there is no GL target for the dimension; SetTexture and SetTextureParams both
// test for it and stop before calling GL with it.
GLenum TextureTarget(TextureDimension dimension)
{
    switch (dimension)
    {
        case kTexDim2D: return GL_TEXTURE_2D;
        case kTexDimCube: return GL_TEXTURE_CUBE_MAP;
        default: return 0;
    }
}

bool IsMinOrMax(GLenum operation)
{
    return operation == GL_MIN_EXT || operation == GL_MAX_EXT;
}

// With factors one and zero the result is src * 1 + dst * 0, which is the source itself, so
// GL_BLEND can stay off. Colour and alpha factors must all match, as alpha may blend on its own.
bool BlendingDisabled(const BlendStateDesc& desc)
{
    return desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero && desc.srcBlendAlpha == kBlendOne &&
           desc.dstBlendAlpha == kBlendZero;
}

GLboolean Bit(uint32_t mask, int bit)
{
    return (mask >> bit) & 1u ? GL_TRUE : GL_FALSE;
}
}

void GfxDeviceGLES20::Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil)
{
    // The back buffer's framebuffer is the one bound before any target switch.
    m_Surfaces->GetDefaultFramebuffer();
    // A target without colour loses the colour flag here, which also keeps the cached colour mask
    // and blend state untouched below.
    if (!ActiveTargetHasColor())
        clearFlags &= ~uint32_t(kGfxClearColor);
    GLbitfield bits = 0;
    // glClear obeys the colour and depth write masks, so each has to be open before its buffer can
    // be cleared.
    if (clearFlags & kGfxClearColor)
    {
        // Clearing writes every channel; the next blend state puts its own mask back.
        if (m_State.colorWriteMask != 15)
        {
            gGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_State.colorWriteMask = 15;
            // Dropping the pointer gets the next SetBlendState past its early return. If the same
            // state with mask 14 is set again, it finds 15 cached and sends 14 once more.
            m_State.blendState = nullptr;
        }
        gGL.ClearColor(color.r, color.g, color.b, color.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        if (m_State.depthWrite != 1)
        {
            gGL.DepthMask(GL_TRUE);
            m_State.depthWrite = 1;
            // Works as for the blend state: a state without depth writes that is set again then
            // sees depthWrite 1 against its own 0 and closes the mask.
            m_State.depthState = nullptr;
        }
        gGL.ClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearStencil)
    {
        gGL.ClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // One call for all the gathered bits lets the driver clear depth and stencil together, which
    // is often cheaper when they share a buffer.
    gGL.Clear(bits);
}

// Nothing is translated at this point; SetBlendState looks up the GL factors and equations when
// the state is applied.
const DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const BlendStateDesc& state)
{
    return m_BlendStates.GetOrCreate(state);
}

const DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const DepthStateDesc& state)
{
    // The GL compare function is stored next to the description, so SetDepthState needs no table
    // lookup.
    return m_DepthStates.GetOrCreate(state, [](const DepthStateDesc& desc) {
        DeviceDepthStateGLES20 depth;
        depth.sourceState = desc;
        depth.depthFunc = Translate(kCompareFunctions, desc.depthFunc);
        return depth;
    });
}

const DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const StencilStateDesc& state)
{
    // Front and back faces are translated separately, though SetStencilState uses the back values
    // only where two-sided stencil is available.
    return m_StencilStates.GetOrCreate(state, [](const StencilStateDesc& desc) {
        DeviceStencilStateGLES20 stencil;
        stencil.sourceState = desc;
        stencil.stencilFuncFront = Translate(kCompareFunctions, desc.stencilFuncFront);
        stencil.stencilFailOpFront = Translate(kStencilOperations, desc.stencilFailOpFront);
        stencil.stencilZFailOpFront = Translate(kStencilOperations, desc.stencilZFailOpFront);
        stencil.stencilPassOpFront = Translate(kStencilOperations, desc.stencilPassOpFront);
        stencil.stencilFuncBack = Translate(kCompareFunctions, desc.stencilFuncBack);
        stencil.stencilFailOpBack = Translate(kStencilOperations, desc.stencilFailOpBack);
        stencil.stencilZFailOpBack = Translate(kStencilOperations, desc.stencilZFailOpBack);
        stencil.stencilPassOpBack = Translate(kStencilOperations, desc.stencilPassOpBack);
        return stencil;
    });
}

const DeviceRasterState* GfxDeviceGLES20::CreateRasterState(const RasterStateDesc& state)
{
    return m_RasterStates.GetOrCreate(state);
}

// Applies colour mask, blending and alpha test, in that order. The mask depends on the active
// target as well as on the state, so a change of target must reset m_State.blendState, as
// SetRenderTargets does.
void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // The reference value is part of the test because one state object can be used with different
    // alpha references.
    if (state == m_State.blendState && alphaRef == m_State.alphaValue)
        return;
    // A null state is only remembered; GL keeps its settings, and the next real state is compared
    // with them value by value.
    m_State.blendState = state;
    if (!state)
        return;
    const BlendStateDesc& desc = state->sourceState;
    const bool blending = !BlendingDisabled(desc);

    // Without a colour buffer there is nothing to write, so the mask becomes 0 whatever the state
    // asks for.
    uint32_t mask = ActiveTargetHasColor() ? desc.renderTargetWriteMask : 0;
    // On devices with this capability flag, a partial mask is widened while blending into a
    // multisampled target: 14 becomes 15, so alpha is written too. Mask 0 stays 0, and without
    // blending 14 is kept.
    if (mask != 0 && mask != 15 && gGraphicsCaps.needsFullColorMaskWithMSAA && blending &&
        ActiveTargetIsMultisampled())
        mask = 15;
    if (int(mask) != m_State.colorWriteMask)
    {
        // Bit 3 is red and bit 0 is alpha, so mask 8 writes red alone, 1 alpha alone and 14
        // everything but alpha.
        gGL.ColorMask(Bit(mask, 3), Bit(mask, 2), Bit(mask, 1), Bit(mask, 0));
        m_State.colorWriteMask = int(mask);
    }

    if (blending)
    {
        const int src = int(Translate(kBlendFactors, desc.srcBlend));
        const int dst = int(Translate(kBlendFactors, desc.dstBlend));
        const int srcAlpha = int(Translate(kBlendFactors, desc.srcBlendAlpha));
        const int dstAlpha = int(Translate(kBlendFactors, desc.dstBlendAlpha));
        // GL takes the four factors in one call, so a change in any of them sends and records them
        // all.
        if (src != m_State.srcBlend || dst != m_State.dstBlend || srcAlpha != m_State.srcBlendAlpha ||
            dstAlpha != m_State.dstBlendAlpha)
        {
            gGL.BlendFuncSeparate(GLenum(src), GLenum(dst), GLenum(srcAlpha), GLenum(dstAlpha));
            m_State.srcBlend = src;
            m_State.dstBlend = dst;
            m_State.srcBlendAlpha = srcAlpha;
            m_State.dstBlendAlpha = dstAlpha;
        }
        const GLenum op = Translate(kBlendOperations, desc.blendOp);
        const GLenum opAlpha = Translate(kBlendOperations, desc.blendOpAlpha);
        // One unsupported equation holds back both, as they are set together. The cache is then
        // left alone too, and goes on describing the equation GL really has.
        const bool supported = gGraphicsCaps.hasBlendMinMax || (!IsMinOrMax(op) && !IsMinOrMax(opAlpha));
        if ((int(op) != m_State.blendOp || int(opAlpha) != m_State.blendOpAlpha) && supported)
        {
            gGL.BlendEquationSeparate(op, opAlpha);
            m_State.blendOp = int(op);
            m_State.blendOpAlpha = int(opAlpha);
        }
        if (m_State.blending != 1)
        {
            gGL.Enable(GL_BLEND);
            m_State.blending = 1;
        }
    }
    else if (m_State.blending != 0)
    {
        gGL.Disable(GL_BLEND);
        m_State.blending = 0;
    }
    // Runs for opaque states too, since alpha testing does not depend on blending.
    SetAlphaTest(desc.alphaTest, alphaRef);
}

// Without the QCOM alpha test the generated fragment shaders test alpha; the cached function and
// reference feed them.
void GfxDeviceGLES20::SetAlphaTest(int function, float alphaRef)
{
    // On these GPUs a greater-than test with a tiny reference is dropped: 0.005 counts as
    // disabled, while 0.5 is kept. The changed function is also what gets cached, so the shaders
    // see the same choice.
    if (gGraphicsCaps.isPowerVROrAdreno && function == kFuncGreater && alphaRef <= 0.01f)
        function = kFuncDisabled;
    if (gGraphicsCaps.hasAlphaTestQCOM && (function != m_State.alphaFunc || alphaRef != m_State.alphaValue))
    {
        if (function != kFuncDisabled)
        {
            gGLES2Ext.glAlphaFuncQCOM(Translate(kCompareFunctions, function), alphaRef);
            gGL.Enable(GL_ALPHA_TEST_QCOM);
        }
        else
            gGL.Disable(GL_ALPHA_TEST_QCOM);
    }
    // Stored even without the extension, and only after the comparison above, which needs the
    // previous values.
    m_State.alphaFunc = function;
    m_State.alphaValue = alphaRef;
}

// There is no early return on an equal pointer; culling and depth bias are each compared with the
// cache instead.
void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* state)
{
    m_State.rasterState = state;
    if (!state)
        return;
    const RasterStateDesc& desc = state->sourceState;
    if (desc.cullMode != m_State.culling)
    {
        if (desc.cullMode == kCullOff)
            gGL.Disable(GL_CULL_FACE);
        else
        {
            // The face is chosen before culling is enabled. Which triangles count as front is
            // decided separately, by ApplyFrontFace.
            gGL.CullFace(desc.cullMode == kCullFront ? GL_FRONT : GL_BACK);
            gGL.Enable(GL_CULL_FACE);
        }
        m_State.culling = desc.cullMode;
    }
    if (desc.slopeScaledDepthBias != m_State.offsetFactor || desc.depthBias != m_State.offsetUnits)
    {
        gGL.PolygonOffset(desc.slopeScaledDepthBias, desc.depthBias);
        // The offset is switched off only when both values are zero, since a slope factor or a
        // constant bias alone still shifts depth.
        if (desc.slopeScaledDepthBias == 0.0f && desc.depthBias == 0.0f)
            gGL.Disable(GL_POLYGON_OFFSET_FILL);
        else
            gGL.Enable(GL_POLYGON_OFFSET_FILL);
        m_State.offsetFactor = desc.slopeScaledDepthBias;
        m_State.offsetUnits = desc.depthBias;
    }
}

void GfxDeviceGLES20::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_State.depthState)
        return;
    m_State.depthState = state;
    if (!state)
        return;
    // The cast is unchecked, so the state must be one that CreateDepthState built; the same holds
    // for stencil states and CreateStencilState.
    const DeviceDepthStateGLES20& depth = static_cast<const DeviceDepthStateGLES20&>(*state);
    if (int(depth.depthFunc) != m_State.depthFunc)
    {
        if (depth.depthFunc == GL_NEVER)
            gGL.Disable(GL_DEPTH_TEST);
        else
        {
            gGL.DepthFunc(depth.depthFunc);
            gGL.Enable(GL_DEPTH_TEST);
        }
        m_State.depthFunc = int(depth.depthFunc);
    }
    // Reduced to 0 or 1 to compare with the cached int, which Clear sets to 1 when it opens the
    // mask.
    const int write = depth.sourceState.depthWrite ? 1 : 0;
    if (write != m_State.depthWrite)
    {
        gGL.DepthMask(write ? GL_TRUE : GL_FALSE);
        m_State.depthWrite = write;
    }
}

void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference is passed to GL along with the compare function, so a new reference with the
    // same state object still has to go through.
    if (state == m_State.stencilState && stencilRef == m_State.stencilRef)
        return;
    m_State.stencilState = state;
    if (!state)
        return;
    const DeviceStencilStateGLES20& stencil = static_cast<const DeviceStencilStateGLES20&>(*state);
    const StencilStateDesc& desc = stencil.sourceState;
    if (desc.stencilEnable)
        gGL.Enable(GL_STENCIL_TEST);
    else
        gGL.Disable(GL_STENCIL_TEST);
    // Both faces share the reference and the read mask; only functions and operations differ.
    // Without two-sided support the front values apply to both faces.
    if (gGraphicsCaps.hasTwoSidedStencilTest)
    {
        gGL.StencilFuncSeparate(GL_FRONT, stencil.stencilFuncFront, stencilRef, desc.readMask);
        gGL.StencilOpSeparate(GL_FRONT, stencil.stencilFailOpFront, stencil.stencilZFailOpFront,
                              stencil.stencilPassOpFront);
        gGL.StencilFuncSeparate(GL_BACK, stencil.stencilFuncBack, stencilRef, desc.readMask);
        gGL.StencilOpSeparate(GL_BACK, stencil.stencilFailOpBack, stencil.stencilZFailOpBack,
                              stencil.stencilPassOpBack);
    }
    else
    {
        gGL.StencilFunc(stencil.stencilFuncFront, stencilRef, desc.readMask);
        gGL.StencilOp(stencil.stencilFailOpFront, stencil.stencilZFailOpFront, stencil.stencilPassOpFront);
    }
    gGL.StencilMask(desc.writeMask);
    // Recorded only when a state was really applied; the null case above leaves the old reference
    // in place.
    m_State.stencilRef = stencilRef;
}

void GfxDeviceGLES20::ApplyFrontFace()
{
    // The two flips cancel out: none or both give GL_CW, exactly one gives GL_CCW.
    gGL.FrontFace(m_State.transformBackface == m_State.userBackface ? GL_CW : GL_CCW);
}

void GfxDeviceGLES20::SetUserFrontFaceFlip(bool flip)
{
    if (flip == m_State.userBackface)
        return;
    m_State.userBackface = flip;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetNormalModeAndFlip(NormalizationMode mode, bool backface)
{
    // Stored before the early return, because the mode can change while the facing stays the same.
    m_State.normalization = mode;
    if (backface == m_State.transformBackface)
        return;
    m_State.transformBackface = backface;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    m_State.viewport = GfxRectInt{x, y, width, height};
    gGL.Viewport(x, y, width, height);
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    // The cached flag saves repeated enables, but the rectangle itself is sent on every call.
    if (m_State.scissor != 1)
    {
        gGL.Enable(GL_SCISSOR_TEST);
        m_State.scissor = 1;
    }
    m_State.scissorRect = GfxRectInt{x, y, width, height};
    gGL.Scissor(x, y, width, height);
}

void GfxDeviceGLES20::DisableScissor()
{
    if (m_State.scissor != 1)
        return;
    gGL.Disable(GL_SCISSOR_TEST);
    m_State.scissor = 0;
}

// Binds a texture to a unit unless it is already there. The early returns leave both GL and the
// cache unchanged, so callers cannot assume that the unit is active afterwards.
void GfxDeviceGLES20::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dimension, float)
{
    const TextureIdMap::Entry* entry = GetTextureIdMap().Find(texture);
    // A texture without a GL name yet is ignored, and the unit keeps what it had.
    if (!entry || entry->value == 0)
        return;
    if (unit < 0 || unit >= kGLES20TextureUnitCount)
    {
        ErrorString(FormatString("Texture unit %d is out of range", unit));
        return;
    }
    // A texture of no known dimension (sampler settings before its first upload) binds nothing;
    // recording it as bound would let the next bind of it be skipped and its upload overwrite
    // the texture the unit really holds.
    const GLenum target = TextureTarget(dimension);
    if (!target)
        return;
    TextureUnitStateGLES20& state = m_State.textures[unit];
    // Entries at or above textureCount are not taken as bound, whatever name they hold, so the
    // first bind there always reaches GL.
    if (unit < m_State.textureCount && state.texture == entry->value)
        return;
    // glBindTexture acts on the active unit, so the switch has to come first.
    if (m_State.activeTextureUnit != unit)
    {
        gGL.ActiveTexture(GL_TEXTURE0 + GLenum(unit));
        m_State.activeTextureUnit = unit;
    }
    gGL.BindTexture(target, entry->value);
    // The count is the highest bound unit plus one and never shrinks here: with 2 units in use,
    // binding unit 5 makes it 6.
    m_State.textureCount = std::max(m_State.textureCount, unit + 1);
    state.texture = entry->value;
    state.dimension = dimension;
    if (state.texGen == kUnsetState)
        state.texGen = kTexGenNone;
    UpdateTexGenMasks(unit);
}

// Makes the texture current on unit 0 for edits to its parameters or contents. The cache records
// the bind, so a later SetTexture for a draw sees the replaced texture and binds its own again.
void GfxDeviceGLES20::BindTextureForChange(TextureID texture, TextureDimension dimension)
{
    SetTexture(kShaderFragment, 0, 0, texture, dimension, INFINITY);
    // SetTexture returns before switching units when unit 0 already holds the texture. If unit 3
    // were active then, the edits that follow would hit the texture bound there.
    if (m_State.activeTextureUnit != 0)
    {
        gGL.ActiveTexture(GL_TEXTURE0);
        m_State.activeTextureUnit = 0;
    }
}

void GfxDeviceGLES20::SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    // The name must exist before the bind, as SetTexture ignores textures without one and the
    // parameters would then go to whatever unit 0 holds.
    GetOrCreateGLTextureName(texture);
    BindTextureForChange(texture, dimension);
    const GLenum target = TextureTarget(dimension);
    if (!target)
        return;
    if (gGraphicsCaps.hasAnisotropicFiltering)
    {
        // The request is capped at the device limit: level 16 with a maximum of 8 is sent as 8.
        const int anisotropy = std::min(anisoLevel, gGraphicsCaps.maxAnisotropy);
        gGL.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(anisotropy));
    }
    const GLenum wrapMode = Translate(kWrapModes, wrap);
    gGL.TexParameteri(target, GL_TEXTURE_WRAP_S, GLint(wrapMode));
    gGL.TexParameteri(target, GL_TEXTURE_WRAP_T, GLint(wrapMode));
    if (filter == kTexFilterTrilinear && !hasMipMap)
        filter = kTexFilterBilinear;
    const GLenum magFilter = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    gGL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
    // A mipmap filter on a texture without its mip chain makes it incomplete in GL, and it would
    // sample as black; such textures reuse the magnification filter.
    gGL.TexParameteri(target, GL_TEXTURE_MIN_FILTER,
                      GLint(hasMipMap ? Translate(kMipmapMinFilters, filter) : magFilter));
}

void GfxDeviceGLES20::SetTextureTransform(int unit, TextureDimension dimension, TexGenMode texGen, bool identity,
                                          const Matrix4x4f& matrix)
{
    if (unit < 0 || unit >= kGLES20TextureUnitCount)
        return;
    TextureUnitStateGLES20& state = m_State.textures[unit];
    state.needsPositions = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    state.needsNormals = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    state.texGen = texGen;
    state.matrix = identity ? Matrix4x4f::identity : matrix;
    state.identityMatrix = identity;
    // The matrix is projective when these four entries differ from the identity's 0, 0, 0, 1, as
    // the resulting coordinate then needs a divide. Cube maps are looked up by direction and never
    // need it.
    state.projectedCoordinates = dimension == kTexDim2D && !identity &&
                                 (matrix[3] != 0.0f || matrix[7] != 0.0f || matrix[11] != 0.0f || matrix[15] != 1.0f);
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::UpdateTexGenMasks(int unit)
{
    // Unit 2 owns bit value 4, so a mask of 1 becomes 5 when unit 2 starts to need the input and 1
    // again when it stops. Both callers check the unit's range before the shift.
    const uint32_t bit = 1u << unit;
    const TextureUnitStateGLES20& state = m_State.textures[unit];
    uint32_t& positions = m_State.texGenPositionMask;
    uint32_t& normals = m_State.texGenNormalMask;
    positions = state.needsPositions ? positions | bit : positions & ~bit;
    normals = state.needsNormals ? normals | bit : normals & ~bit;
}

bool GfxDeviceGLES20::TexGenReadsPosition(int unit) const
{
    // An active program overrides generated coordinates, so the answer is then false for every
    // unit.
    if (unit < 0 || unit >= m_State.textureCount || m_ActiveProgram)
        return false;
    return m_State.textures[unit].needsPositions;
}

bool GfxDeviceGLES20::TexGenReadsNormal(int unit) const
{
    if (unit < 0 || unit >= m_State.textureCount || m_ActiveProgram)
        return false;
    return m_State.textures[unit].needsNormals;
}

bool GfxDeviceGLES20::AnyTexGenReadsPosition() const
{
    // The masks answer for all units at once, without a loop over them.
    return m_State.texGenPositionMask != 0 && !m_ActiveProgram;
}

bool GfxDeviceGLES20::AnyTexGenReadsNormal() const
{
    return m_State.texGenNormalMask != 0 && !m_ActiveProgram;
}
