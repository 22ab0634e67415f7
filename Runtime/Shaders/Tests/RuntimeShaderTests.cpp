/*
 * Feeds small ShaderLab sources to the parser and checks the runtime shader that results under
 * varied device capabilities. Tests reach that result by two routes: Build parses straight into
 * the fixture's members, while MakeShader yields a Shader object with name lookup, fallbacks and
 * the error shader in play. The source, gGraphicsCaps and the shaders that exist at the moment of
 * parsing decide the outcome, so a test sets them up before it builds. Parse messages of a Build
 * are read through HasMessage; logged ones come from m_Log. Later tests go on to materials and
 * passes, and compare device states or count the calls recorded by m_Device.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/Program.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"
#include "Runtime/Shaders/ShaderLab/ShaderBuild.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"
#include "ShaderRuntimeFixture.h"

using namespace ShaderLab;

namespace
{
// A program of the device's kind for both stages of a pass.
const std::string kPrograms =
    "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nvoid main(){}\n#endif\n\" } } "
    "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n\" } } ";

// Holds the result of one direct parse at a time. Tests that need a Shader object, with its name,
// materials or log output, go through the base fixture's MakeShader instead and leave these
// members alone.
class RuntimeShaderTest : public ShaderRuntimeTest
{
protected:
    // Parses source for the GLES 2 mobile renderer and returns null when no runtime shader comes
    // out. The pointer is borrowed from m_Built, so the next Build destroys what an earlier one
    // returned, along with its subshaders and any pass it alone holds.
    RuntimeShader* Build(const std::string& source)
    {
        // Cleared first so that HasMessage speaks of this build alone; a message left from an
        // earlier build would let a later check pass wrongly.
        m_Errors.clear();
        // The parse runs before reset deletes the old shader, so the previous result is still
        // alive while the new one is being built.
        m_Built.reset(ParseShader(source.data(), source.size(), m_Dependencies, false, m_Parsed, m_Errors,
                                  kGfxRendererOpenGLES20Mobile));
        return m_Built.get();
    }

    // Compares whole messages, not parts of them, so an expected text has to match to the last
    // character. It looks at the errors of the last Build and not at m_Log.
    bool HasMessage(const std::string& text) const
    {
        for (const ShaderError& error : m_Errors)
            if (error.message == text)
                return true;
        return false;
    }

    // Handed to each parse and not cleared by Build, so an entry added during one build is still
    // there for the next build in the same test.
    ShaderDependencies m_Dependencies;
    std::unique_ptr<ParserShader> m_Parsed;
    // Owns the shader that Build returns. It is declared after m_Parsed, so it is destroyed before
    // it.
    std::unique_ptr<RuntimeShader> m_Built;
    ShaderErrors m_Errors;
};

TEST_F(RuntimeShaderTest, TheLevelOfDetailLimitChoosesTheActiveSubShaderAndThePaths)
{
    // Each subshader serves a different rendering path, so the path indices below show which of
    // the two was let through by the limit.
    Shader* shader = MakeShader("Shader \"Lod\" {"
                                " SubShader { LOD 300 Pass { Tags { \"LightMode\" = \"Vertex\" } } }"
                                " SubShader { LOD 100 Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }");
    ASSERT_TRUE(shader->IsSupported()) << testing::PrintToString(m_Log.Messages());
    RuntimeShader& runtime = *shader->GetRuntimeShader();
    ASSERT_EQ(2, runtime.GetSubShaderCount());
    // A limit of 200 rules out the LOD 300 subshader. Index 1 becomes active, and the vertex-lit
    // path gets -1 because its pass exists only in the subshader that was ruled out.
    shader->SetMaximumLOD(200);
    EXPECT_EQ(1, runtime.GetActiveSubShaderIndex());
    EXPECT_EQ(-1, runtime.GetPathSubShaderIndex(kPathVertexLit));
    EXPECT_EQ(1, runtime.GetPathSubShaderIndex(kPathForward));
    // Now both subshaders fit under 400 and the first one wins. The forward path gets -1 although
    // subshader 1 is eligible too, since the vertex-lit path already holds index 0.
    shader->SetMaximumLOD(400);
    EXPECT_EQ(0, runtime.GetActiveSubShaderIndex());
    EXPECT_EQ(0, runtime.GetPathSubShaderIndex(kPathVertexLit));
    EXPECT_EQ(-1, runtime.GetPathSubShaderIndex(kPathForward)) << "slot 0 holds a smaller index";

    // With -1 the shader has no limit of its own and the global one decides. Both 300 and 100
    // exceed 50, so the active index falls back to 0 while the path stays at -1: a valid active
    // index does not prove that the subshader passed the limit.
    shader->SetMaximumLOD(-1);
    Shader::SetGlobalMaximumLOD(50);
    EXPECT_EQ(0, runtime.GetActiveSubShaderIndex()) << "nothing eligible: the first";
    EXPECT_EQ(-1, runtime.GetPathSubShaderIndex(kPathForward));
}

TEST_F(RuntimeShaderTest, QueueNames)
{
    // A queue is a known name, in any letter case, plus an optional signed offset: "Background-5"
    // is 1000 - 5 = 995. A sign without digits, a bare number and an unknown name are refused. The
    // last two rows cover overflow in two places: 99999999999 does not fit an int by itself,
    // whereas 2147483647 does and overflows once 2000 is added.
    const struct
    {
        const char* text;
        bool parses;
        int queue;
    } cases[] = {
        {"geometry+1", true, 2001}, {"Background-5", true, 995},   {"Transparent+1", true, 3001},
        {"Geometry-100", true, 1900}, {"Overlay", true, 4000},     {"AlphaTest+", false, 0},
        {"2500", false, 0},          {"Opaque", false, 0},         {"Geometry+99999999999", false, 0},
        {"Geometry+2147483647", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        int queue = -7;
        EXPECT_EQ(c.parses, RuntimeShader::ParseQueueName(c.text, queue));
        // The number is compared for names that parse; what a refused name leaves in queue is not
        // part of the contract tested here.
        if (c.parses)
        {
            EXPECT_EQ(c.queue, queue);
        }
    }

    // An unknown queue name does not make the shader fail. The subshader keeps -1, meaning no
    // queue of its own, and the shader as a whole reports 2000, the value of plain Geometry.
    Shader* shader = MakeShader("Shader \"Q\" { SubShader { Tags { \"Queue\" = \"Opaque\" } Pass { } } }");
    EXPECT_EQ(2000, shader->GetRuntimeShader()->GetRenderQueue());
    EXPECT_GE(m_Log.Count("Undefined Queue: 'Opaque'"), 1);
    EXPECT_EQ(-1, shader->GetRuntimeShader()->GetSubShader(0).GetQueue());
}

TEST_F(RuntimeShaderTest, LightModesOfPasses)
{
    // The passes cover the ways to get a light mode: no tag, no tag but lighting on, a tag in odd
    // letter case, an unknown tag value, and an unrelated tag.
    RuntimeShader* runtime = Build("Shader \"L\" { SubShader {"
                                   " Pass { }"
                                   " Pass { Lighting On }"
                                   " Pass { Tags { \"LightMode\" = \"forwardBASE\" } }"
                                   " Pass { Tags { \"LightMode\" = \"Forward\" } }"
                                   " Pass { Tags { \"RequireOptions\" = \"softvegetation\" } } } }");
    ASSERT_TRUE(runtime);
    // Build returns the parser's result with no Shader around it, so the test runs the selection
    // itself before it reads modes and flags.
    runtime->SelectSubShaders();
    SubShader& subShader = runtime->GetSubShader(0);
    ASSERT_EQ(5, subShader.GetPassCount());
    EXPECT_EQ(kPassAlways, subShader.GetPass(0)->GetLightMode());
    EXPECT_EQ(kPassVertex, subShader.GetPass(1)->GetLightMode());
    EXPECT_EQ(kPassForwardBase, subShader.GetPass(2)->GetLightMode());
    // An unknown mode is logged and the pass is treated as if it had no tag, so the subshader
    // still keeps its five passes.
    EXPECT_EQ(kPassAlways, subShader.GetPass(3)->GetLightMode());
    EXPECT_EQ(1, m_Log.Count("Invalid lightMode: Forward"));
    EXPECT_TRUE(subShader.GetPass(4)->RequiresSoftVegetation());
    EXPECT_FALSE(subShader.GetPass(0)->RequiresSoftVegetation());
    // Three of the five passes are of the ALWAYS kind, yet they add no bit here: the flags name
    // just the specific modes found. The next shader shows that ALWAYS passes count when there is
    // nothing else.
    EXPECT_EQ(uint32_t(SubShader::kHasVertexPass | SubShader::kHasForwardBasePass), subShader.GetLightModeFlags());

    // This build frees the first shader, so runtime and subShader above must not be used from here
    // on.
    RuntimeShader* always = Build("Shader \"A\" { SubShader { Pass { } Pass { } } }");
    ASSERT_TRUE(always);
    always->SelectSubShaders();
    EXPECT_EQ(5u, always->GetSubShader(0).GetLightModeFlags()) << "only ALWAYS passes";
}

TEST_F(RuntimeShaderTest, FixedFunctionPassesNeedTheCapability)
{
    // A pass without programs relies on the fixed-function pipeline, which makes this the smallest
    // source that depends on the capability.
    const std::string source = "Shader \"F\" { SubShader { Pass { } } }";
    ASSERT_TRUE(Build(source));
    EXPECT_EQ(1, m_Built->GetSubShaderCount());

    gGraphicsCaps.hasFixedFunction = false;
    EXPECT_FALSE(Build(source));
    EXPECT_TRUE(HasMessage("No subshaders can run on this graphics card"));
    // The message sits in m_Errors, but as a warning, so HasShaderErrors stays false even though
    // no shader was built. Callers have to test the pointer and not just the errors.
    EXPECT_FALSE(HasShaderErrors(m_Errors)) << "a warning";
    // "Fallback Off" still gives no shader, but it states that there is nothing to fall back to,
    // and that silences the warning.
    EXPECT_FALSE(Build("Shader \"F\" { SubShader { Pass { } } Fallback Off }"));
    EXPECT_FALSE(HasMessage("No subshaders can run on this graphics card")) << "no fallback declared";
    ASSERT_TRUE(Build("Shader \"P\" { SubShader { Pass { " + kPrograms + "} } }"))
        << "a pass with both programs runs without the capability";
}

TEST_F(RuntimeShaderTest, NativeShadowVariantsNeedShadowSamplers)
{
    // The vertex program has one variant per keyword and the fragment program a single one without
    // keywords. Dropping the SHADOWS_NATIVE variant leaves SHADOWS_OFF, so the pass can run in
    // both cases.
    const std::string source =
        "Shader \"S\" { SubShader { Pass { Program \"vp\" {"
        " SubProgram \"gles \" { Keywords { \"SHADOWS_NATIVE\" } \"!!GLES\n#ifdef VERTEX\n#endif\n\" }"
        " SubProgram \"gles \" { Keywords { \"SHADOWS_OFF\" } \"!!GLES\n#ifdef VERTEX\n#endif\n\" } }"
        " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";
    const struct
    {
        const char* name;
        bool samplers;
        int variants;
    } cases[] = {{"without shadow samplers", false, 1}, {"with them", true, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The capability takes effect during parsing, when variants are dropped, so it has to be
        // set before Build; changing it afterwards would not alter the count.
        gGraphicsCaps.hasShadowSamplers = c.samplers;
        ASSERT_TRUE(Build(source));
        const Program* vertex = m_Built->GetSubShader(0).GetPass(0)->GetState().GetProgram(kShaderVertex);
        ASSERT_TRUE(vertex);
        EXPECT_EQ(c.variants, vertex->GetSubProgramCount());
    }
}

TEST_F(RuntimeShaderTest, VariantsOfOneKeywordSetKeepTheFirstUsable)
{
    // Neither vertex variant has keywords, so both stand for the same empty set and one of them
    // has to go.
    ASSERT_TRUE(Build("Shader \"V\" { SubShader { Pass { Program \"vp\" {"
                      " SubProgram \"gles \" { \"!!GLES first\" } SubProgram \"gles \" { \"!!GLES second\" } }"
                      " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }"));
    const Program* vertex = m_Built->GetSubShader(0).GetPass(0)->GetState().GetProgram(kShaderVertex);
    ASSERT_TRUE(vertex);
    ASSERT_EQ(1, vertex->GetSubProgramCount());
    // The source text is read through the GL program type, so the cast also checks that the
    // variant was created as a GL program.
    const auto* program = dynamic_cast<const GpuProgramGL*>(vertex->GetSubProgram(0)->GetGpuProgram());
    ASSERT_TRUE(program);
    EXPECT_NE(std::string::npos, program->GetSourceText().find("first"));
}

TEST_F(RuntimeShaderTest, CompiledBlocksWithOutOfRangeParametersAreUnusable)
{
    // Each row breaks one limit and leaves the rest valid. Together with the passing source after
    // the loop they fix the bounds: indices start at 0, a vector has up to four columns, a matrix
    // up to four rows, and texture units end at 7.
    const struct
    {
        const char* name;
        const char* parameter;
    } cases[] = {
        {"negative index", "Vector -1 [_V]"},
        {"five columns", "Vector 0 [_V] 5"},
        {"five matrix rows", "Matrix 0 [_M] 5"},
        {"unit at the limit", "SetTexture 8 [_T] 2D 0"},
        {"sampler past the limit", "SetTexture 0 [_T] 2D 99"},
        {"negative sampler", "SetTexture 0 [_T] 2D -1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string source = std::string("Shader \"B\" { SubShader { Pass { Program \"vp\" {") +
                                   " SubProgram \"gles \" { " + c.parameter + " \"!!GLES\" } }"
                                   " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";
        // The failure travels upward: one bad parameter makes the program unusable, the pass then
        // lacks a usable vertex program, and the shader has no other subshader to offer.
        EXPECT_FALSE(Build(source)) << "the pass cannot run, so neither can its only subshader";
        EXPECT_TRUE(HasMessage("A compiled program declares a parameter index, count or texture unit out of range"));
    }
    ASSERT_TRUE(Build("Shader \"B\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" {"
                      " Vector 0 [_V] 4 SetTexture 7 [_T] 2D 7 \"!!GLES\" } }"
                      " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }"))
        << "the largest values in range";
}

TEST_F(RuntimeShaderTest, BoundBlendFactorsMakeOneDeviceStateEntryPerMaterialValue)
{
    // Factors in brackets are read from the material when the state is made, so one pass can need
    // several device states. The properties default to 1 and 0.
    Shader* shader = MakeShader("Shader \"Blend\" { Properties { _Src (\"s\", Float) = 1 _Dst (\"d\", Float) = 0 }"
                                " SubShader { Pass { Blend [_Src] [_Dst] } } }");
    ASSERT_TRUE(shader->IsSupported());
    Orvun::Material* first = Orvun::Material::CreateWithShader(shader, 0);
    Orvun::Material* second = Orvun::Material::CreateWithShader(shader, 0);
    // The floats are blend factor numbers: 5 and 10 come out below as source alpha and one minus
    // source alpha. The second material sets 1 and 0, the same as the defaults, which give one and
    // zero.
    first->SetFloat(FastPropertyName("_Src"), 5);
    first->SetFloat(FastPropertyName("_Dst"), 10);
    second->SetFloat(FastPropertyName("_Src"), 1);
    second->SetFloat(FastPropertyName("_Dst"), 0);
    EXPECT_NE(first->GetStateHash(), second->GetStateHash());

    const ShaderState& state = shader->GetRuntimeShader()->GetSubShader(0).GetPass(0)->GetState();
    const ShaderState::DeviceStates* firstStates = nullptr;
    const ShaderState::DeviceStates* secondStates = nullptr;
    // Entries are looked up by the material's state hash. No pass has been applied yet, so both
    // entries have to exist before the first draw.
    for (const ShaderState::DeviceStates& entry : state.GetDeviceStates())
    {
        if (entry.key == first->GetStateHash())
            firstStates = &entry;
        if (entry.key == second->GetStateHash())
            secondStates = &entry;
    }
    ASSERT_TRUE(firstStates && secondStates);
    EXPECT_EQ(kBlendSrcAlpha, firstStates->blend->sourceState.srcBlend);
    EXPECT_EQ(kBlendOneMinusSrcAlpha, firstStates->blend->sourceState.dstBlend);
    EXPECT_EQ(kBlendOne, secondStates->blend->sourceState.srcBlend);
    EXPECT_EQ(kBlendZero, secondStates->blend->sourceState.dstBlend);
    // Different values must lead to separate blend objects; a shared one would draw one material
    // with the other's factors.
    EXPECT_NE(firstStates->blend, secondStates->blend);

    // Forget earlier calls so that the count covers this one SetPass, which should bind a single
    // blend state.
    m_Device->ClearCalls();
    first->SetPass(0, 0);
    EXPECT_EQ(1, m_Device->CountCalls("SetBlendState"));
}

// Parsing again makes new passes; a material's bound values must reach them, not the first entry.
TEST_F(RuntimeShaderTest, AShaderParsedAgainKeepsItsMaterialsBoundStates)
{
    const std::string source = "Shader \"Reblend\" { Properties { _Src (\"s\", Float) = 1 _Dst (\"d\", Float) = 0 }"
                               " SubShader { Pass { Blend [_Src] [_Dst] } } }";
    Shader* shader = MakeShader(source);
    // The material is created and given its values once, before the loop. Nothing sets them again
    // after a parse, so the new passes have to get them from the material as it stands.
    Orvun::Material* material = Orvun::Material::CreateWithShader(shader, 0);
    material->SetFloat(FastPropertyName("_Src"), 5);
    material->SetFloat(FastPropertyName("_Dst"), 10);
    // Both ways of parsing again are covered: reloading the shaders together, and setting the text
    // of this one.
    for (const char* reparse : {"reload", "new text"})
    {
        SCOPED_TRACE(reparse);
        if (std::string(reparse) == "reload")
            ReloadAllShaders();
        else
            shader->SetScriptText(source);
        ASSERT_TRUE(shader->IsSupported());
        material->SetPass(0, 0);
        // Fetched anew in each round, because a reference taken before the parse would point into
        // the passes that were replaced.
        const ShaderState& state = shader->GetRuntimeShader()->GetSubShader(0).GetPass(0)->GetState();
        const ShaderState::DeviceStates* states = nullptr;
        for (const ShaderState::DeviceStates& entry : state.GetDeviceStates())
            if (entry.key == material->GetStateHash())
                states = &entry;
        // Finding an entry under the material's hash is the real check; the defaults 1 and 0 would
        // give other factors than the two expected next.
        ASSERT_TRUE(states);
        EXPECT_EQ(kBlendSrcAlpha, states->blend->sourceState.srcBlend);
        EXPECT_EQ(kBlendOneMinusSrcAlpha, states->blend->sourceState.dstBlend);
    }
}

TEST_F(RuntimeShaderTest, BoundValuesAreClampedAsFloats)
{
    // One pass binds four values with different ranges, so a single material exercises a blend
    // factor, the offset units, the cull mode and the stencil read mask.
    Shader* shader = MakeShader("Shader \"Clamp\" { Properties { _B (\"b\", Float) = 0 _U (\"u\", Float) = 0"
                                " _C (\"c\", Float) = 2 _M (\"m\", Float) = 255 }"
                                " SubShader { Pass { Blend [_B] Zero Offset 0, [_U] Cull [_C] ColorMask RGBA"
                                " Stencil { ReadMask [_M] } } } }");
    ASSERT_TRUE(shader->IsSupported());
    const ShaderState& state = shader->GetRuntimeShader()->GetSubShader(0).GetPass(0)->GetState();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Inputs come first, then the expected results. Fractions are cut toward zero, so -1.9 units
    // become -1. Blend 12.7 stops at 10, cull 9 at 2 and mask 300 at 255; negative values stop at
    // 0, except for the units, which may be negative. NaN becomes 0 everywhere. The limits must be
    // applied while the value is still a float, because converting 1e30 or NaN to int is undefined
    // in C++.
    const struct
    {
        const char* name;
        float blend, units, cull, mask;
        int srcBlend;
        float depthBias;
        int cullMode, readMask;
    } cases[] = {
        {"in range", 5, -1.9f, 1, 7, 5, -1, 1, 7},
        {"above the ranges", 12.7f, 1e30f, 9, 300, 10, float(INT_MAX), 2, 255},
        {"below them", -3, -1e30f, -1, -5, 0, float(INT_MIN), 0, 0},
        {"NaN", nan, nan, nan, nan, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new material for each row, so that no value of an earlier row is left over.
        Orvun::Material* material = Orvun::Material::CreateWithShader(shader, 0);
        material->SetFloat(FastPropertyName("_B"), c.blend);
        material->SetFloat(FastPropertyName("_U"), c.units);
        material->SetFloat(FastPropertyName("_C"), c.cull);
        material->SetFloat(FastPropertyName("_M"), c.mask);
        const ShaderState::DeviceStates* states = nullptr;
        for (const ShaderState::DeviceStates& entry : state.GetDeviceStates())
            if (entry.key == material->GetStateHash())
                states = &entry;
        ASSERT_TRUE(states);
        EXPECT_EQ(c.srcBlend, states->blend->sourceState.srcBlend);
        // Compared as floats: float(INT_MAX) is rounded up to 2147483648, so the expected value is
        // the nearest float and not INT_MAX itself.
        EXPECT_EQ(c.depthBias, states->raster->sourceState.depthBias);
        EXPECT_EQ(c.cullMode, states->raster->sourceState.cullMode);
        EXPECT_EQ(c.readMask, states->stencil->sourceState.readMask);
    }
}

TEST_F(RuntimeShaderTest, AStencilBlockForBothFacesFillsTheFaceThatIsDrawn)
{
    // The front column tells which face a plain Stencil block should fill. "Cull Front" leaves
    // back faces to draw, so the back state is filled; with "Off" both faces are drawn, but the
    // block still goes to the front state.
    const struct
    {
        const char* cull;
        bool front;
    } cases[] = {{"Front", false}, {"Back", true}, {"Off", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cull);
        ASSERT_TRUE(Build(std::string("Shader \"St\" { SubShader { Pass { Cull ") + c.cull +
                          " Stencil { Ref 2 Comp Equal Pass Replace } } } }"));
        // The pass binds no properties, so its state does not depend on a material and the first
        // entry can be read without a key.
        const StencilStateDesc& desc =
            m_Built->GetSubShader(0).GetPass(0)->GetState().GetDeviceStates().front().stencil->sourceState;
        EXPECT_EQ(1, desc.stencilEnable);
        // The face that is not filled keeps the neutral values, Always and Keep, so it neither
        // rejects pixels nor writes stencil values.
        EXPECT_EQ(c.front ? kFuncEqual : kFuncAlways, desc.stencilFuncFront);
        EXPECT_EQ(c.front ? kFuncAlways : kFuncEqual, desc.stencilFuncBack);
        EXPECT_EQ(c.front ? kStencilOpReplace : kStencilOpKeep, desc.stencilPassOpFront);
    }
    // Without a Stencil block the state still exists, with the test switched off.
    ASSERT_TRUE(Build("Shader \"St\" { SubShader { Pass { } } }"));
    EXPECT_EQ(0, m_Built->GetSubShader(0).GetPass(0)->GetState().GetDeviceStates().front().stencil->sourceState
                     .stencilEnable);
}

TEST_F(RuntimeShaderTest, BlendFeaturesTheDeviceLacksMakeTheStateUnsupported)
{
    // Each row pairs a blend command with the capability it depends on, held as a pointer to
    // member so that the loop can switch that flag alone.
    const struct
    {
        const char* name;
        const char* blend;
        bool GfxCapabilities::*capability;
    } cases[] = {
        {"source colour", "Blend SrcColor Zero", &GfxCapabilities::hasColorBlendFactors},
        {"separate alpha", "Blend One Zero, Zero One", &GfxCapabilities::hasSeparateAlphaBlending},
        {"subtract", "BlendOp Sub", &GfxCapabilities::hasBlendSubtract},
        {"minimum", "BlendOp Min", &GfxCapabilities::hasBlendMinMax},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string source = std::string("Shader \"Bl\" { SubShader { Pass { ") + c.blend + " } } }";
        gGraphicsCaps.*c.capability = false;
        EXPECT_FALSE(Build(source));
        // Switched on again both to show that the same source then builds and to keep the next row
        // free of this restriction.
        gGraphicsCaps.*c.capability = true;
        EXPECT_TRUE(Build(source));
    }
    gGraphicsCaps.hasSeparateAlphaBlending = false;
    // What counts is whether the pairs differ: "One Zero, Zero One" needs the capability, while
    // "One Zero, One Zero" is the same as a single pair.
    EXPECT_TRUE(Build("Shader \"Bl\" { SubShader { Pass { Blend One Zero, One Zero } } }"))
        << "equal pairs need no separate alpha blending";
}

TEST_F(RuntimeShaderTest, AnUnsupportedShadowPassMovesPastTheUsablePasses)
{
    gGraphicsCaps.hasBlendMinMax = false;
    // The shadow pass comes first in the source and cannot run, since it needs the minimum
    // operation. The order in the array must therefore differ from the order in the text.
    RuntimeShader* runtime = Build("Shader \"Sh\" { SubShader {"
                                   " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } BlendOp Min }"
                                   " Pass { Name \"BASE\" } } }");
    ASSERT_TRUE(runtime);
    const SubShader& subShader = runtime->GetSubShader(0);
    // Two counts matter from here on: GetPassCount includes the unsupported shadow pass,
    // GetUsablePassCount does not. Usable passes come first, so indices below the usable count can
    // be drawn.
    ASSERT_EQ(2, subShader.GetPassCount()) << "the shadow pass stays in the array";
    EXPECT_EQ(1, subShader.GetUsablePassCount());
    EXPECT_EQ("BASE", subShader.GetPass(0)->name) << "the supported pass stays usable";
    runtime->SelectSubShaders();
    EXPECT_EQ(-1, subShader.GetShadowCasterPassIndex()) << "only usable passes are looked at";
}

TEST_F(RuntimeShaderTest, WithoutFixedFunctionUnsupportedPassesGoAndShadowPassesRemain)
{
    // Must come before the capability is switched off, as the error shader itself needs
    // fixed-function passes and is compared further down.
    ASSERT_TRUE(GetDefaultShader()) << "the error shader is built while fixed-function passes can run";
    gGraphicsCaps.hasFixedFunction = false;
    // The shadow pass brings its own programs and can run; the empty pass needs fixed function and
    // cannot. Here that pass is removed without taking the subshader with it.
    const std::string shadowOnly = "Shader \"Only\" { SubShader {"
                                   " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } " +
                                   kPrograms + "} Pass { } } }";
    RuntimeShader* runtime = Build(shadowOnly);
    ASSERT_TRUE(runtime);
    ASSERT_EQ(1, runtime->GetSubShader(0).GetPassCount());
    EXPECT_TRUE(runtime->GetSubShader(0).HasOnlyShadowPasses());

    // Start with an empty log, so that the message must come from the Shader made next.
    m_Log.Clear();
    // The same source as a Shader object: a subshader with nothing but shadow passes cannot draw
    // the object, so it is reported as unsupported. It keeps its shadow pass and gains the error
    // shader's pass, giving two.
    Shader* shader = MakeShader(shadowOnly);
    EXPECT_TRUE(m_Log.Contains("Unsupported: Only"));
    const SubShader& active = shader->GetRuntimeShader()->GetActiveSubShader();
    ASSERT_EQ(2, active.GetPassCount()) << "the error shader's pass goes in front";
    EXPECT_EQ(GetErrorShader()->GetSubShader(0).GetPass(0), active.GetPass(0));
}

TEST_F(RuntimeShaderTest, WithFixedFunctionOnlyLightmappedRGBMPassesAreDropped)
{
    gGraphicsCaps.hasBlendMinMax = false;
    // The light mode is what saves this shader: its unsupported pass is left out and the plain one
    // stays. The same BlendOp in an untagged pass makes the build fail below.
    RuntimeShader* runtime = Build("Shader \"R\" { SubShader {"
                                   " Pass { Tags { \"LightMode\" = \"VertexLMRGBM\" } BlendOp Min } Pass { } } }");
    ASSERT_TRUE(runtime);
    EXPECT_EQ(1, runtime->GetSubShader(0).GetPassCount());
    EXPECT_FALSE(Build("Shader \"R\" { SubShader { Pass { BlendOp Min } Pass { } } }"))
        << "any other unsupported pass rejects the subshader";
}

TEST_F(RuntimeShaderTest, UsePassesShareTheNamedPasses)
{
    // Two passes share the name BASE, so a reference by name has to bring in both, in order, and
    // leave ADD out.
    Shader* other = MakeShader("Shader \"Other\" { SubShader { Pass { Name \"BASE\" } Pass { Name \"BASE\" }"
                               " Pass { Name \"ADD\" } } }");
    ASSERT_TRUE(other->IsSupported());
    Pass* base = other->GetRuntimeShader()->GetSubShader(0).GetPass(0);
    // The pass is shared and not copied. Using it adds one reference and destroying the user gives
    // it back, so the count returns to this starting value.
    const int references = base->GetRefCount();
    ASSERT_TRUE(Build("Shader \"User\" { SubShader { UsePass \"Other/BASE\" } }"));
    EXPECT_EQ(2, m_Built->GetSubShader(0).GetPassCount()) << "both passes of that name";
    EXPECT_EQ(base, m_Built->GetSubShader(0).GetPass(0));
    EXPECT_EQ(references + 1, base->GetRefCount());
    m_Built.reset();
    EXPECT_EQ(references, base->GetRefCount());

    // The name contains a slash of its own and is far longer than usual. Cutting at the last slash
    // of the reference gives the shader part ending in "/x" and the pass "P"; cutting at the first
    // would look for the wrong shader.
    const std::string longName(300, 'n');
    Shader* longNamed = MakeShader("Shader \"" + longName + "/x\" { SubShader { Pass { Name \"P\" } } }");
    ASSERT_TRUE(longNamed->IsSupported());
    EXPECT_TRUE(Build("Shader \"U\" { SubShader { UsePass \"" + longName + "/x/P\" } }"))
        << "a shader part of any length, cut at the last slash";

    // One reference has no slash at all, the other has one with nothing before it. Neither yields
    // a shader part, so both get the same message.
    for (const char* reference : {"NoSlash", "/BASE"})
    {
        SCOPED_TRACE(reference);
        EXPECT_FALSE(Build(std::string("Shader \"U\" { SubShader { UsePass \"") + reference + "\" } }"));
        EXPECT_TRUE(HasMessage(std::string("UsePass: unable to separate shader/passname part in '") + reference +
                               "'"));
    }
    // A well-formed reference can still find nothing. The subshader then has no pass to draw and
    // the build returns null.
    EXPECT_FALSE(Build("Shader \"U\" { SubShader { UsePass \"Other/NONE\" } }")) << "no pass of that name";
    EXPECT_FALSE(Build("Shader \"U\" { SubShader { UsePass \"Missing/BASE\" } }")) << "no such shader";
}

TEST_F(RuntimeShaderTest, FallbacksAppendTheirSubShaders)
{
    MakeShader("Shader \"Base\" { SubShader { Pass { Name \"B\" } } }");
    // The shader's own subshaders come first and those of the fallback follow, so the own one
    // keeps index 0 and is preferred when both are eligible.
    Shader* shader = MakeShader("Shader \"Child\" { SubShader { Pass { Name \"C\" } } Fallback \"Base\" }");
    ASSERT_EQ(2, shader->GetRuntimeShader()->GetSubShaderCount());
    EXPECT_EQ("B", shader->GetRuntimeShader()->GetSubShader(1).GetPass(0)->name);

    // A fallback that cannot be found costs a log message and nothing more; the shader's own
    // subshader remains.
    Shader* missing = MakeShader("Shader \"Lonely\" { SubShader { Pass { } } Fallback \"Nowhere\" }");
    EXPECT_EQ(1, missing->GetRuntimeShader()->GetSubShaderCount());
    EXPECT_TRUE(m_Log.Contains("Shader 'Lonely': fallback shader 'Nowhere' not found"));

    // Naming itself is reported but the shader is still built, so the fallback is skipped and not
    // followed.
    ASSERT_TRUE(Build("Shader \"Self\" { SubShader { Pass { } } Fallback \"Self\" }"));
    EXPECT_TRUE(HasMessage("can't fallback to the same shader name 'Self'"));

    MakeShader("Shader \"Broken\" { SubShader { Pass { BlendOp Min } } }");
    gGraphicsCaps.hasBlendMinMax = false;
    Shader* overBroken = MakeShader("Shader \"OverBroken\" { SubShader { Pass { } } Fallback \"Broken\" }");
    ASSERT_EQ(2, overBroken->GetRuntimeShader()->GetSubShaderCount());
    EXPECT_EQ(GetErrorShader()->GetSubShader(0).GetPass(0),
              overBroken->GetRuntimeShader()->GetSubShader(1).GetPass(0))
        << "an unsupported fallback contributes the error shader's subshader";
}

TEST_F(RuntimeShaderTest, AFallbackCycleBuildsBothShaders)
{
    // Second is findable by name but not parsed yet, so its parse has to start from within the
    // parse of First.
    Shader* second = MakeUnparsedShader("Second", "Shader \"Second\" { SubShader { Pass { } } Fallback \"First\" }");
    Shader* first = Create<Shader>();
    // First is registered under its name before it gets its text. Second's lookup therefore meets
    // a shader that is known but half parsed, which is the case under test.
    m_Mapper->AddShader(ShaderReference(first->GetInstanceID()), "First");
    // First asks for Second, which is parsed now and asks for First in turn. First has no result
    // yet and counts as not found, so Second ends with one subshader. First then appends it to its
    // own and ends with two.
    EXPECT_TRUE(first->SetScriptText("Shader \"First\" { SubShader { Pass { } } Fallback \"Second\" }"));
    EXPECT_TRUE(second->IsSupported());
    EXPECT_EQ(1, second->GetRuntimeShader()->GetSubShaderCount()) << "the shader being parsed is not found";
    EXPECT_EQ(2, first->GetRuntimeShader()->GetSubShaderCount());
    EXPECT_TRUE(m_Log.Contains("Shader 'Second': fallback shader 'First' not found"));
    EXPECT_EQ("First", std::string(first->GetName()));
}

TEST_F(RuntimeShaderTest, ABrokenSourceDrawsWithTheErrorShader)
{
    // The unknown blend factor is a syntax error, met after the shader's name has been read.
    Shader* shader = MakeShader("Shader \"Broken\" { SubShader { Pass { Blend Bogus } } }");
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(GetErrorShader(), shader->GetRuntimeShader());
    EXPECT_EQ("Broken", std::string(shader->GetName())) << "the name read before the error";
    EXPECT_TRUE(m_Log.Contains("Unsupported: Broken"));

    Orvun::Material* material = Orvun::Material::CreateWithShader(shader, 0);
    m_Device->ClearCalls();
    EXPECT_TRUE(material->SetPass(0, 0));
    EXPECT_EQ(1, m_Device->CountCalls("SetTextureCombiners")) << "the magenta stage";
    // The second argument picks the subshader, and -1 is what GetPathSubShaderIndex returns for a
    // path without one, so it can be passed on directly. A pass index beyond the end, 5 here,
    // gives null as well.
    EXPECT_EQ(nullptr, material->SetPass(0, -1)) << "an empty path slot draws nothing";
    EXPECT_EQ(nullptr, material->SetPass(5, 0));
}

TEST_F(RuntimeShaderTest, BakedShadersFindOnlyTheirDependencies)
{
    Shader* base = MakeShader("Shader \"Base\" { SubShader { Pass { } } }");
    Shader* baked = Create<Shader>();
    // Set before the text, because the fallback is resolved while the text is parsed.
    baked->SetBaked(true);
    baked->SetScriptText("Shader \"Baked\" { SubShader { Pass { } } Fallback \"Base\" }");
    // A shader named Base exists, but a baked shader looks in its own dependency list, which is
    // still empty, and so keeps one subshader.
    EXPECT_EQ(1, baked->GetRuntimeShader()->GetSubShaderCount());
    // Adding the dependency changes nothing by itself; the text has to be set again for the
    // fallback to be looked up once more.
    baked->GetDependencies().push_back(PPtr<Shader>(base));
    baked->SetScriptText("Shader \"Baked\" { SubShader { Pass { } } Fallback \"Base\" }");
    EXPECT_EQ(2, baked->GetRuntimeShader()->GetSubShaderCount());

    // An unbaked shader finds Base by name and records it in its dependency list, the same list
    // that a baked shader depends on.
    Shader* unbaked = MakeShader("Shader \"Unbaked\" { SubShader { Pass { } } Fallback \"Base\" }");
    EXPECT_EQ(2, unbaked->GetRuntimeShader()->GetSubShaderCount());
    ASSERT_EQ(1u, unbaked->GetDependencies().size()) << "the find is remembered";
    EXPECT_EQ(base->GetInstanceID(), unbaked->GetDependencies()[0].GetInstanceID());
}

TEST_F(RuntimeShaderTest, OldNamesFindTheShaderOfTheCurrentName)
{
    Shader* transparent = MakeShader("Shader \"Transparent/Diffuse\" { SubShader { Pass { } } }");
    // The empty list shows that the first hit comes from the shaders known by name. The second
    // lookup passes true and a list holding the shader, so the old name has to be translated on
    // the baked route as well.
    ShaderDependencies dependencies;
    EXPECT_EQ(transparent, FindShaderByName("Alpha/Diffuse", dependencies, false));
    ShaderDependencies baked = {PPtr<Shader>(transparent)};
    EXPECT_EQ(transparent, FindShaderByName("Alpha/Diffuse", baked, true));
}

TEST_F(RuntimeShaderTest, ReloadingParsesEveryShaderAgain)
{
    Shader* shader = MakeShader("Shader \"R\" { SubShader { Pass { } } }");
    // Unloading drops the parsed result and keeps the Shader object, so shader stays a valid
    // pointer while its runtime shader is null.
    UnloadAllShaders();
    EXPECT_EQ(nullptr, shader->GetRuntimeShader());
    ReparseAllShaders();
    ASSERT_TRUE(shader->GetRuntimeShader());
    EXPECT_TRUE(shader->IsSupported());
    // Does the unloading and parsing in one call, this time starting from a shader that is already
    // parsed.
    ReloadAllShaders();
    EXPECT_TRUE(shader->IsSupported());
}
TEST_F(RuntimeShaderTest, ApplyingAStateSendsWhatItsLightingAndFogNeed)
{
    // The last four columns are expected call counts. Each row enables or disables fog exactly
    // once, so a pass does not inherit fog from the one before it. The material is sent when
    // lighting is on or a vertex program may read it. Fog set in the pass wins over the scene's
    // mode, as the last row shows.
    const struct
    {
        const char* name;
        std::string pass;
        int globalFog;
        int materials, fogs, disables, shaderSets;
    } cases[] = {
        {"unlit, fog from the scene, which has none", "", 0, 0, 0, 1, 1},
        {"lit", "Lighting On", 0, 1, 0, 1, 1},
        {"a vertex program", kPrograms, 0, 1, 0, 1, 1},
        {"fog from the scene", "", 2, 0, 1, 0, 1},
        {"fog fixed off", "Fog { Mode Off }", 2, 0, 0, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Build("Shader \"Ap\" { SubShader { Pass { " + c.pass + " } } }"));
        // The scene's mode is read when the pass is applied, so it is set before ApplyPass;
        // building the shader does not fix it.
        SetGlobalFogMode(c.globalFog);
        m_Device->ClearCalls();
        m_Built->GetSubShader(0).GetPass(0)->ApplyPass(0, nullptr);
        EXPECT_EQ(c.materials, m_Device->CountCalls("SetMaterial"));
        EXPECT_EQ(1, m_Device->CountCalls("SetColor")) << "the constant colour always";
        EXPECT_EQ(c.fogs, m_Device->CountCalls("EnableFog"));
        EXPECT_EQ(c.disables, m_Device->CountCalls("DisableFog"));
        EXPECT_EQ(c.shaderSets, m_Device->CountCalls("SetShadersThreadable"));
        EXPECT_EQ(1, m_Device->CountCalls("SetFixedFunctionLighting"));
        EXPECT_EQ(1, m_Device->CountCalls("SetStencilState"));
    }
    // Uses the pass left in m_Built by the last row. The switch is global and outlives the
    // fixture's members, so it is turned on again at the end.
    SetStencilStateAllowed(false);
    m_Device->ClearCalls();
    m_Built->GetSubShader(0).GetPass(0)->ApplyPass(0, nullptr);
    EXPECT_EQ(0, m_Device->CountCalls("SetStencilState")) << "while shadow maps render";
    SetStencilStateAllowed(true);
}

TEST_F(RuntimeShaderTest, AGrabPassWithoutACameraDoesNothing)
{
    // The requirements are added one by one: first the device must support render textures, then
    // they must be enabled, and only then does the same source build.
    EXPECT_FALSE(Build("Shader \"G\" { SubShader { GrabPass { } Pass { } } }")) << "no render textures";
    gGraphicsCaps.hasTextureTargets = true;
    gGraphicsCaps.npotRenderTargetSupport = kNPOTRestricted;
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(Build("Shader \"G\" { SubShader { GrabPass { } Pass { } } }")) << "render textures switched off";
    RenderTexture::SetEnabled(true);
    ASSERT_TRUE(Build("Shader \"G\" { SubShader { GrabPass { } Pass { } } }"));
    // A grab counts as a pass of its own and takes index 0, ahead of the ordinary pass.
    Pass* grab = m_Built->GetSubShader(0).GetPass(0);
    EXPECT_EQ(Pass::kGrab, grab->GetKind());
    m_Device->ClearCalls();
    // Without a camera there is no image to grab. The pass returns null and leaves the device
    // untouched, so no state is half applied.
    EXPECT_EQ(nullptr, grab->ApplyPass(0, nullptr));
    EXPECT_TRUE(m_Device->GetCalls().empty());
    // Support for grab passes is a condition of its own; with render textures still available the
    // source is refused.
    gGraphicsCaps.hasGrabPass = false;
    EXPECT_FALSE(Build("Shader \"G\" { SubShader { GrabPass { } Pass { } } }"));
}
TEST_F(RuntimeShaderTest, DependenciesAreFoundByTheirNames)
{
    Shader* base = MakeShader("Shader \"Base\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }");
    // One dependency can be found and one cannot. The failed one is logged and does not stop the
    // shader from being built.
    Shader* shader = MakeShader("Shader \"WithDeps\" { SubShader { Pass { } }"
                                " Dependency \"BaseMap\" = \"Base\" Dependency \"Missing\" = \"Nowhere\" }");
    EXPECT_TRUE(m_Log.Contains("Shader 'WithDeps': dependency 'Missing' shader 'Nowhere' not found"));
    EXPECT_EQ(base, shader->GetDependency("BaseMap"));
    // A declared dependency that was not found and one that was never declared look the same to
    // the caller: both give null.
    EXPECT_EQ(nullptr, shader->GetDependency("Missing"));
    EXPECT_EQ(nullptr, shader->GetDependency("Unknown"));
    // Tag values match regardless of letter case, so "opaque" finds the subshader tagged "Opaque".
    // The result is a subshader index, with -1 for no match, so 0 is a hit.
    EXPECT_EQ(0, base->FindSubShaderWithTagValue(GetShaderTagID("RenderType"), GetShaderTagID("opaque")));
    EXPECT_EQ(-1, base->FindSubShaderWithTagValue(GetShaderTagID("RenderType"), GetShaderTagID("Transparent")));
}

TEST_F(RuntimeShaderTest, TheDefaultShaderIsMadeAgainOnceDestroyed)
{
    Shader* first = GetDefaultShader();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->IsSupported()) << "it draws with the error shader";
    EXPECT_EQ(Shader::kHiddenBuiltinFlags, first->GetHideFlags());
    // Saved now because first may not be read once it is destroyed.
    const int firstID = first->GetInstanceID();
    DestroyObjectLocked(first);
    // The destroyed shader must not be handed out again. The new instance ID proves that another
    // object was made, and it draws with the same shared error shader.
    Shader* second = GetDefaultShader();
    ASSERT_TRUE(second);
    EXPECT_NE(firstID, second->GetInstanceID());
    EXPECT_EQ(GetErrorShader(), second->GetRuntimeShader());
}
}  // namespace
