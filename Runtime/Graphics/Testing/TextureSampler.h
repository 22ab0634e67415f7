#pragma once
// A GL program of the tests' own that shows a texture: the bound 2D texture over the whole
// target, nearest filtering, at a LOD bias (a large bias shows the smallest level). Made while
// the test context is current.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "Runtime/Graphics/GLES20/VBOGLES20.h"

// Draws the bound texture over the whole target, nearest filtering, at a fixed LOD bias.
class SampleProgram
{
public:
    SampleProgram()
    {
        const char* vertex = "attribute vec4 p; varying mediump vec2 uv;"
                             "void main() { gl_Position = p; uv = p.xy * 0.5 + 0.5; }";
        const char* fragment = "precision mediump float; uniform sampler2D t; uniform float bias; varying vec2 uv;"
                               "void main() { gl_FragColor = texture2D(t, uv, bias); }";
        m_Program = glCreateProgram();
        for (GLenum type : {GLenum(GL_VERTEX_SHADER), GLenum(GL_FRAGMENT_SHADER)})
        {
            const GLuint shader = glCreateShader(type);
            const char* text = type == GL_VERTEX_SHADER ? vertex : fragment;
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(m_Program, shader);
            glDeleteShader(shader);
        }
        glBindAttribLocation(m_Program, 0, "p");
        glLinkProgram(m_Program);
        GLint linked = 0;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        char log[1024] = {};
        glGetProgramInfoLog(m_Program, sizeof(log), nullptr, log);
        EXPECT_TRUE(linked) << log;
    }
    ~SampleProgram() { glDeleteProgram(m_Program); }

    // Without mipmaps, a texture of one level is complete.
    void Draw(GLuint texture, float bias, bool mipmaps = true)
    {
        glUseProgram(m_Program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glUniform1i(glGetUniformLocation(m_Program, "t"), 0);
        glUniform1f(glGetUniformLocation(m_Program, "bias"), bias);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const float corners[] = {-1, -1, 3, -1, -1, 3};
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glEnableVertexAttribArray(0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisableVertexAttribArray(0);
        // Drawn behind the device's back: it must set its own bindings and pointers again.
        ForgetBufferBindingsGLES20();
    }

private:
    GLuint m_Program;
};
