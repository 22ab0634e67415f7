/*
 * Gathers shader messages in an ordered set and routes parse errors to the set registered for the
 * running parse. Registration stores a bare pointer, so the set must outlive it and be
 * unregistered with null before it dies. A parse error takes its line from the lexer's current
 * state, so it has to be reported before more text is read.
 */
#include "Runtime/Shaders/ShaderLab/ShaderErrors.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/ShaderLab/ShaderLexer.h"

bool ShaderErrorOrder::operator()(const ShaderError& a, const ShaderError& b) const
{
    if (a.line != b.line)
        return a.line < b.line;
    // Byte order, a prefix first: what std::string's comparison does on unsigned bytes.
    return a.message < b.message;
}

void AddShaderError(ShaderErrors& errors, const std::string& message, int line, bool warning, bool persistent)
{
    ShaderError error;
    error.message = message;
    error.line = line;
    error.warning = warning;
    error.persistent = persistent;
    errors.insert(error);
}

void ClearShaderErrors(ShaderErrors& errors)
{
    // erase returns the iterator after the removed record, so the walk goes on without touching an
    // invalid one.
    for (auto it = errors.begin(); it != errors.end();)
        it = it->persistent ? std::next(it) : errors.erase(it);
}

bool HasShaderErrors(const ShaderErrors& errors)
{
    for (const ShaderError& error : errors)
        if (!error.warning)
            return true;
    return false;
}

namespace ShaderLab
{
namespace
{
ShaderErrors* s_ParseErrors = nullptr;
}

void SetParseErrors(ShaderErrors* errors)
{
    s_ParseErrors = errors;
}

ShaderErrors* GetParseErrors()
{
    return s_ParseErrors;
}

void ReportParseError(const char* message)
{
    const std::string text = std::string("Parse error: ") + message;
    if (s_ParseErrors)
        AddShaderError(*s_ParseErrors, text, LexerGetCurrentLine(), false, false);
    else
        ErrorString(text + " (line " + std::to_string(LexerGetCurrentLine()) + ")");
}

}  // namespace ShaderLab
