#include "Runtime/Core/GLSL/PatchShaderFogGLES.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/GLSL/GLSLText.h"

namespace
{
// Below this version declarations say "varying"; from it on "in" and "out".
constexpr int kInOutVersion = 150;

// [premultiplied][version >= 150]
const char* const kVertexDeclarations[2][2] = {
    {"uniform highp vec4 _orvun_FogParams;\nvarying lowp float _orvun_FogVar;\n",
     "uniform highp vec4 _orvun_FogParams;\nout lowp float _orvun_FogVar;\n"},
    {"uniform highp vec4 _orvun_FogParams;\nuniform lowp vec4 _orvun_FogColor;\n"
     "varying lowp vec4 _orvun_FogColorPreMul;\nvarying lowp vec4 _orvun_FogVar;\n",
     "uniform highp vec4 _orvun_FogParams;\nuniform lowp vec4 _orvun_FogColor;\n"
     "out lowp vec4 _orvun_FogColorPreMul;\nout lowp vec4 _orvun_FogVar;\n"},
};

const char* const kFragmentDeclarations[2][2] = {
    {"uniform lowp vec4 _orvun_FogColor;\nvarying lowp float _orvun_FogVar;\n",
     "uniform lowp vec4 _orvun_FogColor;\nin lowp float _orvun_FogVar;\n"},
    {"varying lowp vec4 _orvun_FogColorPreMul;\nvarying lowp vec4 _orvun_FogVar;\n",
     "in lowp vec4 _orvun_FogColorPreMul;\nin lowp vec4 _orvun_FogVar;\n"},
};

#define ORVUN_FOG_PREMULTIPLY "  _orvun_FogColorPreMul = _orvun_FogColor * (vec4(1.0)-_orvun_FogVar);\n"

// [fog mode - 1][premultiplied]
const char* const kVertexFogComputation[3][2] = {
    {"  _orvun_FogVar = clamp (_orvun_FogParams.z * gl_Position.z + _orvun_FogParams.w, 0.0, 1.0);\n",
     "  _orvun_FogVar = vec4(clamp (_orvun_FogParams.z * gl_Position.z + _orvun_FogParams.w, 0.0, 1.0)); "
     "_orvun_FogVar.a = 1.0;\n" ORVUN_FOG_PREMULTIPLY},
    {"  float _patchFog = _orvun_FogParams.y * gl_Position.z;\n"
     "  _orvun_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
     "  float _patchFog = _orvun_FogParams.y * gl_Position.z;\n"
     "  _orvun_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvun_FogVar.a = 1.0;\n" ORVUN_FOG_PREMULTIPLY},
    {"  float _patchFog = _orvun_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
     "  _orvun_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
     "  float _patchFog = _orvun_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
     "  _orvun_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvun_FogVar.a = 1.0;\n" ORVUN_FOG_PREMULTIPLY},
};

#undef ORVUN_FOG_PREMULTIPLY

const char* const kFragmentBlend[2] = {
    "  _patchFragColor.rgb = mix (_orvun_FogColor.rgb, _patchFragColor.rgb, _orvun_FogVar); ",
    "  _patchFragColor = _patchFragColor * _orvun_FogVar + _orvun_FogColorPreMul; ",
};

const char kLocalDeclaration[] = "lowp vec4 _patchFragColor;\n";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// What each character of a text is. Names are looked for in code and directives (a macro may
// name the output), braces and statements in code only, and nothing in comments.
class SourceMap
{
public:
    explicit SourceMap(const std::string& text) : m_Text(text), m_Kinds(text.size(), kCode)
    {
        bool lineStart = true;
        bool directive = false;
        for (size_t i = 0; i < text.size();)
        {
            if (text.compare(i, 2, "//") == 0 || text.compare(i, 2, "/*") == 0)
            {
                const bool line = text[i + 1] == '/';
                size_t end = line ? text.find('\n', i) : text.find("*/", i + 2);
                end = end == std::string::npos ? text.size() : (line ? end : end + 2);
                std::fill(m_Kinds.begin() + i, m_Kinds.begin() + end, kComment);
                i = end;
                continue;
            }
            const char c = text[i];
            if (c == '\n')
            {
                const bool continued = i > 0 && (text[i - 1] == '\\' || (text[i - 1] == '\r' && i > 1 && text[i - 2] == '\\'));
                directive = directive && continued;
                lineStart = true;
            }
            else if (lineStart && c == '#')
                directive = true;
            if (!IsSpace(c))
                lineStart = false;
            m_Kinds[i] = directive ? kDirective : kCode;
            ++i;
        }
    }

    bool IsCode(size_t i) const { return m_Kinds[i] == kCode; }

    // The next occurrence of the whole identifier from position on, in code or directives.
    size_t FindName(const char* name, size_t position) const
    {
        const size_t length = strlen(name);
        for (size_t at = m_Text.find(name, position); at != std::string::npos; at = m_Text.find(name, at + 1))
        {
            const bool whole = (at == 0 || !IsIdentifierChar(m_Text[at - 1])) &&
                               (at + length >= m_Text.size() || !IsIdentifierChar(m_Text[at + length]));
            if (whole && m_Kinds[at] != kComment)
                return at;
        }
        return std::string::npos;
    }

    // The next code character from position on that is not white space.
    size_t SkipToCode(size_t position) const
    {
        while (position < m_Text.size() && (!IsCode(position) || IsSpace(m_Text[position])))
            ++position;
        return position;
    }

    // From an opening bracket in code, the matching closing one; npos when it is missing.
    size_t MatchingBracket(size_t open) const
    {
        const char opening = m_Text[open];
        const char closing = opening == '(' ? ')' : opening == '[' ? ']' : '}';
        int depth = 0;
        for (size_t i = open; i < m_Text.size(); ++i)
        {
            if (!IsCode(i))
                continue;
            if (m_Text[i] == opening)
                ++depth;
            else if (m_Text[i] == closing && --depth == 0)
                return i;
        }
        return std::string::npos;
    }

    // Where declarations of the whole program go: before the first code outside any conditional
    // directive, so that they stay after "#version" and "#extension" lines and are never left
    // out by a condition; failing that, before the first code at all.
    size_t GlobalDeclarationPoint() const
    {
        int conditionals = 0;
        size_t firstCode = std::string::npos;
        for (size_t i = 0; i < m_Text.size(); ++i)
        {
            if (m_Kinds[i] == kDirective && m_Text[i] == '#')
            {
                size_t word = i + 1;
                while (word < m_Text.size() && (m_Text[word] == ' ' || m_Text[word] == '\t'))
                    ++word;
                if (m_Text.compare(word, 2, "if") == 0)
                    ++conditionals;
                else if (m_Text.compare(word, 5, "endif") == 0)
                    --conditionals;
                while (i + 1 < m_Text.size() && m_Kinds[i + 1] != kCode)
                    ++i;
                continue;
            }
            if (!IsCode(i) || IsSpace(m_Text[i]))
                continue;
            if (conditionals <= 0)
                return i;
            if (firstCode == std::string::npos)
                firstCode = i;
        }
        return firstCode == std::string::npos ? m_Text.size() : firstCode;
    }

    // The braces of "main"'s body; false when the text defines no main.
    bool FindMainBody(size_t& open, size_t& close) const
    {
        int depth = 0;
        for (size_t i = 0; i < m_Text.size(); ++i)
        {
            if (!IsCode(i))
                continue;
            if (m_Text[i] == '{')
                ++depth;
            else if (m_Text[i] == '}')
                --depth;
            else if (depth == 0 && m_Text.compare(i, 4, "main") == 0 && (i == 0 || !IsIdentifierChar(m_Text[i - 1])) &&
                     (i + 4 >= m_Text.size() || !IsIdentifierChar(m_Text[i + 4])))
            {
                const size_t parameters = SkipToCode(i + 4);
                if (parameters >= m_Text.size() || m_Text[parameters] != '(')
                    continue;
                const size_t parametersEnd = MatchingBracket(parameters);
                if (parametersEnd == std::string::npos)
                    return false;
                open = SkipToCode(parametersEnd + 1);
                // A prototype ends in ";": the definition comes later.
                if (open < m_Text.size() && m_Text[open] == '{')
                {
                    close = MatchingBracket(open);
                    return close != std::string::npos;
                }
                i = parametersEnd;
            }
        }
        return false;
    }

    // The code positions of the "return" statements inside main's body, each with the position
    // just past its ";".
    std::vector<std::pair<size_t, size_t>> FindReturns(size_t open, size_t close) const
    {
        std::vector<std::pair<size_t, size_t>> returns;
        for (size_t at = FindName("return", open); at != std::string::npos && at < close; at = FindName("return", at + 1))
        {
            if (!IsCode(at))
                continue;
            size_t end = at;
            while (end < close && !(IsCode(end) && m_Text[end] == ';'))
                ++end;
            if (end < close)
                returns.emplace_back(at, end + 1);
        }
        return returns;
    }

private:
    enum Kind : char
    {
        kCode,
        kComment,
        kDirective,
    };

    const std::string& m_Text;
    std::vector<char> m_Kinds;
};

// Edits of one text, applied from the back so that the positions found before stay valid.
class TextEdits
{
public:
    void Insert(size_t position, const std::string& text) { m_Edits.push_back({position, 0, text}); }
    void Replace(size_t position, size_t length, const std::string& text) { m_Edits.push_back({position, length, text}); }

    void ApplyTo(std::string& text)
    {
        std::stable_sort(m_Edits.begin(), m_Edits.end(),
                         [](const Edit& a, const Edit& b) { return a.position > b.position; });
        for (const Edit& edit : m_Edits)
            text.replace(edit.position, edit.length, edit.text);
    }

private:
    struct Edit
    {
        size_t position;
        size_t length;
        std::string text;
    };
    std::vector<Edit> m_Edits;
};

// Runs the ending where main ends and before each of its returns, so that it sees the final
// values however the body branches; a return is wrapped in braces with it, which keeps any
// statement it is the body of whole.
bool AppendToMain(const SourceMap& map, const std::string& ending, TextEdits& edits)
{
    size_t open = 0;
    size_t close = 0;
    if (!map.FindMainBody(open, close))
        return false;
    if (ending.empty())
        return true;
    for (const std::pair<size_t, size_t>& statement : map.FindReturns(open, close))
    {
        edits.Insert(statement.first, "{\n" + ending);
        edits.Insert(statement.second, " }");
    }
    edits.Insert(close, ending);
    return true;
}

bool PatchVertexFog(std::string& vertex, int fogMode, bool premultiplied)
{
    const SourceMap map(vertex);
    if (map.FindName("gl_Position", 0) == std::string::npos)
        return false;
    // In a block of its own, so that its temporary never meets one of the shader's own.
    const bool computes = fogMode >= kFogLinear && fogMode <= kFogExp2;
    const std::string computation =
        computes ? std::string("  {\n") + kVertexFogComputation[fogMode - 1][premultiplied] + "  }\n" : "";
    TextEdits edits;
    if (!AppendToMain(map, computation, edits))
        return false;
    edits.ApplyTo(vertex);
    return true;
}

// The positions and lengths of the output's occurrences: "gl_FragData[0]" (blanks allowed
// inside the brackets) when the text writes it, else "gl_FragColor".
std::vector<std::pair<size_t, size_t>> FindOutput(const std::string& fragment, const SourceMap& map, std::string& output)
{
    std::vector<std::pair<size_t, size_t>> found;
    for (size_t at = map.FindName("gl_FragData", 0); at != std::string::npos; at = map.FindName("gl_FragData", at + 1))
    {
        size_t i = at + strlen("gl_FragData");
        const auto skipBlanks = [&] {
            while (i < fragment.size() && (fragment[i] == ' ' || fragment[i] == '\t'))
                ++i;
        };
        skipBlanks();
        if (i >= fragment.size() || fragment[i] != '[')
            continue;
        ++i;
        skipBlanks();
        if (i >= fragment.size() || fragment[i] != '0')
            continue;
        ++i;
        skipBlanks();
        if (i < fragment.size() && fragment[i] == ']')
            found.emplace_back(at, i + 1 - at);
    }
    output = "gl_FragData[0]";
    if (!found.empty())
        return found;
    output = "gl_FragColor";
    for (size_t at = map.FindName(output.c_str(), 0); at != std::string::npos; at = map.FindName(output.c_str(), at + 1))
        found.emplace_back(at, output.size());
    return found;
}

// Every write of the output goes to a colour of the whole program, which is blended and written
// to the output where main ends.
bool PatchFragmentFog(std::string& fragment, size_t declarationPoint, bool premultiplied)
{
    const SourceMap map(fragment);
    std::string output;
    const std::vector<std::pair<size_t, size_t>> occurrences = FindOutput(fragment, map, output);
    if (occurrences.empty())
        return false;
    TextEdits edits;
    if (!AppendToMain(map, std::string(kFragmentBlend[premultiplied]) + output + " = _patchFragColor;\n", edits))
        return false;
    for (const std::pair<size_t, size_t>& occurrence : occurrences)
        edits.Replace(occurrence.first, occurrence.second, "_patchFragColor");
    edits.Insert(declarationPoint, kLocalDeclaration);
    edits.ApplyTo(fragment);
    return true;
}
}

bool PatchShaderFogGLES(std::string& vertex, std::string& fragment, int fogMode, bool premultiplied)
{
    const size_t vertexInsertion = SourceMap(vertex).GlobalDeclarationPoint();
    const size_t fragmentInsertion = SourceMap(fragment).GlobalDeclarationPoint();
    const int version = GetGLSLVersion(premultiplied ? vertex : fragment, 0);
    const bool inOut = version >= kInOutVersion;
    const char* vertexDeclarations = kVertexDeclarations[premultiplied][inOut];
    const char* fragmentDeclarations = kFragmentDeclarations[premultiplied][inOut];
    vertex.insert(vertexInsertion, vertexDeclarations);
    fragment.insert(fragmentInsertion, fragmentDeclarations);
    return PatchVertexFog(vertex, fogMode, premultiplied) &&
           PatchFragmentFog(fragment, fragmentInsertion + strlen(fragmentDeclarations), premultiplied);
}

bool CanAddFogVaryings(const std::string& vertex, int maxVaryingVectors)
{
    int varyings = 0;
    for (size_t at = vertex.find("varying "); at != std::string::npos; at = vertex.find("varying ", at + 1))
        ++varyings;
    return varyings + 2 <= maxVaryingVectors;
}
