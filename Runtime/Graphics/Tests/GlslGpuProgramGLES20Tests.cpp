// GLSL programs on Mesa's OpenGL ES 2.0: splitting the combined source, compiling and linking,
// the uniforms and attributes they report, fog variants and parameter uploads.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GLES20DeviceTest.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLSLUniformsGLES20.h"
#include "Runtime/Graphics/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/Graphics/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/TextureIdMap.h"

namespace
{
TEST(GLSLDefineBlockTest, TakesTheMatchingBlockOutOfTheRest)
{
    // The block begins right after the VERTEX keyword, so it keeps the newline that ends that
    // line. The rest loses both directives together with the newline after #endif, which joins
    // "A\n" and "B". Inner #if, #ifdef and #ifndef lines raise a nesting depth, so their #endif
    // does not close the block. Without a closing directive the result is empty and the text stays
    // as it was.
    const struct
    {
        const char* name;
        const char* text;
        const char* block;
        const char* rest;
    } cases[] = {
        {"simple", "A\n#ifdef VERTEX\nv\n#endif\nB", "\nv\n", "A\nB"},
        {"nested blocks stay inside", "A\n#ifdef VERTEX\nv1\n#if X\nv2\n#endif\nv3\n#endif\nB",
         "\nv1\n#if X\nv2\n#endif\nv3\n", "A\nB"},
        {"ifdef and ifndef nest too", "#ifdef VERTEX\n#ifdef Y\n#endif\n#ifndef Z\n#endif\nv\n#endif\n",
         "\n#ifdef Y\n#endif\n#ifndef Z\n#endif\nv\n", ""},
        {"no block", "A\nB", "", "A\nB"},
        {"never closed", "A\n#ifdef VERTEX\nv\n#if X\n#endif\n", "", "A\n#ifdef VERTEX\nv\n#if X\n#endif\n"},
        {"closing directive ends the text", "A\n#ifdef VERTEX\nv\n#endif", "\nv\n", "A\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // ExtractDefineBlock cuts the block out of the string it is given, so each case works on
        // its own copy.
        std::string rest = c.text;
        EXPECT_EQ(c.block, ExtractDefineBlock("VERTEX", rest));
        EXPECT_EQ(c.rest, rest);
    }
}

TEST(GLSLPrecisionTest, DefaultPrecisionGoesAfterThePreprocessorLines)
{
    // GLSL ES wants #version and #extension ahead of other statements, so the precision line
    // cannot simply go first. Blank lines and lines whose first visible character is # are passed
    // over, and the statement goes in front of the first other line. A comment counts as such a
    // line, and an empty source gets the statement alone.
    const struct
    {
        const char* name;
        const char* fragment;
        bool highp;
        const char* expected;
    } cases[] = {
        {"preprocessor lines first", "#version 100\n  #extension GL_OES_standard_derivatives : enable\nvoid main(){}",
         false,
         "#version 100\n  #extension GL_OES_standard_derivatives : enable\nprecision mediump float;\nvoid main(){}"},
        {"a comment is not skipped", "/* c */\nvoid main(){}", false,
         "precision mediump float;\n/* c */\nvoid main(){}"},
        {"empty source", "", false, "precision mediump float;\n"},
        {"high precision", "\n\nvoid main(){}", true, "\n\nprecision highp float;\nvoid main(){}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text = c.fragment;
        InsertDefaultFragmentPrecision(text, c.highp);
        EXPECT_EQ(c.expected, text);
    }
}

TEST(GLSLArrayIndexTest, WritesOneOrTwoDigits)
{
    char text[16] = "name";
    // The result is the number of characters written from offset 4: three for "[7]".
    EXPECT_EQ(3, WriteArrayIndex(text, 4, 7, true));
    EXPECT_STREQ("name[7]", text);
    // This overwrites the earlier "[7]" at the same offset. The two digits cover "[7", so a new
    // terminator is needed, or the old bracket would remain and give "name42]".
    EXPECT_EQ(2, WriteArrayIndex(text, 4, 42, false));
    EXPECT_STREQ("name42", text);
}

TEST(GLSLBuiltinNameTest, MapsGLSLStateNamesToBuiltins)
{
    EXPECT_STREQ("glstate_matrix_projection", LookupBuiltinUniformName("gl_ProjectionMatrix"));
    EXPECT_STREQ("glstate_matrix_mvp", LookupBuiltinUniformName("gl_ModelViewProjectionMatrix"));
    EXPECT_STREQ("glstate_matrix_texture7", LookupBuiltinUniformName("gl_TextureMatrix7"));
    EXPECT_STREQ("orvun_LightColor2", LookupBuiltinUniformName("_glesLightSource[2].diffuse"));
    EXPECT_STREQ("orvun_SpotDirection3", LookupBuiltinUniformName("_glesLightSource[3].spotDirection"));
    EXPECT_STREQ("orvun_LightAtten0", LookupBuiltinUniformName("_glesLightSource[0].atten"));
    EXPECT_STREQ("glstate_lightmodel_ambient", LookupBuiltinUniformName("_glesLightModel.ambient"));
    // Light indices 0 to 3 have built-in names; the next one gives null, as does a name that
    // differs only in case.
    EXPECT_EQ(nullptr, LookupBuiltinUniformName("_glesLightSource[4].diffuse"));
    EXPECT_EQ(nullptr, LookupBuiltinUniformName("gl_modelviewmatrix"));
}

TEST(ComputeFogParamsTest, LinearFogMapsDepthToTheFactor)
{
    // For linear fog the last two numbers are -1 / (end - start) and end / (end - start). From 10
    // to 20 that is -0.1 and 2, so depth 10 gives 2 - 1 = 1 and depth 20 gives 0. An empty range
    // yields zeros instead of a division by zero. The first two are density / sqrt(ln 2) and
    // density / ln 2, so a density of 2 gives 2.4022448 and 2.88539.
    const struct
    {
        const char* name;
        int mode;
        float start, end, density;
        float expected[4];
    } cases[] = {
        {"linear", kFogLinear, 10.0f, 20.0f, 0.0f, {0.0f, 0.0f, -0.1f, 2.0f}},
        {"linear with start equal to end", kFogLinear, 10.0f, 10.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"exponential", kFogExp, 0.0f, 0.0f, 2.0f, {2.4022448f, 2.88539f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GfxFogParams fog;
        fog.mode = c.mode;
        fog.start = c.start;
        fog.end = c.end;
        fog.density = c.density;
        float params[4];
        ComputeFogParams(fog, params);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(c.expected[i], params[i]) << i;
    }
}

// Text outside the two blocks is given to both stages, which is how _Color reaches the fragment
// shader. A linker may drop uniforms that do not affect the output, so those the tests look up all
// feed into gl_Position, a varying or the final colour. Indexing lights by a vertex value keeps
// all four elements active.
const char kProgram[] = R"(!!GLES
uniform lowp vec4 _Color;
#ifdef VERTEX
struct LightSource { vec4 diffuse; vec4 position; };
uniform LightSource _glesLightSource[4];
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Matrix;
uniform float lights[4];
uniform vec4 single[1];
uniform int _Count;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 uv;
varying lowp vec4 tint;
void main()
{
    gl_Position = glstate_matrix_mvp * _Matrix * _glesVertex;
    uv = _glesMultiTexCoord0.xy + _glesNormal.xy * lights[int(_glesVertex.w)];
    tint = _glesLightSource[0].diffuse + single[0] * float(_Count);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform samplerCube _Cube;
varying mediump vec2 uv;
varying lowp vec4 tint;
void main()
{
    gl_FragColor = texture2D(_MainTex, uv) * textureCube(_Cube, vec3(uv, 1.0)) * _Color + tint;
}
#endif
)";

// Adds GLSL program creation to the device fixture. The output record belongs to the fixture and
// the program to the test, so parameters and bindings read from the record last until the next
// Create call, not as long as the program.
class GlslGpuProgramGLES20Test : public GLES20DeviceTest
{
protected:
    std::unique_ptr<GlslGpuProgramGLES20> Create(const std::string& text)
    {
        // Replacing the record destroys the previous one, so a test must not keep references into
        // it across two Create calls.
        m_Output.reset(new ProgramOutputRecord());
        GpuProgram* program = m_Device->CreateGpuProgram(text, *m_Output);
        // The cast is unchecked, so the text has to be one for which the device builds a GLSL
        // program, as with the !!GLES prefix used here. The caller becomes the owner.
        return std::unique_ptr<GlslGpuProgramGLES20>(static_cast<GlslGpuProgramGLES20*>(program));
    }

    // Turns the name into its property ID and searches the reported values for it. Null means the
    // program did not report such a value. The pointer leads into the vector inside params, so it
    // is good only while that vector is unchanged.
    const GpuProgramParameters::ValueParameter* FindValue(const GpuProgramParameters& params, const char* name)
    {
        const int id = m_Names.Find(name);
        for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
            if (param.nameID == id)
                return &param;
        return nullptr;
    }

    // A values buffer with every vector parameter set to `vector` and matrices to the identity.
    static std::vector<uint8_t> Values(const GpuProgramParameters& params, const float vector[4])
    {
        std::vector<uint8_t> buffer(params.GetValuesSize() + 16, 0);
        uint8_t* write = buffer.data();
        // The order and sizes must match what ApplyParameters reads: values follow each other in
        // parameter order, 16 bytes for a vector of any width and 68 for a matrix. A vector
        // followed by a matrix therefore ends at byte 84.
        for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
        {
            if (param.IsVector())
            {
                std::memcpy(write, vector, 16);
                write += 16;
                continue;
            }
            // A matrix is preceded by its number of floats, 16, stored in four bytes; the 64 bytes
            // after it are the elements.
            const int32_t count = 16;
            std::memcpy(write, &count, 4);
            std::memcpy(write + 4, Matrix4x4f::identity.m_Data, 64);
            write += 68;
        }
        return buffer;
    }

    // Receives what the latest Create reported: parameters, channel bindings and property names.
    std::unique_ptr<ProgramOutputRecord> m_Output;
};

TEST_F(GlslGpuProgramGLES20Test, ProgramStringBuildsALinkedProgram)
{
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kProgram);
    ASSERT_NE(nullptr, program);
    EXPECT_TRUE(program->IsSupported()) << m_Log.AllText();
    EXPECT_TRUE(m_Output->IsCreated());
    EXPECT_EQ(kGpuProgramKindGLSL, program->GetProgramKind());
    const GLuint name = program->GetGLProgram(0);
    ASSERT_NE(0u, name);
    // Starting from GL_FALSE means that a query which writes nothing fails the test.
    GLint linked = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked);
    // GetGLProgram takes the fog mode, with 0 for the program without fog. A variant that has not
    // been built answers 0, which is never a valid GL program name.
    EXPECT_EQ(0u, program->GetGLProgram(kFogLinear)) << "fog variants are built on demand";
    EXPECT_EQ(std::string::npos, program->GetVertexSource().find("gl_FragColor"));
    EXPECT_NE(std::string::npos, program->GetSourceText().find("gl_FragColor"));
    EXPECT_NE(std::string::npos, program->GetSourceText().find("uniform lowp vec4 _Color;"))
        << "the common text goes to both stages";
    // An empty log shows that the build gave no warnings either.
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(GlslGpuProgramGLES20Test, UniformsAreReportedWithArraysElementByElement)
{
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kProgram);
    const GpuProgramParameters& params = *m_Output->FindParameters();
    const GLuint name = program->GetGLProgram(0);

    const GpuProgramParameters::ValueParameter* color = FindValue(params, "_Color");
    ASSERT_NE(nullptr, color);
    EXPECT_EQ(4, color->cols);
    EXPECT_EQ(glGetUniformLocation(name, "_Color"), color->index);
    const GpuProgramParameters::ValueParameter* matrix = FindValue(params, "_Matrix");
    ASSERT_NE(nullptr, matrix);
    EXPECT_EQ(4, matrix->rows);
    EXPECT_EQ(kShaderParamInt, FindValue(params, "_Count")->type);
    // OpenGL lists an array as one uniform with a size, but the parameters hold one scalar per
    // element. Element 2 appears as "lights2" and must carry the location of "lights[2]", because
    // each element is uploaded separately.
    for (int k = 0; k < 4; ++k)
    {
        const std::string element = "lights" + std::to_string(k);
        const GpuProgramParameters::ValueParameter* light = FindValue(params, element.c_str());
        ASSERT_NE(nullptr, light) << element;
        EXPECT_EQ(glGetUniformLocation(name, ("lights[" + std::to_string(k) + "]").c_str()), light->index);
        EXPECT_EQ(1, light->cols);
    }
    EXPECT_EQ(nullptr, FindValue(params, "lights4"));
    ASSERT_NE(nullptr, FindValue(params, "single0")) << "a one-element array drops its brackets";
    EXPECT_EQ(glGetUniformLocation(name, "single[0]"), FindValue(params, "single0")->index);

    // Built-in state: the light colour under its built-in name, the MVP matrix in the built-in table.
    const GpuProgramParameters::ValueParameter* lightColor = FindValue(params, "orvun_LightColor0");
    ASSERT_NE(nullptr, lightColor);
    // A built-in vector has no ordinary property ID. Its nameID is the built-in index combined
    // with a tag bit, which keeps it apart from IDs given to material properties.
    EXPECT_EQ(int(kShaderPropertyBuiltinVectorTag | kShaderVecLightColor0), lightColor->nameID);
    // The MVP matrix is found through the built-in table, where its gpuIndex is the GL location.
    EXPECT_EQ(glGetUniformLocation(name, "glstate_matrix_mvp"), params.GetBuiltinParams().mat[kShaderMatMVP].gpuIndex);
    EXPECT_EQ(4, params.GetBuiltinParams().mat[kShaderMatMVP].rows);

    ASSERT_EQ(2u, params.GetTextureParams().size());
    EXPECT_EQ(m_Names.Find("_MainTex"), params.GetTextureParams()[0].nameID);
    EXPECT_EQ(kTexDim2D, params.GetTextureParams()[0].dim);
    // For textures the index is the texture unit and not the uniform location: _MainTex gets unit
    // 0 and _Cube unit 1.
    EXPECT_EQ(0, params.GetTextureParams()[0].index);
    EXPECT_EQ(-1, params.GetTextureParams()[0].samplerIndex);
    EXPECT_EQ(kTexDimCube, params.GetTextureParams()[1].dim);
    EXPECT_EQ(1, params.GetTextureParams()[1].index);
    // Reading the sampler back from GL shows that its unit was already stored in the program
    // during the build. Starting at -1 keeps a failed query from passing.
    GLint unit = -1;
    glGetUniformiv(name, glGetUniformLocation(name, "_Cube"), &unit);
    EXPECT_EQ(1, unit);

    const PropertyNamesSet& names = m_Output->GetPropertyNames();
    EXPECT_EQ(1u, names.names.count(m_Names.Find("_Color")));
    EXPECT_EQ(1u, names.names.count(m_Names.Find("_MainTex")));
}

TEST_F(GlslGpuProgramGLES20Test, AttributesAreBoundToTheirLocationsAndChannels)
{
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kProgram);
    const GLuint name = program->GetGLProgram(0);
    // Attribute locations are fixed by name and do not depend on the linker's choice, so the same
    // vertex setup fits different programs. Texture coordinate n goes to location 3 + n.
    EXPECT_EQ(0, glGetAttribLocation(name, "_glesVertex"));
    EXPECT_EQ(2, glGetAttribLocation(name, "_glesNormal"));
    EXPECT_EQ(3, glGetAttribLocation(name, "_glesMultiTexCoord0"));
    const VertexChannelBindings& bindings = *m_Output->FindChannelBindings();
    EXPECT_EQ(kShaderChannelVertex, bindings.GetSourceForTarget(kVertexCompVertex));
    EXPECT_EQ(kShaderChannelNormal, bindings.GetSourceForTarget(kVertexCompNormal));
    EXPECT_EQ(kShaderChannelTexCoord0, bindings.GetSourceForTarget(kVertexCompTexCoord0));
    // The program declares no colour attribute, so that component has no source channel.
    EXPECT_EQ(kShaderChannelNone, bindings.GetSourceForTarget(kVertexCompColor));
}

// Builds a program with a chosen number of texture coordinates, all added into gl_Position so that
// the linker keeps them active. One tangent mention is just the declaration; two also add it to
// the sum. With 2 and 2 the sum is _glesVertex + _glesMultiTexCoord0 + _glesMultiTexCoord1 +
// _glesTANGENT.
std::string TangentProgram(int texCoords, int tangentMentions)
{
    std::string vertex = "attribute vec4 _glesVertex;\n";
    std::string sum = "_glesVertex";
    for (int i = 0; i < texCoords; ++i)
    {
        vertex += "attribute vec4 _glesMultiTexCoord" + std::to_string(i) + ";\n";
        sum += " + _glesMultiTexCoord" + std::to_string(i);
    }
    if (tangentMentions >= 1)
        vertex += "attribute vec4 _glesTANGENT;\n";
    if (tangentMentions >= 2)
        sum += " + _glesTANGENT";
    return "!!GLES\n#ifdef VERTEX\n" + vertex + "void main() { gl_Position = " + sum +
           "; }\n#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";
}

TEST_F(GlslGpuProgramGLES20Test, TangentTakesTheFirstFreeTextureCoordinate)
{
    // Two coordinates occupy 0 and 1, so the tangent takes 2; four occupy 0 to 3, so it takes 4. A
    // tangent that is declared but not used gets no channel, and neither does one that finds
    // coordinates 0 to 6 occupied.
    const struct
    {
        const char* name;
        int texCoords;
        int mentions;
        int component; // 0: no tangent
    } cases[] = {
        {"two coordinates", 2, 2, kVertexCompTexCoord2},
        {"four coordinates", 4, 2, kVertexCompTexCoord2 + 2},
        {"mentioned once", 2, 1, 0},
        {"coordinates 0 to 6 in use", 7, 2, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<GlslGpuProgramGLES20> program = Create(TangentProgram(c.texCoords, c.mentions));
        ASSERT_TRUE(program->IsSupported()) << m_Log.AllText();
        const VertexChannelBindings& bindings = *m_Output->FindChannelBindings();
        int bound = 0;
        // Looks through coordinates 2 to 6 for the tangent channel. The result stays 0 if none has
        // it, which is what the last two cases expect.
        for (int component = kVertexCompTexCoord2; component < kVertexCompTexCoord2 + 5; ++component)
            if (bindings.GetSourceForTarget(VertexComponent(component)) == kShaderChannelTangent)
                bound = component;
        EXPECT_EQ(c.component, bound);
        if (c.component)
        {
            // Coordinate 2 lies at location 5, so the tangent is expected at 5 in the first case
            // and at 7 in the second.
            EXPECT_EQ(c.component - kVertexCompTexCoord2 + 5,
                      glGetAttribLocation(program->GetGLProgram(0), "_glesTANGENT"));
        }
    }
}

TEST_F(GlslGpuProgramGLES20Test, ArraysAbove99ElementsAreCut)
{
    // The index comes from a vertex value, so the linker cannot shorten the array and all 150
    // elements stay active.
    const char text[] = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform float big[150];\n"
                        "void main() { gl_Position = _glesVertex * big[int(_glesVertex.w)]; }\n#endif\n"
                        "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(text);
    ASSERT_TRUE(program->IsSupported()) << m_Log.AllText();
    EXPECT_EQ(1, m_Log.Count("GLSL: array sizes larger than 99 not supported"));
    const GpuProgramParameters& params = *m_Output->FindParameters();
    // Elements 0 to 98 are reported, which is 99 in all, and the warning appears once for the
    // whole array. The program itself remains usable.
    EXPECT_EQ(99u, params.GetValueParams().size());
    EXPECT_NE(nullptr, FindValue(params, "big98"));
    EXPECT_EQ(nullptr, FindValue(params, "big99"));
    EXPECT_EQ(glGetUniformLocation(program->GetGLProgram(0), "big[98]"), FindValue(params, "big98")->index);
}

TEST_F(GlslGpuProgramGLES20Test, CompileErrorsAreReportedWithTheSource)
{
    // Only the fragment shader has an error, so the log must name that stage alone.
    const char text[] = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                        "void main() { gl_Position = _glesVertex; }\n#endif\n"
                        "#ifdef FRAGMENT\nvoid main() { gl_FragColor = undeclared; }\n#endif\n";
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(text);
    EXPECT_FALSE(program->IsSupported());
    // The output record is marked as created even though the build failed, so IsSupported is what
    // tells a broken program from a working one.
    EXPECT_TRUE(m_Output->IsCreated());
    EXPECT_EQ(1, m_Log.Count("-------- failed compiling fragment shader:\n"));
    EXPECT_EQ(1, m_Log.Count("-------- GLSL error: "));
    EXPECT_EQ(2, m_Log.Count("undeclared")) << "in the printed source and in the error";
    EXPECT_EQ(0, m_Log.Count("vertex program"));
}

TEST_F(GlslGpuProgramGLES20Test, AttributesBeyondThePlatformsLimitFailTheBuild)
{
    // A limit of 3 allows locations 0 to 2, and _glesMultiTexCoord0 needs location 3. In the
    // second case the limit is ample, but the attribute has no location assigned to its name, and
    // this ends in the same message.
    const struct
    {
        const char* name;
        const char* text;
        int maxVertexAttribs;
    } cases[] = {
        {"texture coordinate past the limit", kProgram, 3},
        {"the attribute without a location",
         "!!GLES\n#ifdef VERTEX\nattribute vec4 _gles_unused__;\nvoid main() { gl_Position = _gles_unused__; }\n"
         "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
         16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case expects exactly one message, so those of the case before are removed first.
        m_Log.Clear();
        // The limit has to be in place before Create, because the attributes are checked while the
        // program is built.
        gGraphicsCaps.maxVertexAttribs = c.maxVertexAttribs;
        std::unique_ptr<GlslGpuProgramGLES20> program = Create(c.text);
        EXPECT_FALSE(program->IsSupported());
        EXPECT_EQ(1, m_Log.Count("Shader uses too many vertex attributes for this platform"));
    }
}

TEST_F(GlslGpuProgramGLES20Test, MoreTexturesThanUnitsMakeTheProgramUnsupported)
{
    // The program samples two textures, _MainTex and _Cube, so a single unit cannot hold them.
    gGraphicsCaps.maxTextureUnits = 1;
    EXPECT_FALSE(Create(kProgram)->IsSupported());
}

TEST_F(GlslGpuProgramGLES20Test, NothingIsBuiltWithoutOpenGLES2OrSource)
{
    std::unique_ptr<GlslGpuProgramGLES20> empty = Create("!!GLES");
    EXPECT_TRUE(empty->IsSupported()) << "an empty source is not flagged";
    EXPECT_EQ(0u, empty->GetGLProgram(0));
    gGraphicsCaps.isGLES2 = false;
    // Counting starts after the empty program was made, so the total covers just the build
    // attempted without OpenGL ES 2. Zero means that it gives up before making a counted GL call.
    GLCallCounter counter;
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kProgram);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(0, counter.Total()) << counter.Describe();
}

TEST_F(GlslGpuProgramGLES20Test, EachFogVariantLinks)
{
    for (int fogMode : {kFogLinear, kFogExp, kFogExp2})
    {
        SCOPED_TRACE(fogMode);
        // A new program for each mode means that no variant is left over from the previous pass.
        std::unique_ptr<GlslGpuProgramGLES20> program = Create(kProgram);
        GpuProgramParameters params;
        VertexChannelBindings bindings;
        // The result is the fog mode whose variant can be used. The call also fills params and
        // bindings for that variant, since its uniform locations need not match those of the plain
        // program.
        EXPECT_EQ(fogMode, program->GetFogVariant(fogMode, params, bindings)) << m_Log.AllText();
        const GLuint variant = program->GetGLProgram(fogMode);
        ASSERT_NE(0u, variant);
        EXPECT_NE(program->GetGLProgram(0), variant);
        GLint linked = GL_FALSE;
        glGetProgramiv(variant, GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked);
        // A location of 0 or more means that the uniform is active. GL answers -1 for one that is
        // absent or was optimised away, so this shows the fog code really affects the output.
        EXPECT_GE(glGetUniformLocation(variant, "_orvun_FogParams"), 0);
        EXPECT_GE(glGetUniformLocation(variant, "_orvun_FogColor"), 0);
        EXPECT_NE(nullptr, FindValue(params, "_Color")) << "the variant's uniforms are reported";
        EXPECT_EQ(2u, params.GetTextureParams().size());
        // Equal attribute locations let vertex data set up for the plain program serve the variant
        // too.
        EXPECT_EQ(glGetAttribLocation(program->GetGLProgram(0), "_glesNormal"),
                  glGetAttribLocation(variant, "_glesNormal"));

        GLCallCounter counter;
        EXPECT_EQ(fogMode, program->GetFogVariant(fogMode, params, bindings));
        EXPECT_EQ(0, counter.Total()) << "a built variant is reused";
    }
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(GlslGpuProgramGLES20Test, FogWithoutRoomForTwoVaryingsMixesInTheFragmentShader)
{
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kProgram);
    // Lowered after Create, so the limit affects just the fog variant.
    gGraphicsCaps.maxVaryingVectors = 3; // the program's two varyings and one more
    GpuProgramParameters params;
    VertexChannelBindings bindings;
    ASSERT_EQ(kFogExp, program->GetFogVariant(kFogExp, params, bindings)) << m_Log.AllText();
    const GLuint variant = program->GetGLProgram(kFogExp);
    GLint varyings = 0;
    GLint attached = 0;
    glGetProgramiv(variant, GL_ATTACHED_SHADERS, &attached);
    GLuint shaders[2] = {};
    // A linked program here has one vertex and one fragment shader, so two entries are enough. GL
    // does not promise their order, which is why the loop asks each shader for its type.
    glGetAttachedShaders(variant, 2, &varyings, shaders);
    std::string fragmentSource;
    for (GLuint shader : shaders)
    {
        GLint type = 0;
        glGetShaderiv(shader, GL_SHADER_TYPE, &type);
        if (type != GL_FRAGMENT_SHADER)
            continue;
        // glGetShaderSource cuts the text to the buffer and ends it with a zero, so a source
        // longer than 8191 characters would hide later text from the searches below.
        char source[8192] = {};
        glGetShaderSource(shader, sizeof(source), nullptr, source);
        fragmentSource = source;
    }
    EXPECT_NE(std::string::npos, fragmentSource.find("uniform lowp vec4 _orvun_FogColor;"));
    // With one free varying, the fog colour is a uniform of the fragment shader, which does the
    // mixing itself. The search is literal, including the space after mix.
    EXPECT_NE(std::string::npos, fragmentSource.find("mix (_orvun_FogColor.rgb"));
    EXPECT_GE(glGetUniformLocation(variant, "_orvun_FogColor"), 0);
}

TEST_F(GlslGpuProgramGLES20Test, AFogVariantThatCannotBePatchedFailsOnce)
{
    // The fragment shader writes no colour for the fog to go into.
    const char text[] = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                        "void main() { gl_Position = _glesVertex; }\n#endif\n"
                        "#ifdef FRAGMENT\nvoid main() { discard; }\n#endif\n";
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(text);
    ASSERT_TRUE(program->IsSupported()) << m_Log.AllText();
    GpuProgramParameters params;
    VertexChannelBindings bindings;
    // A result of 0 tells the caller to draw with the plain program, which stays usable.
    EXPECT_EQ(0, program->GetFogVariant(kFogLinear, params, bindings));
    EXPECT_TRUE(program->HasFailedVariant(kFogLinear));
    EXPECT_EQ(1, m_Log.Count("it draws without fog"));
    // The failure is remembered, so the second request neither compiles again nor logs again.
    // Without that, a broken shader would be rebuilt on every request.
    GLCallCounter counter;
    EXPECT_EQ(0, program->GetFogVariant(kFogLinear, params, bindings));
    EXPECT_EQ(0, counter.Total());
    EXPECT_EQ(1, m_Log.Count("it draws without fog")) << "reported once";
    // Disabled and unknown modes also give 0, as there is no variant to build for them.
    EXPECT_EQ(0, program->GetFogVariant(kFogDisabled, params, bindings));
    EXPECT_EQ(0, program->GetFogVariant(kFogUnknown, params, bindings));
}

TEST_F(GlslGpuProgramGLES20Test, AppliedParametersDrawAndUnchangedVectorsAreNotUploadedAgain)
{
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kGLESColorProgram);
    ASSERT_TRUE(program->IsSupported()) << m_Log.AllText();
    const GpuProgramParameters& params = *m_Output->FindParameters();
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    std::vector<uint8_t> values = Values(params, red);
    // With fog off, ApplyParameters picks the plain program and returns 0.
    m_Device->DisableFog();
    // Clears the current program, so the first ApplyParameters has to switch and the count of one
    // UseProgram call does not depend on what Create left bound.
    m_Device->UseGLProgram(0);
    {
        GLCallCounter counter;
        EXPECT_EQ(0, program->ApplyParameters(params, values.data()));
        EXPECT_EQ(1, counter.Count(kGLES20_Uniform4fv));
        EXPECT_EQ(1, counter.Count(kGLES20_UseProgram));
    }
    GLES20TestContext::DrawFullTarget();
    // Red is in the lowest byte and alpha in the highest, so opaque red reads 0xFF0000FF and the
    // opaque blue further down 0xFFFF0000.
    EXPECT_EQ(0xFF0000FFu, Context().ReadPixel(3, 3));
    {
        // The program is already current and the vector equals the remembered one, so the second
        // call makes no counted GL call at all.
        GLCallCounter counter;
        program->ApplyParameters(params, values.data());
        EXPECT_EQ(0, counter.Total()) << counter.Describe();
    }
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Changed contents must be uploaded again; the blue pixel proves that the comparison does not
    // hold back a new value.
    values = Values(params, blue);
    program->ApplyParameters(params, values.data());
    GLES20TestContext::DrawFullTarget();
    EXPECT_EQ(0xFFFF0000u, Context().ReadPixel(3, 3));
}

TEST_F(GlslGpuProgramGLES20Test, ApplyingUsesTheFogVariantOfTheDevicesFogMode)
{
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kGLESColorProgram);
    GpuProgramParameters fogParams;
    VertexChannelBindings bindings;
    // The variant is built beforehand, because ApplyParameters selects among the variants that
    // exist and does not build one. The values are then laid out by fogParams, which describes
    // that variant.
    ASSERT_EQ(kFogLinear, program->GetFogVariant(kFogLinear, fogParams, bindings));
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f);
    fog.start = 10.0f;
    fog.end = 20.0f;
    fog.density = 1.0f;
    m_Device->EnableFog(fog);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    std::vector<uint8_t> values = Values(fogParams, green);
    EXPECT_EQ(kFogLinear, program->ApplyParameters(fogParams, values.data()));
    const GLuint variant = program->GetGLProgram(kFogLinear);
    // The program is read from GL and not from the device's own record, so a mistake in that
    // record cannot hide a missing switch.
    EXPECT_EQ(GLint(variant), [] {
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        return current;
    }());
    float uploaded[4] = {};
    glGetUniformfv(variant, glGetUniformLocation(variant, "_orvun_FogColor"), uploaded);
    EXPECT_EQ(0.5f, uploaded[1]);
    glGetUniformfv(variant, glGetUniformLocation(variant, "_orvun_FogParams"), uploaded);
    // The exponential factors are filled in under linear fog as well: a density of 1 gives 1 /
    // sqrt(ln 2) = 1.2011224 and 1 / ln 2 = 1.442695. The range from 10 to 20 gives -0.1 and 2.
    EXPECT_FLOAT_EQ(1.2011224f, uploaded[0]);
    EXPECT_FLOAT_EQ(1.442695f, uploaded[1]);
    EXPECT_FLOAT_EQ(-0.1f, uploaded[2]);
    EXPECT_FLOAT_EQ(2.0f, uploaded[3]);

    // A fog mode whose variant was never built draws with the fog-less program.
    fog.mode = kFogExp2;
    m_Device->EnableFog(fog);
    EXPECT_EQ(0, program->ApplyParameters(fogParams, values.data()));
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(GLint(program->GetGLProgram(0)), current);
}

TEST_F(GlslGpuProgramGLES20Test, AppliedTexturesAreBoundOnTheirUnits)
{
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kProgram);
    const GpuProgramParameters& params = *m_Output->FindParameters();
    const float white[4] = {1, 1, 1, 1};
    std::vector<uint8_t> values = Values(params, white);
    // The two texture records follow the values.
    const TextureID flat = m_Device->CreateTextureID();
    const TextureID cube = m_Device->CreateTextureID();
    m_Device->SetTextureParams(flat, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    m_Device->SetTextureParams(cube, kTexDimCube, kTexFilterBilinear, kTexWrapClamp, 1, false);
    // Finds where the values end, by the same sizes that Values writes: 16 bytes for a vector and
    // 68 for a matrix. The texture records have to begin exactly there.
    size_t offset = 0;
    for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
        offset += param.IsVector() ? 16 : 68;
    TexEnvData records[2] = {};
    records[0].matrix = Matrix4x4f::identity;
    records[0].textureID = flat;
    // The packed state holds the texture dimension in its low bits, the texture generation mode
    // from bit 4 and an identity-matrix flag in bit 8. The second record sets that flag and no
    // generation mode.
    records[0].packedState = kTexDim2D | (kTexGenEyeLinear << 4);
    records[1].matrix = Matrix4x4f::identity;
    records[1].textureID = cube;
    records[1].packedState = kTexDimCube | (1u << 8);
    // The size becomes exactly the values plus both records, whatever spare bytes Values left at
    // the end. The records stand in the order of the texture parameters, so the 2D texture goes to
    // unit 0 and the cube map to unit 1.
    values.resize(offset + sizeof(records));
    std::memcpy(values.data() + offset, records, sizeof(records));
    program->ApplyParameters(params, values.data());
    // The device state holds GL texture names, so the IDs are translated through the map before
    // comparing.
    EXPECT_EQ(GetTextureIdMap().Find(flat)->value, m_Device->GetState().textures[0].texture);
    EXPECT_EQ(GetTextureIdMap().Find(cube)->value, m_Device->GetState().textures[1].texture);
    EXPECT_EQ(kTexGenEyeLinear, m_Device->GetState().textures[0].texGen);
    EXPECT_TRUE(m_Device->GetState().textures[1].identityMatrix);
}

TEST_F(GlslGpuProgramGLES20Test, UniformCacheSkipsValuesThatMatchTheSlot)
{
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kGLESColorProgram);
    // glUniform calls act on the current program, so one has to be in use before the cache uploads
    // anything.
    m_Device->UseGLProgram(program->GetGLProgram(0));
    // Four slots cover locations 0 to 3, which is why location 9 below always uploads.
    UniformValueCache cache(4);
    float allBits[4];
    // All bits set is a NaN, which never equals itself as a float. That this value is skipped
    // shows that the cache compares raw bits.
    std::memset(allBits, 0xFF, sizeof(allBits));
    const float one[4] = {1, 1, 1, 1};
    GLCallCounter counter;
    cache.Set(2, 4, allBits, false);
    EXPECT_EQ(0, counter.Total()) << "a fresh slot holds all bits set";
    cache.Set(2, 4, one, false);
    cache.Set(2, 4, one, false);
    EXPECT_EQ(1, counter.Count(kGLES20_Uniform4fv));
    cache.Set(2, 2, one, true);
    EXPECT_EQ(0, counter.Count(kGLES20_Uniform2iv)) << "the first two floats match";
    cache.Set(9, 1, one, true);
    cache.Set(9, 1, one, true);
    EXPECT_EQ(2, counter.Count(kGLES20_Uniform1iv)) << "locations past the slots are always uploaded";

    // A four-float value compares only its first count words, in line.
    const float x[4] = {5, 1, 1, 1};
    const float xOtherTail[4] = {5, 9, 9, 9};
    const float xyzOtherW[4] = {5, 1, 1, 7};
    // The slot keeps just the words that were uploaded. After this call slot 3 holds 5 and three
    // untouched words, so the three-word call below still uploads. Its repeat with another w is
    // skipped, since the first three words agree.
    cache.SetVector(3, 1, x, false);
    cache.SetVector(3, 1, xOtherTail, false);
    EXPECT_EQ(1, counter.Count(kGLES20_Uniform1fv)) << "words past the count are not compared";
    cache.SetVector(3, 3, x, false);
    cache.SetVector(3, 3, xyzOtherW, false);
    EXPECT_EQ(1, counter.Count(kGLES20_Uniform3fv));
    cache.SetVector(3, 4, xyzOtherW, false);
    // The subtraction leaves out the four-float upload made earlier for location 2.
    EXPECT_EQ(1, counter.Count(kGLES20_Uniform4fv) - 1) << "the fourth word differs";
    cache.SetVector(9, 4, x, false);
    cache.SetVector(-1, 4, x, false);
    EXPECT_EQ(3, counter.Count(kGLES20_Uniform4fv)) << "past the slots uploads; no location does nothing";
    // The test uploads to locations and with types that the program need not have, which makes GL
    // record an error. Reading it here clears it, so that it does not turn up in a later check.
    glGetError();
}

TEST_F(GlslGpuProgramGLES20Test, ActiveUserProgramTurnsTextureGenerationQueriesOff)
{
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kGLESColorProgram);
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    // Sphere mapping works from the vertex normal, so without a user program the device reports
    // that unit 0 reads normals.
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenSphereMap, true, Matrix4x4f::identity);
    EXPECT_TRUE(m_Device->TexGenReadsNormal(0));
    // The program is passed for the vertex stage alone, at position 1. It contains both stages, so
    // the fragment stage counts as active too.
    GpuProgram* programs[kShaderTypeCount] = {nullptr, program.get()};
    const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, m_Output->FindParameters()};
    const float white[4] = {1, 1, 1, 1};
    std::vector<uint8_t> values = Values(*m_Output->FindParameters(), white);
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, values.data()};
    m_Device->SetShadersThreadable(programs, params, buffers);
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderFragment));
    EXPECT_EQ(program.get(), m_Device->GetActiveProgram());
    // A vertex shader computes its own texture coordinates, so the generation mode set on the unit
    // no longer asks for normals.
    EXPECT_FALSE(m_Device->TexGenReadsNormal(0));
    EXPECT_FALSE(m_Device->AnyTexGenReadsNormal());
    // Removing the program makes the earlier answer return, which shows that the texture
    // generation setting was kept and merely ignored while the program was active.
    GpuProgram* none[kShaderTypeCount] = {};
    m_Device->SetShadersThreadable(none, params, buffers);
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderVertex));
    EXPECT_TRUE(m_Device->AnyTexGenReadsNormal());
}
}

namespace
{
// The shader runtime's sub-program, as far as these tests need one.
struct TestSubProgram
{
    // The three pointers are borrowed; the test owns the program and the output record behind
    // them.
    GpuProgram* program;
    GpuProgramParameters* params;
    VertexChannelBindings* bindings;
    // Counts the calls that reach the destroy hook.
    int destroyed = 0;
};

TEST_F(GlslGpuProgramGLES20Test, SubProgramsReachTheShaderRuntimeThroughItsSlots)
{
    std::unique_ptr<GlslGpuProgramGLES20> program = Create(kGLESColorProgram);
    TestSubProgram sub{program.get(), &m_Output->GetParameters(), &m_Output->GetChannelBindings()};
    // The runtime's type serves as an opaque handle here. Both hooks cast it back to
    // TestSubProgram before reading it, so the test never accesses it as a real
    // ShaderLab::SubProgram.
    ShaderLab::SubProgram* handle = reinterpret_cast<ShaderLab::SubProgram*>(&sub);
    ShaderRuntimeHooks& hooks = GetShaderRuntimeHooks();
    // The hooks are shared state, so a copy is kept and restored at the end. Otherwise later tests
    // would call hooks that expect a TestSubProgram.
    const ShaderRuntimeHooks saved = hooks;

    m_Device->CreateShaderParameters(handle, kFogLinear);
    EXPECT_EQ(0u, program->GetGLProgram(kFogLinear)) << "no shader runtime connected: nothing happens";
    m_Device->DestroySubProgram(handle);

    // The lambdas capture nothing; what they need comes in through the handle. Returning true says
    // that the parts were found, after which the device builds the fog variant into the given
    // parameters and bindings.
    hooks.getSubProgramParts = [](ShaderLab::SubProgram* subProgram, int, GpuProgram*& outProgram,
                                  GpuProgramParameters*& outParams, VertexChannelBindings*& outBindings) {
        const TestSubProgram& parts = *reinterpret_cast<TestSubProgram*>(subProgram);
        outProgram = parts.program;
        outParams = parts.params;
        outBindings = parts.bindings;
        return true;
    };
    hooks.destroySubProgram = [](ShaderLab::SubProgram* subProgram) {
        ++reinterpret_cast<TestSubProgram*>(subProgram)->destroyed;
    };
    m_Device->CreateShaderParameters(handle, kFogLinear);
    EXPECT_NE(0u, program->GetGLProgram(kFogLinear)) << "the linear fog variant is built";
    // The hook only counts, so the program stays with its unique_ptr and is not deleted twice.
    m_Device->DestroySubProgram(handle);
    EXPECT_EQ(1, sub.destroyed);
    hooks = saved;
}
}
