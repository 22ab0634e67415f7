// Render state of the OpenGL ES 2.0 device on Mesa: what reaches GL (counted through the GL table)
// and what GL ends up holding.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GLES20DeviceTest.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/TextureIdMap.h"

namespace
{
// Asks GL itself, not the device's record of it, so a stale record shows up as a mismatch. A
// failed query writes nothing and leaves the 0. Use it for single-valued names: GL_VIEWPORT or
// GL_SCISSOR_BOX write four integers and would run past the local.
GLint QueryInt(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Packs GL's four booleans in the bit order of renderTargetWriteMask: red 8, green 4, blue 2,
// alpha 1. A mask of red and blue therefore reads back as 10 and a full mask as 15.
uint32_t ColorWriteMask()
{
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    return (mask[0] ? 8u : 0u) | (mask[1] ? 4u : 0u) | (mask[2] ? 2u : 0u) | (mask[3] ? 1u : 0u);
}

// Source-alpha blending with the same factors for colour and alpha. Equations and write mask stay
// at the descriptor's defaults, and tests override what they need on the returned copy.
BlendStateDesc AlphaBlend()
{
    BlendStateDesc desc;
    desc.srcBlend = desc.srcBlendAlpha = kBlendSrcAlpha;
    desc.dstBlend = desc.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    return desc;
}

// Tests drive the device through m_Device and then compare both GL's own state and the device's
// GetState(), because the two have to agree for redundant calls to be skipped correctly.
class GfxDeviceGLES20StateTest : public GLES20DeviceTest
{
protected:
    // A texture ID with a GL name of its own.
    TextureID MakeTexture(TextureDimension dimension = kTexDim2D)
    {
        const TextureID id = m_Device->CreateTextureID();
        // CreateTextureID alone gives no GL name. Setting parameters with a real dimension creates
        // the name and leaves it bound on the active unit, which the raw glTexImage2D calls below
        // depend on. Placed earlier, they would write into whatever texture was bound before.
        m_Device->SetTextureParams(id, dimension, kTexFilterBilinear, kTexWrapClamp, 1, false);
        const GLenum target = dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        // A cube map takes its images per face, and the six face targets are consecutive values
        // starting at positive X. The null data pointer allocates a 1 x 1 image with undefined
        // contents, which is enough for binding tests.
        if (dimension == kTexDimCube)
            for (int face = 0; face < 6; ++face)
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             nullptr);
        else
            glTexImage2D(target, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        return id;
    }
};

// Each case applies its change once uncounted, to bring the device into that state, and then twice
// under a counter. Any GL call in the repeats means the device failed to recognise a state it
// already holds.
TEST_F(GfxDeviceGLES20StateTest, RepeatedIdenticalStateChangesIssueNoGLCalls)
{
    BlendStateDesc partial = AlphaBlend();
    // 14 is 8 + 4 + 2: red, green and blue are written, alpha is not.
    partial.renderTargetWriteMask = 14;
    DepthStateDesc depthDesc;
    depthDesc.depthFunc = kFuncLess;
    StencilStateDesc stencilDesc;
    stencilDesc.stencilEnable = 1;
    RasterStateDesc rasterDesc;
    rasterDesc.cullMode = kCullFront;
    rasterDesc.depthBias = 1.0f;
    const DeviceBlendState* blend = m_Device->CreateBlendState(partial);
    const DeviceDepthState* depth = m_Device->CreateDepthState(depthDesc);
    const DeviceStencilState* stencil = m_Device->CreateStencilState(stencilDesc);
    const DeviceRasterState* raster = m_Device->CreateRasterState(rasterDesc);
    const TextureID texture = MakeTexture();

    // The cases run in order on one device, so each starts from whatever the earlier ones left.
    // That does not affect the result, since just the repeats are counted. The lambdas capture the
    // state objects above by reference.
    const struct
    {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"blend state", [&] { m_Device->SetBlendState(blend, 0.5f); }},
        {"depth state", [&] { m_Device->SetDepthState(depth); }},
        {"stencil state", [&] { m_Device->SetStencilState(stencil, 3); }},
        {"raster state", [&] { m_Device->SetRasterState(raster); }},
        {"raster state after a null state", [&] {
             // The change ends on null, so its repeat starts by setting the same raster state
             // again. A count of zero needs two things: null issues no GL calls, and it does not
             // make the device forget what GL holds.
             m_Device->SetRasterState(raster);
             m_Device->SetRasterState(nullptr);
         }},
        {"user front face flip", [&] { m_Device->SetUserFrontFaceFlip(true); }},
        {"mirrored world matrix", [&] { m_Device->SetNormalModeAndFlip(kNormalizationScale, true); }},
        {"scissor off", [&] { m_Device->DisableScissor(); }},
        {"texture on a unit", [&] { m_Device->SetTexture(kShaderFragment, 3, 3, texture, kTexDim2D, 0.0f); }},
        {"program", [&] { m_Device->UseGLProgram(0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change();
        // Created after the first change so that the calls which establish the state are not
        // counted.
        GLCallCounter counter;
        c.change();
        c.change();
        EXPECT_EQ(0, counter.Total()) << counter.Describe();
    }
}

// A new alpha reference is enough to get past the check for a repeated state, as the stored value
// moving from 0.5 to 0.25 shows. Factors, equations and mask are then compared one by one with
// what GL holds, and none differs.
TEST_F(GfxDeviceGLES20StateTest, BlendStateWithAnotherReferenceRunsAgainButChangesNothing)
{
    const DeviceBlendState* blend = m_Device->CreateBlendState(AlphaBlend());
    m_Device->SetBlendState(blend, 0.5f);
    GLCallCounter counter;
    m_Device->SetBlendState(blend, 0.25f);
    EXPECT_EQ(0, counter.Total()) << counter.Describe();
    EXPECT_EQ(0.25f, m_Device->GetState().alphaValue);
}

TEST_F(GfxDeviceGLES20StateTest, OneZeroBlendFactorsDisableBlendingWithoutFactorCalls)
{
    // Blending has to be on first, otherwise switching it off would be a redundant change with no
    // glDisable to count.
    m_Device->SetBlendState(m_Device->CreateBlendState(AlphaBlend()), 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLCallCounter counter;
    // The default descriptor's factors are one and zero, which replace the destination just as
    // disabled blending does. Factors and equations have no effect while blending is off, so one
    // glDisable is the whole change.
    m_Device->SetBlendState(m_Device->CreateBlendState(BlendStateDesc()), 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(1, counter.Count(kGLES20_Disable));
    EXPECT_EQ(0, counter.Count(kGLES20_BlendFuncSeparate));
    EXPECT_EQ(0, counter.Count(kGLES20_BlendEquationSeparate));
}

TEST_F(GfxDeviceGLES20StateTest, BlendFactorsAndEquationsReachGL)
{
    // Colour and alpha get different operations, so an implementation that swapped the two
    // arguments or used one for both would fail. Reverse subtract takes the source from the
    // destination.
    BlendStateDesc desc = AlphaBlend();
    desc.blendOp = kBlendOpRevSub;
    desc.blendOpAlpha = kBlendOpMax;
    m_Device->SetBlendState(m_Device->CreateBlendState(desc), 0.0f);
    EXPECT_EQ(GL_SRC_ALPHA, QueryInt(GL_BLEND_SRC_RGB));
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, QueryInt(GL_BLEND_DST_ALPHA));
    EXPECT_EQ(GL_FUNC_REVERSE_SUBTRACT, QueryInt(GL_BLEND_EQUATION_RGB));
    EXPECT_EQ(GL_MAX_EXT, QueryInt(GL_BLEND_EQUATION_ALPHA));
}

TEST_F(GfxDeviceGLES20StateTest, MaximumWithoutMinMaxKeepsThePreviousEquations)
{
    BlendStateDesc subtract = AlphaBlend();
    subtract.blendOp = subtract.blendOpAlpha = kBlendOpSub;
    m_Device->SetBlendState(m_Device->CreateBlendState(subtract), 0.0f);
    // Cleared before the second state is both created and set, so the outcome does not depend on
    // which step reads the capability. TearDown puts the record back.
    gGraphicsCaps.hasBlendMinMax = false;
    BlendStateDesc maximum = AlphaBlend();
    maximum.blendOp = kBlendOpMax;
    GLCallCounter counter;
    m_Device->SetBlendState(m_Device->CreateBlendState(maximum), 0.0f);
    // Colour and alpha equations travel in one call. Zero calls therefore means the alpha equation
    // stays at subtract too, although the new state did not ask for a maximum there.
    EXPECT_EQ(0, counter.Count(kGLES20_BlendEquationSeparate));
    EXPECT_EQ(GL_FUNC_SUBTRACT, QueryInt(GL_BLEND_EQUATION_RGB));
    // The record holds the GL enum, not the kBlendOp value, and must keep naming the equation GL
    // really uses. Had it taken the refused maximum, later comparisons would be made against a
    // value GL does not hold.
    EXPECT_EQ(int(GL_FUNC_SUBTRACT), m_Device->GetState().blendOp);
}

TEST_F(GfxDeviceGLES20StateTest, ClearWritesAllChannelsAndTheNextBlendStatePutsItsMaskBack)
{
    BlendStateDesc partial = AlphaBlend();
    partial.renderTargetWriteMask = 8 | 2; // red and blue
    const DeviceBlendState* blend = m_Device->CreateBlendState(partial);
    m_Device->SetBlendState(blend, 0.0f);
    EXPECT_EQ(10u, ColorWriteMask());
    // glClear obeys the colour write mask. With 10 still in force the green channel would stay
    // untouched, so the device has to open the mask to 15 first.
    m_Device->Clear(kGfxClearAll, ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(15u, ColorWriteMask());
    // The value has full alpha and full green with red and blue at zero, so it reads the same
    // whether red or blue sits in the low byte.
    EXPECT_EQ(0xFF00FF00u, Context().ReadPixel(0, 0)) << "green cleared although the mask held red and blue";
    // The same object with the same reference would normally be skipped as a repeat. Clear has to
    // make the device forget its current blend state, or the mask would stay at 15 for the
    // following draws.
    m_Device->SetBlendState(blend, 0.0f);
    EXPECT_EQ(10u, ColorWriteMask());
}

TEST_F(GfxDeviceGLES20StateTest, ClearTurnsDepthWritesOnAndClearsEveryBufferAsked)
{
    DepthStateDesc noWrite;
    // With depth writes off, glClear leaves the depth buffer unchanged, so Clear has to turn them
    // on for the depth part to take effect.
    noWrite.depthWrite = 0;
    const DeviceDepthState* depth = m_Device->CreateDepthState(noWrite);
    m_Device->SetDepthState(depth);
    // Starts as the opposite of the expected value, so a query that wrote nothing would fail the
    // check below instead of passing it.
    GLboolean write = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
    EXPECT_FALSE(write);
    GLCallCounter counter;
    // Two buffers are asked for and must go out in a single glClear. Colour is not among them, so
    // no clear colour is sent either.
    m_Device->Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBA(), 0.5f, 7);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
    EXPECT_TRUE(write);
    EXPECT_EQ(1, counter.Count(kGLES20_Clear));
    EXPECT_EQ(0, counter.Count(kGLES20_ClearColor));
    float clearDepth = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ(0.5f, clearDepth);
    EXPECT_EQ(7, QueryInt(GL_STENCIL_CLEAR_VALUE));
    // The forgotten depth state applies again.
    m_Device->SetDepthState(depth);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
    EXPECT_FALSE(write);
}

TEST_F(GfxDeviceGLES20StateTest, DepthFunctionsDisabledAndNeverTurnTheDepthTestOff)
{
    const struct
    {
        int function;
        bool testEnabled;
        // The function GL holds after the row, which depends on the row before. Disabled and never
        // switch the test off without sending a function, so they still show the preceding one:
        // GL_LESS after less, GL_GEQUAL after greater-or-equal. Reordering the rows changes the
        // expected values.
        GLenum glFunction;
    } cases[] = {{kFuncLess, true, GL_LESS},       {kFuncDisabled, false, GL_LESS}, {kFuncGEqual, true, GL_GEQUAL},
                 {kFuncNever, false, GL_GEQUAL},  {kFuncAlways, true, GL_ALWAYS}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.function);
        DepthStateDesc desc;
        desc.depthFunc = c.function;
        m_Device->SetDepthState(m_Device->CreateDepthState(desc));
        EXPECT_EQ(c.testEnabled, bool(glIsEnabled(GL_DEPTH_TEST)));
        EXPECT_EQ(GLint(c.glFunction), QueryInt(GL_DEPTH_FUNC));
    }
}

TEST_F(GfxDeviceGLES20StateTest, DepthTestThePlatformSwitchedOffComesBackWithTheSameState)
{
    DepthStateDesc desc;
    desc.depthFunc = kFuncLEqual;
    const DeviceDepthState* depth = m_Device->CreateDepthState(desc);
    m_Device->SetDepthState(depth);
    // This has to drop the remembered depth state as well as disable the test. Otherwise the
    // identical pointer set next would count as a repeat and the depth test would stay off.
    m_Device->DisableDepthTestForPlatform();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    m_Device->SetDepthState(depth);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(GfxDeviceGLES20StateTest, StencilStateSetsBothFacesWithTwoSidedStencil)
{
    // Stops here if the context lacks the capability, because the per-face counts below apply to
    // that path alone.
    ASSERT_TRUE(gGraphicsCaps.hasTwoSidedStencilTest);
    StencilStateDesc desc;
    desc.stencilEnable = 1;
    // The masks have no bit in common, so exchanging the read and the write mask would be noticed.
    // Likewise the front face gets a pass operation and the back face a fail operation, which
    // exposes swapped faces.
    desc.readMask = 0x0F;
    desc.writeMask = 0xF0;
    desc.stencilFuncFront = kFuncEqual;
    desc.stencilPassOpFront = kStencilOpReplace;
    desc.stencilFuncBack = kFuncNotEqual;
    desc.stencilFailOpBack = kStencilOpInvert;
    GLCallCounter counter;
    // The reference value 5 is an argument of the set call and not part of the state object, so
    // one object can serve several references.
    m_Device->SetStencilState(m_Device->CreateStencilState(desc), 5);
    EXPECT_EQ(2, counter.Count(kGLES20_StencilFuncSeparate));
    EXPECT_EQ(2, counter.Count(kGLES20_StencilOpSeparate));
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    // The names without BACK report the front face in GL, hence the separate queries for each
    // side.
    EXPECT_EQ(GL_EQUAL, QueryInt(GL_STENCIL_FUNC));
    EXPECT_EQ(GL_REPLACE, QueryInt(GL_STENCIL_PASS_DEPTH_PASS));
    EXPECT_EQ(GL_NOTEQUAL, QueryInt(GL_STENCIL_BACK_FUNC));
    EXPECT_EQ(GL_INVERT, QueryInt(GL_STENCIL_BACK_FAIL));
    EXPECT_EQ(5, QueryInt(GL_STENCIL_REF));
    EXPECT_EQ(0x0F, QueryInt(GL_STENCIL_VALUE_MASK));
    EXPECT_EQ(0xF0, QueryInt(GL_STENCIL_WRITEMASK));
}

TEST_F(GfxDeviceGLES20StateTest, StencilStateWithoutTwoSidedStencilSetsTheFrontValues)
{
    gGraphicsCaps.hasTwoSidedStencilTest = false;
    StencilStateDesc desc;
    desc.stencilFuncFront = kFuncLess;
    desc.stencilZFailOpFront = kStencilOpIncrWrap;
    GLCallCounter counter;
    // glStencilFunc and glStencilOp apply to both faces at once, so one call of each is enough and
    // the front values serve for both. The descriptor leaves the stencil test off, yet function
    // and operations are still sent.
    m_Device->SetStencilState(m_Device->CreateStencilState(desc), 2);
    EXPECT_EQ(1, counter.Count(kGLES20_StencilFunc));
    EXPECT_EQ(1, counter.Count(kGLES20_StencilOp));
    EXPECT_EQ(0, counter.Count(kGLES20_StencilFuncSeparate));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(GL_LESS, QueryInt(GL_STENCIL_FUNC));
    EXPECT_EQ(GL_INCR_WRAP, QueryInt(GL_STENCIL_PASS_DEPTH_FAIL));
}

TEST_F(GfxDeviceGLES20StateTest, RasterStateCullsAndOffsets)
{
    RasterStateDesc desc;
    desc.cullMode = kCullFront;
    // The slope-scaled bias becomes GL's factor and the constant bias its units. Using 2 and 3
    // makes an exchange of the two visible.
    desc.slopeScaledDepthBias = 2.0f;
    desc.depthBias = 3.0f;
    m_Device->SetRasterState(m_Device->CreateRasterState(desc));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GL_FRONT, QueryInt(GL_CULL_FACE_MODE));
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    float factor = 0.0f;
    float units = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(2.0f, factor);
    EXPECT_EQ(3.0f, units);

    // The default descriptor culls back faces and has no bias, and the offset is then disabled
    // outright, which undoes the 2 and 3 set above.
    m_Device->SetRasterState(m_Device->CreateRasterState(RasterStateDesc()));
    EXPECT_EQ(GL_BACK, QueryInt(GL_CULL_FACE_MODE));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    RasterStateDesc off;
    off.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(off));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

// State objects are looked up by the contents of the descriptor, so creating the same state
// repeatedly yields one pointer, and pointer equality can stand for equal state.
TEST_F(GfxDeviceGLES20StateTest, EqualDescriptorsShareOneStateObject)
{
    DepthStateDesc desc;
    desc.depthFunc = kFuncGreater;
    const DeviceDepthState* first = m_Device->CreateDepthState(desc);
    EXPECT_EQ(first, m_Device->CreateDepthState(desc));
    // The cast holds because this device creates its own GLES20 type. The object already carries
    // the GL enum, so the translation from kFuncGreater is done at creation and not on each set.
    EXPECT_EQ(GLenum(GL_GREATER), static_cast<const DeviceDepthStateGLES20*>(first)->depthFunc);
    desc.depthWrite = 0;
    EXPECT_NE(first, m_Device->CreateDepthState(desc));
    // Two separate temporaries are passed here, so the match cannot come from the descriptor's
    // address.
    EXPECT_EQ(m_Device->CreateBlendState(AlphaBlend()), m_Device->CreateBlendState(AlphaBlend()));
}

// The user flip and the mirrored world matrix combine as an exclusive or. The steps walk through
// all four combinations: neither gives clockwise, user alone counter-clockwise, both clockwise,
// mirroring alone counter-clockwise.
TEST_F(GfxDeviceGLES20StateTest, FrontFaceIsClockwiseUnlessExactlyOneFlipIsOn)
{
    // GL itself starts out counter-clockwise, so clockwise here was set before the test body
    // began.
    EXPECT_EQ(GL_CW, QueryInt(GL_FRONT_FACE));
    m_Device->SetUserFrontFaceFlip(true);
    EXPECT_EQ(GL_CCW, QueryInt(GL_FRONT_FACE));
    m_Device->SetNormalModeAndFlip(kNormalizationDisabled, true);
    EXPECT_EQ(GL_CW, QueryInt(GL_FRONT_FACE));
    m_Device->SetUserFrontFaceFlip(false);
    EXPECT_EQ(GL_CCW, QueryInt(GL_FRONT_FACE));
}

TEST_F(GfxDeviceGLES20StateTest, ViewportAndScissor)
{
    EXPECT_FALSE(m_Device->IsScissorEnabled()) << "unset after a state reset";
    m_Device->SetViewport(1, 2, 3, 4);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(1, viewport[0]);
    EXPECT_EQ(4, viewport[3]);
    EXPECT_EQ(3, m_Device->GetViewport().width);

    m_Device->SetScissorRect(5, 6, 7, 8);
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(7, box[2]);
    EXPECT_EQ(8, m_Device->GetScissorRect().height);
    m_Device->DisableScissor();
    EXPECT_FALSE(m_Device->IsScissorEnabled());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // After a reset the device no longer knows the scissor state. That unknown value has to read
    // as not enabled, rather than as true for being nonzero.
    m_Device->InvalidateState();
    EXPECT_FALSE(m_Device->IsScissorEnabled());
}

TEST_F(GfxDeviceGLES20StateTest, SetTextureBindsOnItsUnitOnce)
{
    const TextureID flat = MakeTexture();
    const TextureID cube = MakeTexture(kTexDimCube);
    m_Device->SetTexture(kShaderFragment, 2, 2, flat, kTexDim2D, 0.0f);
    m_Device->SetTexture(kShaderFragment, 3, 3, cube, kTexDimCube, 0.0f);
    // Units 0 and 1 are empty, yet the count is 4: it is the highest unit in use plus one, not the
    // number of bound textures.
    EXPECT_EQ(4, m_Device->GetState().textureCount);
    // Binding queries answer for the active unit, so the unit is selected first. The raw call
    // bypasses the device, which is harmless here as no device call that binds a texture follows.
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(GLint(GetTextureIdMap().Find(flat)->value), QueryInt(GL_TEXTURE_BINDING_2D));
    glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(GLint(GetTextureIdMap().Find(cube)->value), QueryInt(GL_TEXTURE_BINDING_CUBE_MAP));
    EXPECT_EQ(kTexGenNone, m_Device->GetState().textures[2].texGen) << "an unset generation mode becomes 0";
}

// A texture's sampler settings can come before its first upload, while its dimension is still
// unknown: nothing is bound then, so the upload that follows lands in its own texture, not in
// the one the unit held.
TEST_F(GfxDeviceGLES20StateTest, ATextureOfNoDimensionLeavesItsUnitAsItWas)
{
    const TextureID held = MakeTexture();
    m_Device->SetTexture(kShaderFragment, 0, 0, held, kTexDim2D, 0.0f);
    const TextureID fresh = m_Device->CreateTextureID();
    m_Device->SetTextureParams(fresh, kTexDimNone, kTexFilterBilinear, kTexWrapClamp, 1, false);
    // The device's record for unit 0 must still name the held texture after parameters with no
    // dimension.
    EXPECT_EQ(GetTextureIdMap().Find(held)->value, m_Device->GetState().textures[0].texture);

    // Two by two texels of four bytes each, 16 bytes in all.
    const uint8_t texels[4 * 4] = {};
    m_Device->UploadTexture2D(fresh, kTexDim2D, texels, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(GLint(GetTextureIdMap().Find(fresh)->value), QueryInt(GL_TEXTURE_BINDING_2D))
        << "the upload bound its own texture";
}

TEST_F(GfxDeviceGLES20StateTest, SetTextureOfATextureWithoutGLNameDoesNothing)
{
    GLCallCounter counter;
    // The ID is created while the counter is running, so the zero total also shows that
    // CreateTextureID makes no GL call and leaves the GL name for later.
    m_Device->SetTexture(kShaderFragment, 0, 0, m_Device->CreateTextureID(), kTexDim2D, 0.0f);
    EXPECT_EQ(0, counter.Total());
    EXPECT_EQ(0, m_Device->GetState().textureCount);
}

// Binds the texture on whichever unit is active and leaves it bound, without telling the device.
// The texture must already have a GL name, since the lookup result is dereferenced unchecked, and
// it must be a 2D texture.
GLint TextureParameter(TextureID texture, GLenum name)
{
    glBindTexture(GL_TEXTURE_2D, GetTextureIdMap().Find(texture)->value);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

TEST_F(GfxDeviceGLES20StateTest, TextureFilteringAndWrapping)
{
    const struct
    {
        const char* name;
        TextureFilterMode filter;
        TextureWrapMode wrap;
        bool mipmaps;
        // Without mipmaps the minification filter falls back to its plain form, because a mipmap
        // filter on a texture with a single level makes it incomplete. Magnification has no mipmap
        // variants, so bilinear and trilinear both give GL_LINEAR there and differ only in how
        // they pick mip levels.
        GLenum min, mag, wrapMode;
    } cases[] = {
        {"trilinear without mipmaps", kTexFilterTrilinear, kTexWrapClamp, false, GL_LINEAR, GL_LINEAR,
         GL_CLAMP_TO_EDGE},
        {"trilinear", kTexFilterTrilinear, kTexWrapRepeat, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT},
        {"bilinear", kTexFilterBilinear, kTexWrapRepeat, true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT},
        {"point", kTexFilterNearest, kTexWrapClamp, true, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE},
        {"point without mipmaps", kTexFilterNearest, kTexWrapClamp, false, GL_NEAREST, GL_NEAREST,
         GL_CLAMP_TO_EDGE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh texture per row, so no parameter can be left over from the previous row. No
        // image is needed, as GL stores sampler parameters without one.
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->SetTextureParams(texture, kTexDim2D, c.filter, c.wrap, 4, c.mipmaps);
        EXPECT_EQ(GLint(c.min), TextureParameter(texture, GL_TEXTURE_MIN_FILTER));
        EXPECT_EQ(GLint(c.mag), TextureParameter(texture, GL_TEXTURE_MAG_FILTER));
        EXPECT_EQ(GLint(c.wrapMode), TextureParameter(texture, GL_TEXTURE_WRAP_T));
        float anisotropy = 0.0f;
        // Reads from the texture that the TextureParameter calls above left bound. The requested 4
        // is expected for point filtering as well.
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        EXPECT_EQ(4.0f, anisotropy);
    }
}

TEST_F(GfxDeviceGLES20StateTest, TextureParametersReachTheirTextureWhileAnotherUnitIsActive)
{
    const TextureID first = MakeTexture();
    const TextureID other = MakeTexture();
    m_Device->SetTexture(kShaderFragment, 0, 0, first, kTexDim2D, 0.0f);
    m_Device->SetTexture(kShaderFragment, 1, 1, other, kTexDim2D, 0.0f);
    // Unit 1 was used last and holds the other texture. Parameter calls act on the texture bound
    // to the active unit, so the device must bind the first texture before changing anything;
    // otherwise the other one would lose its linear filter and clamping.
    m_Device->SetTextureParams(first, kTexDim2D, kTexFilterNearest, kTexWrapRepeat, 1, false);
    EXPECT_EQ(GL_NEAREST, TextureParameter(first, GL_TEXTURE_MAG_FILTER));
    EXPECT_EQ(GL_LINEAR, TextureParameter(other, GL_TEXTURE_MAG_FILTER));
    EXPECT_EQ(GL_CLAMP_TO_EDGE, TextureParameter(other, GL_TEXTURE_WRAP_S));
}

TEST_F(GfxDeviceGLES20StateTest, TextureGenerationNeedsFollowTheModes)
{
    const struct
    {
        TexGenMode mode;
        bool positions;
        bool normals;
    } cases[] = {{kTexGenNone, false, false},       {kTexGenSphereMap, false, true},  {kTexGenObject, true, false},
                 {kTexGenEyeLinear, true, false},  {kTexGenCubeReflect, false, true}, {kTexGenCubeNormal, false, true}};
    const TextureID texture = MakeTexture();
    // The unit has to be in use before the modes are checked, since a unit without a texture
    // reports no needs.
    m_Device->SetTexture(kShaderFragment, 2, 2, texture, kTexDim2D, 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Successive modes switch between needing normals and needing positions, so a need left
        // over from the previous mode would fail the row. Unit 2 is the only one with a mode, so
        // the combined queries must match the per-unit ones.
        m_Device->SetTextureTransform(2, kTexDim2D, c.mode, true, Matrix4x4f::identity);
        EXPECT_EQ(c.positions, m_Device->TexGenReadsPosition(2));
        EXPECT_EQ(c.normals, m_Device->TexGenReadsNormal(2));
        EXPECT_EQ(c.positions, m_Device->AnyTexGenReadsPosition());
        EXPECT_EQ(c.normals, m_Device->AnyTexGenReadsNormal());
    }
}

TEST_F(GfxDeviceGLES20StateTest, EyeLinearOnUnitTwoReadsPositionsOnceTheUnitIsBound)
{
    // The mode is given before any texture is bound. The device has to remember it and count it
    // once SetTexture brings the unit into use, so the two calls may come in either order.
    m_Device->SetTextureTransform(2, kTexDim2D, kTexGenEyeLinear, true, Matrix4x4f::identity);
    EXPECT_FALSE(m_Device->TexGenReadsPosition(2)) << "unit 2 is not in use yet";
    m_Device->SetTexture(kShaderFragment, 2, 2, MakeTexture(), kTexDim2D, 0.0f);
    EXPECT_TRUE(m_Device->TexGenReadsPosition(2));
    EXPECT_TRUE(m_Device->AnyTexGenReadsPosition());
    EXPECT_FALSE(m_Device->AnyTexGenReadsNormal());
}

TEST_F(GfxDeviceGLES20StateTest, ProjectedCoordinatesNeedANonAffineMatrixOnA2DTexture)
{
    Matrix4x4f projective = Matrix4x4f::identity;
    // Element 3 feeds the w coordinate: with 0.5 there, w becomes 0.5x + 1 and varies across the
    // surface, so a divide is needed. The scale matrix leaves w at 1 and needs none.
    projective[3] = 0.5f;
    Matrix4x4f scale = Matrix4x4f::identity;
    scale[0] = 2.0f;
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenNone, false, projective);
    EXPECT_TRUE(m_Device->GetState().textures[0].projectedCoordinates);
    // A cube map is looked up by direction, so the same matrix asks for no projection here.
    m_Device->SetTextureTransform(0, kTexDimCube, kTexGenNone, false, projective);
    EXPECT_FALSE(m_Device->GetState().textures[0].projectedCoordinates);
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenNone, false, scale);
    EXPECT_FALSE(m_Device->GetState().textures[0].projectedCoordinates);
    // The identity flag wins over the matrix passed with it: the projective matrix is ignored and
    // identity is stored.
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenNone, true, projective);
    EXPECT_FALSE(m_Device->GetState().textures[0].projectedCoordinates);
    EXPECT_TRUE(m_Device->GetState().textures[0].matrix.IsIdentity()) << "an identity unit keeps no matrix";
}

TEST_F(GfxDeviceGLES20StateTest, DeletingATextureFreesItsNameAndItsUnits)
{
    const TextureID texture = MakeTexture();
    m_Device->SetTexture(kShaderFragment, 1, 1, texture, kTexDim2D, 0.0f);
    // Fetched before the deletion, because the ID has no entry in the map afterwards.
    const GLuint name = GetTextureIdMap().Find(texture)->value;
    EXPECT_EQ(name, m_Device->GetNativeTexturePointer(texture));
    m_Device->DeleteTexture(texture);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(nullptr, GetTextureIdMap().Find(texture));
    // GL may hand a deleted name out again. If the unit still recorded it, binding a new texture
    // with that name would look like a repeat and be skipped.
    EXPECT_EQ(kUnsetGLName, m_Device->GetState().textures[1].texture);
    EXPECT_EQ(0u, m_Device->GetNativeTexturePointer(texture));
}

TEST_F(GfxDeviceGLES20StateTest, AlphaTestOfQualcommGoesToTheExtension)
{
    // Static so that the lambda can use them without captures, which is what lets it convert to a
    // plain function pointer. Statics outlive the test, hence the reset of the counter below.
    static int s_Calls;
    static GLenum s_Function;
    static float s_Reference;
    s_Calls = 0;
    // Stands in for the extension entry point. TearDown reloads the function table, so the
    // replacement does not reach other tests.
    gGLES2Ext.glAlphaFuncQCOM = [](GLenum function, GLclampf reference) {
        ++s_Calls;
        s_Function = function;
        s_Reference = reference;
    };
    gGraphicsCaps.hasAlphaTestQCOM = true;
    BlendStateDesc desc;
    desc.alphaTest = kFuncGEqual;
    const DeviceBlendState* blend = m_Device->CreateBlendState(desc);
    m_Device->SetBlendState(blend, 0.5f);
    m_Device->SetBlendState(blend, 0.5f);
    EXPECT_EQ(1, s_Calls);
    EXPECT_EQ(GLenum(GL_GEQUAL), s_Function);
    EXPECT_EQ(0.5f, s_Reference);
    m_Device->SetBlendState(blend, 0.75f);
    EXPECT_EQ(2, s_Calls) << "the same state with another reference runs again";
    // Reading the error also clears it, so it does not linger in the context shared between tests.
    glGetError(); // Mesa has no QCOM alpha test state to enable
}

TEST_F(GfxDeviceGLES20StateTest, PowerVRAndAdrenoSkipAnAlmostZeroGreaterAlphaTest)
{
    gGraphicsCaps.isPowerVROrAdreno = true;
    BlendStateDesc desc;
    desc.alphaTest = kFuncGreater;
    // At 0.01 the test would reject next to nothing and is recorded as disabled; at 0.02 it is
    // kept, so the limit lies between the two.
    m_Device->SetBlendState(m_Device->CreateBlendState(desc), 0.01f);
    EXPECT_EQ(kFuncDisabled, m_Device->GetState().alphaFunc);
    // The descriptor is unchanged and so yields the same state object. The decision therefore has
    // to be made when the state is set, from the reference, and cannot be stored in the object.
    m_Device->SetBlendState(m_Device->CreateBlendState(desc), 0.02f);
    EXPECT_EQ(kFuncGreater, m_Device->GetState().alphaFunc);
}

TEST_F(GfxDeviceGLES20StateTest, InvalidateStateResetsTheDeviceBuiltIns)
{
    BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    // Colour and fog parameters are first moved away from their reset values, so a reset that
    // skipped them would be seen.
    values.SetVectorParam(kShaderVecGlesFFColor, Vector4f(0, 0, 0, 0));
    values.SetVectorParam(kShaderVecGlesFogParams, Vector4f(1, 2, 3, 4));
    m_Device->EnableFog(GfxFogParams());
    m_Device->InvalidateState();
    EXPECT_EQ(Vector4f(1, 1, 1, 1), values.GetVectorParam(kShaderVecGlesFFColor));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), values.GetVectorParam(kShaderVecGlesFrontMaterialShininess));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), values.GetVectorParam(kShaderVecGlesFogParams));
    // The eighth slot of the group, checked to show that the reset goes beyond the first one.
    EXPECT_EQ(Vector4f(0, 0, 0, 0), values.GetVectorParam(kShaderVecGlesTextureEnvColor0 + 7));
    // Unknown mode with density -1 differs from what DisableFog leaves, which is the disabled mode
    // with density 0, so a reset device can be told from one with fog switched off.
    EXPECT_EQ(kFogUnknown, m_Device->GetFogParams().mode);
    EXPECT_EQ(-1.0f, m_Device->GetFogParams().density);
    EXPECT_EQ(0, m_Device->GetState().textureCount);
}

TEST_F(GfxDeviceGLES20StateTest, MaterialShininessScalesToTheGLRange)
{
    const struct
    {
        float given;
        // The given value limited to 0..1 and multiplied by 128: 0.5 gives 64, 2 is cut to 1 and
        // gives 128, and -1 is raised to 0.
        float stored;
    } cases[] = {{0.5f, 64.0f}, {2.0f, 128.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        m_Device->SetMaterial(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f), ColorRGBA(0.5f, 0.6f, 0.7f, 0.8f), ColorRGBA(),
                              ColorRGBA(), c.given);
        EXPECT_EQ(c.stored, m_Device->GetState().matShininess);
        // The ambient alpha of 0.4 is replaced by 1, whereas diffuse keeps its own alpha of 0.8.
        EXPECT_EQ(Vector4f(0.1f, 0.2f, 0.3f, 1.0f), m_Device->GetState().matAmbient);
        EXPECT_EQ(Vector4f(0.5f, 0.6f, 0.7f, 0.8f), m_Device->GetState().matDiffuse);
    }
}

TEST_F(GfxDeviceGLES20StateTest, DisablingLightsClearsTheSlotsAbove)
{
    BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    for (int light = 0; light < 4; ++light)
        values.SetVectorParam(kShaderVecLightColor0 + light, Vector4f(1, 1, 1, 1));
    // The argument is the number of lights to keep. 5 exceeds the four slots and is capped to 4,
    // so nothing is cleared.
    m_Device->DisableLights(5);
    EXPECT_EQ(4, m_Device->GetState().lightCount);
    EXPECT_EQ(Vector4f(1, 1, 1, 1), values.GetVectorParam(kShaderVecLightColor0 + 3));
    m_Device->DisableLights(1);
    EXPECT_EQ(Vector4f(1, 1, 1, 1), values.GetVectorParam(kShaderVecLightColor0));
    for (int light = 1; light < 4; ++light)
    {
        EXPECT_EQ(Vector4f(0, 0, 0, 0), values.GetVectorParam(kShaderVecLightColor0 + light));
        // An unused slot gets black and a unit direction with w at 0, not a zero vector, so
        // normalising it stays defined.
        EXPECT_EQ(Vector4f(0, 0, 1, 0), values.GetVectorParam(kShaderVecLightPosition0 + light));
    }
}

TEST_F(GfxDeviceGLES20StateTest, LightsAreStoredInViewSpace)
{
    BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    GfxVertexLight directional;
    directional.position = Vector3f(0, 0, 1);
    directional.color = ColorRGBA(1, 0.5f, 0.25f, 1);
    directional.range = 3.0f;
    directional.quadAtten = 0.5f;
    directional.spotAngle = 0.0f;
    directional.type = 1;
    m_Device->SetLight(0, directional);
    // With an identity view the direction is merely negated, from (0, 0, 1) to (0, 0, -1), and w
    // is 0 to mark a direction.
    EXPECT_EQ(Vector4f(0, 0, -1, 0), values.GetVectorParam(kShaderVecLightPosition0));
    EXPECT_EQ(Vector4f(1, 0.5f, 0.25f, 1), values.GetVectorParam(kShaderVecLightColor0));
    // Without a spot cone the first two values are -1 and 1. The third is the quadratic
    // attenuation, and the last is the range squared, 3 x 3 = 9.
    EXPECT_EQ(Vector4f(-1, 1, 0.5f, 9.0f), values.GetVectorParam(kShaderVecLightAtten0));

    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -10));
    // Set before the spot light, because SetLight stores the transformed values at once; they are
    // read back below with no draw in between.
    m_Device->SetViewMatrix(view);
    GfxVertexLight spot = directional;
    spot.type = 0;
    spot.position = Vector3f(1, 2, 3);
    spot.spotDirection = Vector3f(0, 1, 0);
    spot.spotAngle = 90.0f;
    m_Device->SetLight(2, spot);
    // A position has w at 1 and takes the view's translation: z goes from 3 to 3 - 10 = -7. The
    // spot direction below has w at 0, so it is negated but not moved.
    EXPECT_EQ(Vector4f(1, 2, -7, 1), values.GetVectorParam(kShaderVecLightPosition0 + 2));
    EXPECT_EQ(Vector4f(0, -1, 0, 0), values.GetVectorParam(kShaderVecSpotDirection0 + 2));
    const Vector4f atten = values.GetVectorParam(kShaderVecLightAtten0 + 2);
    // The cosine of half the 90 degree cone, cos 45. The second value is 1 / (cos 22.5 - cos 45),
    // about 1 / 0.2168 = 4.61, which scales the falloff between quarter and half angle to the
    // range 0..1.
    EXPECT_NEAR(0.70710677f, atten.x, 1e-6f);
    EXPECT_NEAR(1.0f / (std::cos(3.1415927f / 8.0f) - std::cos(3.1415927f / 4.0f)), atten.y, 1e-4f);
    EXPECT_EQ(0, m_Device->GetState().lightTypes[2]);
}

TEST_F(GfxDeviceGLES20StateTest, ViewProjectionFollowsTheViewNotTheProjection)
{
    BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    Matrix4x4f projection;
    projection.SetScale(Vector3f(2, 2, 2));
    m_Device->SetProjectionMatrix(projection);
    // Setting the projection updates its own stored matrix but not the combined one. The product
    // is refreshed by SetViewMatrix, so the projection has to be set before the view.
    EXPECT_TRUE(values.GetMatrixParam(kShaderStoredMatViewProj).IsIdentity());
    EXPECT_TRUE(CompareApproximately(projection, values.GetMatrixParam(kShaderStoredMatProj)));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 0, 0));
    // The projection matrix serves here as any world matrix other than identity, so the reset by
    // SetViewMatrix can be observed.
    m_Device->SetWorldMatrix(projection);
    m_Device->SetViewMatrix(view);
    Matrix4x4f expected = projection;
    // Projection times view, so the view acts first: x = 0 moves to 1 and is then scaled to 2. The
    // opposite order would give 1.
    expected *= view;
    EXPECT_TRUE(CompareApproximately(expected, values.GetMatrixParam(kShaderStoredMatViewProj)));
    EXPECT_TRUE(m_Device->GetWorldMatrix().IsIdentity()) << "setting the view resets the world";
    Matrix4x4f worldView;
    m_Device->GetWorldViewMatrix(worldView);
    EXPECT_TRUE(CompareApproximately(view, worldView));
}

TEST_F(GfxDeviceGLES20StateTest, FogIsStoredAndDisabledWithItsDensity)
{
    GfxFogParams fog;
    fog.mode = kFogExp2;
    fog.density = 0.5f;
    m_Device->EnableFog(fog);
    EXPECT_EQ(kFogExp2, m_Device->GetFogParams().mode);
    m_Device->DisableFog();
    EXPECT_EQ(kFogDisabled, m_Device->GetFogParams().mode);
    EXPECT_EQ(0.0f, m_Device->GetFogParams().density);
}

TEST_F(GfxDeviceGLES20StateTest, VolumeTexturesAreRefused)
{
    // The ID was not created by the device and the data pointer is null, so the refusal has to
    // come before either is used.
    m_Device->UploadTexture3D(1, nullptr, 1, 1, 1, 0, 1, 0);
    EXPECT_EQ(1, m_Log.Count("3D textures are not supported by OpenGLES!"));
}

TEST_F(GfxDeviceGLES20StateTest, InvalidTexCoordUnitIsReported)
{
    m_Device->ImmediateTexCoord(8, 0, 0, 0);
    // SetUp empties the log after the device is created, so the single message comes from this
    // call.
    EXPECT_EQ(1, m_Log.Count("Invalid unit for texcoord"));
}

TEST_F(GfxDeviceGLES20StateTest, CaptureScreenshotReadsTheFramebuffer)
{
    m_Device->Clear(kGfxClearColor, ColorRGBA(1, 0, 0, 1), 1.0f, 0);
    uint8_t pixels[4 * 4] = {};
    EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, 2, 2, pixels));
    EXPECT_EQ(255, pixels[0]);
    EXPECT_EQ(0, pixels[1]);
    // The alpha byte of the last of the four pixels. The buffer starts zeroed, so 255 here shows
    // that the whole 2 x 2 block was written.
    EXPECT_EQ(255, pixels[15]);
}
}
