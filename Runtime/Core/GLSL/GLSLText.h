#pragma once
// Small text operations on GLSL sources.

#include <cstddef>
#include <string>

// The number of a "#version" directive at start (after white space; blanks allowed around
// "version"), else 0.
int GetGLSLVersion(const std::string& text, size_t start);
// The index of the first character from start that is neither white space nor on a line
// beginning with "#".
size_t SkipPreprocessorLines(const std::string& text, size_t start);
// Moves position just past the next ";" and the line breaks after it. True when text remains.
bool SkipToStatementEnd(const std::string& text, size_t& position);
// Replaces every occurrence from start on, continuing after each inserted replacement.
void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement, size_t start);
// endsWithIndex: the name has 4 or more characters and ends with "[0]". True when size > 1 or
// endsWithIndex.
bool IsArrayUniform(const char* name, size_t length, int size, bool& endsWithIndex);
