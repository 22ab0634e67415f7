#pragma once
// The messages of parsing and building a shader, kept in source order: by line, then by message.
// A record equal in line and message to one present is not added again, whatever its flags.

#include <set>
#include <string>

struct ShaderError
{
    std::string message;
    std::string file;
    int line = 0; // -1 or 0: no source line
    bool warning = false;
    bool persistent = false; // survives ClearShaderErrors
};

struct ShaderErrorOrder
{
    bool operator()(const ShaderError& a, const ShaderError& b) const;
};

typedef std::set<ShaderError, ShaderErrorOrder> ShaderErrors;

void AddShaderError(ShaderErrors& errors, const std::string& message, int line, bool warning, bool persistent);
// Removes all but the persistent records.
void ClearShaderErrors(ShaderErrors& errors);
// Warnings alone are no errors.
bool HasShaderErrors(const ShaderErrors& errors);

namespace ShaderLab
{
// The error set of the parse in progress (null: none); one parse runs at a time.
void SetParseErrors(ShaderErrors* errors);
ShaderErrors* GetParseErrors();
// "Parse error: " and the message, an error at the lexer's current line. Without a parse in
// progress it goes to the log.
void ReportParseError(const char* message);

}  // namespace ShaderLab
