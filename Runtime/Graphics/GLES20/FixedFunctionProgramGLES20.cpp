/*
 * Links a vertex and a fragment shader, reflects the active uniforms into a parameter list, and
 * later uploads the built-in values those uniforms name. Reflection happens once, right after a
 * successful link, and translates GLSL uniform names into built-in parameter names where one
 * exists. Each apply then walks the list, sending vectors through a value cache and matrices
 * straight to GL.
 */
#include "Runtime/Graphics/GLES20/FixedFunctionProgramGLES20.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/Graphics/GLES20/DeviceStateGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"

namespace
{
constexpr GLsizei kUniformNameBytes = 1024;

}

void UploadBuiltinMatrixUniform(GLint location, int rows, int columns, const Matrix4x4f& matrix)
{
    if (rows == 3 && columns == 3)
    {
        // The matrix is stored by columns of four, so every fourth element (3, 7, 11) and the last
        // column are skipped. ES 2.0 accepts only GL_FALSE for transpose, so the data has to be in
        // column order already.
        const float upperLeft[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                                    matrix[6], matrix[8], matrix[9], matrix[10]};
        gGL.UniformMatrix3fv(location, 1, GL_FALSE, upperLeft);
    }
    else
        gGL.UniformMatrix4fv(location, 1, GL_FALSE, matrix.m_Data);
}

FixedFunctionProgramGLES20::FixedFunctionProgramGLES20(DeviceStateGLES20& state, GLuint vertexShader,
                                                       GLuint fragmentShader)
    : m_State(state), m_VertexShader(vertexShader), m_FragmentShader(fragmentShader)
{
    // Leaves the program name 0, which callers read the same way as a failed link.
    if (!gGraphicsCaps.isGLES2)
        return;
    m_Program = gGL.CreateProgram();
    // Attribute locations take effect at link time, so they must be bound before LinkProgram.
    BindAllVertexAttributes(m_Program);
    gGL.AttachShader(m_Program, m_VertexShader);
    gGL.AttachShader(m_Program, m_FragmentShader);
    gGL.LinkProgram(m_Program);
    GLint linked = GL_FALSE;
    gGL.GetProgramiv(m_Program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        PrintGLSLErrors(m_Program, kGLSLProgram, nullptr);
        gGL.DeleteProgram(m_Program);
        m_Program = 0;
        return;
    }
    FillParameters();
}

FixedFunctionProgramGLES20::~FixedFunctionProgramGLES20()
{
    if (m_Program)
        gGL.DeleteProgram(m_Program);
}

void FixedFunctionProgramGLES20::FillParameters()
{
    // Uniform1i writes to the current program, so this one must be current before the samplers are
    // set.
    m_State.UseProgram(m_Program);
    for (int unit = 0; unit < kGLES20TextureUnitCount; ++unit)
    {
        char sampler[16];
        std::snprintf(sampler, sizeof(sampler), "u_sampler%d", unit);
        // The location is -1 for a unit the shaders do not sample. The others are tied here for
        // good: u_sampler2 reads texture unit 2.
        const GLint location = gGL.GetUniformLocation(m_Program, sampler);
        if (location >= 0)
            gGL.Uniform1i(location, unit);
    }
    GLint count = 0;
    gGL.GetProgramiv(m_Program, GL_ACTIVE_UNIFORMS, &count);
    int largestVector = m_Parameters.GetBuiltinParams().vec[kShaderScaleVector].gpuIndex;
    for (GLint index = 0; index < count; ++index)
    {
        char name[kUniformNameBytes];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gGL.GetActiveUniform(m_Program, GLuint(index), kUniformNameBytes, &length, &size, &type, name);
        const char* builtin = LookupBuiltinUniformName(name);
        const char* parameterName = builtin ? builtin : name;
        // GL knows the uniform by its GLSL name, so the location is asked with `name`, not with
        // the translated one.
        const GLint location = gGL.GetUniformLocation(m_Program, name);
        const int nameID = ShaderPropertyNameToID(parameterName);
        // Samplers and other types match neither branch and get no parameter entry.
        if (type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC4)
        {
            const int columns = type == GL_FLOAT ? 1 : type == GL_FLOAT_VEC2 ? 2 : type == GL_FLOAT_VEC3 ? 3 : 4;
            m_Parameters.AddVectorParam(location, kShaderParamFloat, columns, parameterName, nameID, nullptr);
            largestVector = std::max(largestVector, int(location));
        }
        else if (type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4)
        {
            const int side = type == GL_FLOAT_MAT3 ? 3 : 4;
            m_Parameters.AddMatrixParam(location, parameterName, nameID, side, side, nullptr);
        }
    }
    // The cache is indexed by uniform location, hence one more than the largest: vectors at 0, 3
    // and 7 need 8 entries.
    m_UniformCache = UniformValueCache(largestVector + 1);
}

void FixedFunctionProgramGLES20::ApplyParameters(const BuiltinShaderParamValues& values)
{
    if (!m_Program)
        return;
    m_State.UseProgram(m_Program);
    for (const GpuProgramParameters::ValueParameter& param : m_Parameters.GetValueParams())
    {
        // Only built-in names have values here: vectors by vector index, others by stored matrix.
        const uint32_t tag = GetShaderPropertyTag(param.nameID);
        // The index means something only together with its tag, so both are tested before a value
        // is read.
        const int index = GetShaderPropertyBuiltinIndex(param.nameID);
        if (param.nameID == -1)
            continue;
        if (param.IsVector() && tag == kShaderPropertyBuiltinVectorTag && index < kShaderVecCount)
            m_UniformCache.Set(param.index, param.cols, &values.GetVectorParam(index).x, false);
        else if (!param.IsVector() && tag == kShaderPropertyBuiltinMatrixTag && index < kShaderStoredMatCount)
            UploadBuiltinMatrixUniform(param.index, param.rows, param.cols, values.GetMatrixParam(index));
    }
}
