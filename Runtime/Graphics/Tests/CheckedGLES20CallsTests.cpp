// The checked table of the GL entry points: an error is logged once, at the call that made it and
// with its arguments, and the next GetError still answers it; calls that succeed log nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "GLES20DeviceTest.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"

namespace
{
class CheckedGLES20CallsTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        m_Saved = gGL;
        gGL = GetCheckedGLES20Functions();
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    void TearDown() override
    {
        while (gGL.GetError() != GL_NO_ERROR)
        {
        }
        gGL = m_Saved;
        GLES20DeviceTest::TearDown();
    }

    GLES20Functions m_Saved{};
};

TEST_F(CheckedGLES20CallsTest, AnErrorIsLoggedOnceAtTheCallThatMadeItAndKeptForGetError)
{
    GLuint texture = 0;
    gGL.GenTextures(1, &texture);
    gGL.BindTexture(GL_TEXTURE_2D, texture);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 16, 16, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
    const uint8_t glyph[9 * 10] = {};
    const struct
    {
        const char* what;
        std::function<void()> call;
        GLenum error;
        std::string says;
    } cases[] = {
        {"a glyph's rectangle past a 16 x 16 texture",
         [&] { gGL.TexSubImage2D(GL_TEXTURE_2D, 0, 34, 1, 9, 10, GL_ALPHA, GL_UNSIGNED_BYTE, glyph); }, GL_INVALID_VALUE,
         "OpenGL ES error 0x0501 (GL_INVALID_VALUE) made by glTexSubImage2D(0x0DE1, 0, 34, 1, 9, 10, 0x1906, 0x1401, 0x"},
        {"an unknown framebuffer target", [&] { gGL.BindFramebuffer(0x1234, 0); }, GL_INVALID_ENUM,
         "OpenGL ES error 0x0500 (GL_INVALID_ENUM) made by glBindFramebuffer(0x1234, 0)"},
    };
    EXPECT_TRUE(m_Log.Messages().empty()) << m_Log.AllText();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Log.Clear();
        c.call();
        // A call that succeeds after it neither logs nor loses the error.
        gGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
        ASSERT_EQ(1u, m_Log.Messages().size()) << m_Log.AllText();
        EXPECT_EQ(0u, m_Log.Messages()[0].rfind(c.says, 0)) << m_Log.Messages()[0];
        EXPECT_EQ(c.error, gGL.GetError());
        EXPECT_EQ(GLenum(GL_NO_ERROR), gGL.GetError());
    }
    gGL.DeleteTextures(1, &texture);
}
}  // namespace
