#pragma once
// The shader-language front end: runs the lexer and the grammar over one source text and hands
// out the parser records. Process-wide parse state: one parse at a time, main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderLab/ParserRecords.h"
#include "Runtime/Shaders/ShaderLab/ShaderErrors.h"

namespace ShaderLab
{
// Every message of the parse goes into errors. Null when the grammar fails (a syntax error or
// exhausted stacks); errors of a parse that completed still leave the records to the caller.
std::unique_ptr<ParserShader> ParseShaderSource(const char* text, size_t length, int renderer, ShaderErrors& errors);

// True when a compiled block written for the renderer names does not apply to the renderer kind
// (a GfxDeviceRenderer); null names apply to every renderer.
bool IsExcludedRenderer(int renderer, const char* names);

// The name of the shader parsed last; it also names the shader in later build messages.
std::string& GetCurrentShaderName();

// The grammar over the lexer's tokens: 0 accepted, 1 a syntax error, 2 out of stack or memory.
// ParseShaderSource sets up what it needs.
int ParseTokens();

// The scopes of render state: a full copy of the current state goes on top; the top goes.
void PushParserState();
void PopParserState();
// The top of the state stack; a parse always has the base state there.
ParserShaderState& GetCurrentParserState();

// Append one property to the shader being parsed; the attributes "HideInInspector" and
// "PerRendererData" (any case) become flags, the others stay in order.
void AddColorProperty(const char* name, const char* description, const std::vector<std::string>& attributes,
                      const float values[4]);
void AddVectorProperty(const char* name, const char* description, const std::vector<std::string>& attributes,
                       const float values[4]);
void AddFloatProperty(const char* name, const char* description, const std::vector<std::string>& attributes,
                      float value);
void AddRangeProperty(const char* name, const char* description, const std::vector<std::string>& attributes,
                      float value, float minimum, float maximum);
void AddTextureProperty(const char* name, const char* description, const std::vector<std::string>& attributes,
                        const ParserTextureData& texture);

}  // namespace ShaderLab
