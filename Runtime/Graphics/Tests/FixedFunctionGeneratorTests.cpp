// The fixed-function GLSL generator: pinned texts for the cases whose text matters, and a table of
// states whose generated programs must compile and link on Mesa and validate with glslang.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GLES20DeviceTest.h"
#include "Runtime/Core/GLSL/PatchShaderFogGLES.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Testing/GLSLValidator.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GLES20/FixedFunctionProgramCacheGLES20.h"
#include "Runtime/Graphics/GLES20/FixedFunctionProgramGLES20.h"
#include "Runtime/Graphics/GLES20/FixedFunctionShaderGeneratorGLES20.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/TextureCombiner.h"

namespace
{
// A two-source combiner as the shader runtime packs it.
uint32_t Combiner(int operation, int source0, int modifier0, int source1 = 0, int modifier1 = 0, int scale = 1)
{
    // From the low end: source 1 in bits 0-1, its modifier from bit 2, the operation from bit 8,
    // source 0 in bits 16-17, its modifier from bit 18 and the scale from bit 24. Nothing is
    // masked, so a value too large for its field runs into the next one; a modifier has six bits,
    // up to 63. With source 0 = 1, modifier 3, source 1 = 2, modifier 1 and scale 4, the top two
    // bytes are 0x040D and the lowest is 0x06.
    return uint32_t(source1) | (uint32_t(modifier1) << 2) | (uint32_t(operation) << 8) | (uint32_t(source0) << 16) |
           (uint32_t(modifier0) << 18) | (uint32_t(scale) << 24);
}

// A three-source combiner: select 0 lerp, 1 multiply-add, 2 multiply-add-signed, 3 multiply-subtract;
// the third argument's modifier is the alpha (alphaOneMinus false) or one minus it.
uint32_t ThreeSourceCombiner(int select, int source0, int source1, int source2, bool alphaOneMinus, int scale = 1)
{
    // Bit 15 marks this layout, so the operation byte of the two-source form is split up here:
    // source 2 in bits 8-9, one minus alpha in bit 11 and the selection in bits 13-14. Selection 3
    // with the sources 1, 0, 3, one minus alpha and scale 1 packs to 0x0101EB00. The modifiers of
    // the first two arguments stay 0.
    return uint32_t(source1) | (uint32_t(source2) << 8) | (alphaOneMinus ? 1u << 11 : 0u) | (uint32_t(select) << 13) |
           (1u << 15) | (uint32_t(source0) << 16) | (uint32_t(scale) << 24);
}

std::string VertexText(const FixedFunctionStateGLES20& state)
{
    std::string text;
    GenerateFixedFunctionVertexShader(text, state);
    return text;
}

std::string FragmentText(const FixedFunctionStateGLES20& state)
{
    std::string text;
    GenerateFixedFunctionFragmentShader(text, state);
    return text;
}

std::string Combine(uint32_t combiner, CombinerPart part)
{
    std::string text;
    // Unit 0 is fixed, which is why the expected statements name _glesTextureEnvColor0. The result
    // is the bare statement without declarations or braces, so it can be compared whole.
    EmitTextureCombiner(text, 0, combiner, part);
    return text;
}

int Occurrences(const std::string& text, const std::string& word)
{
    int count = 0;
    // The search goes on one character after the last hit, not after the whole word, so
    // overlapping hits count as well: "aa" is found twice in "aaa".
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

FixedFunctionStateGLES20 OneTextureState(uint32_t colorCombiner, uint32_t alphaCombiner)
{
    // The texture matrix bits, cube flag and coordinate generation keep their defaults; tests that
    // need them set them on the returned state. Several tests pass 0 for both combiners because
    // they look at other parts of the text.
    FixedFunctionStateGLES20 state;
    state.textureUnitCount = 1;
    state.colorCombiners[0] = colorCombiner;
    state.alphaCombiners[0] = alphaCombiner;
    return state;
}

TEST(TextureCombinerTest, DecodesBothPackings)
{
    // The two-source form has no third argument, so its source and modifier must decode to 0 and
    // not to leftover bits of the word.
    const DecodedTextureCombiner two = DecodeTextureCombiner(Combiner(kCombAddSigned, 1, 3, 2, 1, 4), false);
    EXPECT_EQ(kCombAddSigned, two.operation);
    EXPECT_EQ(1, two.sources[0]);
    EXPECT_EQ(3, two.modifiers[0]);
    EXPECT_EQ(2, two.sources[1]);
    EXPECT_EQ(1, two.modifiers[1]);
    EXPECT_EQ(0, two.sources[2]);
    EXPECT_EQ(0, two.modifiers[2]);
    EXPECT_EQ(4, two.scale);

    const struct
    {
        int select;
        bool keep;
        int operation;
    } cases[] = {{0, false, kCombLerp},         {1, false, kCombMulAdd}, {2, false, kCombLerp},
                 {2, true, kCombMulAddSigned}, {3, false, kCombMulSub}};
    // Selection 2 is tried both ways: it decodes to the signed multiply-add when the second
    // argument of DecodeTextureCombiner is true and falls back to lerp when it is false. The
    // one-minus-alpha bit comes back as modifier 3, the same number the two-source form uses.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.select);
        const uint32_t combiner = ThreeSourceCombiner(c.select, 1, 0, 3, true);
        const DecodedTextureCombiner three = DecodeTextureCombiner(combiner, c.keep);
        EXPECT_EQ(c.operation, three.operation);
        EXPECT_EQ(3, three.sources[2]);
        EXPECT_EQ(3, three.modifiers[2]) << "one minus alpha";
    }
}

TEST(FixedFunctionGeneratorTest, NoUnitsNoLightingNoFogFragment)
{
    // The smallest fragment program, compared as one string, so spacing and line breaks are part
    // of what is pinned.
    EXPECT_EQ("varying lowp vec4 v_color;\n"
              "\nvoid main()\n"
              "{\n"
              "    lowp vec4 color = v_color;\n"
              "    gl_FragColor = color;\n"
              "}\n",
              FragmentText(FixedFunctionStateGLES20()));
}

TEST(FixedFunctionGeneratorTest, OneTextureUnit)
{
    const uint32_t replaceTexture = Combiner(kCombReplace, kCombSrcTexture, kCombModValue);
    FixedFunctionStateGLES20 state = OneTextureState(replaceTexture, replaceTexture);
    // With these bits the vertex text multiplies the coordinate by the texture matrix and passes
    // on its xy as a vec2. Since the colour and alpha combiners are equal, the fragment text needs
    // a single assignment to the whole colour. It declares prev even though a replace does not
    // read it.
    state.SetTextureMatrixBits(0, true, false);
    EXPECT_EQ("varying lowp vec4 v_color;\n"
              "varying mediump vec2 v_texCoord0;\n"
              "uniform sampler2D u_sampler0;\n"
              "uniform lowp vec4 _glesTextureEnvColor0;\n"
              "\nvoid main()\n"
              "{\n"
              "    lowp vec4 color = v_color;\n"
              "    {\n"
              "        /* Combiner 0 */\n"
              "        lowp vec4 texture = texture2D(u_sampler0, v_texCoord0);\n"
              "        lowp vec4 prev = v_color;\n"
              "        color = (texture).rgba;\n"
              "    }\n"
              "    gl_FragColor = color;\n"
              "}\n",
              FragmentText(state));
    // The normal is declared although nothing here is lit. No statement reads it, and
    // GetFixedFunctionProgramNeeds counts it for lit states only.
    EXPECT_EQ("uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\n"
              "attribute mediump vec3 _glesNormal;\n"
              "attribute lowp vec4 _glesColor;\n"
              "varying lowp vec4 v_color;\n"
              "attribute highp vec4 _glesMultiTexCoord0;\n"
              "varying mediump vec2 v_texCoord0;\n"
              "uniform highp mat4 glstate_matrix_texture0;\n"
              "\nvoid main()\n"
              "{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    vec4 vertexColor = _glesColor;\n"
              "    vec4 tmpTexCoord0 = (glstate_matrix_texture0 * _glesMultiTexCoord0).xyzw;\n"
              "    v_texCoord0 = tmpTexCoord0.xy;\n"
              "    v_color = vertexColor;\n"
              "}\n",
              VertexText(state));
}

TEST(FixedFunctionGeneratorTest, CombinerStatements)
{
    const uint32_t modulate = Combiner(kCombModulate, kCombSrcTexture, kCombModValue, kCombSrcPrevious, kCombModValue);
    const uint32_t replaceAlpha = Combiner(kCombReplace, kCombSrcTexture, kCombModValue);
    // The part picks the swizzle: .rgba, .rgb or .a. An alpha modifier repeats alpha over that
    // width, so the colour part reads .aaa, and a one-minus modifier wraps the source in vec4(1.0)
    // - source. Scale 1 adds no factor; scale 2 appends float(2.0). In the three-source forms the
    // third argument is the weight or factor: lerp gives mix(source 1, source 0, source 2), and
    // multiply-add gives source 0 * source 2 + source 1.
    const struct
    {
        const char* name;
        uint32_t combiner;
        CombinerPart part;
        const char* statement;
    } cases[] = {
        {"modulate", modulate, kCombinerPartRGBA, "        color = (texture).rgba * (prev).rgba;\n"},
        {"rgb part", modulate, kCombinerPartRGB, "        color.rgb = (texture).rgb * (prev).rgb;\n"},
        {"alpha part", replaceAlpha, kCombinerPartAlpha, "        color.a = (texture).a;\n"},
        {"scale 2",
         Combiner(kCombModulate, kCombSrcTexture, kCombModValue, kCombSrcPrevious, kCombModValue, 2),
         kCombinerPartRGBA, "        color = (texture).rgba * (prev).rgba * float(2.0);\n"},
        {"add", Combiner(kCombAdd, kCombSrcConstant, kCombModValue, kCombSrcPrimaryColor, kCombModValue),
         kCombinerPartRGBA, "        color = ((_glesTextureEnvColor0).rgba + (v_color).rgba);\n"},
        {"add signed", Combiner(kCombAddSigned, kCombSrcTexture, kCombModAlpha, kCombSrcPrevious, kCombModValue),
         kCombinerPartRGB, "        color.rgb = ((texture).aaa + (prev).rgb - vec3(0.5));\n"},
        {"subtract", Combiner(kCombSubtract, kCombSrcTexture, kCombModOneMinusValue, kCombSrcPrevious,
                              kCombModOneMinusAlpha),
         kCombinerPartAlpha, "        color.a = ((vec4(1.0) - texture).a - (vec4(1.0) - prev).a);\n"},
        {"lerp", ThreeSourceCombiner(0, kCombSrcTexture, kCombSrcPrevious, kCombSrcTexture, false),
         kCombinerPartRGBA, "        color = mix((prev).rgba, (texture).rgba, (texture).a);\n"},
        {"multiply-add", ThreeSourceCombiner(1, kCombSrcTexture, kCombSrcPrevious, kCombSrcConstant, true),
         kCombinerPartRGBA,
         "        color = ((texture).rgba * (vec4(1.0) - _glesTextureEnvColor0).aaaa + (prev).rgba);\n"},
        {"multiply-subtract", ThreeSourceCombiner(3, kCombSrcTexture, kCombSrcPrevious, kCombSrcPrimaryColor, false),
         kCombinerPartRGB, "        color.rgb = ((texture).rgb * (v_color).aaa - (prev).rgb);\n"},
        {"dot3 writes the whole colour",
         Combiner(kCombDot3, kCombSrcTexture, kCombModValue, kCombSrcPrevious, kCombModValue), kCombinerPartRGB,
         "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5))), (texture).a);\n"},
        {"dot3 rgba", Combiner(kCombDot3RGBA, kCombSrcTexture, kCombModValue, kCombSrcPrevious, kCombModValue),
         kCombinerPartRGBA, "        color = vec4(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5)));\n"},
        {"a three-source modifier with bit 12 takes the value's form", 0x0100FF00u, kCombinerPartRGB,
         "        color.rgb = ((prev).rgb * (v_color).rgb - (prev).rgb);\n"},
        {"modifiers past the known ones take the value's form", Combiner(kCombAdd, kCombSrcTexture, 4, kCombSrcPrevious, 63),
         kCombinerPartAlpha, "        color.a = ((texture).a + (prev).a);\n"},
        {"dot3 in an alpha part writes nothing",
         Combiner(kCombDot3, kCombSrcTexture, kCombModValue, kCombSrcPrevious, kCombModValue), kCombinerPartAlpha, ""},
    };
    for (const auto& c : cases)
    {
        // The raw word 0x0100FF00 in the table reads by the three-source layout as source 0 = 0,
        // source 1 = 0, source 2 = 3 and selection 3, hence prev * v_color - prev. Bits 11 and 12
        // are both set, and bit 12 wins: the factor is .rgb and not one minus alpha.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.statement, Combine(c.combiner, c.part));
    }
}

TEST(FixedFunctionGeneratorTest, EqualCombinersWriteOneStatementDifferentOnesTwo)
{
    const uint32_t modulate = Combiner(kCombModulate, kCombSrcTexture, kCombModValue, kCombSrcPrevious, kCombModValue);
    const uint32_t replace = Combiner(kCombReplace, kCombSrcTexture, kCombModValue);
    const std::string equal = FragmentText(OneTextureState(modulate, modulate));
    // The eight leading spaces keep the declaration "lowp vec4 color = v_color" at the top of main
    // out of the count.
    EXPECT_EQ(1, Occurrences(equal, "        color = "));
    EXPECT_EQ(0, Occurrences(equal, "color.rgb"));
    const std::string different = FragmentText(OneTextureState(modulate, replace));
    const size_t rgb = different.find("        color.rgb = (texture).rgb * (prev).rgb;\n");
    const size_t alpha = different.find("        color.a = (texture).a;\n");
    ASSERT_NE(std::string::npos, rgb);
    ASSERT_NE(std::string::npos, alpha);
    // The order matters because a dot3 in the colour part assigns all four channels. An alpha
    // statement written before it would be overwritten.
    EXPECT_LT(rgb, alpha);
}

TEST(FixedFunctionGeneratorTest, UnsupportedOperationIsReportedAndWritesOne)
{
    LogCapture log;
    // The unknown operation still yields a complete statement, the constant one, so the shader
    // around it can compile. The report is what tells the caller that the result is a substitute.
    EXPECT_EQ("        color.a = float(1.0);\n", Combine(Combiner(12, kCombSrcTexture, 0), kCombinerPartAlpha));
    EXPECT_EQ(1, log.Count("Error: Unsupported combiner operation 12\n"));
}

TEST(FixedFunctionGeneratorTest, AlphaTests)
{
    // The shader discards what fails, so each comparison is the opposite of the function's name:
    // "less" discards when alpha is greater than or equal to the reference. "Never" discards
    // without a condition; its expected text starts at the gl_FragColor line and ends at the
    // closing brace to show that no if stands between them. "Disabled" and "always" add nothing.
    const struct
    {
        int function;
        const char* test;
    } cases[] = {
        {kFuncDisabled, nullptr},
        {kFuncNever, "    gl_FragColor = color;\n        discard;\n}\n"},
        {kFuncLess, "    if (color.a >=_glesAlphaTestReference)\n        discard;\n"},
        {kFuncEqual, "    if (color.a !=_glesAlphaTestReference)\n        discard;\n"},
        {kFuncLEqual, "    if (color.a >_glesAlphaTestReference)\n        discard;\n"},
        {kFuncGreater, "    if (color.a <=_glesAlphaTestReference)\n        discard;\n"},
        {kFuncNotEqual, "    if (color.a ==_glesAlphaTestReference)\n        discard;\n"},
        {kFuncGEqual, "    if (color.a <_glesAlphaTestReference)\n        discard;\n"},
        {kFuncAlways, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.function);
        FixedFunctionStateGLES20 state;
        state.alphaTestFunction = uint8_t(c.function);
        const std::string text = FragmentText(state);
        if (c.test)
            EXPECT_NE(std::string::npos, text.find(c.test)) << text;
        else
            EXPECT_EQ(std::string::npos, text.find("discard")) << text;
        // "Never" counts here too: the uniform is declared for it although its discard does not
        // read the reference.
        const bool reference = c.function != kFuncDisabled && c.function != kFuncAlways;
        EXPECT_EQ(reference, text.find("uniform lowp float _glesAlphaTestReference;") != std::string::npos);
    }
}

FixedFunctionStateGLES20 LitState(int lights, int type)
{
    FixedFunctionStateGLES20 state;
    state.lightingEnabled = true;
    // The count is stored as given while the loop below fills at most four types, so a caller may
    // ask for 5 or 255 lights without writing past the slots. A count of 0 still leaves lighting
    // enabled.
    state.lightCount = uint8_t(lights);
    state.onlyDirectionalLights = type == kFFLightDirectional;
    for (int light = 0; light < lights && light < 4; ++light)
        state.SetLightType(light, type);
    return state;
}

TEST(FixedFunctionGeneratorTest, ThreeLightsDeclareFourSlotsAndAddThree)
{
    // The uniform slots and the summed lights are separate numbers: three lights are declared with
    // four slots, but a fourth call would add a light that the state does not have. The search
    // text stops after "light" so that one pattern matches the call for each index.
    const std::string text = VertexText(LitState(3, kFFLightPoint));
    EXPECT_EQ(4, Occurrences(text, "uniform vec4 orvun_LightColor"));
    EXPECT_EQ(4, Occurrences(text, "uniform vec4 orvun_LightAtten"));
    EXPECT_EQ(3, Occurrences(text, "    color += computePointLight(light"));
    EXPECT_NE(std::string::npos, text.find("highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;"));
}

TEST(FixedFunctionGeneratorTest, DirectionalLightsWithoutCubeReflectionNeedNoEyePosition)
{
    // A directional light needs no vertex position in eye space, so neither the position nor the
    // modelview matrix may appear in the text. The cube reflection further down needs that
    // position for its own sake and brings both back, with the same two lights.
    const std::string text = VertexText(LitState(2, kFFLightDirectional));
    EXPECT_EQ(std::string::npos, text.find("eyePosition  ="));
    EXPECT_EQ(std::string::npos, text.find("glstate_matrix_modelview0"));
    EXPECT_EQ(2, Occurrences(text, "    color += computeDirLight(light"));

    FixedFunctionStateGLES20 reflecting = LitState(2, kFFLightDirectional);
    reflecting.textureUnitCount = 1;
    reflecting.cubeTexture[0] = true;
    reflecting.texGenModes[0] = kTexGenCubeReflect;
    reflecting.SetTextureMatrixBits(0, true, false);
    EXPECT_NE(std::string::npos, VertexText(reflecting).find("eyePosition  = glstate_matrix_modelview0"));
}

TEST(FixedFunctionGeneratorTest, CubeUnitWithoutTextureMatrixReadsItsCoordinateDirectly)
{
    // A cube unit needs a three-component coordinate, so vec3() drops the fourth. Without the
    // matrix bit the attribute goes straight into it, and the matrix uniform must not be declared
    // either; with the bit set, both the uniform and the multiplication appear.
    FixedFunctionStateGLES20 state = OneTextureState(0, 0);
    state.cubeTexture[0] = true;
    const std::string text = VertexText(state);
    EXPECT_EQ(std::string::npos, text.find("glstate_matrix_texture0")) << text;
    EXPECT_NE(std::string::npos, text.find("    v_texCoord0 = vec3(_glesMultiTexCoord0);\n"));
    EXPECT_NE(std::string::npos, text.find("attribute mediump vec4 _glesMultiTexCoord0;"));

    state.SetTextureMatrixBits(0, true, false);
    const std::string withMatrix = VertexText(state);
    EXPECT_NE(std::string::npos, withMatrix.find("uniform highp mat4 glstate_matrix_texture0;"));
    EXPECT_NE(std::string::npos,
              withMatrix.find("    v_texCoord0 = vec3(glstate_matrix_texture0 * _glesMultiTexCoord0);\n"));
}

TEST(FixedFunctionGeneratorTest, GeneratorsArePure)
{
    // Lights, fog and two units together run through many of the generators' branches, so a
    // counter or buffer kept from one call to the next would show as a difference between the two
    // texts.
    FixedFunctionStateGLES20 state = LitState(2, kFFLightSpot);
    state.fogMode = kFogExp2;
    state.textureUnitCount = 2;
    EXPECT_EQ(VertexText(state), VertexText(state));
    EXPECT_EQ(FragmentText(state), FragmentText(state));
}

// The table of states every generated program is checked for.
struct GeneratedCase
{
    std::string name;
    FixedFunctionStateGLES20 state;
};

std::vector<GeneratedCase> GeneratedCases()
{
    std::vector<GeneratedCase> cases;
    const char* const lightNames[] = {"spot", "directional", "point"};
    // The type number also indexes the names, so their order has to follow the light type values.
    // The flags hang on the light count: specular at 1 and 3, ambient and diffuse at 2, emission
    // at 3 and the uniform colour at 4. That way each flag meets each light type without a loop of
    // its own.
    for (int type = 0; type < 3; ++type)
        for (int lights = 0; lights <= 4; ++lights)
        {
            FixedFunctionStateGLES20 state = LitState(lights, type);
            state.specularEnabled = lights % 2 == 1;
            state.colorMaterialAmbientAndDiffuse = lights == 2;
            state.colorMaterialEmission = lights == 3;
            state.useUniformInsteadOfVertexColor = lights == 4;
            cases.push_back({FormatString("%d %s lights", lights, lightNames[type]), state});
        }
    FixedFunctionStateGLES20 mixed = LitState(4, kFFLightPoint);
    // Slots 0 and 3 remain point lights. LitState has already cleared onlyDirectionalLights
    // because it was called with the point type, so the directional light in slot 2 does not need
    // it changed.
    mixed.SetLightType(1, kFFLightSpot);
    mixed.SetLightType(2, kFFLightDirectional);
    cases.push_back({"mixed lights", mixed});

    for (int fog = kFogDisabled; fog <= kFogExp2; ++fog)
    {
        FixedFunctionStateGLES20 state = OneTextureState(0, 0);
        state.fogMode = uint8_t(fog);
        state.pointSize = fog == kFogExp;
        cases.push_back({FormatString("fog mode %d", fog), state});
    }

    // Every two-source operation with every source and modifier, eight units per state; the
    // colour part takes them as given, the alpha part with the sources rotated.
    std::vector<uint32_t> combiners;
    // The second argument mirrors the first: source 1 with modifier 0 is paired with source 2 and
    // modifier 3. The shift gives the sources 0 to 3 the scales 1, 2, 4 and 1.
    for (int operation = kCombReplace; operation <= kCombDot3RGBA; ++operation)
        for (int source = 0; source < 4; ++source)
            for (int modifier = 0; modifier < 4; ++modifier)
                combiners.push_back(Combiner(operation, source, modifier, 3 - source, 3 - modifier, 1 << (source % 3)));
    // The three sources follow each other and wrap around, so source 3 goes with 0 and 1. Odd
    // sources use one minus alpha.
    for (int select = 0; select < 4; ++select)
        for (int source = 0; source < 4; ++source)
            combiners.push_back(ThreeSourceCombiner(select, source, (source + 1) % 4, (source + 2) % 4, source % 2));
    for (size_t first = 0; first < combiners.size(); first += kMaxFixedFunctionTextureUnits)
    {
        FixedFunctionStateGLES20 state;
        for (size_t unit = 0; unit < kMaxFixedFunctionTextureUnits && first + unit < combiners.size(); ++unit)
        {
            state.colorCombiners[unit] = combiners[first + unit];
            // The alpha part reads the list from its end, so unit 0 of the first state pairs the
            // first combiner with the last. Both indices stay inside the list because the loop
            // also stops at its size; the last state may therefore have fewer units, and its count
            // ends at the number filled in.
            state.alphaCombiners[unit] = combiners[combiners.size() - 1 - first - unit];
            state.textureUnitCount = int(unit + 1);
        }
        cases.push_back({FormatString("combiners from %zu", first), state});
        // Mirrored lists rarely give a unit equal combiners, so the path that writes one statement
        // for both parts gets a state of its own. The first group is used because it fills all the
        // units.
        if (first == 0)
        {
            FixedFunctionStateGLES20 equal = state;
            for (int unit = 0; unit < kMaxFixedFunctionTextureUnits; ++unit)
                equal.alphaCombiners[unit] = equal.colorCombiners[unit];
            cases.push_back({"equal colour and alpha combiners", equal});
        }
    }

    for (int function = kFuncDisabled; function <= kFuncAlways; ++function)
    {
        FixedFunctionStateGLES20 state = OneTextureState(0, 0);
        state.alphaTestFunction = uint8_t(function);
        cases.push_back({FormatString("alpha test %d", function), state});
    }

    for (int mode = kTexGenNone; mode < kTexGenCount; ++mode)
        for (int matrix = 0; matrix < 3; ++matrix)
        {
            FixedFunctionStateGLES20 state = LitState(1, kFFLightSpot);
            state.textureUnitCount = 2;
            state.texGenModes[0] = state.texGenModes[1] = mode;
            state.cubeTexture[1] = true;
            state.SetTextureMatrixBits(0, matrix > 0, matrix > 1);
            state.SetTextureMatrixBits(1, matrix > 0, false);
            cases.push_back({FormatString("texture generation %d, matrix %d, with a cube unit", mode, matrix), state});
        }
    return cases;
}

class FixedFunctionProgramTest : public GLES20DeviceTest
{
protected:
    // The cache belongs to the fixture's device, so the program and shader counts checked below
    // describe what the test itself has asked for.
    FixedFunctionProgramCacheGLES20& Programs() { return m_Device->GetFixedFunctionPrograms(); }
};

TEST_F(FixedFunctionProgramTest, GeneratedProgramsCompileAndLinkForTheStateTable)
{
    for (const GeneratedCase& c : GeneratedCases())
    {
        SCOPED_TRACE(c.name);
        // Clearing per case ties the entries checked at the end of the loop to this state. A
        // warning fails the case as much as an error does, even when the program links.
        m_Log.Clear();
        FixedFunctionProgramGLES20* program = Programs().GetProgram(c.state);
        ASSERT_NE(nullptr, program) << m_Log.AllText() << VertexText(c.state) << FragmentText(c.state);
        GLint linked = GL_FALSE;
        glGetProgramiv(program->GetGLProgram(), GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked);
        EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    }
}

TEST(FixedFunctionGeneratorTest, GeneratedShadersValidateAsGLSLES100)
{
    std::vector<GLSLShaderText> shaders;
    for (const GeneratedCase& c : GeneratedCases())
    {
        // The flag at the end marks the fragment shader. Both texts carry the name of their state,
        // and they are gathered first so that the validator is called once for the whole table.
        shaders.push_back({c.name, VertexText(c.state), false});
        shaders.push_back({c.name, FragmentText(c.state), true});
    }
    EXPECT_EQ("", ValidateGLSL(shaders));
}

// States over every value each field can hold, the undocumented ones included: the record comes
// from render state that a user shader or a damaged material can set.
std::vector<GeneratedCase> EveryFieldValueCases()
{
    std::vector<GeneratedCase> cases;
    // Combiners eight to a state, the alpha part taking them in reverse: every operation byte,
    // every modifier of both arguments, every scale, and every three-source selection.
    std::vector<uint32_t> combiners;
    // The sources run through their sixteen pairs every sixteen operations. From 128 on, the
    // operation byte sets bit 15, so the word is read in the three-source layout: operation 200
    // gives selection 2 with one minus alpha and source 2 = 0.
    for (int operation = 0; operation < 256; ++operation)
        combiners.push_back(Combiner(operation, operation % 4, 0, (operation / 4) % 4, 0));
    // The two modifiers run in opposite directions, 0 to 63 and 63 to 0, and 63 just fits the six
    // bits of each field.
    for (int modifier = 0; modifier < 64; ++modifier)
        combiners.push_back(Combiner(kCombLerp + modifier % 3, modifier % 4, modifier, 3 - modifier % 4, 63 - modifier));
    // Steps of 5 give 52 scales and hit both ends, 0 and 255.
    for (int scale = 0; scale < 256; scale += 5)
        combiners.push_back(Combiner(kCombModulate, kCombSrcTexture, 0, kCombSrcPrevious, 0, scale));
    // Here bit 15 is always set, and the same number also supplies the sources and the first
    // modifier. For bits = 53 the word is 0x00D5B501: selection 1, source 0 = 1, source 1 = 1,
    // source 2 = 1, bit 12 set and modifier 53. The scale byte stays 0.
    for (uint32_t bits = 0; bits < 256; ++bits)
        combiners.push_back((bits << 8) | (1u << 15) | (uint32_t(bits % 4) << 16) | uint32_t((bits / 4) % 4) |
                            (uint32_t(bits % 64) << 18));
    for (size_t first = 0; first < combiners.size(); first += kMaxFixedFunctionTextureUnits)
    {
        FixedFunctionStateGLES20 state;
        for (int unit = 0; unit < kMaxFixedFunctionTextureUnits; ++unit)
        {
            // The list holds 256 + 64 + 52 + 256 = 628 words, which eight units do not divide
            // evenly. Clamping repeats the last word in the four units left over, and the mirrored
            // index then stays at 0 and does not wrap below it.
            const size_t index = std::min(first + unit, combiners.size() - 1);
            state.colorCombiners[unit] = combiners[index];
            state.alphaCombiners[unit] = combiners[combiners.size() - 1 - index];
        }
        state.textureUnitCount = kMaxFixedFunctionTextureUnits;
        cases.push_back({FormatString("combiners from %zu", first), state});
        // The case above holds its own copy of the state, so changing the alpha combiners here
        // affects only the second case.
        for (int unit = 0; unit < kMaxFixedFunctionTextureUnits; ++unit)
            state.alphaCombiners[unit] = state.colorCombiners[unit];
        cases.push_back({FormatString("equal combiners from %zu", first), state});
    }
    // The counts start below zero and end one past the table; the generators have to cope with
    // both without reading beyond the units.
    for (int count = -1; count <= kMaxFixedFunctionTextureUnits + 1; ++count)
    {
        FixedFunctionStateGLES20 state;
        state.textureUnitCount = count;
        cases.push_back({FormatString("%d texture units", count), state});
    }
    // The modes also leave the known range on both sides. The two units get the bits in swapped
    // order, so bits = 2 gives unit 0 the second bit without the first and unit 1 the reverse.
    for (int mode = -1; mode <= kTexGenCount + 1; ++mode)
        for (int bits = 0; bits < 4; ++bits)
            for (bool cube : {false, true})
            {
                FixedFunctionStateGLES20 state = LitState(1, kFFLightPoint);
                state.textureUnitCount = 2;
                state.texGenModes[0] = mode;
                state.texGenModes[1] = mode;
                state.cubeTexture[0] = cube;
                state.SetTextureMatrixBits(0, bits & 1, bits & 2);
                state.SetTextureMatrixBits(1, bits & 2, bits & 1);
                cases.push_back({FormatString("texture generation %d, matrix bits %d, cube %d", mode, bits, cube), state});
            }
    for (int type = 0; type < 16; ++type)
        for (int lights : {0, 1, 4, 5, 255})
        {
            FixedFunctionStateGLES20 state = LitState(lights, type);
            // This overrides what LitState derived from the type, so the flag may contradict the
            // lights that are set. The other flags use different divisors to spread their
            // combinations over the types, and the cube reflection asks for the eye position
            // regardless of the lights.
            state.onlyDirectionalLights = type % 2 == 0;
            state.specularEnabled = lights % 2 == 1;
            state.colorMaterialAmbientAndDiffuse = type % 3 == 0;
            state.colorMaterialEmission = type % 4 == 1;
            state.useUniformInsteadOfVertexColor = type % 5 == 2;
            state.pointSize = type % 2 == 1;
            state.textureUnitCount = 1;
            state.texGenModes[0] = kTexGenCubeReflect;
            cases.push_back({FormatString("%d lights of type %d", lights, type), state});
        }
    // Fog and alpha test run in opposite directions, so each takes all 256 byte values, though not
    // each pair of them. Value 14 gives fog mode 14, alpha test 241, two units and four lights
    // with lighting switched off.
    for (int value = 0; value < 256; ++value)
    {
        FixedFunctionStateGLES20 state = LitState(value % 5, kFFLightSpot);
        state.lightingEnabled = value % 7 != 0;
        state.textureUnitCount = value % 3;
        state.fogMode = uint8_t(value);
        state.alphaTestFunction = uint8_t(255 - value);
        cases.push_back({FormatString("fog mode %d, alpha test %d", value, 255 - value), state});
    }
    return cases;
}

TEST(FixedFunctionGeneratorTest, EveryFieldValueGivesProgramsThatValidateBeforeAndAfterTheFogPatch)
{
    LogCapture log;  // unknown operations and sources are reported; what matters here is the text
    std::vector<GLSLShaderText> shaders;
    for (const GeneratedCase& c : EveryFieldValueCases())
    {
        const std::string vertex = VertexText(c.state);
        const std::string fragment = FragmentText(c.state);
        shaders.push_back({c.name, vertex, false});
        shaders.push_back({c.name, fragment, true});
        for (int mode = kFogLinear; mode <= kFogExp2; ++mode)
            for (bool premultiplied : {false, true})
            {
                const std::string label =
                    FormatString("%s, fog patch %d%s", c.name.c_str(), mode, premultiplied ? " premultiplied" : "");
                // The patch rewrites the strings it is given, so each mode and premultiplied
                // setting starts from a fresh copy; otherwise the second patch would work on
                // already patched text. The states include some with fog of their own, and the
                // patch has to accept those too.
                std::string patchedVertex = vertex;
                std::string patchedFragment = fragment;
                EXPECT_TRUE(PatchShaderFogGLES(patchedVertex, patchedFragment, mode, premultiplied)) << label;
                shaders.push_back({label, patchedVertex, false});
                shaders.push_back({label, patchedFragment, true});
            }
    }
    EXPECT_EQ("", ValidateGLSL(shaders));
}

TEST(FixedFunctionGeneratorTest, AProgramNeedsOneAttributeAndVaryingPerUnitBesideItsOwn)
{
    const struct
    {
        const char* name;
        int units;
        bool lit;
        bool uniformColor;
        int fog;
        int attributes;
        int varyings;
    } cases[] = {
        {"nothing", 0, false, false, kFogDisabled, 2, 1},
        {"uniform colour", 0, false, true, kFogDisabled, 1, 1},
        {"lit", 0, true, false, kFogDisabled, 3, 1},
        {"fog", 0, false, false, kFogExp, 2, 3},
        {"eight units, lit, fog", 8, true, false, kFogLinear, 11, 11},
        {"a unit count past the table", 12, false, true, kFogDisabled, 9, 9},
    };
    // Attributes are the position, the vertex colour unless a uniform replaces it, the normal when
    // lit, and one per unit. Varyings are v_color, two more for fog, and one per unit. Eight lit
    // units with fog therefore need 2 + 1 + 8 = 11 attributes and 1 + 2 + 8 = 11 varyings. A count
    // of 12 is taken as 8, which gives 1 + 8 = 9 of each with a uniform colour.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FixedFunctionStateGLES20 state = c.lit ? LitState(2, kFFLightPoint) : FixedFunctionStateGLES20();
        state.textureUnitCount = c.units;
        state.useUniformInsteadOfVertexColor = c.uniformColor;
        state.fogMode = uint8_t(c.fog);
        const FixedFunctionProgramNeeds needs = GetFixedFunctionProgramNeeds(state);
        EXPECT_EQ(c.attributes, needs.attributes);
        EXPECT_EQ(c.varyings, needs.varyingVectors);
    }
}

TEST_F(FixedFunctionProgramTest, EqualStatesShareProgramsAndShaders)
{
    FixedFunctionStateGLES20 state = LitState(2, kFFLightPoint);
    FixedFunctionProgramGLES20* program = Programs().GetProgram(state);
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(program, Programs().GetProgram(state));
    FixedFunctionStateGLES20 unusedUnitsDiffer = state;
    // The state has no texture units, so units 5 and 6 are outside what the cache compares.
    // Comparing them would build a second program with the same text.
    unusedUnitsDiffer.texGenModes[5] = kTexGenSphereMap;
    unusedUnitsDiffer.colorCombiners[6] = 12345;
    EXPECT_EQ(program, Programs().GetProgram(unusedUnitsDiffer)) << "units past the count are not compared";
    EXPECT_EQ(1u, Programs().GetProgramCount());

    FixedFunctionStateGLES20 alphaTested = state;
    alphaTested.alphaTestFunction = kFuncGreater;
    EXPECT_NE(program, Programs().GetProgram(alphaTested));
    EXPECT_EQ(1u, Programs().GetVertexShaderCount()) << "the alpha test is in the fragment text only";
    EXPECT_EQ(2u, Programs().GetFragmentShaderCount());

    FixedFunctionStateGLES20 specular = state;
    specular.specularEnabled = true;
    // The fragment text equals that of the first state, so this third program links a new vertex
    // shader with a fragment shader that is already there.
    Programs().GetProgram(specular);
    EXPECT_EQ(2u, Programs().GetVertexShaderCount());
    EXPECT_EQ(2u, Programs().GetFragmentShaderCount()) << "lighting is in the vertex text only";
    EXPECT_EQ(3u, Programs().GetProgramCount());
}

// ES 2.0 guarantees 8 attributes and 8 varying vectors; Mesa offers more, so the limits are
// lowered to that guarantee here.
TEST_F(FixedFunctionProgramTest, AProgramBeyondTheDeviceLimitsIsRefusedOnceWithItsState)
{
    // The limits are global and are put back on the last two lines. The checks in between are
    // EXPECTs because a failing ASSERT would return from the test and leave the lowered limits to
    // later ones.
    const int attributes = gGraphicsCaps.maxVertexAttribs;
    const int varyings = gGraphicsCaps.maxVaryingVectors;
    gGraphicsCaps.maxVertexAttribs = 8;
    gGraphicsCaps.maxVaryingVectors = 8;
    FixedFunctionStateGLES20 tooMany = LitState(2, kFFLightPoint);
    tooMany.textureUnitCount = 8;
    tooMany.fogMode = kFogLinear;
    EXPECT_EQ(nullptr, Programs().GetProgram(tooMany));
    EXPECT_EQ(std::vector<std::string>{"GLSL: the fixed-function program for 8 texture units, 2 lights, fog mode 1 "
                                       "and a vertex colour needs 11 vertex attributes and 11 varying vectors; the "
                                       "device has 8 and 8, so what it draws is left out"},
              m_Log.Messages());
    {
        // Counting starts after the first refusal, so it covers the repeated request alone: the
        // cache must remember the refusal and answer without any GL call.
        GLCallCounter counter;
        EXPECT_EQ(nullptr, Programs().GetProgram(tooMany));
        EXPECT_EQ(0, counter.Total()) << counter.Describe();
    }
    EXPECT_EQ(1u, m_Log.Messages().size()) << "reported once";
    EXPECT_EQ(0u, Programs().GetVertexShaderCount()) << "nothing was compiled for it";

    // Six units with a vertex colour and no fog need exactly the guaranteed eight.
    FixedFunctionStateGLES20 fits;
    fits.textureUnitCount = 6;
    // Two attributes plus six coordinates make 8, and one varying plus six makes 7, so a need
    // equal to the limit is accepted.
    EXPECT_NE(nullptr, Programs().GetProgram(fits));
    gGraphicsCaps.maxVertexAttribs = attributes;
    gGraphicsCaps.maxVaryingVectors = varyings;
}

class FixedFunctionDrawTest : public FixedFunctionProgramTest
{
protected:
    // Draws a triangle covering the target with the program, identity matrices and a colour per vertex.
    void Draw(FixedFunctionProgramGLES20& program, uint32_t vertexColor = 0xFFFFFFFFu)
    {
        // GL writes uniforms to the program in use, and Draw has no glUseProgram of its own, so
        // the program must be current before the matrices are uploaded below.
        program.ApplyParameters(m_Device->GetBuiltinParamValues());
        const BuiltinShaderParamIndices& builtins = program.GetParameters().GetBuiltinParams();
        for (int matrix : {int(kShaderMatMVP), int(kShaderMatTexture0)})
            if (builtins.mat[matrix].gpuIndex >= 0)
                glUniformMatrix4fv(builtins.mat[matrix].gpuIndex, 1, GL_FALSE, Matrix4x4f::identity.m_Data);
        // The corners (-1, -1), (3, -1) and (-1, 3) make one triangle whose long edge passes
        // through (1, 1), so it covers the whole target without a diagonal seam.
        const float corners[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
        const float texCoords[] = {0.5f, 0.5f, 0, 1, 0.5f, 0.5f, 0, 1, 0.5f, 0.5f, 0, 1};
        const uint32_t colors[] = {vertexColor, vertexColor, vertexColor};
        // With no buffer bound, the pointers below are read as client memory; with one bound, GL
        // would take them for offsets into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, corners);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 0, texCoords);
        for (GLuint attribute : {0u, 1u, 3u})
            glEnableVertexAttribArray(attribute);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // The arrays are locals of this function, so an attribute left enabled would point at dead
        // memory in the next draw.
        for (GLuint attribute : {0u, 1u, 3u})
            glDisableVertexAttribArray(attribute);
    }

    void ClearTarget()
    {
        // Zero in all channels lets a pixel of 0 stand for "nothing was drawn here".
        m_Device->Clear(kGfxClearColor, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
    }
};

TEST_F(FixedFunctionDrawTest, UniformColourDrawsAndUnchangedBuiltinsAreNotUploadedAgain)
{
    FixedFunctionStateGLES20 state;
    state.useUniformInsteadOfVertexColor = true;
    FixedFunctionProgramGLES20* program = Programs().GetProgram(state);
    ASSERT_NE(nullptr, program);
    m_Device->GetBuiltinParamValues().SetVectorParam(kShaderVecGlesFFColor, Vector4f(0, 1, 0, 1));
    ClearTarget();
    Draw(*program);
    EXPECT_EQ(0xFF00FF00u, Context().ReadPixel(4, 4));
    // Draw has already uploaded the colour, so the count covers a second ApplyParameters with
    // unchanged values. It must compare them with what it last sent and skip the upload.
    GLCallCounter counter;
    program->ApplyParameters(m_Device->GetBuiltinParamValues());
    EXPECT_EQ(0, counter.Count(kGLES20_Uniform4fv));
}

TEST_F(FixedFunctionDrawTest, AlphaTestDiscardsInTheFragmentShader)
{
    FixedFunctionStateGLES20 state;
    state.alphaTestFunction = kFuncLess;
    FixedFunctionProgramGLES20* program = Programs().GetProgram(state);
    ASSERT_NE(nullptr, program);
    BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    values.SetVectorParam(kShaderVecGlesAlphaTestReference, Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    ClearTarget();
    Draw(*program, 0xC0FFFFFFu); // alpha 0.75 fails "less than 0.5"
    EXPECT_EQ(0u, Context().ReadPixel(4, 4));
    // Alpha 0x40 is about 0.25 and passes. No second clear is needed because the discarded draw
    // left the target at 0.
    Draw(*program, 0x40FFFFFFu);
    EXPECT_EQ(0x40FFFFFFu, Context().ReadPixel(4, 4));
}

TEST_F(FixedFunctionDrawTest, TextureCombinerModulatesTheTextureWithTheVertexColour)
{
    FixedFunctionStateGLES20 state = OneTextureState(
        Combiner(kCombModulate, kCombSrcTexture, kCombModValue, kCombSrcPrevious, kCombModValue),
        Combiner(kCombReplace, kCombSrcPrevious, kCombModValue));
    state.SetTextureMatrixBits(0, true, false);
    FixedFunctionProgramGLES20* program = Programs().GetProgram(state);
    ASSERT_NE(nullptr, program);
    const TextureID texture = m_Device->CreateTextureID();
    // glTexImage2D below fills whichever texture is bound, and nothing is bound explicitly in
    // between, so this call has to come first and leave the new texture bound.
    m_Device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    // The texture's alpha is 0 and the vertex alpha is 255, so taking alpha from the wrong source
    // would show in the top byte of the pixel.
    const uint8_t yellow[4] = {255, 255, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, yellow);
    ClearTarget();
    Draw(*program, 0xFFFF00FFu); // magenta, opaque
    EXPECT_EQ(0xFF0000FFu, Context().ReadPixel(4, 4)) << "red from yellow times magenta, alpha from the vertex";
    m_Device->DeleteTexture(texture);
}
}
