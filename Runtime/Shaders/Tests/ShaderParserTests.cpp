/*
 * Parses shader sources and checks the tree that ParseShaderSource returns, from properties and
 * tags down to pass state, texture stages and programs, together with the recorded errors. Parse
 * empties m_Errors first, so the messages belong to the latest parse. ParsePass wraps a pass body
 * in a minimal shader and keeps the tree in m_Shader, which owns the pass it returns by reference.
 * State values are either fixed numbers, marked by nameID -1, or references to a property by its
 * number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "ShaderLabFixture.h"

using namespace ShaderLab;

namespace
{
// Parse uses this renderer unless told otherwise. It keeps subprograms marked gles and drops those
// marked glesdesktop, which the Programs test relies on.
constexpr int kGLES = kGfxRendererOpenGLES20Mobile;

class ShaderParserTest : public ShaderLabTest
{
protected:
    // Null means that the source was refused. Some errors are recorded without stopping the parse,
    // so a tree may come back along with errors, and a test that cares has to look at both.
    std::unique_ptr<ParserShader> Parse(const std::string& source, int renderer = kGLES)
    {
        m_Errors.clear();
        return ParseShaderSource(source.data(), source.size(), renderer, m_Errors);
    }

    // The first pass of a one-pass shader whose pass body is given.
    const ParserPass& ParsePass(const std::string& body)
    {
        // Frees the tree of the previous call, so a reference from an earlier ParsePass must not
        // be used after this point.
        m_Shader = Parse("Shader \"t\" { SubShader { Pass { " + body + " } } }");
        // Static, so that the reference returned on failure outlives the call; the test then goes
        // on with an empty pass after the recorded failure.
        static const ParserShaderState kNone;
        static const ParserPass kEmpty(kNone);
        if (!m_Shader || m_Shader->subShaders.empty() || m_Shader->subShaders[0]->passes.empty())
        {
            ADD_FAILURE() << "no pass from: " << body;
            return kEmpty;
        }
        return NormalPass(*m_Shader, 0, 0);
    }

    // The pass list mixes normal, use and grab passes behind one base type, and the cast fits
    // kNormal alone, hence the check of the kind. An index out of range throws from at().
    static const ParserPass& NormalPass(const ParserShader& shader, size_t subShader, size_t pass)
    {
        const ParserBasePass& base = *shader.subShaders.at(subShader)->passes.at(pass);
        EXPECT_EQ(ParserBasePass::kNormal, base.kind);
        return static_cast<const ParserPass&>(base);
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const ShaderError& error : m_Errors)
            messages.push_back(std::to_string(error.line) + ":" + error.message + (error.warning ? " (w)" : ""));
        return messages;
    }

    static int Tag(const char* text) { return GetShaderTagID(text); }

    ShaderErrors m_Errors;
    std::unique_ptr<ParserShader> m_Shader;
};

// Checks for a plain number: a field bound to a property would carry that property's number in
// nameID instead of -1.
void ExpectFixed(float value, const BoundFloat& bound, const std::string& context)
{
    EXPECT_EQ(-1, bound.nameID) << context;
    EXPECT_EQ(value, bound.val) << context;
}

TEST_F(ShaderParserTest, ErrorShaderLiteral)
{
    const char kSource[] = "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off "
                           "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";
    // A change to the literal that alters its length fails here, before anything is parsed. The
    // closing NUL is not counted.
    ASSERT_EQ(150u, sizeof(kSource) - 1);
    std::unique_ptr<ParserShader> shader = Parse(kSource);
    ASSERT_TRUE(shader);
    EXPECT_TRUE(m_Errors.empty());
    EXPECT_EQ("Default", shader->name);
    // The name is also kept outside the tree, where the next parse replaces it.
    EXPECT_EQ("Default", GetCurrentShaderName());
    ASSERT_EQ(1u, shader->subShaders.size());
    const ParserSubShader& subShader = *shader->subShaders[0];
    EXPECT_EQ((ParserTagMap{{Tag("ForceSupported"), Tag("True")}}), subShader.tags);
    ASSERT_EQ(1u, subShader.passes.size());
    const ParserPass& pass = NormalPass(*shader, 0, 0);
    ExpectFixed(0.0f, pass.state.culling, "cull");
    ASSERT_EQ(1u, pass.stages.size());
    const ParserTextureStage& stage = pass.stages[0];
    EXPECT_EQ(ID("_Dummy"), stage.texturePropertyName);
    EXPECT_EQ(-1, stage.matrixPropertyName);
    EXPECT_TRUE(stage.hasConstantColor);
    // The colour as a whole is not bound to a property, so its four components hold the values.
    EXPECT_EQ(-1, stage.constantColor.nameID);
    EXPECT_EQ(1.0f, stage.constantColor.x.val);
    EXPECT_EQ(0.0f, stage.constantColor.y.val);
    EXPECT_EQ(1.0f, stage.constantColor.z.val);
    EXPECT_EQ(1.0f, stage.constantColor.w.val);
    // Scale 1 is in the top byte and the source constant, 2, in the next. There is no comma in the
    // combine, so the alpha word equals the colour word.
    EXPECT_EQ(0x01020000u, stage.colorCombiner);
    EXPECT_EQ(0x01020000u, stage.alphaCombiner);
    for (int kind = 0; kind < ParserPass::kProgramKindCount; ++kind)
        EXPECT_FALSE(pass.programs[kind]);
}

TEST_F(ShaderParserTest, CombinerWords)
{
    struct CombinerCase
    {
        const char* stage;
        uint32_t color, alpha;
    };
    // The top byte is the scale (1, double 2, quad 4), the second the first source, the low byte
    // the last. Sources are previous 0, texture 1, constant 2 and primary 3, plus 4 for alpha and
    // 8 for one minus. With two sources the third byte is the operator, such as 1 for * or 2 for
    // +; with three, its low digit is the middle source: one - constant alpha is 2 + 4 + 8 = 14,
    // the second E of EE. After a comma texture means its alpha, 1 + 4 = 5.
    const CombinerCase cases[] = {
        {"SetTexture [_T]", 0x01010000u, 0x01050004u},
        {"SetTexture [_T] { }", 0x01010000u, 0x01050004u},
        {"SetTexture [_T] { combine texture }", 0x01010000u, 0x01010000u},
        {"SetTexture [_T] { combine texture * primary }", 0x01010103u, 0x01010103u},
        {"SetTexture [_T] { combine texture * primary, texture }", 0x01010103u, 0x01050004u},
        {"SetTexture [_T] { combine previous * texture double }", 0x02000101u, 0x02000101u},
        {"SetTexture [_T] { combine one - texture }", 0x01090000u, 0x01090000u},
        {"SetTexture [_T] { combine texture lerp (texture) previous }", 0x01018100u, 0x01018100u},
        {"SetTexture [_T] { combine texture * constant + previous }", 0x0101A200u, 0x0101A200u},
        {"SetTexture [_T] { combine primary alpha }", 0x01070000u, 0x01070000u},
        {"SetTexture [_T] { combine texture + primary quad }", 0x04010203u, 0x04010203u},
        {"SetTexture [_T] { combine texture + - primary }", 0x01010303u, 0x01010303u},
        {"SetTexture [_T] { combine texture - primary }", 0x01010403u, 0x01010403u},
        {"SetTexture [_T] { combine texture dot3 primary }", 0x01010603u, 0x01010603u},
        {"SetTexture [_T] { combine texture dot3rgba primary }", 0x01010703u, 0x01010703u},
        {"SetTexture [_T] { combine texture * constant + - previous }", 0x0101C200u, 0x0101C200u},
        {"SetTexture [_T] { combine texture * one - constant alpha - previous, previous }", 0x0101EE00u,
         0x01040004u},
        {"SetTexture [_T] { combine texture combine previous }", 0x01000000u, 0x01000000u},
    };
    // A missing or empty block leaves the default: texture for colour and texture alpha for alpha.
    // A second combine replaces the first, so the last case keeps previous and nothing of texture.
    for (const CombinerCase& test : cases)
    {
        const ParserPass& pass = ParsePass(test.stage);
        ASSERT_EQ(1u, pass.stages.size()) << test.stage;
        EXPECT_EQ(test.color, pass.stages[0].colorCombiner) << std::hex << test.stage;
        EXPECT_EQ(test.alpha, pass.stages[0].alphaCombiner) << std::hex << test.stage;
        // Naming constant as a source does not set this flag; the cases that use it have no
        // constantColor command.
        EXPECT_FALSE(pass.stages[0].hasConstantColor) << test.stage;
    }
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(ShaderParserTest, StagesKeepSourceOrderWithMatricesAndBoundConstants)
{
    const ParserPass& pass = ParsePass("SetTexture [_A] { matrix [_M] constantColor [_C] } SetTexture [_B] "
                                       "{ constantColor (1, [_G], 0) }");
    ASSERT_EQ(2u, pass.stages.size());
    EXPECT_EQ(ID("_A"), pass.stages[0].texturePropertyName);
    EXPECT_EQ(ID("_M"), pass.stages[0].matrixPropertyName);
    // A property given for the whole colour is stored in the vector's own nameID.
    EXPECT_EQ(ID("_C"), pass.stages[0].constantColor.nameID);
    EXPECT_TRUE(pass.stages[0].hasConstantColor);
    EXPECT_EQ(ID("_B"), pass.stages[1].texturePropertyName);
    // Here the binding is per component: y carries the name, and w, which the source leaves out,
    // becomes 1.
    EXPECT_EQ(ID("_G"), pass.stages[1].constantColor.y.nameID);
    EXPECT_EQ(1.0f, pass.stages[1].constantColor.w.val);
}

TEST_F(ShaderParserTest, StateCommands)
{
    struct StateCase
    {
        const char* commands;
        // A function rather than a pointer to member, since fields such as stencilOp.comp and
        // color.w lie inside nested objects.
        std::function<BoundFloat(const ParserShaderState&)> field;
        float value;
        const char* property; // null: fixed
    };
    typedef const ParserShaderState& S;
    // A single Blend pair or BlendOp also fills the alpha fields, so SrcAlpha OneMinusSrcAlpha
    // gives 5 and 10 there; the part after a comma sets alpha separately. On as a comparison is 4,
    // the number of LEqual. AlphaTest Off sets the comparison to 0 but leaves the reference at
    // 0.5. The later of two Blend commands wins. In Stencil the plain words go to stencilOp and
    // the Front and Back words to their own sets, so Pass Replace leaves stencilOpFront.pass at 0.
    const StateCase cases[] = {
        {"", [](S s) { return s.zTest; }, 4.0f, nullptr},
        {"ZTest Off", [](S s) { return s.zTest; }, 0.0f, nullptr},
        {"ZTest On", [](S s) { return s.zTest; }, 4.0f, nullptr},
        {"ZTest Greater", [](S s) { return s.zTest; }, 5.0f, nullptr},
        {"ZTest [_ZTestMode]", [](S s) { return s.zTest; }, 0.0f, "_ZTestMode"},
        {"ZWrite Off", [](S s) { return s.zWrite; }, 0.0f, nullptr},
        {"ZWrite [_ZWrite]", [](S s) { return s.zWrite; }, 0.0f, "_ZWrite"},
        {"Blend SrcAlpha OneMinusSrcAlpha", [](S s) { return s.srcBlendAlpha; }, 5.0f, nullptr},
        {"Blend SrcAlpha OneMinusSrcAlpha", [](S s) { return s.destBlendAlpha; }, 10.0f, nullptr},
        {"Blend One One, Zero [_D]", [](S s) { return s.srcBlendAlpha; }, 0.0f, nullptr},
        {"Blend One One, Zero [_D]", [](S s) { return s.destBlendAlpha; }, 0.0f, "_D"},
        {"Blend DstColor Zero Blend Off", [](S s) { return s.srcBlend; }, 1.0f, nullptr},
        {"Blend DstColor Zero Blend Off", [](S s) { return s.destBlendAlpha; }, 0.0f, nullptr},
        {"Blend ConstantColor Zero", [](S s) { return s.srcBlend; }, 1.0f, nullptr},
        {"BlendOp RevSub", [](S s) { return s.blendOpAlpha; }, 2.0f, nullptr},
        {"BlendOp Min, [_Op]", [](S s) { return s.blendOpAlpha; }, 0.0f, "_Op"},
        {"AlphaTest Greater [_Cutoff]", [](S s) { return s.alphaTest; }, 5.0f, nullptr},
        {"AlphaTest Greater [_Cutoff]", [](S s) { return s.alphaTestRef; }, 0.0f, "_Cutoff"},
        {"AlphaTest On 0.5", [](S s) { return s.alphaTest; }, 4.0f, nullptr},
        {"AlphaTest Less 0.5 AlphaTest Off", [](S s) { return s.alphaTestRef; }, 0.5f, nullptr},
        {"AlphaTest Less 0.5 AlphaTest Off", [](S s) { return s.alphaTest; }, 0.0f, nullptr},
        {"AlphaToMask On", [](S s) { return s.alphaToMask; }, 1.0f, nullptr},
        {"ColorMask RGB", [](S s) { return s.colorMask; }, 14.0f, nullptr},
        {"ColorMask Off", [](S s) { return s.colorMask; }, 0.0f, nullptr},
        {"ColorMask [_Mask]", [](S s) { return s.colorMask; }, 0.0f, "_Mask"},
        {"Cull Front", [](S s) { return s.culling; }, 1.0f, nullptr},
        {"Cull Off", [](S s) { return s.culling; }, 0.0f, nullptr},
        {"Offset -1, [_Units]", [](S s) { return s.offsetFactor; }, -1.0f, nullptr},
        {"Offset -1, [_Units]", [](S s) { return s.offsetUnits; }, 0.0f, "_Units"},
        {"Color (1, 0, 0)", [](S s) { return s.color.w; }, 1.0f, nullptr},
        {"Color (1, 0.5, [_B], 0.25)", [](S s) { return s.color.z; }, 0.0f, "_B"},
        {"Material { Diffuse (1, 1, 1, 0.5) Shininess [_Shininess] }", [](S s) { return s.diffuse.w; }, 0.5f,
         nullptr},
        {"Material { Shininess [_Shininess] }", [](S s) { return s.shininess; }, 0.0f, "_Shininess"},
        {"Fog { Density 0.5 Range 1, [_FogEnd] }", [](S s) { return s.fogDensity; }, 0.5f, nullptr},
        {"Fog { Range 1, [_FogEnd] }", [](S s) { return s.fogEnd; }, 0.0f, "_FogEnd"},
        {"", [](S s) { return s.fogStart; }, 0.0f, "orvun_FogStart"},
        {"Stencil { Ref 2 Comp Always Pass Replace }", [](S s) { return s.stencilRef; }, 2.0f, nullptr},
        {"Stencil { Ref 2 Comp Always Pass Replace }", [](S s) { return s.stencilOp.comp; }, 8.0f, nullptr},
        {"Stencil { Ref 2 Comp Always Pass Replace }", [](S s) { return s.stencilOp.pass; }, 2.0f, nullptr},
        {"Stencil { Ref 2 Comp Always Pass Replace }", [](S s) { return s.stencilOpFront.pass; }, 0.0f, nullptr},
        {"Stencil { CompBack Never ZFailBack [_Z] ReadMask 3 }", [](S s) { return s.stencilOpBack.comp; }, 1.0f,
         nullptr},
        {"Stencil { CompBack Never ZFailBack [_Z] ReadMask 3 }", [](S s) { return s.stencilOpBack.zFail; }, 0.0f,
         "_Z"},
        {"Stencil { CompBack Never ZFailBack [_Z] ReadMask 3 }", [](S s) { return s.stencilReadMask; }, 3.0f,
         nullptr},
        {"Stencil { FailFront Invert }", [](S s) { return s.stencilOpFront.fail; }, 5.0f, nullptr},
        {"Stencil { FailFront Invert }", [](S s) { return s.stencilWriteMask; }, 255.0f, nullptr},
    };
    for (const StateCase& test : cases)
    {
        // Copied out, because the ParsePass of the next round frees the pass it came from.
        const BoundFloat value = test.field(ParsePass(test.commands).state);
        EXPECT_EQ(test.property ? ID(test.property) : -1, value.nameID) << test.commands;
        // For a bound field only the name is compared; the number in the table is then a filler.
        if (!test.property)
        {
            EXPECT_EQ(test.value, value.val) << test.commands;
        }
    }
    EXPECT_TRUE(m_Errors.empty()) << testing::PrintToString(Messages());
}

TEST_F(ShaderParserTest, FlagsModesAndWholeVectors)
{
    // Has to be read before the second ParsePass, which destroys the shader it refers to.
    const ParserShaderState& defaults = ParsePass("").state;
    // No mode was written. This differs from 0, which Mode Off gives below.
    EXPECT_EQ(-1, defaults.fogMode);
    EXPECT_EQ(ID("orvun_FogColor"), defaults.fogColor.nameID);
    EXPECT_EQ(0, defaults.lod);

    const ParserShaderState& state =
        ParsePass("Lighting On SeparateSpecular On ColorMaterial AmbientAndDiffuse Fog { Mode Off Color [_F] } "
                  "Color [_Color] Name \"base Pass\" LOD 250.9")
            .state;
    EXPECT_EQ(1, state.lighting);
    EXPECT_EQ(1, state.separateSpecular);
    EXPECT_EQ(2, state.colorMaterial);
    EXPECT_EQ(0, state.fogMode) << "Off inside a fog block is a mode";
    EXPECT_EQ(ID("_F"), state.fogColor.nameID);
    EXPECT_EQ(ID("_Color"), state.color.nameID);
    // Pass names are stored in upper case, both in the state and in the pass itself.
    EXPECT_EQ("BASE PASS", state.name);
    EXPECT_EQ("BASE PASS", NormalPass(*m_Shader, 0, 0).name);
    // The fraction of 250.9 is cut off, not rounded.
    EXPECT_EQ(250, state.lod);
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(ShaderParserTest, NumbersUsedAsIntegersSaturate)
{
    // The number is about 1e20, far outside int, and is held at the nearest limit. A plain cast of
    // such a float would be undefined behaviour.
    EXPECT_EQ(2147483647, ParsePass("LOD 99999999999999999999").state.lod);
    EXPECT_EQ(-2147483647 - 1, ParsePass("LOD -99999999999999999999").state.lod);
    // NaN lies near neither limit and becomes 0, while an ordinary value such as -3.9 is cut
    // toward zero.
    EXPECT_EQ(0, SaturatingInt(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(-3, SaturatingInt(-3.9f));

    // Component count, texture index and sampler unit have the same limits. 4294967296 is 2 to the
    // power of 32, which a wrapping conversion would turn into index 0; here it has to become
    // 2147483647.
    const ParserPass& pass = ParsePass("Program \"vp\" { SubProgram { Vector 99999999999999999999 [_V] 99999999999 "
                                       "SetTexture 4294967296 [_T] 2D -99999999999 } }");
    ASSERT_TRUE(pass.programs[ParserPass::kProgramVertex]);
    const ParserSubProgram& sub = *pass.programs[ParserPass::kProgramVertex]->subPrograms.at(0);
    ASSERT_EQ(1u, sub.valueParams.size());
    EXPECT_EQ(2147483647, sub.valueParams[0].componentCount);
    ASSERT_EQ(1u, sub.textureParams.size());
    EXPECT_EQ(2147483647, sub.textureParams[0].index);
    EXPECT_EQ(-2147483647 - 1, sub.textureParams[0].samplerUnit);
}

TEST_F(ShaderParserTest, StateScopes)
{
    // State passes inward from Category to SubShader to Pass, and a command counts from its place
    // to the end of its block. Cull Front stands between the two passes, so the first keeps the
    // default 2 and the second gets 1.
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"s\" {\n"
              " Category { ZWrite Off Tags { \"Queue\" = \"Geometry\" }\n"
              "  SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { } Cull Front Tags { RenderType = Opaque } "
              "Pass { } }\n"
              " }\n"
              " SubShader { Pass { ZTest Always } Pass { } }\n"
              "}");
    ASSERT_TRUE(shader);
    ASSERT_EQ(2u, shader->subShaders.size());
    const ParserPass& first = NormalPass(*shader, 0, 0);
    const ParserPass& second = NormalPass(*shader, 0, 1);
    ExpectFixed(0.0f, first.state.zWrite, "category");
    ExpectFixed(0.0f, second.state.zWrite, "category");
    ExpectFixed(2.0f, first.state.culling, "before the command");
    ExpectFixed(1.0f, second.state.culling, "after the command");
    // Tags work the other way round from state commands: the value met first stays, so the
    // subshader's Transparent does not replace the category's Geometry.
    EXPECT_EQ((ParserTagMap{{Tag("Queue"), Tag("Geometry")}}), first.state.tags) << "the category's value stays";
    EXPECT_EQ((ParserTagMap{{Tag("Queue"), Tag("Geometry")}, {Tag("RenderType"), Tag("Opaque")}}),
              second.state.tags);
    EXPECT_EQ(second.state.tags, shader->subShaders[0]->tags) << "tags between passes count for the subshader";

    // The category closed before this subshader began, so ZWrite is back at its default 1 and none
    // of the category's tags apply.
    const ParserPass& outside = NormalPass(*shader, 1, 0);
    ExpectFixed(1.0f, outside.state.zWrite, "outside the category");
    ExpectFixed(8.0f, outside.state.zTest, "own pass");
    // ZTest Always ended with the pass that contains it, and the default 4 is back.
    ExpectFixed(4.0f, NormalPass(*shader, 1, 1).state.zTest, "next pass");
    EXPECT_TRUE(shader->subShaders[1]->tags.empty());
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(ShaderParserTest, SubShaderTagsAndLevelOfDetailComeFromItsClosingBrace)
{
    // Tags and LOD follow a pass here and still count for the subshader, whose values are those in
    // force at its closing brace. A pass holds what was in force at its own place: the first has
    // no tags, and LOD 5 stays inside the second instead of changing the subshader's 300.
    std::unique_ptr<ParserShader> shader = Parse("Shader \"s\" { SubShader { Pass { } Tags { Queue = Overlay } "
                                                 "LOD 300 Pass { LOD 5 } } }");
    ASSERT_TRUE(shader);
    const ParserSubShader& subShader = *shader->subShaders[0];
    EXPECT_EQ(300, subShader.lod);
    EXPECT_EQ((ParserTagMap{{Tag("Queue"), Tag("Overlay")}}), subShader.tags);
    EXPECT_TRUE(NormalPass(*shader, 0, 0).state.tags.empty());
    EXPECT_EQ(5, NormalPass(*shader, 0, 1).state.lod);
    // Tag lookup ignores case, and asking for QUEUE does not change the stored spelling Queue.
    EXPECT_EQ(Tag("QUEUE"), Tag("Queue"));
    EXPECT_STREQ("Queue", GetShaderTagName(Tag("QUEUE")));
}

TEST_F(ShaderParserTest, ShaderStatementsAndPassKinds)
{
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"Shiny\" { SubShader { UsePass \"Other/BASE\" GrabPass { Name \"grab\" \"_Grabbed\" "
              "Tags { \"A\" = \"1\" } Tags { A = Two B = Three } } GrabPass { } }\n"
              "Fallback \"Diffuse\", 2 Fallback Off Dependency \"Base\" = \"Other\" Dependency \"X\" = \"Y\" "
              "CustomEditor \"ShinyEditor\" }");
    ASSERT_TRUE(shader);
    EXPECT_EQ("Diffuse", shader->fallback) << "Fallback Off keeps the name";
    EXPECT_TRUE(shader->noFallback);
    // Dependencies are kept as pairs in source order.
    const std::vector<std::pair<std::string, std::string>> dependencies = {{"Base", "Other"}, {"X", "Y"}};
    EXPECT_EQ(dependencies, shader->dependencies);
    EXPECT_EQ("ShinyEditor", shader->customEditorName);
    const std::vector<std::unique_ptr<ParserBasePass>>& passes = shader->subShaders.at(0)->passes;
    ASSERT_EQ(3u, passes.size());
    EXPECT_EQ(ParserBasePass::kUsePass, passes[0]->kind);
    EXPECT_EQ("Other/BASE", passes[0]->name);
    ASSERT_EQ(ParserBasePass::kGrabPass, passes[1]->kind);
    const ParserGrabPass& grab = static_cast<const ParserGrabPass&>(*passes[1]);
    // The name is put in upper case like that of a normal pass; the texture name keeps its
    // spelling.
    EXPECT_EQ("GRAB", grab.name);
    EXPECT_EQ("_Grabbed", grab.textureName);
    // The first value of A stays, so it is 1 and not Two, and the second block adds B alone. Pairs
    // may be quoted or bare.
    EXPECT_EQ((ParserTagMap{{Tag("A"), Tag("1")}, {Tag("B"), Tag("Three")}}), grab.tags);
    const ParserGrabPass& plain = static_cast<const ParserGrabPass&>(*passes[2]);
    EXPECT_TRUE(plain.name.empty());
    EXPECT_TRUE(plain.textureName.empty());

    // A shader may have an empty body, although a subshader without a pass is a syntax error.
    // noFallback becomes true through Fallback Off, not through the lack of a fallback.
    std::unique_ptr<ParserShader> empty = Parse("Shader \"Empty\" { }");
    ASSERT_TRUE(empty);
    EXPECT_EQ("Empty", empty->name);
    EXPECT_TRUE(empty->properties.empty());
    EXPECT_TRUE(empty->subShaders.empty());
    EXPECT_FALSE(empty->noFallback);
}

TEST_F(ShaderParserTest, Properties)
{
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"p\" { Properties {\n"
              " [HideInInspector] [Header(Main)] [perrendererdata] _Color (\"Main Color\", Color) = (1, 0.5, 0, 0.25)\n"
              " _Offset (\"Offset\", Vector) = (1, 2, 3)\n"
              " _Scale (\"Scale\", Float) = (1, 2, 3)\n"
              " _Count (\"Count\", Int) = 3\n"
              " _Shininess (\"Shininess\", Range (0.01, 1)) = 0.078125\n"
              " _MainTex (\"Base\", 2D) = \"white\" { TexGen CubeReflect Matrix [_Rot] LightmapMode Cube }\n"
              " _Cube (\"Reflection\", Cube) = \"\" {}\n"
              " _Plain (\"Plain\", Any) = \"black\"\n"
              "} }");
    ASSERT_TRUE(shader) << testing::PrintToString(Messages());
    const std::vector<ParserProperty>& properties = shader->properties;
    ASSERT_EQ(8u, properties.size());

    EXPECT_EQ("_Color", properties[0].name);
    EXPECT_EQ("Main Color", properties[0].description);
    EXPECT_EQ(ParserProperty::kColor, properties[0].type);
    // Attributes known to the parser become flags, whatever their case, as perrendererdata shows.
    // The others, such as Header(Main), are kept as text in attributes.
    EXPECT_EQ(unsigned(ParserProperty::kHideInInspector | ParserProperty::kPerRendererData), properties[0].flags);
    EXPECT_EQ(std::vector<std::string>{"Header(Main)"}, properties[0].attributes);
    EXPECT_EQ(0.25f, properties[0].values[3]);
    EXPECT_TRUE(properties[1].attributes.empty()) << "attributes belong to one property";

    struct ValueCase
    {
        size_t index;
        int type;
        float values[4];
    };
    // The stored type follows the value too: _Scale is declared Float but has a vector value and
    // becomes kVector, and _Count is declared Int and becomes kFloat. A vector of three numbers
    // gets 1 as its fourth. A range stores the value first and its limits after it, so _Shininess
    // gives 0.078125, 0.01 and 1.
    const ValueCase values[] = {
        {1, ParserProperty::kVector, {1, 2, 3, 1}},
        {2, ParserProperty::kVector, {1, 2, 3, 1}},
        {3, ParserProperty::kFloat, {3, 0, 0, 0}},
        {4, ParserProperty::kRange, {0.078125f, 0.01f, 1, 0}},
    };
    for (const ValueCase& test : values)
    {
        const ParserProperty& property = properties[test.index];
        EXPECT_EQ(test.type, property.type) << property.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(test.values[i], property.values[i]) << property.name << " " << i;
    }

    const ParserTextureData& main = properties[5].texture;
    EXPECT_EQ(ParserProperty::kTexture, properties[5].type);
    EXPECT_EQ("white", main.defaultTextureName);
    EXPECT_EQ(kTexDim2D, main.dimension) << "the parentheses' dimension wins";
    EXPECT_EQ(4, main.texGenMode);
    EXPECT_EQ("_Rot", main.matrixName);
    EXPECT_EQ(kTexDimCube, properties[6].texture.dimension);
    // An empty texture block leaves the generation mode at 0.
    EXPECT_EQ(0, properties[6].texture.texGenMode);
    EXPECT_EQ("black", properties[7].texture.defaultTextureName);
    // As the last property, _Plain may leave out its texture block. Before another property the
    // same omission is refused, as a case in SyntaxErrorsStopAtTheLookAheadLine shows.
    EXPECT_EQ(kTexDimAny, properties[7].texture.dimension);
}

TEST_F(ShaderParserTest, ChannelBindings)
{
    const ParserChannelBindings& bindings =
        ParsePass("BindChannels { Bind \"texcoord1\", TexCoord0 Bind \"Vertex\", vertex Bind \"normal\", TexCoord0 "
                  "Bind \"Tangent\", Attr3 }")
            .state.channels;
    // The array is indexed by target and holds the source, with -1 for none. TexCoord0 is target 5
    // and texcoord1 is source 4; Attr3 is target 13 + 3 = 16 and tangent is source 5.
    EXPECT_EQ(4, bindings.channels[5]) << "the invalid second binding of TexCoord0 is ignored";
    EXPECT_EQ(0, bindings.channels[1]);
    EXPECT_EQ(5, bindings.channels[16]);
    EXPECT_EQ(-1, bindings.channels[3]);
    // Each mask has one bit per bound channel: targets 5, 1 and 16, and sources 4, 0 and 5. The
    // refused binding of normal leaves no bit for source 1.
    EXPECT_EQ((1u << 5) | (1u << 1) | (1u << 16), bindings.targetMask);
    EXPECT_EQ((1u << 4) | (1u << 0) | (1u << 5), bindings.sourceMask);
    EXPECT_EQ(std::vector<std::string>{"0:Invalid channel binding (1 to 5)"}, Messages());

    struct ValidCase
    {
        int source, target;
        bool valid;
    };
    // Vertex, source 0, fits target 1 but not target 2, and normal, source 1, fits target 3 but
    // not 5. Source -1 is accepted for targets 13 and 20 but not for 1. Target 0 is refused, and
    // so is 29, one past Attr15, which is 13 + 15 = 28. The entry 13 - 10 is target 3, which
    // normal may use but source 3 may not.
    const ValidCase cases[] = {
        {0, 1, true}, {1, 3, true}, {2, 2, true}, {3, 4, true}, {5, 12, true}, {-1, 13, true}, {9, 28, true},
        {1, 5, false}, {0, 2, false}, {3, 13 - 10, false}, {-1, 1, false}, {4, 0, false}, {2, 29, false},
    };
    for (const ValidCase& test : cases)
        EXPECT_EQ(test.valid, ValidateChannelBinding(test.source, test.target, nullptr))
            << test.source << " to " << test.target;

    ParserChannelBindings merged;
    merged.Bind(2, 2, false, nullptr);
    ParserChannelBindings other;
    // Source -1 sets the bit of target 20 but no source bit. The next two calls are refused for
    // source 40 and target 99 and leave no trace, so the target mask of other is exactly 1 << 20.
    other.Bind(-1, 20, false, nullptr);
    other.Bind(40, 1, true, nullptr);
    other.Bind(1, 99, false, nullptr);
    // The result goes into the first argument. Since other has no binding with a known source,
    // merged keeps just its own, from source 2 to target 2.
    ParserChannelBindings::Merge(merged, other);
    EXPECT_EQ(2, merged.channels[2]);
    EXPECT_EQ(1u << 20, other.targetMask) << "an unknown source binds the target";
    EXPECT_EQ(0u, other.sourceMask);
    EXPECT_EQ(-1, merged.channels[20]) << "an unknown source is not merged";
    EXPECT_EQ(-1, merged.channels[1]);
    EXPECT_EQ(1u << 2, merged.targetMask);
    EXPECT_EQ(1u << 2, merged.sourceMask);
}

TEST_F(ShaderParserTest, Programs)
{
    std::unique_ptr<ParserShader> shader = Parse(
        "Shader \"p\" { SubShader { Pass {\n"
        " Program \"vp\" { SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"tangent\" Attr1 Bind \"bogus\" Color\n"
        "  Keywords { \"FOG_ON\" \"SHADOWS_NATIVE\" } Matrix 0 [orvun_MVP] Vector 4 [_V] 3 Float 5 [_F]\n"
        "  ConstBuffer \"$Globals\" 64 Matrix 1 [_M] 3 ScalarInt 2 [_I] VectorBool 3 [_B] 2 SetBuffer 2 [_Buf]\n"
        "  BindCB \"$Globals\" 0 SetTexture 0 [_MainTex] 2D 3 SetTexture [_Second] Cube \"!!GLSL first\" \"!!GLSL\" }\n"
        "  SubProgram \"glesdesktop \" { \"excluded\" }\n"
        "  SubProgram { \"!!GLSL any\" } }\n"
        " Program \"fp\" { }\n"
        " Program \"vp\" { SubProgram { \"!!GLSL again\" } }\n"
        " Program \"xx\" { SubProgram { \"!!GLSL never\" } }\n"
        "} } }");
    ASSERT_TRUE(shader) << testing::PrintToString(Messages());
    const std::vector<std::string> expected = {"9:Shader program of type 'vp' already exists",
                                               "10:Shader program had errors"};
    EXPECT_EQ(expected, Messages());
    EXPECT_TRUE(HasShaderErrors(m_Errors));

    const ParserPass& pass = NormalPass(*shader, 0, 0);
    ASSERT_TRUE(pass.programs[ParserPass::kProgramFragment]);
    // An empty Program block makes a program without subprograms, whereas a kind that is not
    // written at all leaves a null pointer.
    EXPECT_TRUE(pass.programs[ParserPass::kProgramFragment]->subPrograms.empty());
    ASSERT_TRUE(pass.programs[ParserPass::kProgramVertex]);
    const std::vector<std::unique_ptr<ParserSubProgram>>& vertex =
        pass.programs[ParserPass::kProgramVertex]->subPrograms;
    ASSERT_EQ(1u, vertex.size()) << "the second vertex program replaced the first";
    EXPECT_EQ("!!GLSL again", vertex[0]->programText);
    // The indices besides vertex and fragment; the unknown kind xx must not have filled one of
    // them.
    for (int kind : {0, 3, 4, 5})
        EXPECT_FALSE(pass.programs[kind]) << kind;

    // The first program, read again alone on two renderers.
    const std::string first = "Shader \"p\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { "
                              "Bind \"vertex\" Vertex Bind \"tangent\" Attr1 Bind \"bogus\" Color "
                              "Keywords { \"FOG_ON\" \"SHADOWS_NATIVE\" } Matrix 0 [orvun_MVP] Vector 4 [_V] 3 "
                              "Float 5 [_F] ConstBuffer \"$Globals\" 64 Matrix 1 [_M] 3 ScalarInt 2 [_I] "
                              "VectorBool 3 [_B] 2 SetBuffer 2 [_Buf] BindCB \"$Globals\" 0 SetTexture 0 [_MainTex] "
                              "2D 3 SetTexture [_Second] Cube \"!!GLSL first\" \"!!GLSL\" } "
                              "SubProgram \"glesdesktop \" { \"excluded\" } SubProgram { \"!!GLSL any\" } } } } }";
    shader = Parse(first);
    ASSERT_TRUE(shader);
    const std::vector<std::unique_ptr<ParserSubProgram>>& built =
        NormalPass(*shader, 0, 0).programs[ParserPass::kProgramVertex]->subPrograms;
    ASSERT_EQ(2u, built.size()) << "the glesdesktop block is excluded on gles";
    const ParserSubProgram& sub = *built[0];
    // The block holds two program texts, and the later one stays.
    EXPECT_EQ("!!GLSL", sub.programText);
    EXPECT_EQ("!!GLSL any", built[1]->programText);
    EXPECT_EQ(0, sub.channels.channels[1]);
    // Attr1 is target 13 + 1 = 14, and tangent is source 5.
    EXPECT_EQ(5, sub.channels.channels[14]);
    EXPECT_EQ(-1, sub.channels.channels[2]) << "an unknown source name binds nothing";
    EXPECT_TRUE(sub.keywords.IsEnabled(CreateShaderKeyword("FOG_ON")));
    EXPECT_TRUE(sub.keywords.IsEnabled(CreateShaderKeyword("SHADOWS_NATIVE")));
    // The vector _V and the float _F stand before ConstBuffer and belong to the subprogram itself.
    // The matrix _M and the values _I and _B come after it and go into the buffer.
    ASSERT_EQ(2u, sub.valueParams.size());
    EXPECT_EQ("_V", sub.valueParams[0].name);
    EXPECT_EQ(4, sub.valueParams[0].index);
    EXPECT_EQ(3, sub.valueParams[0].componentCount);
    EXPECT_EQ(1, sub.valueParams[1].componentCount);
    ASSERT_EQ(1u, sub.matrixParams.size());
    // A matrix without a count after its name has 4 rows; _M below asks for 3.
    EXPECT_EQ(4, sub.matrixParams[0].rowCount);
    ASSERT_EQ(1u, sub.constantBuffers.size());
    const ParserConstantBuffer& buffer = sub.constantBuffers[0];
    EXPECT_EQ("$Globals", buffer.name);
    EXPECT_EQ(64, buffer.size);
    ASSERT_EQ(1u, buffer.matrixParams.size());
    EXPECT_EQ(3, buffer.matrixParams[0].rowCount);
    ASSERT_EQ(2u, buffer.valueParams.size());
    EXPECT_EQ(ParserValueParam::kInt, buffer.valueParams[0].kind);
    EXPECT_EQ(ParserValueParam::kBool, buffer.valueParams[1].kind);
    EXPECT_EQ(2, buffer.valueParams[1].componentCount);
    // Buffers and textures are kept on the subprogram even though they are written after
    // ConstBuffer.
    ASSERT_EQ(1u, sub.bufferParams.size());
    EXPECT_EQ("_Buf", sub.bufferParams[0].name);
    ASSERT_EQ(1u, sub.constantBufferBindings.size());
    EXPECT_EQ(0, sub.constantBufferBindings[0].index);
    ASSERT_EQ(2u, sub.textureParams.size());
    EXPECT_EQ(0, sub.textureParams[0].index);
    // The number after the dimension is the sampler unit, so _MainTex has index 0 but unit 3. With
    // neither number given, _Second gets 1 for both.
    EXPECT_EQ(3, sub.textureParams[0].samplerUnit);
    EXPECT_EQ(kTexDim2D, sub.textureParams[0].dimension);
    EXPECT_EQ(1, sub.textureParams[1].index) << "numbered by the textures before it";
    EXPECT_EQ(1, sub.textureParams[1].samplerUnit);
    EXPECT_EQ(kTexDimCube, sub.textureParams[1].dimension);

    // Frees the tree that built and sub refer to, so neither may be used from here on.
    shader = Parse(first, kGfxRendererOpenGLESOther);
    ASSERT_TRUE(shader);
    const std::vector<std::unique_ptr<ParserSubProgram>>& desktop =
        NormalPass(*shader, 0, 0).programs[ParserPass::kProgramVertex]->subPrograms;
    // The choice is now reversed: the glesdesktop block is kept and the gles block dropped. The
    // block without a renderer list is kept on both.
    ASSERT_EQ(2u, desktop.size());
    EXPECT_EQ("excluded", desktop[0]->programText);
    EXPECT_EQ("!!GLSL any", desktop[1]->programText);
}

TEST_F(ShaderParserTest, ProgramOutsideAPassIsClearedByTheNextPass)
{
    // This program is read while no pass is open. The pass that follows has to start with empty
    // program slots and must not take it over.
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"p\" { SubShader { Program \"vp\" { SubProgram { \"a\" } } Pass { } } }");
    ASSERT_TRUE(shader);
    EXPECT_FALSE(NormalPass(*shader, 0, 0).programs[ParserPass::kProgramVertex]);
}

TEST_F(ShaderParserTest, ExcludedRenderers)
{
    struct RendererCase
    {
        int renderer;
        const char* names;
        bool excluded;
    };
    // A renderer is excluded when the list has names but not its own; a null or empty list
    // excludes nobody. Names are compared as whole words between blanks, so 8, which answers to
    // gles, is not matched by glesdesktop, and 10, which answers to glesdesktop, is not matched by
    // gles. A trailing blank makes no difference.
    const RendererCase cases[] = {
        {8, nullptr, false},        {8, "gles ", false},   {8, "d3d9 gles opengl", false},
        {8, "glesdesktop ", true},  {10, "glesdesktop ", false}, {10, "gles ", true},
        {0, "gles opengl", false},  {2, "d3d9", true},     {5, "opengl", true},
        {5, nullptr, false},        {4, "", false},        {7, "", false},
        {11, "", false},            {-1, "", false},       {6, "xbox360", false},
    };
    for (const RendererCase& test : cases)
        EXPECT_EQ(test.excluded, IsExcludedRenderer(test.renderer, test.names))
            << test.renderer << " " << (test.names ? test.names : "null");
}

TEST_F(ShaderParserTest, SyntaxErrorsStopAtTheLookAheadLine)
{
    struct ErrorCase
    {
        // A std::string rather than a C string, because the last source holds a NUL that counts
        // toward its length of 15.
        std::string source;
        int line;
    };
    const ErrorCase cases[] = {
        {"Shader \"s\" { SubShader { Pass {\nSetTexture [_T]\nZWrite Off } } }", 3},
        {"Shader \"s\" {\nSubShader {\n}\n}", 3},
        {"Shader \"s\" { SubShader { Pass { } ZWrite Off\n} }", 2},
        {"Shader \"s\" { }\n\nPass", 3},
        {"Shader \"s\" { SubShader { Pass { Blend SrcAlpha } } }", 1},
        {"Shader \"s\" { Properties { _C (\"c\", Color) = (1, [_X], 0) } }", 1},
        {"Shader \"s\" { Properties { _T (\"t\", 2D) = \"white\" _Color (\"c\", Color) = (1, 1, 1) } }", 1},
        {"Shader \"s\" { SubShader { Pass { ColorMask RGBX } } }", 1},
        {"Shader \"s\" { SubShader { Pass { ZTest [_Z]\nSetTexture [_T] } } }", 2},
        {"Shader \"s\" { SubShader { Pass { SetTexture [_T] { combine texture\n*\n} } } }", 3},
        {"Shader \"s\" { SubShader { Pass { Tags { A = \"B\" } } } }", 1},
        {"Shader \"s\" @", 1},
        {"", 1},
        {"\xEF\xBB\xBF", 1},
        {"\xEF\xBB Shader \"s\" { }", 1},
        {std::string("Shader \"s\" {\0 }", 15), 1},
    };
    for (const ErrorCase& test : cases)
    {
        EXPECT_FALSE(Parse(test.source)) << test.source;
        // Parsing stops at the first syntax error, so exactly one message is expected.
        EXPECT_EQ(std::vector<std::string>{std::to_string(test.line) + ":Parse error: syntax error"}, Messages())
            << test.source;
    }
}

TEST_F(ShaderParserTest, ByteOrderMarkIsSkipped)
{
    // The three bytes are skipped only as a whole: with the last one missing, the source is a
    // syntax error in the cases above.
    std::unique_ptr<ParserShader> shader = Parse("\xEF\xBB\xBFShader \"bom\" { }");
    ASSERT_TRUE(shader);
    EXPECT_EQ("bom", shader->name);
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(ShaderParserTest, LexerMessagesGoIntoTheParseErrors)
{
    // Both directives are handled by the lexer and yield no token, so the grammar sees an empty
    // shader body and accepts it. Their messages share the list with the parser's own, in source
    // order.
    std::unique_ptr<ParserShader> shader = Parse("Shader \"w\" {\n#warning Check\n#error Broken\n}");
    ASSERT_TRUE(shader) << "the grammar accepted the tokens";
    const std::vector<std::string> expected = {"2:Check (w)", "3:Broken"};
    EXPECT_EQ(expected, Messages());

    // The open comment ends the tokens, so the lexer's message comes first, followed by the syntax
    // error for the missing brace.
    EXPECT_FALSE(Parse("Shader \"c\" { /* open"));
    const std::vector<std::string> unclosed = {"1:Parse error: Block comment not closed (EOF in comment)",
                                               "1:Parse error: syntax error"};
    EXPECT_EQ(unclosed, Messages());
}

TEST_F(ShaderParserTest, NestingPastTheStacksIsMemoryExhausted)
{
    // With 3000 open categories the parser reaches its depth limit before the end of the source,
    // so the message is about memory and not about the missing braces.
    std::string deep = "Shader \"d\" { ";
    for (int i = 0; i < 3000; ++i)
        deep += "Category { ";
    EXPECT_FALSE(Parse(deep));
    EXPECT_EQ(std::vector<std::string>{"1:Parse error: memory exhausted"}, Messages());

    // The counterpart to the case above: 500 levels have to parse, so the stacks must grow beyond
    // their first size but still refuse 3000 levels.
    std::string nested = "Shader \"n\" { ";
    for (int i = 0; i < 500; ++i)
        nested += "Category { ZWrite Off ";
    nested += "SubShader { Pass { } }";
    for (int i = 0; i < 500; ++i)
        nested += " }";
    std::unique_ptr<ParserShader> shader = Parse(nested + " }");
    ASSERT_TRUE(shader) << "stacks past their first 200 entries grow";
    // The state set in the categories has to reach the innermost pass through every stack that
    // grew on the way.
    ExpectFixed(0.0f, NormalPass(*shader, 0, 0).state.zWrite, "nested categories");
}

TEST_F(ShaderParserTest, AParseLeavesNoStateBehind)
{
    // The source breaks off inside a subprogram, with ZWrite Off in force and the pass and program
    // still open, so the failed parse has unfinished work of each kind to drop.
    EXPECT_FALSE(Parse("Shader \"a\" { Category { ZWrite Off SubShader { Pass { Program \"vp\" { SubProgram { "));
    std::unique_ptr<ParserShader> shader = Parse("Shader \"b\" { SubShader { Pass { } } }");
    ASSERT_TRUE(shader);
    const ParserPass& pass = NormalPass(*shader, 0, 0);
    // Were the category's state still in force, this would be 0.
    ExpectFixed(1.0f, pass.state.zWrite, "fresh base state");
    EXPECT_FALSE(pass.programs[ParserPass::kProgramVertex]);
    EXPECT_EQ("b", GetCurrentShaderName());
}

}  // namespace
