#pragma once
// A program linked from a generated fixed-function vertex and fragment shader. It reads only the
// device's built-in shader parameters.

#include <GLES2/gl2.h>

#include "Runtime/Graphics/GLES20/UniformValueCache.h"
#include "Runtime/Graphics/GpuProgramParameters.h"

class BuiltinShaderParamValues;
struct DeviceStateGLES20;

class Matrix4x4f;

// A built-in matrix to its uniform: a 3x3 one takes the upper left of the matrix.
void UploadBuiltinMatrixUniform(GLint location, int rows, int columns, const Matrix4x4f& matrix);

class FixedFunctionProgramGLES20
{
public:
    // Links at once; the shaders belong to the caller. A failed link is reported and leaves the
    // program name 0.
    // The state is the device's: the program is made current through it.
    FixedFunctionProgramGLES20(DeviceStateGLES20& state, GLuint vertexShader, GLuint fragmentShader);
    ~FixedFunctionProgramGLES20();
    FixedFunctionProgramGLES20(const FixedFunctionProgramGLES20&) = delete;
    FixedFunctionProgramGLES20& operator=(const FixedFunctionProgramGLES20&) = delete;

    GLuint GetGLProgram() const { return m_Program; }
    const GpuProgramParameters& GetParameters() const { return m_Parameters; }
    UniformValueCache& GetUniformCache() { return m_UniformCache; }
    // The program went with its context: nothing is deleted.
    void ForgetProgram() { m_Program = 0; }

    // Makes the program current and uploads the built-in values its uniforms name.
    void ApplyParameters(const BuiltinShaderParamValues& values);

private:
    void FillParameters();

    DeviceStateGLES20& m_State;
    UniformValueCache m_UniformCache;
    GLuint m_Program = 0;
    GLuint m_VertexShader;
    GLuint m_FragmentShader;
    GpuProgramParameters m_Parameters;
};
