/*
 * Compiles GLSL shaders and logs their errors, edits and splits shader text, and ties vertex
 * attributes and built-in uniform names to the engine's own. The table kGLSLAttributes is the
 * shared base of the attribute functions: one binds the rows the vertex text names, another binds
 * all rows that fit the platform. Attribute bindings take effect when a program is next linked, so
 * these functions must run before the link. The built-in uniform names sit in a table that is
 * built on the first lookup and kept.
 */
#include "Runtime/Graphics/GLES20/GLSLUtilitiesGLES20.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/GLSL/GLSLText.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/VertexChannelBindings.h"

namespace
{
constexpr size_t kInfoLogBytes = 4096;
constexpr GLsizei kAttributeNameBytes = 256;
constexpr GLuint kNoLocation = 0xFFFFFFFFu;
// "TANGENT" must occur this often: the declaration and a use.
constexpr int kTangentMentions = 2;
// The candidates are the third to the seventh texture coordinate, at locations 5 to 9.
constexpr int kTangentCandidates = 5;

// Counting stops as soon as the wanted number is reached. The search moves on by one character,
// and the word also counts inside longer names, so "_glesTANGENT" is a mention of "TANGENT".
bool OccursAtLeast(const std::string& text, const char* word, int times)
{
    int found = 0;
    for (size_t at = text.find(word); at != std::string::npos && found < times; at = text.find(word, at + 1))
        ++found;
    return found >= times;
}

// The tangent takes the first free texture coordinate from the third on. A coordinate the text
// names is taken even without a mesh channel: its location is bound to it already.
void BindTangent(const std::string& vertexText, VertexChannelBindings& bindings, GLuint program,
                 uint32_t namedComponents)
{
    if (!OccursAtLeast(vertexText, "TANGENT", kTangentMentions))
        return;
    for (int k = 0; k < kTangentCandidates; ++k)
    {
        // Component and location advance together and must match the rows of kGLSLAttributes,
        // where kVertexCompTexCoord2 + k has location 5 + k. If the text names
        // _glesMultiTexCoord2, k = 0 is taken and the tangent goes to location 6. When all the
        // candidates are taken, nothing is bound.
        const VertexComponent component = VertexComponent(kVertexCompTexCoord2 + k);
        if (bindings.GetSourceForTarget(component) != kShaderChannelNone || ((namedComponents >> component) & 1u))
            continue;
        bindings.Bind(kShaderChannelTangent, component);
        gGL.BindAttribLocation(program, GLuint(5 + k), "_glesTANGENT");
        return;
    }
}

struct BuiltinUniformName
{
    std::string glslName;
    const char* builtinName;
};

std::vector<BuiltinUniformName> BuildBuiltinUniformNames()
{
    std::vector<BuiltinUniformName> table;
    auto matrix = [&](const char* glsl, int index) { table.push_back({glsl, GetBuiltinMatrixParamName(index)}); };
    table.push_back({"gl_ProjectionMatrix", GetBuiltinStoredMatrixParamName(kShaderStoredMatProj)});
    matrix("gl_NormalMatrix", kShaderMatNormalMatrix);
    matrix("gl_ModelViewProjectionMatrix", kShaderMatMVP);
    matrix("gl_ModelViewMatrixTranspose", kShaderMatTransMV);
    matrix("gl_ModelViewMatrixInverseTranspose", kShaderMatInvTransMV);
    matrix("gl_ModelViewMatrix", kShaderMatModelView);
    // Adding the unit or light number to the first identifier needs the identifiers of a group to
    // be consecutive.
    for (int unit = 0; unit < 8; ++unit)
        table.push_back(
            {"gl_TextureMatrix" + std::to_string(unit), GetBuiltinMatrixParamName(kShaderMatTexture0 + unit)});
    const char* const kLightMembers[] = {"diffuse", "position", "spotDirection", "atten"};
    const int kLightVectors[] = {kShaderVecLightColor0, kShaderVecLightPosition0, kShaderVecSpotDirection0,
                                 kShaderVecLightAtten0};
    // Member 3 and light 2 give "_glesLightSource[2].atten", mapped to the name of
    // kShaderVecLightAtten0 + 2.
    for (int member = 0; member < 4; ++member)
        for (int light = 0; light < 4; ++light)
            table.push_back({"_glesLightSource[" + std::to_string(light) + "]." + kLightMembers[member],
                             GetBuiltinVectorParamName(kLightVectors[member] + light)});
    table.push_back({"_glesLightModel.ambient", GetBuiltinVectorParamName(kShaderVecLightModelAmbient)});
    return table;
}
}

// The semantic is the text ParseVertexChannelName turns into a mesh channel. The row without a
// location is held back by the checks against maxVertexAttribs, because all bits set exceeds any
// real limit. Changing the location of a texture coordinate from the third on also means changing
// BindTangent.
const GLSLAttribute kGLSLAttributes[kGLSLAttributeCount] = {
    {"_glesVertex", "Vertex", 0, kVertexCompVertex},
    {"_glesColor", "Color", 1, kVertexCompColor},
    {"_glesNormal", "Normal", 2, kVertexCompNormal},
    {"_gles_unused__", "", kNoLocation, kVertexCompTexCoord},
    {"_glesMultiTexCoord0", "TexCoord", 3, kVertexCompTexCoord0},
    {"_glesMultiTexCoord1", "TexCoord1", 4, kVertexCompTexCoord1},
    {"_glesMultiTexCoord2", "TexCoord2", 5, kVertexCompTexCoord2},
    {"_glesMultiTexCoord3", "TexCoord3", 6, kVertexCompTexCoord2 + 1},
    {"_glesMultiTexCoord4", "TexCoord4", 7, kVertexCompTexCoord2 + 2},
    {"_glesMultiTexCoord5", "TexCoord5", 8, kVertexCompTexCoord2 + 3},
    {"_glesMultiTexCoord6", "TexCoord6", 9, kVertexCompTexCoord2 + 4},
    {"_glesMultiTexCoord7", "TexCoord7", 10, kVertexCompTexCoord2 + 5},
};

bool CompileGLSLShader(GLuint shader, GLSLErrorKind kind, const char* source)
{
    // The null length array tells GL that the source is null-terminated.
    gGL.ShaderSource(shader, 1, &source, nullptr);
    gGL.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gGL.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return true;
    PrintGLSLErrors(shader, kind, source);
    return false;
}

void PrintGLSLErrors(GLuint object, int kind, const char* source)
{
    // The kind arrives as a plain int, so values outside GLSLErrorKind are possible and are turned
    // away before an info log is asked for.
    if (kind < kGLSLVertexShader || kind > kGLSLProgram)
    {
        ErrorString("Unknown error type");
        return;
    }
    // GL cuts a longer log to this buffer, terminator included. The empty text and zero length set
    // first make a query that writes nothing count as an empty log.
    char log[kInfoLogBytes];
    log[0] = '\0';
    GLsizei length = 0;
    if (kind == kGLSLProgram)
        gGL.GetProgramInfoLog(object, GLsizei(sizeof(log)), &length, log);
    else
        gGL.GetShaderInfoLog(object, GLsizei(sizeof(log)), &length, log);
    if (length <= 0 || log[0] == '\0')
        return;
    if (source)
    {
        ErrorString(FormatString("-------- failed compiling %s:\n",
                                 kind == kGLSLVertexShader ? "vertex program" : "fragment shader"));
        PrintLongConsoleText(source, -1);
    }
    ErrorString(FormatString("-------- GLSL error: %s\n\n", log));
}

// GLSL ES gives fragment shaders no default float precision, so a float declared without one would
// fail to compile.
void InsertDefaultFragmentPrecision(std::string& fragment, bool highp)
{
    const size_t insertion = SkipPreprocessorLines(fragment, 0);
    fragment.insert(insertion, highp ? "precision highp float;\n" : "precision mediump float;\n");
}

// In "#ifdef A\nx\n#if B\ny\n#endif\n#endif\nz" the depth goes 1, 2, 1, 0. For name "A" the result
// is "\nx\n#if B\ny\n#endif\n", starting with the line break after the name, and rest becomes "z".
// The text is edited only once the depth reaches 0, which is why an unclosed block leaves it
// unchanged.
std::string ExtractDefineBlock(const char* name, std::string& rest)
{
    const std::string directive = std::string("#ifdef ") + name;
    const size_t start = rest.find(directive);
    if (start == std::string::npos)
        return std::string();
    const size_t blockStart = start + directive.size();
    size_t position = blockStart;
    for (int depth = 1;;)
    {
        const size_t endif = rest.find("#endif", position);
        if (endif == std::string::npos)
            return std::string();
        // The nearer of the two directives decides the step. Searching for "#if" also finds
        // "#ifdef" and "#ifndef", which open a level too, but not "#endif".
        const size_t nestedIf = rest.find("#if", position);
        if (nestedIf != std::string::npos && nestedIf < endif)
        {
            ++depth;
            position = nestedIf + 1;
            continue;
        }
        if (--depth == 0)
        {
            std::string block = rest.substr(blockStart, endif - blockStart);
            // The directive and the character after it (normally the line break) are dropped.
            const size_t after = endif + 7;
            rest = rest.substr(0, start) + (after < rest.size() ? rest.substr(after) : std::string());
            return block;
        }
        position = endif + 1;
    }
}

bool BindVertexAttributes(const std::string& vertexText, VertexChannelBindings& bindings, GLuint program)
{
    uint32_t namedComponents = 0;
    for (const GLSLAttribute& attribute : kGLSLAttributes)
    {
        if (vertexText.find(attribute.name) == std::string::npos)
            continue;
        // A failure stops at this row; the rows before it have already been bound and their
        // channels recorded.
        if (attribute.location >= GLuint(gGraphicsCaps.maxVertexAttribs))
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        gGL.BindAttribLocation(program, attribute.location, attribute.name);
        // The bit is set even if the semantic gives no channel, so that BindTangent sees the
        // location as taken.
        namedComponents |= 1u << attribute.component;
        const ShaderChannel channel = ParseVertexChannelName(attribute.semantic);
        if (channel != kShaderChannelNone)
            bindings.Bind(channel, VertexComponent(attribute.component));
    }
    // The tangent comes last because its free coordinate is known only after the whole table has
    // been checked.
    BindTangent(vertexText, bindings, program, namedComponents);
    return true;
}

// The source must be linked already, since GL lists active attributes from the last link. The
// target takes the locations over at its own next link.
void CopyAttributeBindings(GLuint target, GLuint source)
{
    GLint count = 0;
    gGL.GetProgramiv(source, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint index = 0; index < count; ++index)
    {
        char name[kAttributeNameBytes];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gGL.GetActiveAttrib(source, GLuint(index), kAttributeNameBytes, &length, &size, &type, name);
        const GLint location = gGL.GetAttribLocation(source, name);
        // Built-in attributes have no location and report -1, which cannot be bound.
        if (location >= 0)
            gGL.BindAttribLocation(target, GLuint(location), name);
    }
}

// GL accepts bindings for names the shaders do not contain, so no vertex text is needed here.
void BindAllVertexAttributes(GLuint program)
{
    for (const GLSLAttribute& attribute : kGLSLAttributes)
        if (attribute.location < GLuint(gGraphicsCaps.maxVertexAttribs))
            gGL.BindAttribLocation(program, attribute.location, attribute.name);
}

// The match is exact and the name must not be null. The table is built once, on the first call.
const char* LookupBuiltinUniformName(const char* glslName)
{
    static const std::vector<BuiltinUniformName> s_Table = BuildBuiltinUniformNames();
    for (const BuiltinUniformName& entry : s_Table)
        if (entry.glslName == glslName)
            return entry.builtinName;
    return nullptr;
}
