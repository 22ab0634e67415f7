/*
 * Builds fixed-function programs on demand in two layers: a program lookup that misses fetches a
 * vertex and a fragment shader from their own maps, compiles those that are absent and links the
 * pair. Failures are stored as well, as 0 for a shader and null for a program, so a lookup that
 * hits is final until Clear or Forget. The maps own the GL shaders, while each program object owns
 * just its linked program.
 */
#include "Runtime/Graphics/GLES20/FixedFunctionProgramCacheGLES20.h"

#include <string>

#include "Runtime/Graphics/GLES20/FixedFunctionProgramGLES20.h"
#include "Runtime/Graphics/GLES20/FixedFunctionShaderGeneratorGLES20.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"

namespace
{
typedef void (*ShaderGenerator)(std::string&, const FixedFunctionStateGLES20&);

// A shader that does not compile is reported (with its source) and deleted; 0 stands for it.
GLuint CompileGeneratedShader(GLenum type, GLSLErrorKind kind, ShaderGenerator generate,
                              const FixedFunctionStateGLES20& state)
{
    std::string source;
    generate(source, state);
    const GLuint shader = gGL.CreateShader(type);
    if (CompileGLSLShader(shader, kind, source.c_str()))
        return shader;
    gGL.DeleteShader(shader);
    return 0;
}
}

FixedFunctionProgramCacheGLES20::FixedFunctionProgramCacheGLES20(DeviceStateGLES20& state) : m_State(state) {}

FixedFunctionProgramCacheGLES20::~FixedFunctionProgramCacheGLES20()
{
    Clear();
}

FixedFunctionProgramGLES20* FixedFunctionProgramCacheGLES20::GetProgram(const FixedFunctionStateGLES20& state)
{
    const auto found = m_Programs.find(state);
    if (found != m_Programs.end())
        return found->second.get();

    std::unique_ptr<FixedFunctionProgramGLES20> program;
    // Checked before any shader is made, so a state too large for the device costs no compile; the
    // null entry also keeps the check from logging again.
    if (!FixedFunctionProgramFitsDevice(state, gGraphicsCaps.maxVertexAttribs, gGraphicsCaps.maxVaryingVectors))
    {
        m_Programs.emplace(state, nullptr);
        return nullptr;
    }
    const GLuint vertexShader = GetVertexShader(state);
    const GLuint fragmentShader = GetFragmentShader(state);
    // A failed shader was reported when it failed; linking it would only repeat the report.
    if (vertexShader && fragmentShader)
    {
        // The constructor links at once, and a program name of 0 afterwards means that it failed.
        program.reset(new FixedFunctionProgramGLES20(m_State, vertexShader, fragmentShader));
        if (!program->GetGLProgram())
            program.reset();
    }
    // Taken before the move, which leaves `program` null. The cache keeps ownership, so the
    // pointer is good until Clear or Forget.
    FixedFunctionProgramGLES20* result = program.get();
    m_Programs.emplace(state, std::move(program));
    return result;
}

// States that the vertex key holds equal share one shader. A state field newly read by the vertex
// generator must therefore enter that key too, or a shader with the wrong text is returned.
GLuint FixedFunctionProgramCacheGLES20::GetVertexShader(const FixedFunctionStateGLES20& state)
{
    const auto found = m_VertexShaders.find(state);
    if (found != m_VertexShaders.end())
        return found->second;
    const GLuint shader =
        CompileGeneratedShader(GL_VERTEX_SHADER, kGLSLVertexShader, GenerateFixedFunctionVertexShader, state);
    m_VertexShaders.emplace(state, shader);
    return shader;
}

GLuint FixedFunctionProgramCacheGLES20::GetFragmentShader(const FixedFunctionStateGLES20& state)
{
    const auto found = m_FragmentShaders.find(state);
    if (found != m_FragmentShaders.end())
        return found->second;
    const GLuint shader =
        CompileGeneratedShader(GL_FRAGMENT_SHADER, kGLSLFragmentShader, GenerateFixedFunctionFragmentShader, state);
    m_FragmentShaders.emplace(state, shader);
    return shader;
}

void FixedFunctionProgramCacheGLES20::Forget()
{
    // Zeroes the names first, since the destructors run by clear() would otherwise delete programs
    // in GL.
    for (auto& entry : m_Programs)
        if (entry.second)
            entry.second->ForgetProgram();
    m_Programs.clear();
    m_VertexShaders.clear();
    m_FragmentShaders.clear();
}

void FixedFunctionProgramCacheGLES20::Clear()
{
    // Programs go before the shaders attached to them, as GL keeps a deleted shader alive while it
    // is attached.
    m_Programs.clear();
    for (const auto& entry : m_VertexShaders)
        if (entry.second)
            gGL.DeleteShader(entry.second);
    for (const auto& entry : m_FragmentShaders)
        if (entry.second)
            gGL.DeleteShader(entry.second);
    m_VertexShaders.clear();
    m_FragmentShaders.clear();
}
