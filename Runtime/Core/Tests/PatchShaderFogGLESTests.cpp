#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/GLSL/PatchShaderFogGLES.h"

namespace
{
const char kVertex[] = "attribute vec4 _glesVertex;\nvoid main()\n{\n  gl_Position = _glesVertex;\n}\n";
const char kFragment[] = "uniform lowp vec4 _Color;\nvoid main()\n{\n  gl_FragColor = _Color;\n}\n";

TEST(PatchShaderFogGLESTest, SimpleLinearFogGivesTheExactTexts)
{
    std::string vertex = kVertex;
    std::string fragment = kFragment;
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogLinear, false));
    EXPECT_EQ("uniform highp vec4 _orvun_FogParams;\nvarying lowp float _orvun_FogVar;\n"
              "attribute vec4 _glesVertex;\nvoid main()\n{\n  gl_Position = _glesVertex;\n"
              "  _orvun_FogVar = clamp (_orvun_FogParams.z * gl_Position.z + _orvun_FogParams.w, 0.0, 1.0);\n}\n",
              vertex);
    EXPECT_EQ("uniform lowp vec4 _orvun_FogColor;\nvarying lowp float _orvun_FogVar;\n"
              "uniform lowp vec4 _Color;\nvoid main()\n{\n  lowp vec4 _patchFragColor;\n_patchFragColor = _Color;\n"
              "  _patchFragColor.rgb = mix (_orvun_FogColor.rgb, _patchFragColor.rgb, _orvun_FogVar); "
              "gl_FragColor = _patchFragColor;\n}\n",
              fragment);
}

TEST(PatchShaderFogGLESTest, Version300VertexGetsOutDeclarationsAfterItsDirectives)
{
    std::string vertex = "#version 300 es\n#define A 1\n#define B 2\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
    std::string fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogExp, true));
    const std::string directives = "#version 300 es\n#define A 1\n#define B 2\n";
    EXPECT_EQ(0u, vertex.find(directives +
                              "uniform highp vec4 _orvun_FogParams;\nuniform lowp vec4 _orvun_FogColor;\n"
                              "out lowp vec4 _orvun_FogColorPreMul;\nout lowp vec4 _orvun_FogVar;\nin vec4 p;"));
    // The version came from the vertex text although the fragment text has none.
    EXPECT_EQ(0u, fragment.find("in lowp vec4 _orvun_FogColorPreMul;\nin lowp vec4 _orvun_FogVar;\n"));
    EXPECT_NE(std::string::npos, fragment.find("  _patchFragColor = _patchFragColor * _orvun_FogVar + "
                                               "_orvun_FogColorPreMul; gl_FragColor = _patchFragColor;\n"));
}

TEST(PatchShaderFogGLESTest, SimpleVariantTakesTheVersionFromTheFragment)
{
    std::string vertex = "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
    std::string fragment = "#version 150\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogLinear, false));
    EXPECT_NE(std::string::npos, vertex.find("out lowp float _orvun_FogVar;\n"));
    EXPECT_NE(std::string::npos, fragment.find("in lowp float _orvun_FogVar;\n"));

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
    EXPECT_EQ(std::string::npos, fragment.find("gl_FragData[0] = vec4"));
    EXPECT_NE(std::string::npos, fragment.find("_patchFragColor = vec4(1.0);\n"));
    EXPECT_NE(std::string::npos, fragment.find("gl_FragData[0] = _patchFragColor;\n"));
    // Only the output that was chosen is renamed.
    EXPECT_NE(std::string::npos, fragment.find("// not gl_FragColor"));
}

TEST(PatchShaderFogGLESTest, EveryWriteOfTheOutputGoesThroughTheLocalColour)
{
    std::string vertex = kVertex;
    std::string fragment = "void main()\n{\n  gl_FragColor = vec4(1.0);\n  gl_FragColor.a = 0.5;\n}\n";
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogLinear, false));
    EXPECT_NE(std::string::npos, fragment.find("_patchFragColor.a = 0.5;"));
    // The blend follows the first write, the output is written once.
    const size_t blend = fragment.find("gl_FragColor = _patchFragColor;\n");
    ASSERT_NE(std::string::npos, blend);
    EXPECT_LT(blend, fragment.find("_patchFragColor.a = 0.5;"));
    EXPECT_EQ(blend, fragment.find("gl_FragColor"));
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
    const Case cases[] = {
        {"no gl_Position", "void main() { }\n", kFragment},
        {"position statement ends the text", "void main() { gl_Position = vec4(0.0);", kFragment},
        {"no fragment output", kVertex, "void main() { }\n"},
        {"output statement ends the text", kVertex, "void main() { gl_FragColor = vec4(1.0);"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string vertex = c.vertex;
        std::string fragment = c.fragment;
        EXPECT_FALSE(PatchShaderFogGLES(vertex, fragment, kFogLinear, false));
        EXPECT_EQ(0u, vertex.find("uniform highp vec4 _orvun_FogParams;\n"));
        EXPECT_EQ(0u, fragment.find("uniform lowp vec4 _orvun_FogColor;\n"));
        EXPECT_EQ(std::string::npos, fragment.find("lowp vec4 _patchFragColor;"));
    }
}
}
