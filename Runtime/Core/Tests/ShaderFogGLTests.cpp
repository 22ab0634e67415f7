// Patched shaders must compile, link and fog correctly on a real OpenGL ES 2.0 implementation.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <memory>
#include <string>

#include "HeadlessGLES2.h"
#include "Runtime/Core/GLSL/PatchShaderFogGLES.h"

namespace
{
// Writes a constant clip depth of 0.5 with w = 1, so the expected fog factor is the same at every
// pixel.
const char kVertex[] =
    "attribute vec4 _glesVertex;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = vec4(_glesVertex.xy, 0.5, 1.0);\n"
    "}\n";

const char kFragment[] =
    "precision mediump float;\n"
    "uniform lowp vec4 _Color;\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = _Color;\n"
    "}\n";

// Has a #version line, which GLSL requires to come before other code, so text inserted by the
// patch must go after it. The macro puts a second directive in the way.
const char kVersionedVertex[] =
    "#version 100\n"
    "#define POSITION_Z 0.5\n"
    "attribute vec4 _glesVertex;\n"
    "void main() { gl_Position = vec4(_glesVertex.xy, POSITION_Z, 1.0); }\n";

// Writes gl_FragData[0] instead of gl_FragColor, the other output the patch has to recognise.
const char kFragDataFragment[] =
    "#version 100\n"
    "precision mediump float;\n"
    "uniform lowp vec4 _Color;\n"
    "void main() { gl_FragData[0] = _Color; }\n";

constexpr int kTargetSize = 4;

std::string ShaderLog(GLuint shader)
{
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    return log;
}

// Owns the GL objects for one test: SetUp makes a small texture and renders into it through a
// framebuffer, BuildProgram fills m_Program, and DrawAndRead draws with that program. The GL
// context is shared by the whole suite, while the texture, framebuffer and program belong to a
// single test.
class ShaderFogGLTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_GL = new HeadlessGLES2(); }
    static void TearDownTestSuite()
    {
        delete s_GL;
        s_GL = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test draws without a working context.
        ASSERT_EQ("", s_GL->Error());
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ASSERT_NE(nullptr, version);
        // A result of 0 means the version text begins with this prefix; finding it further in
        // would not count.
        ASSERT_EQ(0, std::string(version).find("OpenGL ES 2.0")) << version;

        glGenTextures(1, &m_Texture);
        glBindTexture(GL_TEXTURE_2D, m_Texture);
        // The null pointer reserves storage without uploading pixels; DrawAndRead clears it before
        // use.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTargetSize, kTargetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Texture, 0);
        ASSERT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        glViewport(0, 0, kTargetSize, kTargetSize);
    }

    void TearDown() override
    {
        if (m_Program)
            glDeleteProgram(m_Program);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteTextures(1, &m_Texture);
    }

    // Compiles one stage; empty on success, else the log and the source.
    static std::string Compile(GLenum stage, const std::string& source, GLuint& shader)
    {
        shader = glCreateShader(stage);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        return compiled ? std::string() : ShaderLog(shader) + "\n" + source;
    }

    // Compiles and links both stages into m_Program and returns an empty string on success, else
    // the log. m_Program is overwritten, so a caller that builds twice must delete the old program
    // first. After a compile error no program is created; after a link error m_Program holds the
    // failed one, which TearDown deletes.
    std::string BuildProgram(const std::string& vertex, const std::string& fragment)
    {
        GLuint vertexShader = 0;
        GLuint fragmentShader = 0;
        std::string error = Compile(GL_VERTEX_SHADER, vertex, vertexShader);
        if (error.empty())
            error = Compile(GL_FRAGMENT_SHADER, fragment, fragmentShader);
        if (error.empty())
        {
            m_Program = glCreateProgram();
            glAttachShader(m_Program, vertexShader);
            glAttachShader(m_Program, fragmentShader);
            // Attribute bindings take effect at link time, so this has to precede glLinkProgram.
            // DrawAndRead relies on position being attribute 0.
            glBindAttribLocation(m_Program, 0, "_glesVertex");
            glLinkProgram(m_Program);
            GLint linked = GL_FALSE;
            glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
            if (!linked)
            {
                char log[2048] = {};
                glGetProgramInfoLog(m_Program, sizeof(log), nullptr, log);
                error = std::string("link: ") + log;
            }
        }
        // Attached shaders are only marked here and live on until the program is deleted. A stage
        // that was never compiled is still 0, which GL ignores.
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        return error;
    }

    // Draws a quad over the whole target and returns the colour of one pixel.
    void DrawAndRead(const float color[4], const float fogColor[4], const float fogParams[4], GLubyte pixel[4])
    {
        glUseProgram(m_Program);
        // GL silently ignores a location of -1, so a missing uniform gives no error here; the
        // caller checks the fog uniforms itself.
        glUniform4fv(glGetUniformLocation(m_Program, "_Color"), 1, color);
        glUniform4fv(glGetUniformLocation(m_Program, "_orvun_FogColor"), 1, fogColor);
        glUniform4fv(glGetUniformLocation(m_Program, "_orvun_FogParams"), 1, fogParams);
        // Four corners in clip space, drawn as a strip of two triangles. No buffer is bound, so GL
        // reads them straight from this array.
        static const float kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
        // Transparent black differs from the expected result in alpha, so a draw that produces
        // nothing cannot pass.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glDisableVertexAttribArray(0);
    }

    static HeadlessGLES2* s_GL;
    GLuint m_Texture = 0;
    GLuint m_Framebuffer = 0;
    GLuint m_Program = 0;
};

HeadlessGLES2* ShaderFogGLTest::s_GL = nullptr;

struct FogCase
{
    const char* name;
    const char* vertex;
    const char* fragment;
    int mode;
    bool premultiplied;
    // The fog factor the shader should compute for depth 0.5 and the parameters below.
    float expectedFactor;
};

// Parameters (x: exp2 density, y: exp density, z and w: linear scale and offset) chosen so that
// every mode gives a different factor at clip depth 0.5.
const float kFogParams[4] = {1.0f, 1.0f, -1.0f, 1.0f};

// At depth 0.5 the linear factor is 0.5 * -1 + 1 = 0.5, exp gives 2^-(0.5 * 1), about 0.707, and
// exp2 gives 2^-(0.5 * 0.5), about 0.841. A factor of -1 marks cases without fog, which are only
// built and not drawn.
const FogCase kFogCases[] = {
    {"none simple", kVertex, kFragment, kFogDisabled, false, -1.0f},
    {"none premultiplied", kVertex, kFragment, kFogDisabled, true, -1.0f},
    {"linear simple", kVertex, kFragment, kFogLinear, false, 0.5f},
    {"linear premultiplied", kVertex, kFragment, kFogLinear, true, 0.5f},
    {"exp simple", kVertex, kFragment, kFogExp, false, std::exp2(-0.5f)},
    {"exp premultiplied", kVertex, kFragment, kFogExp, true, std::exp2(-0.5f)},
    {"exp2 simple", kVertex, kFragment, kFogExp2, false, std::exp2(-0.25f)},
    {"exp2 premultiplied", kVertex, kFragment, kFogExp2, true, std::exp2(-0.25f)},
    {"versioned exp2 simple frag data", kVersionedVertex, kFragDataFragment, kFogExp2, false, std::exp2(-0.25f)},
    {"versioned linear premultiplied frag data", kVersionedVertex, kFragDataFragment, kFogLinear, true, 0.5f},
};

TEST_F(ShaderFogGLTest, PatchedProgramsCompileLinkAndFog)
{
    for (const FogCase& c : kFogCases)
    {
        SCOPED_TRACE(c.name);
        // The patch edits its arguments, so each case works on copies and leaves the shared
        // sources unchanged.
        std::string vertex = c.vertex;
        std::string fragment = c.fragment;
        ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, c.mode, c.premultiplied));
        if (m_Program)
            glDeleteProgram(m_Program);
        // BuildProgram can return before it creates a program; without the reset, TearDown would
        // delete the old name a second time.
        m_Program = 0;
        const std::string error = BuildProgram(vertex, fragment);
        ASSERT_EQ("", error);
        if (c.expectedFactor < 0)
            continue;
        EXPECT_GE(glGetUniformLocation(m_Program, "_orvun_FogParams"), 0);
        EXPECT_GE(glGetUniformLocation(m_Program, "_orvun_FogColor"), 0);

        // Red object and blue fog put the two weights in separate channels. With exp, red is about
        // 255 * 0.707 = 180 and blue about 75. Both alphas are 1, so the simple and premultiplied
        // variants share one expectation.
        const float color[4] = {1, 0, 0, 1};
        const float fogColor[4] = {0, 0, 1, 1};
        GLubyte pixel[4] = {};
        DrawAndRead(color, fogColor, kFogParams, pixel);
        ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        // Colour weighted by the factor, fog colour by the rest.
        EXPECT_NEAR(255.0f * c.expectedFactor, pixel[0], 3.0f);
        EXPECT_NEAR(0.0f, pixel[1], 1.0f);
        EXPECT_NEAR(255.0f * (1.0f - c.expectedFactor), pixel[2], 3.0f);
        EXPECT_NEAR(255.0f, pixel[3], 1.0f);
    }
}

TEST_F(ShaderFogGLTest, DeviceVaryingLimitDecidesTheVariant)
{
    GLint maxVaryings = 0;
    glGetIntegerv(GL_MAX_VARYING_VECTORS, &maxVaryings);
    // 8 is the minimum that OpenGL ES 2.0 guarantees.
    ASSERT_GE(maxVaryings, 8);
    std::string vertex = "attribute vec4 _glesVertex;\n";
    std::string fragment = "precision mediump float;\n";
    std::string sum = "vec4(0.0)";
    // Declares maxVaryings - 2 varyings; with a limit of 8 these are v0 to v5. Each is added to
    // the output colour, so the linker cannot drop it as unused and free its slot.
    for (int i = 0; i + 2 < maxVaryings; ++i)
    {
        const std::string name = "v" + std::to_string(i);
        vertex += "varying vec4 " + name + ";\n";
        fragment += "varying vec4 " + name + ";\n";
        sum += " + " + name;
    }
    vertex += "void main() {\n";
    for (int i = 0; i + 2 < maxVaryings; ++i)
        vertex += "  v" + std::to_string(i) + " = _glesVertex;\n";
    vertex += "  gl_Position = _glesVertex;\n}\n";
    fragment += "void main() {\n  gl_FragColor = " + sum + ";\n}\n";

    // Two varyings short of the maximum: the premultiplied variant still fits and links.
    ASSERT_TRUE(CanAddFogVaryings(vertex, maxVaryings));
    ASSERT_TRUE(PatchShaderFogGLES(vertex, fragment, kFogExp, true));
    EXPECT_EQ("", BuildProgram(vertex, fragment));
    // The same source, now patched, has used up the two spare slots, so a further patch would no
    // longer fit.
    EXPECT_FALSE(CanAddFogVaryings(vertex, maxVaryings));
}
}
