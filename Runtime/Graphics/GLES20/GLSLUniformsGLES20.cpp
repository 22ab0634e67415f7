/*
 * Walks the active uniforms of a linked program and records those it can handle, with their
 * locations and names, in the program's parameter block. FillProgramParameters makes the program
 * current, then takes a uniform through ReadUniform, which filters and names it, and
 * ClassifyUniform, which turns the GL type into a shape. Samplers get a texture unit at once;
 * vectors and matrices go to AddValue, and arrays of them go element by element through
 * AddValueArray. A UniformInfo carries the name buffer that these steps rewrite in place.
 */
#include "Runtime/Graphics/GLES20/GLSLUniformsGLES20.h"

#include <GLES2/gl2ext.h>

#include <cstring>

#include "Runtime/Core/GLSL/GLSLText.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLSLUtilitiesGLES20.h"
#include "Runtime/Graphics/GLES20/DeviceStateGLES20.h"
#include "Runtime/Graphics/GpuProgramParameters.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"

namespace
{
constexpr GLsizei kUniformNameBytes = 1024;
// WriteArrayIndex writes at most two digits, so the element count is capped to keep the indices
// below 100.
constexpr int kMaxArraySize = 99;

// parameterName may point into the name buffer of the same object, so a copy would still refer to
// the first object's buffer. The functions here pass it by reference for that reason to hold.
struct UniformInfo
{
    // The GLSL name, "[0]" ended arrays shortened to "0"; room for an element index after it.
    char name[kUniformNameBytes + 8];
    int indexPosition; // where an element index is written
    const char* parameterName;
    GLint location;
    int arraySize;
};

enum UniformShape
{
    kShapeIgnored,
    kShapeVector,
    kShapeMatrix,
    kShapeTexture,
};

struct UniformKind
{
    UniformShape shape;
    ShaderParamType baseType;
    int columns; // vectors: 1 to 4; matrices: 3 or 4 (square)
    TextureDimension dimension;
};

// Types outside the list, such as GL_FLOAT_MAT2, fall to kShapeIgnored and are skipped by
// FillProgramParameters. For textures the dimension is what counts; the base type and the zero
// columns are fillers.
UniformKind ClassifyUniform(GLenum type)
{
    switch (type)
    {
        case GL_FLOAT: return {kShapeVector, kShaderParamFloat, 1, kTexDimNone};
        case GL_FLOAT_VEC2: return {kShapeVector, kShaderParamFloat, 2, kTexDimNone};
        case GL_FLOAT_VEC3: return {kShapeVector, kShaderParamFloat, 3, kTexDimNone};
        case GL_FLOAT_VEC4: return {kShapeVector, kShaderParamFloat, 4, kTexDimNone};
        case GL_INT: return {kShapeVector, kShaderParamInt, 1, kTexDimNone};
        case GL_INT_VEC2: return {kShapeVector, kShaderParamInt, 2, kTexDimNone};
        case GL_INT_VEC3: return {kShapeVector, kShaderParamInt, 3, kTexDimNone};
        case GL_INT_VEC4: return {kShapeVector, kShaderParamInt, 4, kTexDimNone};
        case GL_BOOL: return {kShapeVector, kShaderParamBool, 1, kTexDimNone};
        case GL_BOOL_VEC2: return {kShapeVector, kShaderParamBool, 2, kTexDimNone};
        case GL_BOOL_VEC3: return {kShapeVector, kShaderParamBool, 3, kTexDimNone};
        case GL_BOOL_VEC4: return {kShapeVector, kShaderParamBool, 4, kTexDimNone};
        case GL_FLOAT_MAT3: return {kShapeMatrix, kShaderParamFloat, 3, kTexDimNone};
        case GL_FLOAT_MAT4: return {kShapeMatrix, kShaderParamFloat, 4, kTexDimNone};
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW_EXT: return {kShapeTexture, kShaderParamFloat, 0, kTexDim2D};
        case GL_SAMPLER_CUBE: return {kShapeTexture, kShaderParamFloat, 0, kTexDimCube};
        default: return {kShapeIgnored, kShaderParamFloat, 0, kTexDimNone};
    }
}

bool IsFogUniform(const char* name)
{
    return std::strcmp(name, "_orvun_FogParams") == 0 || std::strcmp(name, "_orvun_FogColor") == 0;
}

void AddValue(GpuProgramParameters& params, const UniformKind& kind, GLint location, const char* name,
              PropertyNamesSet* names)
{
    const int nameID = ShaderPropertyNameToID(name);
    if (kind.shape == kShapeVector)
        params.AddVectorParam(location, kind.baseType, kind.columns, name, nameID, names);
    else
        params.AddMatrixParam(location, name, nameID, kind.columns, kind.columns, names);
}

// Elements register under their GLSL name with the index appended, never under a built-in name.
void AddValueArray(GLuint program, GpuProgramParameters& params, const UniformKind& kind,
                   UniformInfo& uniform, PropertyNamesSet* names)
{
    // For "foo" with indexPosition 3 and k = 12 the buffer first reads "foo[12]", the form GL
    // needs for the location, and then "foo12", the registered name. Both writes end the text
    // anew, so nothing of the longer form is left over.
    for (int k = 0; k < uniform.arraySize; ++k)
    {
        WriteArrayIndex(uniform.name, uniform.indexPosition, k, true);
        const GLint location = gGL.GetUniformLocation(program, uniform.name);
        WriteArrayIndex(uniform.name, uniform.indexPosition, k, false);
        AddValue(params, kind, location, uniform.name, names);
    }
}

// False for uniforms that are not registered.
bool ReadUniform(GLuint program, GLuint index, UniformInfo& uniform, GLenum& type)
{
    GLsizei length = 0;
    GLint size = 0;
    uniform.name[0] = '\0';
    // The length leaves out the terminator, so it is also the position just after the name.
    gGL.GetActiveUniform(program, index, kUniformNameBytes, &length, &size, &type, uniform.name);
    if (IsFogUniform(uniform.name) || std::strncmp(uniform.name, "gl_", 3) == 0)
        return false;
    // The location and the built-in name are looked up with the name as GL reports it, before a
    // "[0]" ending is shortened below.
    uniform.location = gGL.GetUniformLocation(program, uniform.name);
    const char* builtin = LookupBuiltinUniformName(uniform.name);

    bool endsWithIndex = false;
    const bool array = IsArrayUniform(uniform.name, size_t(length), size, endsWithIndex);
    // A larger array is not rejected: after the error its first 99 elements, 0 to 98, are still
    // registered.
    if (size > kMaxArraySize)
    {
        ErrorString("GLSL: array sizes larger than 99 not supported");
        size = kMaxArraySize;
    }
    uniform.arraySize = array ? size : 1;
    uniform.indexPosition = length;
    if (endsWithIndex)
    {
        // "foo[0]" has length 6, so the index position is 3 and the name becomes "foo0". A
        // one-element array without a built-in name registers under that name.
        uniform.indexPosition = length - 3;
        uniform.name[length - 3] = '0';
        uniform.name[length - 2] = '\0';
    }
    uniform.parameterName = builtin ? builtin : uniform.name;
    return true;
}
}

// With k = 7 in brackets this writes "[7]" and answers 3; with k = 42 and no brackets it writes
// "42" and answers 2. The terminator is not counted, so the buffer needs room for up to five
// characters from position on.
int WriteArrayIndex(char* text, int position, int k, bool bracketed)
{
    int at = position;
    if (bracketed)
        text[at++] = '[';
    if (k >= 10)
        text[at++] = char('0' + k / 10);
    text[at++] = char('0' + k % 10);
    if (bracketed)
        text[at++] = ']';
    text[at] = '\0';
    return at - position;
}

void FillProgramParameters(DeviceStateGLES20& state, GLuint program, GpuProgramParameters& params,
                           PropertyNamesSet* names)
{
    // Uniform1i below acts on the current program, so the program must be in use before the
    // sampler units are set.
    state.UseProgram(program);
    GLint count = 0;
    gGL.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint index = 0; index < count; ++index)
    {
        UniformInfo uniform;
        GLenum type = 0;
        if (!ReadUniform(program, GLuint(index), uniform, type))
            continue;
        const UniformKind kind = ClassifyUniform(type);
        if (kind.shape == kShapeIgnored)
            continue;
        if (kind.shape == kShapeTexture)
        {
            // The number of textures registered so far is the next unit: in an empty block the
            // first sampler gets 0 and the second 1. The same number goes into the program and
            // into the parameter block, so the two agree.
            const int unit = int(params.GetTextureParams().size());
            gGL.Uniform1i(uniform.location, unit);
            params.AddTextureParam(unit, -1, uniform.parameterName, ShaderPropertyNameToID(uniform.parameterName),
                                   kind.dimension, names);
        }
        else if (uniform.arraySize < 2)
            AddValue(params, kind, uniform.location, uniform.parameterName, names);
        else
            AddValueArray(program, params, kind, uniform, names);
    }
}
