#include "Runtime/Shaders/ShaderLab/ParserRecords.h"

#include <climits>
#include <cmath>

namespace ShaderLab
{
int ParserNumberToInt(float value)
{
    // The source's numbers are unbounded; a plain conversion past int is undefined.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    keywords.Reset();
    for (const std::string& name : names)
        keywords.Enable(CreateShaderKeyword(name.c_str()));
}

void ParserSubProgram::AddValueParam(const char* name, int kind, float index, float componentCount)
{
    std::vector<ParserValueParam>& params = constantBuffers.empty() ? valueParams : constantBuffers.back().valueParams;
    params.push_back({name, kind, ParserNumberToInt(index), ParserNumberToInt(componentCount)});
}

void ParserSubProgram::AddMatrixParam(const char* name, float index, float rowCount)
{
    std::vector<ParserMatrixParam>& params =
        constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    params.push_back({name, ParserNumberToInt(index), ParserNumberToInt(rowCount)});
}

void ParserSubProgram::AddTextureParam(const char* name, float index, float samplerUnit, int dimension)
{
    textureParams.push_back({name, ParserNumberToInt(index), ParserNumberToInt(samplerUnit), dimension});
}

void ParserSubProgram::AddBufferParam(const char* name, float index)
{
    bufferParams.push_back({name, ParserNumberToInt(index)});
}

void ParserSubProgram::AddConstantBuffer(const char* name, float size)
{
    constantBuffers.push_back({name, {}, {}, ParserNumberToInt(size)});
}

void ParserSubProgram::AddConstantBufferBinding(const char* name, float index)
{
    constantBufferBindings.push_back({name, ParserNumberToInt(index)});
}

}  // namespace ShaderLab
