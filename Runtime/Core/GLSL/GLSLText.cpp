/*
 * Scans and edits GLSL source as plain characters, without a real parser. The scanning functions
 * take a start index and stop at the end of the text, so results can be passed on as the next
 * position.
 */
#include "Runtime/Core/GLSL/GLSLText.h"

#include <cstring>

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}
}

int GetGLSLVersion(const std::string& text, size_t start)
{
    size_t i = start;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i >= text.size() || text[i] != '#')
        return 0;
    ++i;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // Only blanks were skipped since the "#", because a directive must stay on its line.
    if (text.compare(i, 7, "version") != 0)
        return 0;
    i += 7;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    int version = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        version = version * 10 + (text[i] - '0');
    // "#version 300 es" gives 300, as reading stops at the first character that is not a digit.
    return version;
}

size_t SkipPreprocessorLines(const std::string& text, size_t start)
{
    size_t i = start;
    for (;;)
    {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size() || text[i] != '#')
            return i;
        while (i < text.size() && !IsLineBreak(text[i]))
            ++i;
    }
}

bool SkipToStatementEnd(const std::string& text, size_t& position)
{
    const size_t semicolon = text.find(';', position);
    // Without a semicolon the position becomes the end of the text and the result is false.
    position = semicolon == std::string::npos ? text.size() : semicolon + 1;
    while (position < text.size() && IsLineBreak(text[position]))
        ++position;
    return position < text.size();
}

void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement, size_t start)
{
    if (find.empty())
        return;
    for (size_t at = text.find(find, start); at != std::string::npos; at = text.find(find, at))
    {
        text.replace(at, find.size(), replacement);
        // Stepping over the inserted text keeps a replacement that contains find from being
        // replaced forever: "a" to "aa" turns "aba" into "aabaa".
        at += replacement.size();
    }
}

bool IsArrayUniform(const char* name, size_t length, int size, bool& endsWithIndex)
{
    // The minimum of 4 demands a character before "[0]" and keeps the comparison inside the name.
    endsWithIndex = length >= 4 && memcmp(name + length - 3, "[0]", 3) == 0;
    return size > 1 || endsWithIndex;
}
