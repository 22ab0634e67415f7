/*
 * Runs one parse from start to finish: the entry point fills a single static context, lets the
 * grammar drive the lexer, then empties the context and hands the finished shader to the caller.
 * During the parse, the property and state functions work on that context, appending to the
 * current shader or pushing and popping render state. They therefore depend on the setup made
 * before the grammar starts. The shader name is kept apart from the context, so it outlives the
 * parse.
 */
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"

#include <cstring>

#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Shaders/ShaderLab/ShaderLexer.h"
#include "Runtime/Shaders/ShaderLab/ShaderParserContext.h"

namespace ShaderLab
{
namespace
{
ShaderParserContext s_Context;

void AddProperty(const char* name, const char* description, const std::vector<std::string>& attributes, int type,
                 const float* values, int valueCount)
{
    // Without a current shader the property is dropped silently; AddTextureProperty repeats this
    // test for that reason.
    if (!s_Context.shader)
        return;
    ParserProperty property;
    property.name = name;
    property.description = description;
    property.type = type;
    for (const std::string& attribute : attributes)
    {
        if (CompareStringsNoCase(attribute.c_str(), "HideInInspector") == 0)
            property.flags |= ParserProperty::kHideInInspector;
        else if (CompareStringsNoCase(attribute.c_str(), "PerRendererData") == 0)
            property.flags |= ParserProperty::kPerRendererData;
        else
            property.attributes.push_back(attribute);
    }
    // The count comes from the typed wrappers, 4 at most; a texture passes null with 0, so the
    // pointer is never read.
    for (int i = 0; i < valueCount; ++i)
        property.values[i] = values[i];
    s_Context.shader->properties.push_back(std::move(property));
}

}  // namespace

// Runs before and after each parse. The shader pointer is only borrowed, so clearing it frees
// nothing. The renderer keeps its value, and the state stack is left empty, so
// GetCurrentParserState must not be called until a base state is pushed.
void ShaderParserContext::Reset()
{
    shader = nullptr;
    states.clear();
    states.shrink_to_fit();
    for (std::unique_ptr<ParserProgram>& slot : programs)
        slot.reset();
    program.reset();
    subProgram.reset();
    excluded = false;
    passes.clear();
    grabPass.reset();
    stages.clear();
    stage = ParserTextureStage();
    attributes.clear();
    textureData = ParserTextureData();
    tags.clear();
    bindings = ParserChannelBindings();
    keywordNames.clear();
}

ShaderParserContext& GetShaderParserContext()
{
    return s_Context;
}

std::string& GetCurrentShaderName()
{
    static std::string s_Name;
    return s_Name;
}

std::unique_ptr<ParserShader> ParseShaderSource(const char* text, size_t length, int renderer, ShaderErrors& errors)
{
    // Skips a UTF-8 byte order mark; the length test comes first so that shorter text is not read
    // past its end. A text of just those 3 bytes becomes empty input.
    if (length > 2 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        text += 3, length -= 3;
    s_Context.Reset();
    s_Context.renderer = renderer;
    s_Context.states.emplace_back(new ParserShaderState());
    std::string& currentName = GetCurrentShaderName();
    currentName.clear();
    currentName.reserve(99);
    SetParseErrors(&errors);
    std::unique_ptr<ParserShader> shader(new ParserShader());
    s_Context.shader = shader.get();
    // Must exist before the first token is read, because the lexer takes its token texts from it.
    CreateParserStringAllocator();

    LexerSetInput(text, length);
    const int result = ParseTokens();
    LexerReleaseInput();
    DestroyParserStringAllocator();

    currentName.shrink_to_fit();
    // The error sink belongs to the caller, so the pointer to it must not outlast this call.
    SetParseErrors(nullptr);
    s_Context.Reset();
    if (result != 0)
        shader.reset();
    return shader;
}

bool IsExcludedRenderer(int renderer, const char* names)
{
    if (!names)
        return false;
    static const char* const kRendererNames[] = {
        "opengl", "d3d9", "d3d11", "ps3", nullptr, nullptr, "xbox360", nullptr, "gles ", "flash", "glesdesktop ",
    };
    // Renderer 5 is excluded by any non-null list, whatever it names.
    if (renderer == 5)
        return true;
    // Kinds outside the table or with a null entry cannot be matched by name, so they are never
    // excluded here.
    if (renderer < 0 || renderer > 10 || !kRendererNames[renderer])
        return false;
    // A plain, case-sensitive substring search. The trailing space keeps kind 8, "gles ", from
    // matching inside "glesdesktop "; a list ending in "gles" with no space after it does not
    // match.
    return strstr(names, kRendererNames[renderer]) == nullptr;
}

void PushParserState()
{
    // The copy is complete before the stack grows, so reading from the current top is fine.
    s_Context.states.emplace_back(new ParserShaderState(GetCurrentParserState()));
}

void PopParserState()
{
    // The base state belongs to the parse entry.
    if (s_Context.states.size() > 1)
        s_Context.states.pop_back();
}

ParserShaderState& GetCurrentParserState()
{
    return *s_Context.states.back();
}

void AddColorProperty(const char* name, const char* description, const std::vector<std::string>& attributes,
                      const float values[4])
{
    AddProperty(name, description, attributes, ParserProperty::kColor, values, 4);
}

void AddVectorProperty(const char* name, const char* description, const std::vector<std::string>& attributes,
                       const float values[4])
{
    AddProperty(name, description, attributes, ParserProperty::kVector, values, 4);
}

void AddFloatProperty(const char* name, const char* description, const std::vector<std::string>& attributes,
                      float value)
{
    AddProperty(name, description, attributes, ParserProperty::kFloat, &value, 1);
}

void AddRangeProperty(const char* name, const char* description, const std::vector<std::string>& attributes,
                      float value, float minimum, float maximum)
{
    // Slot order is value, minimum, maximum: a default of 0.5 in 0 to 1 is stored as 0.5, 0, 1.
    const float values[3] = {value, minimum, maximum};
    AddProperty(name, description, attributes, ParserProperty::kRange, values, 3);
}

void AddTextureProperty(const char* name, const char* description, const std::vector<std::string>& attributes,
                        const ParserTextureData& texture)
{
    AddProperty(name, description, attributes, ParserProperty::kTexture, nullptr, 0);
    // The last property is the one just appended, since both functions test the same shader
    // pointer.
    if (s_Context.shader)
        s_Context.shader->properties.back().texture = texture;
}

}  // namespace ShaderLab
