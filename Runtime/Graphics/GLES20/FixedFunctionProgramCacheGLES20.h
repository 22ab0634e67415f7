#pragma once
// The generated fixed-function shaders and programs of one device, kept for the life of its GL
// context. Shaders are shared between programs whose texts agree (each cache compares only what
// its text depends on).
//
// A state whose shaders do not compile or whose program does not link is reported once and
// remembered as failed: it is never retried and never handed out as a usable program.

#include <GLES2/gl2.h>

#include <map>
#include <memory>

#include "Runtime/Graphics/GLES20/FixedFunctionStateGLES20.h"

class FixedFunctionProgramGLES20;
struct DeviceStateGLES20;

class FixedFunctionProgramCacheGLES20
{
public:
    // The device's state, through which the programs are made current.
    explicit FixedFunctionProgramCacheGLES20(DeviceStateGLES20& state);
    ~FixedFunctionProgramCacheGLES20();
    FixedFunctionProgramCacheGLES20(const FixedFunctionProgramCacheGLES20&) = delete;
    FixedFunctionProgramCacheGLES20& operator=(const FixedFunctionProgramCacheGLES20&) = delete;

    // The linked program for the state, generated on first use; null when it cannot be built.
    FixedFunctionProgramGLES20* GetProgram(const FixedFunctionStateGLES20& state);

    // Deletes every shader and program (the context is about to go).
    void Clear();
    // The context went away with its shaders and programs: the caches empty without GL calls.
    void Forget();

    size_t GetVertexShaderCount() const { return m_VertexShaders.size(); }
    size_t GetFragmentShaderCount() const { return m_FragmentShaders.size(); }
    size_t GetProgramCount() const { return m_Programs.size(); }

private:
    // 0 when the shader did not compile.
    GLuint GetVertexShader(const FixedFunctionStateGLES20& state);
    GLuint GetFragmentShader(const FixedFunctionStateGLES20& state);

    DeviceStateGLES20& m_State;
    std::map<FixedFunctionStateGLES20, GLuint, FixedFunctionVertexKeyLess> m_VertexShaders;
    std::map<FixedFunctionStateGLES20, GLuint, FixedFunctionFragmentKeyLess> m_FragmentShaders;
    // Null for a state that failed.
    std::map<FixedFunctionStateGLES20, std::unique_ptr<FixedFunctionProgramGLES20>, FixedFunctionProgramKeyLess>
        m_Programs;
};
