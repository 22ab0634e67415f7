// The software block decoders against an independent decoder: Mesa's OpenGL ES 3.2 context
// samples DXT1/3/5, ETC1 and the ETC2/EAC formats itself. Random block sets are uploaded there,
// drawn texel for texel into a framebuffer object, read back and compared with ours. This binary
// runs on its own, because Mesa fixes the context version from the environment.

#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Graphics/Image/TextureDecoders.h"

namespace
{
// Owns an offscreen OpenGL ES context and uses it to decode compressed blocks. The constructor
// stops at the first failure and records it in m_Error, so callers must find Error() empty before
// using the other methods. Sample uploads the blocks and Draw renders them to a readable RGBA
// target.
class GLES3Reference
{
public:
    GLES3Reference()
    {
        // Has to come before the context is created, as Mesa reads the variable to choose the
        // version it exposes.
        setenv("MESA_GLES_VERSION_OVERRIDE", "3.2", 1);
        m_Display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, &major, &minor))
        {
            m_Error = "no surfaceless EGL display";
            return;
        }
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                           EGL_OPENGL_ES3_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(m_Display, configAttributes, &config, 1, &count) ||
            count == 0)
        {
            m_Error = "no OpenGL ES 3 config";
            return;
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
        m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, contextAttributes);
        // No surface is bound, so there is no default framebuffer to draw to; Draw brings its own
        // framebuffer object.
        if (m_Context == EGL_NO_CONTEXT || !eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context))
        {
            m_Error = "no OpenGL ES 3 context";
            return;
        }
        m_Program = BuildProgram();
        if (!m_Program)
            m_Error = "the sampling program did not build";
    }

    ~GLES3Reference()
    {
        if (m_Context != EGL_NO_CONTEXT)
        {
            // A context that is still current is only marked for deletion, so it is released from
            // the thread first.
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(m_Display, m_Context);
        }
    }

    const std::string& Error() const { return m_Error; }

    bool HasExtension(const char* name) const
    {
        // Spaces around both the list and the name force a whole-word match:
        // GL_EXT_texture_compression_s3tc is not found inside
        // GL_EXT_texture_compression_s3tc_srgb. A null string counts as not supported.
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions && std::string(" ") .append(extensions).append(" ").find(std::string(" ") + name + " ") !=
                                 std::string::npos;
    }

    // The texels as the GPU samples them, RGBA bytes, row 0 first; empty when GL refused.
    std::vector<uint8_t> Sample(GLenum internalFormat, int width, int height, const std::vector<uint8_t>& blocks)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minification filter expects mipmaps; with level 0 alone the texture would be
        // incomplete and sample as black. Nearest filtering also keeps neighbouring texels from
        // mixing.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // GL rejects the upload if the byte count does not match the format and size exactly, and
        // the caller then gets an empty vector.
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GLsizei(blocks.size()),
                               blocks.data());
        std::vector<uint8_t> pixels;
        if (glGetError() == GL_NO_ERROR)
            pixels = Draw(texture, width, height);
        glDeleteTextures(1, &texture);
        return pixels;
    }

private:
    static GLuint Compile(GLenum kind, const char* source)
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        return ok ? shader : 0;
    }

    // The shaders carry no version line, so they compile as GLSL ES 1.00, which ES 3 contexts
    // still accept. Positions from -1 to 1 map to texture coordinates from 0 to 1.
    static GLuint BuildProgram()
    {
        const GLuint vertex = Compile(GL_VERTEX_SHADER, "attribute vec2 p; varying vec2 uv;\n"
                                                        "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n");
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, "precision highp float; varying vec2 uv; uniform sampler2D t;\n"
                                                            "void main() { gl_FragColor = texture2D(t, uv); }\n");
        if (!vertex || !fragment)
            return 0;
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // Takes effect only at link time, so it must precede glLinkProgram. Draw feeds the quad
        // through attribute 0.
        glBindAttribLocation(program, 0, "p");
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        return ok ? program : 0;
    }

    std::vector<uint8_t> Draw(GLuint texture, int width, int height)
    {
        GLuint target = 0;
        GLuint framebuffer = 0;
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        // With the viewport at the texture's size, each pixel centre lands on a texel centre: for
        // width 64, pixel 0 samples at 0.5 / 64.
        glViewport(0, 0, width, height);
        glDisable(GL_BLEND);
        glUseProgram(m_Program);
        glActiveTexture(GL_TEXTURE0);
        // Creating the target left it bound to this unit. Without this bind the draw would sample
        // the texture it is rendering into.
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(m_Program, "t"), 0);
        const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glEnableVertexAttribArray(0);
        // The pointer is to client memory, which works because no vertex buffer or vertex array
        // object is bound. quad must stay alive until the draw call.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        // Row 0 read back is texture row 0, since the quad's bottom edge has v = 0. RGBA rows are
        // multiples of four bytes, so the default pack alignment adds no padding.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &target);
        return pixels;
    }

    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    GLuint m_Program = 0;
    std::string m_Error;
};

// The standard fixes mt19937's output, so a seed gives the same blocks on every platform and a
// failure can be repeated.
std::vector<uint8_t> RandomBlocks(size_t bytes, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> blocks(bytes);
    for (uint8_t& byte : blocks)
        byte = uint8_t(random());
    return blocks;
}

// ETC1 leaves differential blocks whose sums overflow undefined: turn those into individual ones.
void MakeValidETC1(std::vector<uint8_t>& blocks)
{
    for (size_t i = 0; i + 8 <= blocks.size(); i += 8)
    {
        uint8_t* block = &blocks[i];
        // This bit selects differential mode; individual blocks can't overflow and are kept.
        if (!(block[3] & 2))
            continue;
        for (int k = 0; k < 3; ++k)
        {
            const int base = block[k] >> 3;
            // The low three bits are a two's complement delta from -4 to 3. Byte 0xFE has base 31
            // and delta 6 - 8 = -2, giving 29, which is valid; 0xF9 gives 31 + 1 = 32, so the
            // block loses its differential bit.
            const int delta = (block[k] & 4) ? int(block[k] & 7) - 8 : int(block[k] & 7);
            if (base + delta < 0 || base + delta > 31)
                block[3] &= ~2;
        }
    }
}

// One format to compare. tolerance is the largest difference allowed in any single channel byte.
struct Case
{
    const char* name;
    TextureFormat format;
    GLenum glFormat;
    int blockBytes;
    const char* extension; // null: core in ES 3
    int tolerance;
};

class BlockDecoderReference : public testing::TestWithParam<Case>
{
};

TEST_P(BlockDecoderReference, MatchesMesaTexelForTexel)
{
    const Case& c = GetParam();
    // Shared by all the formats, so the context is created once, by the first case that runs.
    static GLES3Reference s_Reference;
    ASSERT_EQ("", s_Reference.Error());
    if (c.extension)
    {
        ASSERT_TRUE(s_Reference.HasExtension(c.extension)) << c.extension;
    }
    // 64 x 64 gives 256 random blocks: every mode of every format turns up many times.
    const int size = 64;
    // 16 x 16 blocks make 2048 bytes at 8 a block and 4096 at 16. Seeding with the format gives
    // each format its own repeatable data.
    std::vector<uint8_t> blocks = RandomBlocks(size_t(size / 4) * (size / 4) * c.blockBytes, uint32_t(c.format));
    // Only ETC1 needs this. ETC2 uses the same overflows to select its extra modes, so those
    // blocks must stay as they are to be tested.
    if (c.format == kTexFormatETC_RGB4)
        MakeValidETC1(blocks);
    const std::vector<uint8_t> expected = s_Reference.Sample(c.glFormat, size, size, blocks);
    // Sample reports a GL refusal as an empty vector, which stops the test here, before the
    // comparison indexes expected.
    ASSERT_EQ(size_t(size) * size * 4, expected.size());
    // The filler makes bytes the decoder fails to write likely to show up as differences.
    std::vector<uint8_t> decoded(expected.size(), 0xCD);
    ASSERT_TRUE(DecompressTextureBlocks(c.format, size, size, blocks.data(), blocks.size(), size, size,
                                        decoded.data()));
    // The S3TC formats leave the rounding of interpolated entries to the implementation (Mesa's
    // sampler works in fixed point), so they may differ by one; ETC2 and EAC define every bit.
    int worst = 0;
    size_t worstAt = 0;
    // The strict comparison keeps the first of equally bad bytes, so the message points at the
    // earliest one.
    for (size_t i = 0; i < decoded.size(); ++i)
        if (std::abs(int(decoded[i]) - int(expected[i])) > worst)
        {
            worst = std::abs(int(decoded[i]) - int(expected[i]));
            worstAt = i;
        }
    // Turns the byte index into a position: 1030 is pixel 257, which is column 1 of row 4, channel
    // 2.
    EXPECT_LE(worst, c.tolerance) << "pixel " << worstAt / 4 % size << "," << worstAt / 4 / size << " channel "
                                  << worstAt % 4 << ": ours " << int(decoded[worstAt]) << ", Mesa "
                                  << int(expected[worstAt]);
}

// DXT1 uses the RGBA variant so that the transparent entry of three-colour blocks is compared with
// alpha 0. Case names become test name suffixes, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, BlockDecoderReference,
    testing::Values(Case{"DXT1", kTexFormatDXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8, "GL_EXT_texture_compression_s3tc", 1},
                    Case{"DXT3", kTexFormatDXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16, "GL_EXT_texture_compression_s3tc", 1},
                    Case{"DXT5", kTexFormatDXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16, "GL_EXT_texture_compression_s3tc", 1},
                    Case{"ETC1", kTexFormatETC_RGB4, GL_ETC1_RGB8_OES, 8, "GL_OES_compressed_ETC1_RGB8_texture", 0},
                    Case{"ETC2_RGB", kTexFormatETC2_RGB4, GL_COMPRESSED_RGB8_ETC2, 8, nullptr, 0},
                    Case{"ETC2_RGBA1", kTexFormatETC2_RGBA1, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8, nullptr, 0},
                    Case{"ETC2_RGBA8", kTexFormatETC2_RGBA8, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, nullptr, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}  // namespace
