/*
 * Collects the keywords and parameter declarations of one compiled variant into plain record
 * lists. Indices, sizes and counts arrive as floats and go through SaturatingInt into the int
 * fields. Calls depend on order, because adding a constant buffer redirects the value and matrix
 * adders that follow.
 */
#include "Runtime/Shaders/ShaderLab/ParserRecords.h"

#include "Runtime/Core/Math/MathUtility.h"

namespace ShaderLab
{
void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    keywords.Reset();
    for (const std::string& name : names)
        keywords.Enable(CreateShaderKeyword(name.c_str()));
}

void ParserSubProgram::AddValueParam(const char* name, int kind, float index, float componentCount)
{
    // With two buffers added, a value lands in the second; nothing here leads back to the first or
    // to the loose lists, so loose values have to come before the first AddConstantBuffer.
    std::vector<ParserValueParam>& params = constantBuffers.empty() ? valueParams : constantBuffers.back().valueParams;
    params.push_back({name, kind, SaturatingInt(index), SaturatingInt(componentCount)});
}

void ParserSubProgram::AddMatrixParam(const char* name, float index, float rowCount)
{
    std::vector<ParserMatrixParam>& params =
        constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    params.push_back({name, SaturatingInt(index), SaturatingInt(rowCount)});
}

void ParserSubProgram::AddTextureParam(const char* name, float index, float samplerUnit, int dimension)
{
    textureParams.push_back({name, SaturatingInt(index), SaturatingInt(samplerUnit), dimension});
}

void ParserSubProgram::AddBufferParam(const char* name, float index)
{
    bufferParams.push_back({name, SaturatingInt(index)});
}

void ParserSubProgram::AddConstantBuffer(const char* name, float size)
{
    constantBuffers.push_back({name, {}, {}, SaturatingInt(size)});
}

void ParserSubProgram::AddConstantBufferBinding(const char* name, float index)
{
    constantBufferBindings.push_back({name, SaturatingInt(index)});
}

}  // namespace ShaderLab
