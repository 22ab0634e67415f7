/*
 * Runs pairs of GLSL vertex and fragment texts through PatchShaderFogGLES, which edits both in
 * place, and checks them as exact text, by searching and by compiling. The vertex text gains a fog
 * factor computed from gl_Position.z, which a varying carries to the fragment text. There the
 * shader's writes go to _patchFragColor, which is blended with the fog and copied to the real
 * output at the end of main. The last argument chooses between a mix in the fragment and a fog
 * colour already scaled in the vertex. A false result still leaves declarations in both texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/GLSL/PatchShaderFogGLES.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Testing/GLSLValidator.h"

namespace
{
// Neither text has a #version line, so the patch declares its link between the two stages with
// varying, and its declarations go to the very start.
const char kVertex[] = "attribute vec4 _glesVertex;\nvoid main()\n{\n  gl_Position = _glesVertex;\n}\n";
const char kFragment[] = "uniform lowp vec4 _Color;\nvoid main()\n{\n  gl_FragColor = _Color;\n}\n";

TEST(PatchShaderFogGLESTest, SimpleLinearFogGivesTheExactTexts)
{
    std::string vertex = kVertex;
    std::string fragment = kFragment;
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogLinear, false));
    // The computation sits in its own braces, so the temporary that the exponential modes declare
    // there cannot clash with a name in main.
    EXPECT_EQ("uniform highp vec4 _orvun_FogParams;\nvarying lowp float _orvun_FogVar;\n"
              "attribute vec4 _glesVertex;\nvoid main()\n{\n  gl_Position = _glesVertex;\n"
              "  {\n  _orvun_FogVar = clamp (_orvun_FogParams.z * gl_Position.z + _orvun_FogParams.w, 0.0, 1.0);\n  }\n}\n",
              vertex);
    // mix returns its first argument at 0 and its second at 1, so the factor is the share of the
    // shader's own colour: at 1 there is no fog, at 0 only fog. Only rgb is blended; alpha passes
    // through unchanged.
    EXPECT_EQ("uniform lowp vec4 _orvun_FogColor;\nvarying lowp float _orvun_FogVar;\nlowp vec4 _patchFragColor;\n"
              "uniform lowp vec4 _Color;\nvoid main()\n{\n  _patchFragColor = _Color;\n"
              "  _patchFragColor.rgb = mix (_orvun_FogColor.rgb, _patchFragColor.rgb, _orvun_FogVar); "
              "gl_FragColor = _patchFragColor;\n}\n",
              fragment);
}

TEST(PatchShaderFogGLESTest, Version300VertexGetsOutDeclarationsAfterItsDirectives)
{
    // GLSL wants #version ahead of everything but comments and white space, so declarations cannot
    // simply go at offset 0. The two defines show that they follow the whole leading run of
    // directives, not just its first line.
    std::string vertex = "#version 300 es\n#define A 1\n#define B 2\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
    std::string fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogExp, true));
    const std::string directives = "#version 300 es\n#define A 1\n#define B 2\n";
    // A find that returns 0 means the text begins with this string, which pins both the place and
    // the order of the declarations.
    EXPECT_EQ(0u, vertex.find(directives +
                              "uniform highp vec4 _orvun_FogParams;\nuniform lowp vec4 _orvun_FogColor;\n"
                              "out lowp vec4 _orvun_FogColorPreMul;\nout lowp vec4 _orvun_FogVar;\nin vec4 p;"));
    // The version came from the vertex text although the fragment text has none.
    EXPECT_EQ(0u, fragment.find("in lowp vec4 _orvun_FogColorPreMul;\nin lowp vec4 _orvun_FogVar;\n"));
    // The premultiplied blend needs no mix: the vertex has already multiplied the fog colour by
    // one minus the factor, so the fragment only scales its own colour and adds.
    EXPECT_NE(std::string::npos, fragment.find("  _patchFragColor = _patchFragColor * _orvun_FogVar + "
                                               "_orvun_FogColorPreMul; gl_FragColor = _patchFragColor;\n"));
}

TEST(PatchShaderFogGLESTest, SimpleVariantTakesTheVersionFromTheFragment)
{
    // The two versions differ on purpose. In this variant the fragment's decides between in and
    // out or varying, for both texts alike, as the two declarations have to match.
    std::string vertex = "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
    std::string fragment = "#version 150\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogLinear, false));
    EXPECT_NE(std::string::npos, vertex.find("out lowp float _orvun_FogVar;\n"));
    EXPECT_NE(std::string::npos, fragment.find("in lowp float _orvun_FogVar;\n"));

    // The first call rewrote both strings, so they are set afresh. Now only the vertex has a
    // version, and its declaration falls back to varying, where the premultiplied variant would
    // have used out.
    vertex = "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
    fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogLinear, false));
    EXPECT_NE(std::string::npos, vertex.find("varying lowp float _orvun_FogVar;\n"));
}

TEST(PatchShaderFogGLESTest, FragDataZeroWinsOverFragColor)
{
    std::string vertex = kVertex;
    std::string fragment = "void main()\n{\n  // not gl_FragColor\n  gl_FragData[0] = vec4(1.0);\n}\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogExp2, false));
    // The shader's own write now targets the local colour, so the real output is named only in the
    // copy that the patch adds.
    EXPECT_EQ(std::string::npos, fragment.find("gl_FragData[0] = vec4"));
    EXPECT_NE(std::string::npos, fragment.find("_patchFragColor = vec4(1.0);\n"));
    EXPECT_NE(std::string::npos, fragment.find("gl_FragData[0] = _patchFragColor;\n"));
    // Only the output that was chosen is renamed.
    EXPECT_NE(std::string::npos, fragment.find("// not gl_FragColor"));
}

TEST(PatchShaderFogGLESTest, EveryWriteOfTheOutputGoesThroughTheLocalColourAndTheLastIsFogged)
{
    std::string vertex = kVertex;
    std::string fragment = "void main()\n{\n  gl_FragColor = vec4(1.0);\n  gl_FragColor.a = 0.5;\n}\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogLinear, false));
    EXPECT_NE(std::string::npos, fragment.find("  _patchFragColor = vec4(1.0);\n  _patchFragColor.a = 0.5;\n"));
    // The blend follows the last write, so that no write is lost; the output is written once.
    const size_t blend = fragment.find("gl_FragColor = _patchFragColor;\n");
    // This has to stop the test when nothing is found: npos is the largest size_t and would pass
    // the greater-than check that follows.
    ASSERT_NE(std::string::npos, blend);
    EXPECT_GT(blend, fragment.find("_patchFragColor.a = 0.5;"));
    // The search starts at the beginning, so finding the copy first proves that no write to the
    // real output is left before it.
    EXPECT_EQ(blend, fragment.find("gl_FragColor"));
}

// Shapes of user shaders that compile, and that patching used to break: a block closing before
// the write, writes as the body of an if or in a for header, the names in comments, a macro for
// the output, early returns, directives before and around the declarations.
TEST(PatchShaderFogGLESTest, PatchedShadersCompileWheneverTheirInputsDo)
{
    struct Case
    {
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    const char* const vertex = "attribute vec4 a;\nvoid main()\n{\n  gl_Position = a;\n}\n";
    // Each case defeats a simpler way of placing the code. A statement put after the semicolon of
    // the first branch would cut off its else, and in a for header that semicolon does not end a
    // statement. Code after the last write is skipped by an early return, and a brace in a comment
    // or a closed inner block upsets a plain brace count. With a helper or a macro, the write is
    // not in main's own text at all.
    const Case cases[] = {
        {"a block closes before the write", vertex,
         "precision mediump float;\nuniform vec4 c0;\nvoid main()\n{\n  vec4 c = c0;\n"
         "  if (c.a < 0.5) { c = vec4(0.0); }\n  gl_FragColor = c;\n}\n"},
        {"the writes are the branches of an if",
         "attribute vec4 a;\nuniform bool k;\nvoid main()\n{\n  if (k) gl_Position = a; else gl_Position = -a;\n}\n",
         "precision mediump float;\nuniform bool k;\nvoid main()\n{\n  if (k) gl_FragColor = vec4(1.0); else "
         "gl_FragColor = vec4(0.5);\n}\n"},
        {"the writes are in a for header",
         "attribute vec4 a;\nvoid main()\n{\n  for (gl_Position = a; gl_Position.x < 1.0; gl_Position.x += 1.0) {}\n}\n",
         "precision mediump float;\nvoid main()\n{\n  for (gl_FragColor = vec4(0.0); gl_FragColor.r < 1.0; "
         "gl_FragColor.r += 0.25) {}\n}\n"},
        {"the names in comments",
         "// writes gl_Position;\nattribute vec4 a;\n/* gl_Position; */\nvoid main()\n{\n  gl_Position = a; // gl_Position;\n}\n",
         "/* writes gl_FragColor; { */\nprecision mediump float;\nvoid main()\n{\n  // gl_FragColor;\n"
         "  gl_FragColor = vec4(1.0);\n}\n"},
        {"a macro for the output", vertex,
         "#define OUT gl_FragColor\nprecision mediump float;\nvoid main()\n{\n  OUT = vec4(1.0);\n}\n"},
        {"early returns",
         "attribute vec4 a;\nuniform bool k;\nvoid main()\n{\n  gl_Position = a;\n  if (k) return;\n  gl_Position.x = 1.0;\n}\n",
         "precision mediump float;\nuniform bool k;\nvoid main()\n{\n  if (k) { gl_FragColor = vec4(1.0); return; }\n"
         "  gl_FragColor = vec4(0.0);\n  if (!k) return;\n}\n"},
        {"directives before and around the declarations",
         "#version 100\n#ifdef GL_ES\nprecision highp float;\n#endif\nattribute vec4 a;\nvoid main()\n{\n"
         "  gl_Position = a;\n}\n",
         "#version 100\n#extension GL_OES_standard_derivatives : enable\n#ifdef GL_ES\nprecision mediump float;\n"
         "#endif\nvoid main()\n{\n  gl_FragColor = vec4(dFdx(1.0));\n}\n"},
        {"the shader has a temporary of the patch's name",
         "attribute vec4 a;\nvoid main()\n{\n  gl_Position = a;\n  float _patchFog = 1.0;\n  gl_Position.x *= _patchFog;\n}\n",
         "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n"},
        {"a helper writes the output and main has a prototype", "void main();\nattribute vec4 a;\nvoid main() { gl_Position = a; }",
         "precision mediump float;\nvoid write() { gl_FragData[0] = vec4(1.0); }\nvoid main()\n{\n  write();\n}\n"},
    };
    // Both lists are filled in the loop and compiled in two batches after it, so every entry
    // carries a name that tells which case, mode and variant it came from.
    std::vector<GLSLShaderText> inputs;
    std::vector<GLSLShaderText> patched;
    for (const Case& c : cases)
    {
        inputs.push_back({c.name, c.vertex, false});
        inputs.push_back({c.name, c.fragment, true});
        // The modes are walked as consecutive integers, so kFogExp has to lie between the two
        // bounds to be covered.
        for (int mode = kFogLinear; mode <= kFogExp2; ++mode)
            for (bool premultiplied : {false, true})
            {
                const std::string label = FormatString("%s, fog mode %d%s", c.name, mode, premultiplied ? ", premultiplied" : "");
                // Fresh copies for each combination; patching the same strings again would stack
                // one fog on top of another.
                std::string v = c.vertex;
                std::string f = c.fragment;
                EXPECT_TRUE(PatchShaderFogGLES(v, f, mode, premultiplied)) << label;
                // However the body branches, fog is computed and the output written where main ends.
                const std::string output = std::string(c.fragment).find("gl_FragData") != std::string::npos
                                               ? "gl_FragData[0] = _patchFragColor;\n}"
                                               : "gl_FragColor = _patchFragColor;\n}";
                // The expected string includes the closing brace, so the copy must be the last
                // statement of the body. Finding it somewhere inside a branch would not do.
                EXPECT_NE(std::string::npos, f.find(output)) << label << "\n" << f;
                EXPECT_NE(std::string::npos, v.find("_orvun_FogVar = ")) << label << "\n" << v;
                patched.push_back({label, v, false});
                patched.push_back({label, f, true});
            }
    }
    // A shader that fails before it is patched would make the second result meaningless, so this
    // one ends the test.
    ASSERT_EQ("", ValidateGLSL(inputs)) << "every input compiles as it stands";
    EXPECT_EQ("", ValidateGLSL(patched));
}

TEST(PatchShaderFogGLESTest, NamesInCommentsAreNeitherWritesNorRenamed)
{
    // The name in the comment comes before the real write and even has a semicolon after it, so a
    // plain text search would take it for the statement to follow.
    std::string vertex = "// writes gl_Position;\nattribute vec4 a;\nvoid main()\n{\n  gl_Position = a;\n}\n";
    std::string fragment = "/* gl_FragColor; */\nvoid main()\n{\n  gl_FragColor = vec4(1.0);\n}\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogLinear, false));
    EXPECT_NE(std::string::npos, vertex.find("// writes gl_Position;\n"));
    // The fog must be computed from the final position, hence after the real write and not after
    // the comment.
    EXPECT_LT(vertex.find("  gl_Position = a;\n"), vertex.find("_orvun_FogVar = clamp"));
    EXPECT_EQ(0u, fragment.find("/* gl_FragColor; */\n"));
    EXPECT_NE(std::string::npos, fragment.find("  _patchFragColor = vec4(1.0);\n")) << "the write is kept";
}

TEST(PatchShaderFogGLESTest, FogModeZeroAddsDeclarationsAndBlendButNoComputation)
{
    for (bool premultiplied : {false, true})
    {
        SCOPED_TRACE(premultiplied);
        std::string vertex = kVertex;
        std::string fragment = kFragment;
        ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogDisabled, premultiplied));
        EXPECT_EQ(0u, vertex.find("uniform highp vec4 _orvun_FogParams;\n"));
        // The equals sign matters: the varying is still declared, so its name alone would be found
        // even with no computation.
        EXPECT_EQ(std::string::npos, vertex.find("_orvun_FogVar ="));
        EXPECT_NE(std::string::npos, fragment.find("gl_FragColor = _patchFragColor;\n"));
    }
}

TEST(PatchShaderFogGLESTest, EachModeInsertsItsComputationAfterThePositionWrite)
{
    struct Case
    {
        int mode;
        bool premultiplied;
        const char* marker;
    };
    // Each marker holds something particular to its mode: linear fog uses z and w of the
    // parameters, exponential y, squared exponential x. The premultiplied factor has alpha 1, so
    // the scaled fog colour has alpha 0 and the shader's alpha survives the blend. With a factor
    // of 0.25, rgb becomes a quarter of the shader's colour plus three quarters of the fog, while
    // alpha becomes a x 1 + 0.
    const Case cases[] = {
        {kFogLinear, false, "_orvun_FogParams.z * gl_Position.z + _orvun_FogParams.w"},
        {kFogExp, false, "float _patchFog = _orvun_FogParams.y * gl_Position.z;"},
        {kFogExp2, false, "_patchFog = _patchFog * _patchFog;"},
        {kFogLinear, true, "_orvun_FogColorPreMul = _orvun_FogColor * (vec4(1.0)-_orvun_FogVar);"},
        {kFogExp, true, "_orvun_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvun_FogVar.a = 1.0;"},
        {kFogExp2, true, "float _patchFog = _orvun_FogParams.x * gl_Position.z;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.marker);
        std::string vertex = kVertex;
        std::string fragment = kFragment;
        ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, c.mode, c.premultiplied));
        const size_t computation = vertex.find(c.marker);
        // Must hold before the order is compared, since npos would count as lying after the write.
        ASSERT_NE(std::string::npos, computation);
        EXPECT_LT(vertex.find("gl_Position = _glesVertex;\n"), computation);
    }
}

TEST(PatchShaderFogGLESTest, UnpatchableTextsFailWithOnlyTheDeclarationsInserted)
{
    struct Case
    {
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    // The texts that end with their statement never close main, so there is no end of the body to
    // insert at. In the case without main the position is written, but only in a function that
    // nothing shows to be the entry point.
    const Case cases[] = {
        {"no gl_Position", "void main() { }\n", kFragment},
        {"position statement ends the text", "void main() { gl_Position = vec4(0.0);", kFragment},
        {"no fragment output", kVertex, "void main() { }\n"},
        {"the output only in a comment", kVertex, "void main() { /* gl_FragColor = vec4(1.0); */ }\n"},
        {"no main", "attribute vec4 a;\nvoid f() { gl_Position = a; }\n", kFragment},
        {"output statement ends the text", kVertex, "void main() { gl_FragColor = vec4(1.0);"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string vertex = c.vertex;
        std::string fragment = c.fragment;
        EXPECT_FALSE(PatchShaderFogGLES(vertex, fragment, kFogLinear, false));
        // Both texts carry their declarations whichever of them failed, so a caller that wants to
        // go on with the unpatched shader has to keep its own copies.
        EXPECT_EQ(0u, vertex.find("uniform highp vec4 _orvun_FogParams;\n"));
        EXPECT_EQ(0u, fragment.find("uniform lowp vec4 _orvun_FogColor;\n"));
        // The local colour is declared only once the output can be rewritten, so its absence shows
        // that the fragment's body was left alone.
        EXPECT_EQ(std::string::npos, fragment.find("lowp vec4 _patchFragColor;"));
    }
}
}
