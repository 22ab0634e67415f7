#pragma once
// Shaders and materials of a content description: a shader's source is checked by the shader
// language's front end as the player reads it; a material's values are sorted by the property
// types its shader declares. Faults throw DescriptionError.

#include <map>
#include <string>

#include <nlohmann/json.hpp>

struct ShaderSourceInfo
{
    std::string text;
    std::string name;                        // as the source declares it
    std::map<std::string, int> propertyTypes;  // by name: the parser's property types
};

// A source that does not parse names its file and line.
ShaderSourceInfo CheckShaderSource(const std::string& text, const std::string& fileName, const std::string& path);

// The stored fields (m_Shader, m_ShaderKeywords, m_CustomRenderQueue, m_SavedProperties) of a
// material described by "shader", "properties", "keywords" and "renderQueue".
nlohmann::json MaterialStoredFields(const nlohmann::json& material, const ShaderSourceInfo& shader,
                                    const std::string& path);
