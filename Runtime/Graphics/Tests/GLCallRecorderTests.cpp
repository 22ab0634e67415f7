// Recording GL calls through gGL on Mesa's OpenGL ES 2.0 and replaying them: the replay draws the
// recorded picture from its own copies of every pointed-to byte, and a recording that could not
// be replayed faithfully says which call broke it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/Testing/GLCallRecorder.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"

namespace
{
// The pixel positions checked below fit a target 16 pixels wide: column 8 is then where the left
// and right quads meet. Another size would move those edges and the expected colours with them.
constexpr int kSize = GLES20TestContext::kDefaultSize;

const char kVertexSource[] = R"(
attribute vec4 position;
attribute vec2 uv;
varying mediump vec2 v_uv;
void main()
{
    gl_Position = position;
    v_uv = uv;
}
)";
// The sampler is never set, so it keeps its initial value, texture unit 0.
const char kFragmentSource[] = R"(
precision mediump float;
uniform sampler2D tex;
uniform vec4 tint;
varying vec2 v_uv;
void main()
{
    gl_FragColor = texture2D(tex, v_uv) * tint;
}
)";

struct Vertex
{
    // Four tightly packed floats, 16 bytes: x and y at offset 0, u and v at offset 8. The
    // attribute pointers in the tests rely on this layout.
    float x, y, u, v;
};

// A quad over [x0, x1] x [y0, y1] in clip space, the whole texture across it.
std::vector<Vertex> Quad(float x0, float y0, float x1, float y1)
{
    // The corners run around the quad, so the same four vertices work as a triangle fan and with
    // the indices 0, 1, 2, 0, 2, 3.
    return {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
}

// The objects are made here, before a recorder exists, because a recording that creates or deletes
// GL objects is reported as an error.
class GLCallRecorderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        GLES20TestContext::Shared().Bind();
        m_Program = gGL.CreateProgram();
        for (const auto& [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, kVertexSource},
                                           std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, kFragmentSource}})
        {
            const GLuint shader = gGL.CreateShader(type);
            gGL.ShaderSource(shader, 1, &source, nullptr);
            gGL.CompileShader(shader);
            gGL.AttachShader(m_Program, shader);
            // An attached shader is only marked for deletion, and goes away with the program.
            gGL.DeleteShader(shader);
        }
        // Attribute locations take effect at the next link, so they are bound before LinkProgram.
        // PointAt relies on 0 and 1.
        gGL.BindAttribLocation(m_Program, 0, "position");
        gGL.BindAttribLocation(m_Program, 1, "uv");
        gGL.LinkProgram(m_Program);
        GLint linked = 0;
        gGL.GetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        ASSERT_EQ(GL_TRUE, linked);
        m_Tint = gGL.GetUniformLocation(m_Program, "tint");
        gGL.GenTextures(1, &m_Texture);
        gGL.BindTexture(GL_TEXTURE_2D, m_Texture);
        // A 3 x 2 texture is not a power of two, and OpenGL ES 2.0 samples such a texture as black
        // unless it is clamped to the edge and filtered without mipmaps. Nearest filtering also
        // gives exact texel colours to compare.
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gGL.GenBuffers(1, &m_Buffer);
        // With no buffer bound, the pointers given to PointAt and DrawElements mean client memory,
        // not offsets.
        gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }

    void TearDown() override
    {
        // The context is shared between tests, so an array left enabled could make a later draw
        // read vertices that have been freed.
        gGL.DisableVertexAttribArray(0);
        gGL.DisableVertexAttribArray(1);
        gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gGL.DeleteBuffers(1, &m_Buffer);
        gGL.DeleteTextures(1, &m_Texture);
        gGL.DeleteProgram(m_Program);
    }

    // Makes four GL calls, which the call numbers in the expected errors count. GL keeps only the
    // address and reads the vertices at the draw, so they must outlive it, and GL_ARRAY_BUFFER
    // must be unbound here.
    static void PointAt(const Vertex* vertices)
    {
        gGL.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &vertices->x);
        gGL.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &vertices->u);
        gGL.EnableVertexAttribArray(0);
        gGL.EnableVertexAttribArray(1);
    }

    // Rows come bottom first. Bytes in R, G, B, A order read as 0xAABBGGRR on a little-endian
    // machine, so opaque red is 0xFF0000FF.
    static std::vector<uint32_t> ReadTarget()
    {
        std::vector<uint32_t> pixels(kSize * kSize);
        gGL.ReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    GLuint m_Program = 0;
    GLint m_Tint = -1;
    GLuint m_Texture = 0;
    GLuint m_Buffer = 0;
};

TEST_F(GLCallRecorderTest, TheReplayDrawsTheRecordedPictureFromItsOwnCopies)
{
    // 3 x 2 RGB texels: rows of 9 bytes padded to 12 at the default unpack alignment.
    std::vector<uint8_t> texels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,  //
                                   255, 255, 0, 0, 255, 255, 255, 0, 255};
    float tint[4] = {1, 1, 1, 1};
    std::vector<Vertex> left = Quad(-1, -1, 0, 1);
    std::vector<Vertex> rightTop = Quad(0, 0, 1, 1);
    std::vector<Vertex> rightBottom = Quad(0, -1, 1, 0);
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};

    GLCallRecorder recorder;
    gGL.ClearColor(0, 0, 0, 1);
    gGL.Clear(GL_COLOR_BUFFER_BIT);
    gGL.UseProgram(m_Program);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    gGL.Uniform4fv(m_Tint, 1, tint);
    PointAt(left.data());
    gGL.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // Vertices in a buffer filled while recording, indices in client memory.
    gGL.BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    gGL.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(rightTop.size() * sizeof(Vertex)), rightTop.data(), GL_STREAM_DRAW);
    gGL.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    // With a buffer bound the pointer is a byte offset: 8 skips x and y.
    gGL.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    // The same array is changed between calls, so each Uniform4fv needs its own copy of the values
    // at the time of the call.
    tint[1] = 0.6f;
    gGL.Uniform4fv(m_Tint, 1, tint);
    gGL.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices.data());
    // Client vertices and client indices.
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    PointAt(rightBottom.data());
    // Green stays at 0.6 from the draw before, but the pixel checked in this quad is red: 255 *
    // 0.2 = 51, or 0x33.
    tint[0] = 0.2f;
    gGL.Uniform4fv(m_Tint, 1, tint);
    gGL.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices.data());
    recorder.Stop();
    const size_t calls = recorder.GetCallCount();
    // Read after Stop, so that ReadPixels doesn't become part of the recording; the count taken
    // just before proves it.
    const std::vector<uint32_t> recorded = ReadTarget();
    EXPECT_EQ(calls, recorder.GetCallCount()) << "calls after Stop are not recorded";
    ASSERT_EQ("", recorder.GetError());

    // Each texel as the quads show it: the left quad untinted, the right ones tinted.
    EXPECT_EQ(0xFF0000FFu, recorded[1 * kSize + 1]);
    EXPECT_EQ(0xFFFF00FFu, recorded[15 * kSize + 7]) << "the padded second row's last texel";
    // Column 12 is 4.5 / 8 across the right quad, and 0.5625 * 3 = 1.69 picks the middle texel.
    // Its green is 255 * 0.6 = 153, or 0x99.
    EXPECT_EQ(0xFFFF9900u, recorded[15 * kSize + 12]) << "cyan, its green tinted";
    EXPECT_EQ(0xFF000033u, recorded[1 * kSize + 9]) << "red, tinted";

    // Everything the calls pointed at is overwritten, and the target cleared, before the replay.
    std::fill(texels.begin(), texels.end(), uint8_t(7));
    std::fill(std::begin(tint), std::end(tint), 0.0f);
    for (std::vector<Vertex>* quad : {&left, &rightTop, &rightBottom})
        std::fill(quad->begin(), quad->end(), Vertex{0, 0, 0, 0});
    std::fill(indices.begin(), indices.end(), uint16_t(0));
    // A replay that drew nothing would leave the target magenta and fail the comparison.
    gGL.ClearColor(1, 0, 1, 1);
    gGL.Clear(GL_COLOR_BUFFER_BIT);
    recorder.Replay();
    EXPECT_EQ(recorded, ReadTarget());
}

TEST_F(GLCallRecorderTest, ACallThatCannotBeReplayedFaithfullyIsNamed)
{
    std::vector<Vertex> quad = Quad(-1, -1, 1, 1);
    GLuint name = 0;
    struct Case
    {
        const char* name;
        // Runs before the recorder is constructed, so its calls set up state without being
        // counted.
        std::function<void()> before;
        std::function<void()> recorded;
        std::string error;
    };
    // The lambdas hold quad and name by reference and take quad.data() when they run, so they see
    // the vertices rebuilt for each case.
    const std::vector<Case> cases = {
        {"a new buffer", [] {}, [&] { gGL.GenBuffers(1, &name); },
         "glGenBuffers (call 0): creates or deletes GL objects"},
        {"a deleted texture", [] {}, [&] { gGL.DeleteTextures(1, &name); },
         "glDeleteTextures (call 0): creates or deletes GL objects"},
        {"client memory pointed at before", [&] { PointAt(quad.data()); },
         [] { gGL.DrawArrays(GL_TRIANGLE_FAN, 0, 4); },
         "glDrawArrays (call 0): attribute 0 reads client memory pointed at before the recording"},
        {"client vertices for indices in a buffer", [&] {
             const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
             // The highest index is what tells how many client vertices a draw reads, and here the
             // indices lie in a buffer filled before the recording.
             gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffer);
             gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
         },
         [&] {
             PointAt(quad.data());
             gGL.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
         },
         "glDrawElements (call 4): attribute 0 reads client memory for indices in a buffer, whose extent is "
         "unknown"},
        {"client memory changed between draws", [] {}, [&] {
             // PointAt makes calls 0 to 3 and the first draw is call 4, so the draw after the
             // change is call 5.
             PointAt(quad.data());
             gGL.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
             quad[2].x = 0.5f;
             gGL.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
         },
         "glDrawArrays (call 5): attribute 0 reads client memory changed since an earlier draw from the same "
         "pointer"},
        {"pixels of an unknown format", [] {}, [] {
             const uint8_t pixel[4] = {};
             gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GLenum(0x1234), GL_UNSIGNED_BYTE, pixel);
         },
         "glTexImage2D (call 0): pixels of a format and type whose size is unknown"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        quad = Quad(-1, -1, 1, 1);
        gGL.UseProgram(m_Program);
        c.before();
        {
            // The block ends the recorder's life before the cleanup below, which deletes an object
            // itself.
            GLCallRecorder recorder;
            c.recorded();
            EXPECT_EQ(c.error, recorder.GetError());
        }
        // Only the first case sets name; in the others it stays 0, which GL ignores when asked to
        // delete it.
        if (name)
            gGL.DeleteBuffers(1, &name);
        name = 0;
        gGL.DisableVertexAttribArray(0);
        gGL.DisableVertexAttribArray(1);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // GL can hold several error flags and returns one per call, so the loop empties them
        // before the next case.
        while (gGL.GetError() != GL_NO_ERROR)
        {
        }
    }
}
}  // namespace
